#include "app/one_shot.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>
#include <iterator>

#include "console/encoding.h"
#include "console/process_signals.h"
#include "expr/context.h"
#include "expr/scanner.h"
#include "io/echo.h"
#include "io/keyboard.h"
#include "io/standard_output.h"
#include "table/layout.h"
#include "table/line_outcome.h"
#include "table/truth_table.h"
#include "table/variables.h"

namespace {

// The exit statuses, in rising order of weight: the run ends with the heaviest.
enum Outcome : int { Answered = 0, FalseAssertion = 1, Failed = 2 };

std::string_view programName = "talix";

// Standard output first, so that the message stands after what it is about.
void Complain(const std::string& text) {
  ListingFile.Close();
  CheckIo();
  ListingFile.Open(StandardOutputSink());
  std::fprintf(stderr, "%.*s: %s\n", int(programName.size()), programName.data(), text.c_str());
}

// A reader that has gone ends a filter without a word, as SIGPIPE's default
// would have ended it at the write.
[[noreturn]] void EndAsSigpipeDoes() {
  std::signal(SIGPIPE, SIG_DFL);
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &pipe, nullptr);
  std::raise(SIGPIPE);
  std::_Exit(128 + SIGPIPE);
}

void StandardOutputFailed(std::string_view, int number) {
  const int error = StandardOutputError();
  if (error == EPIPE) EndAsSigpipeDoes();
  std::fprintf(stderr, "%.*s: standard output: %s\n", int(programName.size()), programName.data(),
               std::strerror(error));
  std::_Exit(number);
}

void StartOneShot() {
  InitTables();
  ScreenOn = false;
  PausesOn = false;
  ListingOn = true;
  ListingFile.Open(StandardOutputSink());
  SetIoFailureHandler(StandardOutputFailed);
  // Failed writes come back as errors, the closed pipe among them, and are
  // told apart there.
  console::SetProcessSignals();
}

// An expression to work, and where it came from for messages ("FILE:LINE: ").
struct Given {
  std::string text;
  std::string origin;
};

// A file's line as typed keys are decoded; a control code that is no blank
// becomes the stand-in, which the scanner reports as an invalid character.
std::string DecodedLine(std::string_view bytes, bool utf8) {
  console::CharacterDecoder decoder(utf8);
  std::string codes;
  for (const char b : bytes) decoder.Feed(Char(b), codes);
  decoder.Flush(codes);
  for (char& c : codes)
    if (Char(c) < 32 && !IsBlank(Char(c))) c = char(console::kStandIn);
  return codes;
}

bool ReadLines(const std::string& name, std::vector<Given>& given) {
  std::ifstream file;
  if (name != "-") {
    file.open(name, std::ios::binary);
    if (!file) {
      Complain(name + ": " + std::strerror(errno));
      return false;
    }
  }
  std::istream& in = name == "-" ? std::cin : file;
  const bool utf8 = console::LocaleIsUtf8();
  int number = 0;
  for (std::string line; std::getline(in, line);)
    given.push_back({DecodedLine(line, utf8), name + ":" + std::to_string(++number) + ": "});
  if (in.bad()) {
    Complain(name + ": " + std::strerror(errno));
    return false;
  }
  return true;
}

// The expressions in the order given; false when a file could not be read.
bool GatherExpressions(const OneShotRequest& request, std::vector<Given>& given) {
  bool read = true;
  for (const ExpressionSource& source : request.sources) {
    if (!source.file) given.push_back({source.text, ""});
    else if (!ReadLines(source.text, given)) read = false;
  }
  return read;
}

// A valid expression line, kept for the table of them all.
struct Worked {
  LineBuffer line;
  int len;
  Verdict verdict;
};

class OneShot {
 public:
  explicit OneShot(const OneShotRequest& request) : request_(request) {}

