// belrovin: reads a design from a file or standard input and prints the
// expected coefficients of variation of its estimates.
#include <unistd.h>

#include <iostream>

#include "run/command.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  BelrovinEnvironment environment;
  environment.terminal_input = isatty(STDIN_FILENO) == 1;
  return runBelrovinCommand(argc, argv, std::cin, std::cout, std::cerr, environment);
}
