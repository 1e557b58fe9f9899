// Writes the CNF of the negation of each line read from standard input,
// one after another: `negated_cnf < lines > out.cnf` for a single line.

#include <iostream>
#include <string>

#include "negated_cnf.h"

int main() {
  for (std::string line; std::getline(std::cin, line);)
    if (!line.empty()) std::cout << bench::NegatedCnf(line);
  return 0;
}
