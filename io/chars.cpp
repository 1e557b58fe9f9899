/*
 * Scans a line back from position 127 to its last non-blank; both case mappings loop only that
 * far.
 */
#include "io/chars.h"

int TrimmedLength(const LineBuffer& line) {
  int i = LineCapacity;
  while (i >= 1 && IsBlank(line[i])) --i;
  return i;
}

void UpCaseLine(LineBuffer& line) {
  const int n = TrimmedLength(line);
  for (int i = 1; i <= n; ++i) line[i] = UpCaseChar(line[i]);
}

void LowCaseLine(LineBuffer& line) {
  const int n = TrimmedLength(line);
  for (int i = 1; i <= n; ++i) line[i] = LowCaseChar(line[i]);
}
