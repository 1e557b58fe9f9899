/*
 * Checks how a line's length is measured and how letters change case, on buffers that hold a few
 * characters at chosen positions. BufferWith builds those buffers for the length and line-mapping
 * tests, while single characters are tried over all 256 codes.
 */
#include <gtest/gtest.h>

#include "io/chars.h"

namespace {

// Positions count from 1, and those not named keep the default content, which the first length
// case expects to be blank.
LineBuffer BufferWith(std::initializer_list<std::pair<int, Char>> chars) {
  LineBuffer line;
  for (auto [pos, c] : chars) line[pos] = c;
  return line;
}

TEST(TrimmedLength, FindsTheLastNonBlank) {
  struct Case {
    const char* name;
    LineBuffer line;
    int expected;
  } cases[] = {
      {"all blanks", LineBuffer(), 0},
      {"first position", BufferWith({{1, 'a'}}), 1},
      {"last position", BufferWith({{127, 'a'}}), 127},
      {"codes 9 to 13 are blanks", BufferWith({{1, 9}, {2, 10}, {3, 11}, {4, 12}, {5, 13}}), 0},
      {"a control code is no blank", BufferWith({{3, 8}}), 3},
      {"code 160 is no blank", BufferWith({{7, 160}}), 7},
      {"inner blanks count", BufferWith({{1, 'a'}, {5, 'b'}}), 5},
  };
  for (const auto& c : cases) EXPECT_EQ(TrimmedLength(c.line), c.expected) << c.name;
}

TEST(CaseMapping, MapsOnlyAsciiLetters) {
  for (int c = 0; c < 256; ++c) {
    const bool lower = c >= 'a' && c <= 'z', upper = c >= 'A' && c <= 'Z';
    EXPECT_EQ(UpCaseChar(Char(c)), lower ? c - 32 : c) << c;
    EXPECT_EQ(LowCaseChar(Char(c)), upper ? c + 32 : c) << c;
  }
}

TEST(CaseMapping, LineMappingStopsAtTrimmedLength) {
  // Positions 3 and 4 stay blank, so the mapping has to go past inner blanks to reach the c at 5.
  LineBuffer line = BufferWith({{1, 'a'}, {2, 'B'}, {5, 'c'}});
  UpCaseLine(line);
  EXPECT_EQ(line[1], 'A');
  EXPECT_EQ(line[2], 'B');
  EXPECT_EQ(line[5], 'C');
  EXPECT_EQ(TrimmedLength(line), 5);
  LowCaseLine(line);
  EXPECT_EQ(line[1], 'a');
  EXPECT_EQ(line[2], 'b');
  EXPECT_EQ(line[5], 'c');
}

}  // namespace
