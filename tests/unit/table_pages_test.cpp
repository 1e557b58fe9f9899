// The printed table against one built from Evaluate for every block, as
// the table was printed before it came from the compiled line: every page
// of generated lines over 0 to 13 variables, on the screen and in a listing
// file, and a table stopped at a pause.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include <unistd.h>

#include "expected_text.h"
#include "expr/parser.h"
#include "io/echo.h"
#include "io/keyboard.h"
#include "table/layout.h"
#include "table/truth_table.h"
#include "table/variables.h"
#include "test_files.h"
#include "test_support.h"

namespace {

const std::string Pause = expected::Pause + "\r\n";

// The table from Evaluate block by block, with a pause after every page
// but the last, or a stop at the pause after page `stopAt`.
std::string EvaluatedTable(EvalContext& e, int stopAt = -1) {
  std::string text;
  auto gap = [&](int c) { text += c < e.Cols ? " " : "\r\n"; };
  e.Done = false;
  for (int page = 1; !e.Done; ++page) {
    text += "\r\n";
    for (int c = 1; c <= e.Cols; ++c) {
      for (int k = e.VarCount; k >= 1; --k) text += char(e.Vars[k]);
      text += "|S";
      gap(c);
    }
    for (int c = 1; c <= e.Cols; ++c) {
      text += std::string(std::size_t(e.VarCount), '-') + "+-";
      gap(c);
    }
    for (int r = 1; r <= e.Rows; ++r)
      for (int c = 1; c <= e.Cols; ++c) {
        for (int k = e.VarCount; k >= 1; --k) text += char(BitChar(ValueOf(e, e.Vars[k])));
        text += '|';
        text += char(BitChar(e.Result));
        gap(c);
        NextAssignment(e);
        Evaluate(e, e.Result);
      }
    if (e.Done) break;
    text += Pause;
    if (page == stopAt) break;
  }
  return text + "\r\n";
}

// Lines of and, or, xor, the relations and not over the first n letters,
// each letter at least once.
class Lines {
 public:
  explicit Lines(unsigned seed) : rng_(seed) {}

  // At the top level only, a relation may join two parts.
  std::string Line(int letters) {
    if (letters == 0) return std::string(1, "01"[Uniform(0, 1)]);
    if (letters == 1 || Uniform(0, 2) != 0) return Expression(0, letters);
    const int middle = Uniform(1, letters - 1);
    return Expression(0, middle) + "=#<>"[Uniform(0, 3)] + Expression(middle, letters);
  }

 private:
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

  // Over the letters from `first` to `end` - 1.
  std::string Expression(int first, int end) {
    std::string text;
    for (int i = first; i < end; ++i) {
      std::string leaf(1, char('a' + i));
      if (Uniform(0, 3) == 0) leaf += '\'';
      text = i == first ? leaf : Combine(text, leaf);
    }
    return text;
  }

  std::string Combine(const std::string& left, const std::string& right) {
    const char op = "+@*."[Uniform(0, 3)];
    std::string both = Uniform(0, 1) ? left + op + right : right + op + left;
    if (op == '.' && Uniform(0, 1)) both = left + right;  // and, written as juxtaposition
    if (both.size() > 50 || Uniform(0, 2) == 0) both = "(" + both + ")";
    if (Uniform(0, 4) == 0) both += '`';
    return both;
  }

  std::mt19937 rng_;
};

class TablePages : public EngineTest {
 protected:
  void TearDown() override {
    ListingFile.Close();
    ListingOn = false;
    std::remove(listing_.c_str());
  }

  // The line through the steps ProcessExpression takes before its table.
  void Prepare(const std::string& text) {
    line_ = MakeLine(text);
    e_.emplace(line_, TrimmedLength(line_));
    CollectVariables(*e_);
    ASSERT_TRUE(e_->Ok) << text;
    LayoutTable(*e_);
  }

  void ListToFile() {
    ASSERT_TRUE(ListingFile.Open(OpenFileSink(listing_)));
    ListingOn = true;
  }

  std::string Listed() {
    ListingFile.Close();
    ListingOn = false;
    return testfiles::ReadFile(listing_);
  }

  static std::string WithoutPauses(std::string text) {
    for (std::size_t at; (at = text.find(Pause)) != std::string::npos;) text.erase(at, Pause.size());
    return text;
  }

  // The printed table and the reference for the same line.
  void ExpectSameTable(const std::string& text, const std::string& keys, int stopAt = -1) {
    Prepare(text);
    const std::string want = EvaluatedTable(*e_, stopAt);
    Prepare(text);
    script::SetKeys(keys);
    ListToFile();
    PrintTable(*e_);
    EXPECT_EQ(script::Screen(), want) << text;
    EXPECT_EQ(Listed(), WithoutPauses(want)) << text;
  }

  // One of its own: CTest runs the tests side by side.
  std::string listing_ =
      (std::filesystem::temp_directory_path() / ("table-pages-" + std::to_string(getpid()) + ".lst")).string();
  LineBuffer line_;
  std::optional<EvalContext> e_;
};

TEST_F(TablePages, AreThoseOfEvaluateForGeneratedLines) {
  Lines lines(20261224);
  for (int letters = 0; letters <= 13; ++letters)
    for (int n = 0; n < 3; ++n) ExpectSameTable(lines.Line(letters), std::string(4096, '\r'));
}

// Ctrl-C at a pause ends the table after that page, with its empty line.
TEST_F(TablePages, StopAtAPauseAfterTheReferencesPage) {
  Lines lines(7);
  for (int stopAt : {1, 2, 7}) ExpectSameTable(lines.Line(12), std::string(std::size_t(stopAt - 1), '\r') + "\x03", stopAt);
}

}  // namespace