  Outcome Work(const Given& given) {
    if (given.text.size() > std::size_t(LineCapacity)) {
      Complain(given.origin + "expression of " + std::to_string(given.text.size()) +
               " characters refused: at most " + std::to_string(LineCapacity));
      return Failed;
    }
    Worked& w = worked_.emplace_back();
    std::copy(given.text.begin(), given.text.end(), w.line.chars.begin());
    w.len = TrimmedLength(w.line);
    if (w.len == 0) {
      worked_.pop_back();
      if (!given.origin.empty()) return Answered;  // a blank line of a file
      Complain("empty expression refused");
      return Failed;
    }
    LowCaseLine(w.line);
    const bool text = request_.format == TableFormat::Text;
    if (text) ListExpression(w.line);
    EvalContext e(w.line, w.len);
    const LineOutcome outcome = WorkLine(e, text ? Counting::Pages : Counting::Rows);
    w.verdict = outcome.Kind;
    if (outcome.Kind == Verdict::Error) {
      ReportError(w, outcome.Error, text, !given.origin.empty());
      worked_.pop_back();
      return Failed;
    }
    if (text) RenderText(e, outcome);
    return outcome.Kind == Verdict::False ? FalseAssertion : Answered;
  }

  // What follows the expressions: the document of them all, or in the text
  // format the equivalent ones.
  void Finish() {
    std::vector<TableLine> lines;
    std::vector<Verdict> verdicts;
    for (const Worked& w : worked_) {
      lines.push_back({&w.line, w.len});
      verdicts.push_back(w.verdict);
    }
    if (request_.format == TableFormat::Text) {
      if (lines.size() > 1) EchoText(EquivalenceText(MakeColumnTable(lines, false), TableFormat::Text));
      return;
    }
    const ColumnTable table = MakeColumnTable(lines, request_.steps);
    WriteDocument({table, verdicts, DocumentRows(verdicts)}, request_.format);
  }

 private:
  static void ListExpression(const LineBuffer& line) {
    ListText("S : ");
    ListLine(line);
  }

  // The listing's report in the text format; on standard error in the
  // others, whose documents hold data only. A file's line was decoded, so
  // it is encoded back as the terminal takes it.
  static void ReportError(const Worked& w, const LineError& error, bool text, bool decoded) {
    if (text) {
      EchoErrorReport(error);
      return;
    }
    std::string line;
    for (int p = 1; p <= w.len; ++p) line += char(w.line[p]);
    if (decoded) line = console::EncodeForTerminal(line, console::LocaleIsUtf8());
    std::fprintf(stderr, "S : %s\n%s\n%s\n", line.c_str(), CaretLine(error).c_str(),
                 std::string(ErrorText[error.Code]).c_str());
  }

  // A table's rows, or a false assertion's first false one.
  RowChoice Rows(Verdict verdict) const {
    if (request_.rows) return *request_.rows;
    return verdict == Verdict::Table ? RowChoice::All : RowChoice::FirstFalse;
  }

  RowChoice DocumentRows(const std::vector<Verdict>& verdicts) const {
    return verdicts.size() == 1 ? Rows(verdicts[0]) : request_.rows.value_or(RowChoice::All);
  }

  void RenderText(EvalContext& e, const LineOutcome& outcome) {
    if (outcome.Kind == Verdict::True) {
      ShowAndListLine("true");
      return;
    }
    if (outcome.Kind == Verdict::False) ShowAndListLine("false");
    const RowChoice rows = Rows(outcome.Kind);
    if (rows == RowChoice::All && !request_.steps) {
      CollectVariables(e);
      PrintTable(e);
      return;
    }
    const Worked& w = worked_.back();
    const ColumnTable table = MakeColumnTable({{&w.line, w.len}}, request_.steps);
    // The steps widen the blocks: fewer a line, and so another counting order.
    if (request_.steps) LayoutTable(e, TextBlockWidth(table));
    std::uint64_t firstFalse = outcome.FirstFalse;
    if (rows == RowChoice::FirstFalse && (request_.steps || outcome.Kind != Verdict::False))
      firstFalse = CheckAssertion(e);
    WriteTextTable(e, table, rows, firstFalse);
  }

  const OneShotRequest& request_;
  std::deque<Worked> worked_;  // the tables' lines point into it
};

}  // namespace

int RunOneShot(const OneShotRequest& request) {
  programName = request.program;
  StartOneShot();
  std::vector<Given> given;
  Outcome worst = GatherExpressions(request, given) ? Answered : Failed;
  OneShot run(request);
  for (const Given& g : given) worst = std::max(worst, run.Work(g));
  run.Finish();
  ListingFile.Close();
  CheckIo();
  return worst;
}
