// belrovin: reads a design from a file or standard input and prints the
// expected coefficients of variation of its estimates.
#include <cstdio>
#include <iostream>

#include "input/platform.h"
#include "run/command.h"

int main(int argc, char** argv) {
  setBinaryStandardStreams();
  std::ios::sync_with_stdio(false);
  BelrovinEnvironment environment;
  environment.terminal_input = isTerminal(stdin);
  return runBelrovinCommand(argc, argv, std::cin, std::cout, std::cerr, environment);
}
