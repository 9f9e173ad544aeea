// belrovin: reads a design from standard input and prints the expected
// coefficients of variation of its estimates.
#include <unistd.h>

#include <iostream>

#include "run/driver.h"

int main() {
  std::ios::sync_with_stdio(false);
  BelrovinEnvironment environment;
  environment.terminal_input = isatty(STDIN_FILENO) == 1;
  return runBelrovin(std::cin, std::cout, std::cerr, environment);
}
