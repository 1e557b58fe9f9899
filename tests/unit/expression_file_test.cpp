/*
 * Feeds known bytes to ExpressionFile and compares the full run of Next's answers with a
 * written-out list. Each answer is flattened into one value, so kind, text, length, line number
 * and error are compared together. The reading loop makes one call past the end, so the expected
 * lists repeat their last answer. Other tests open a directory, a missing path, a pipe and
 * standard input, to reach failures and input that arrives in pieces.
 */
#include "app/expression_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "console/encoding.h"
#include "test_files.h"

namespace {

using Read = ExpressionFile::Read;

// One answer of Next, as the test compares it.
struct Got {
  Read read;
  std::string text;
  std::size_t length;
  long number;
  std::string error = "";  // for Failed
  bool operator==(const Got&) const = default;
};

void PrintTo(const Got& got, std::ostream* os) {
  // Indexed by the enumerator's number, so the names must keep the order of Read's values.
  static const char* const kReads[] = {"Line", "TooLong", "End", "Failed"};
  *os << kReads[int(got.read)] << " #" << got.number << " length " << got.length << " \""
      << got.text.substr(0, 40) << (got.text.size() > 40 ? "...\"" : "\"") << " " << got.error;
}

Got Expr(const std::string& text, long number) { return {Read::Line, text, text.size(), number}; }
// A line that is too long is expected with its full length but no text.
Got Long(std::size_t length, long number) { return {Read::TooLong, "", length, number}; }
// The end carries the number of the last line, skipped lines included.
Got End(long lines) { return {Read::End, "", 0, lines}; }

std::string Times(std::size_t n, const std::string& part) {
  std::string whole;
  for (std::size_t i = 0; i < n; ++i) whole += part;
  return whole;
}

Got NextOf(ExpressionFile& file) {
  ExpressionFile::Line line;
  std::string error;
  // The error is kept for Failed alone, but Text is compared for every answer, so Next must leave
  // it empty for TooLong and End.
  const Read read = file.Next(line, error);
  return {read, line.Text, line.Length, line.Number, read == Read::Failed ? error : ""};
}

// Next's answers up to the first End or Failed, and one more call after it.
std::vector<Got> ReadAll(ExpressionFile& file) {
  // One answer is read before the loop, because back() needs an element.
  std::vector<Got> got{NextOf(file)};
  while (got.back().read == Read::Line || got.back().read == Read::TooLong) got.push_back(NextOf(file));
  got.push_back(NextOf(file));
  return got;
}

struct Case {
  const char* name;
  std::string bytes;
  bool utf8;
  std::vector<Got> expected;  // without the repeated last answer
};

const std::size_t kChunk = ExpressionFile::kChunk;
// The two sides of the limit: 127 characters are still a line, 128 are too long.
const std::string k127 = std::string(127, 'x'), k128 = std::string(128, 'x');

TEST(ExpressionFile, ReadsTheLinesOfEachFile) {
  // The line end is not part of the length, but a CR elsewhere is: 127 x, CR and x make 129. The
  // control code case passes its size, 6, since a plain literal would end at its NUL. Literals
  // such as "\xa4" "b\xa4" are split because the hex escape would take in the b. With kChunk - 1
  // newlines in front, \xc3 is the last byte of the first kChunk and \xa9 the first of the next.
  const Case cases[] = {
      {"LF line ends", "a+b\nc*d\n", false, {Expr("a+b", 1), Expr("c*d", 2), End(2)}},
      {"CR LF line ends", "a+b\r\nc*d\r\n", false, {Expr("a+b", 1), Expr("c*d", 2), End(2)}},
      {"127 characters, LF", k127 + "\n", false, {Expr(k127, 1), End(1)}},
      {"128 characters, LF", k128 + "\n", false, {Long(128, 1), End(1)}},
      {"127 characters, CR LF", k127 + "\r\n", false, {Expr(k127, 1), End(1)}},
      {"128 characters, CR LF", k128 + "\r\n", false, {Long(128, 1), End(1)}},
      {"a lone CR is a character", k127 + "\rx\n", false, {Long(129, 1), End(1)}},
      {"only the CR before the LF goes", "a\rb\r\r\n", false, {Expr("a\rb\r", 1), End(1)}},
      {"a CR at the end of the file stays", "a\r", false, {Expr("a\r", 1), End(1)}},
      {"last line without LF", "a\nb", false, {Expr("a", 1), Expr("b", 2), End(2)}},
      {"empty file", "", false, {End(0)}},
      {"blank and comment lines skipped, counted",
       "\n \t\v\f\r\n# c\n  #x\na\n\r\n b #\n",
       false,
       {Expr("a", 5), Expr(" b #", 7), End(7)}},
      {"long blank and comment lines skipped",
       std::string(300, ' ') + "\n#" + k128 + "\n" + std::string(200, '\t') + "#\nq",
       false,
       {Expr("q", 4), End(4)}},
      {"control codes are stand-ins, no blanks",
       std::string("\0\n\x01 \x7f\n", 6),
       false,
       {Expr("\xa4", 1), Expr("\xa4 \xa4", 2), End(2)}},
      {"a long line, then a short one",
       std::string(10 << 20, 'a') + "\na+b\n",
       false,
       {Long(10 << 20, 1), Expr("a+b", 2), End(2)}},
      // UTF-8: a character is what it decodes to, however many bytes.
      {"127 UTF-8 characters", Times(127, "\xc3\xa9") + "\r\n", true, {Expr(std::string(127, '\xe9'), 1), End(1)}},
      {"128 UTF-8 characters", Times(128, "\xc3\xa9") + "\n", true, {Long(128, 1), End(1)}},
      {"the same bytes, one a code", Times(127, "\xc3\xa9") + "\n", false, {Long(254, 1), End(1)}},
      {"cut characters end at the line end", "a\xc3\r\nb\xc3", true, {Expr("a\xa4", 1), Expr("b\xa4", 2), End(2)}},
      {"beyond Latin-1 and decoded controls", "a\xe2\x88\xa8" "b\xc2\x85\n", true, {Expr("a\xa4" "b\xa4", 1), End(1)}},
      {"a character across two reads",
       std::string(kChunk - 1, '\n') + "\xc3\xa9\n",
       true,
       {Expr("\xe9", long(kChunk)), End(long(kChunk))}},
      {"a CR LF across two reads",
       std::string(kChunk - 2, '\n') + "a\r\n",
       false,
       {Expr("a", long(kChunk - 1)), End(long(kChunk - 1))}},
  };
  testfiles::ScratchDirectory scratch;
  const std::string name = (scratch.Path() / "expressions").string();
  for (const Case& c : cases) {
    testfiles::WriteFile(name, c.bytes);
    // A new reader for each case, so that line numbers start at 1 again.
    ExpressionFile file(c.utf8);
    std::string error;
    ASSERT_TRUE(file.Open(name, error)) << c.name << ": " << error;
    std::vector<Got> expected = c.expected;
    expected.push_back(expected.back());  // the end stays the end
    EXPECT_EQ(ReadAll(file), expected) << c.name;
  }
}

TEST(ExpressionFile, DecodesByTheLocaleByDefault) {
  testfiles::ScratchDirectory scratch;
  const std::string name = (scratch.Path() / "accent").string();
  testfiles::WriteFile(name, "\xc3\xa9\n");
  ExpressionFile file;
  std::string error;
  ASSERT_TRUE(file.Open(name, error)) << error;
  // Either answer is right, depending on the locale the test runs in: one code for é under UTF-8,
  // else one for each byte.
  const std::string codes = console::LocaleIsUtf8() ? "\xe9" : "\xc3\xa9";
  EXPECT_EQ(ReadAll(file), (std::vector<Got>{Expr(codes, 1), End(1), End(1)}));
}

TEST(ExpressionFile, AFileThatCannotBeOpenedSaysWhy) {
  testfiles::ScratchDirectory scratch;
  ExpressionFile file;
  std::string error;
  EXPECT_FALSE(file.Open((scratch.Path() / "missing").string(), error));
  EXPECT_EQ(error, std::strerror(ENOENT));
}

TEST(ExpressionFile, AReadErrorIsNoEnd) {
  testfiles::ScratchDirectory scratch;
  ExpressionFile file;
  std::string error;
  ASSERT_TRUE(file.Open(scratch.Path().string(), error)) << error;  // a directory opens, but reads fail
  // The second call must fail in the same way, with the same line number, and not turn into End.
  const Got failed{Read::Failed, "", 0, 1, std::strerror(EISDIR)};
  EXPECT_EQ(ReadAll(file), (std::vector<Got>{failed, failed}));
}

// A reader that waits for an end that never comes ends the test run.
struct Watchdog {
  Watchdog() { ::alarm(60); }
  // Cancels the pending alarm, which would otherwise kill the run during a later test.
  ~Watchdog() { ::alarm(0); }
};

// A line is given as soon as it has ended, before the rest of the file is
// written: the reader holds a line, never the file.
TEST(ExpressionFile, GivesEachLineBeforeTheFileEnds) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // The write end stays open, so a reader that wants more than these 5 bytes before answering
  // would block here.
  ASSERT_EQ(::write(ends[1], "a+b\nx", 5), 5);
  {
    const Watchdog watchdog;
    ExpressionFile file;
    std::string error;
    // Opening the path gives the reader a descriptor of its own; ends[0] still belongs to the
    // test.
    ASSERT_TRUE(file.Open("/dev/fd/" + std::to_string(ends[0]), error)) << error;
    EXPECT_EQ(NextOf(file), Expr("a+b", 1));
    // The x already sent has no line end yet, so it must be kept and joined with this y.
    ASSERT_EQ(::write(ends[1], "y\n", 2), 2);
    ::close(ends[1]);
    EXPECT_EQ(ReadAll(file), (std::vector<Got>{Expr("xy", 2), End(2), End(2)}));
  }
  ::close(ends[0]);
}

TEST(ExpressionFile, ReadsStandardInputAndLeavesItOpen) {
  // Keeps the real standard input, to be put back at the end.
  const int saved = ::dup(STDIN_FILENO);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::dup2(ends[0], STDIN_FILENO);
  ::close(ends[0]);
  ASSERT_EQ(::write(ends[1], "p\n", 2), 2);
  ::close(ends[1]);
  {
    ExpressionFile file;
    std::string error;
    ASSERT_TRUE(file.Open("-", error));
    EXPECT_EQ(ReadAll(file), (std::vector<Got>{Expr("p", 1), End(1), End(1)}));
  }
  // The reader is gone by now; F_GETFD gives -1 only if its destructor closed descriptor 0.
  EXPECT_NE(::fcntl(STDIN_FILENO, F_GETFD), -1);
  ::dup2(saved, STDIN_FILENO);
  ::close(saved);
}

}  // namespace
