#include <algorithm>
#include <random>
#include <string>

#include "expr/parser.h"
#include "expr/scanner.h"
#include "table/layout.h"
#include "table/variables.h"
#include "test_support.h"

namespace {

// Every report rings the bell once.
std::size_t Reports(const std::string& screen) { return std::size_t(std::count(screen.begin(), screen.end(), '\a')); }

// A successful evaluation ends at the end of the line with an empty stack
// and the terminator in Ch.
std::string CheckCleanEnd(const EvalContext& e) {
  if (e.Top != 0) return "stack not empty after success";
  if (e.Pos != e.Len + 1) return "scan did not reach the end";
  if (e.Ch != ' ' && e.Ch != '?') return "terminator is neither blank nor ?";
  return "";
}

// Runs the engine on `text` for several assignments; returns what broke, or
// an empty string when every property holds.
std::string CheckLine(std::string_view text) {
  InitTables();
  script::SetKeys("");
  LineBuffer line = MakeLine(text);
  LowCaseLine(line);
  const int len = TrimmedLength(line);
  if (len == 0) return "";
  EvalContext e(line, len);
  CollectVariables(e);
  if (!script::Screen().empty()) return "the syntax test wrote to the screen";
  if (!e.Ok) {
    EchoErrorReport(e.Error);
    const std::size_t reports = Reports(script::Screen());
    return reports == 1 ? "" : "an error line showed " + std::to_string(reports) + " reports";
  }
  if (auto broken = CheckCleanEnd(e); !broken.empty()) return broken;
  LayoutTable(e);
  const Char terminator = e.Ch;
  // The parse depends on the text alone: no assignment can make it fail.
  for (int step = 0; step < 64 && !e.Done; ++step) {
    NextAssignment(e);
    Evaluate(e, e.Result);
    if (!e.Ok) return "an assignment made a good line fail";
    if (auto broken = CheckCleanEnd(e); !broken.empty()) return broken;
    if (e.Ch != terminator) return "the terminator changed";
  }
  return script::Screen().empty() ? "" : "evaluation wrote to the screen";
}



// Lines drawn mostly from the language's own characters, with a few
// strangers, so that both good and bad lines come up often.
std::string RandomLine(std::mt19937& rng) {
  static const std::string alphabet = "abcxyz01()()''`*.++@=#<>?  \t&A2\x01\xe9";
  std::uniform_int_distribution<int> length(1, 40), pick(0, int(alphabet.size()) - 1);
  std::string line(std::size_t(length(rng)), ' ');
  for (char& c : line) c = alphabet[std::size_t(pick(rng))];
  return line;
}

TEST(EngineProperties, HoldForGeneratedLines) {
  std::mt19937 rng(20261223);
  int good = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::string line = RandomLine(rng);
    const std::string broken = CheckLine(line);
    ASSERT_EQ(broken, "") << "line: " << line;
    good += script::Screen().empty();
  }
  EXPECT_GT(good, 100);  // the generator must reach past the syntax test
}

}  // namespace
