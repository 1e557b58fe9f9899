/*
 * Turns text into a lower-cased line buffer and prepares its evaluation context for the
 * benchmarks.
 */
#include "bench_lines.h"

#include <algorithm>

#include "table/layout.h"
#include "table/variables.h"

namespace bench {

namespace {

LineBuffer LowerCased(std::string_view text) {
  LineBuffer line;
  std::copy_n(text.begin(), std::min<std::size_t>(text.size(), LineCapacity), line.chars.begin());
  LowCaseLine(line);
  return line;
}

}  // namespace

// line is declared before e, so it is already filled when e is built from it.
PreparedLine::PreparedLine(std::string_view text) : line(LowerCased(text)), e(line, TrimmedLength(line)) {
  InitTables();
  CollectVariables(e);
  LayoutTable(e);
}

void PreparedLine::Restart() { CollectVariables(e); }

}  // namespace bench
