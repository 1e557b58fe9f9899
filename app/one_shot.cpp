#include "app/one_shot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/encoding.h"
#include "console/process_signals.h"
#include "expr/context.h"
#include "expr/scanner.h"
#include "io/echo.h"
#include "io/keyboard.h"
#include "io/standard_output.h"
#include "table/line_outcome.h"

namespace {

// The exit statuses, in rising order of weight: the run ends with the heaviest.
enum Outcome : int { Answered = 0, FalseAssertion = 1, Failed = 2 };

void ListExpression(const LineBuffer& line) {
  ListText("S : ");
  ListLine(line);
}

// After "false": the whole table, or the header and the first false row.
void PrintCounterexample(EvalContext& e, std::uint64_t n, const OneShotRequest& request) {
  if (request.allRows) {
    PrintTableIn(e, request.format);
    return;
  }
  SetAssignment(e, n);
  e.Result = false;
  PrintRowIn(e, request.format);
}

// The line's outcome in the request's format, its answer kept for the exit
// status. The formats list an expression line only for its error report.
Outcome Render(EvalContext& e, const LineOutcome& outcome, const OneShotRequest& request) {
  switch (outcome.Kind) {
    case Verdict::Error:
      if (request.format != TableFormat::Text) ListExpression(e.Line);
      EchoErrorReport(outcome.Error);
      return Failed;
    case Verdict::Table: PrintTableIn(e, request.format); return Answered;
    case Verdict::True: ShowAndListLine("true"); return Answered;
    case Verdict::False:
      ShowAndListLine("false");
      PrintCounterexample(e, outcome.FirstFalse, request);
      return FalseAssertion;
  }
  return Failed;
}

class OneShotRun {
 public:
  explicit OneShotRun(const OneShotRequest& request) : request_(request) {}

  int Run() {
    Start();
    Outcome worst = Answered;
    for (const std::string& text : request_.expressions) worst = std::max(worst, OneExpression(text));
    CheckIo(ListingFile.Close());
    return worst;
  }

 private:
  void Start() {
    InitTables();
    ScreenOn = false;
    PausesOn = false;
    ListingOn = true;
    ListingFile.Open(StandardOutputSink());
    SetIoFailureHandler([program = std::string(request_.program)](std::string_view, IoStatus status) {
      std::fprintf(stderr, "%s: standard output: %s\n", program.c_str(), std::strerror(status.Errno));
      std::_Exit(status.Number);
    });
    // A reader that has gone, or a file at its size limit, is a failed write
    // with a message, not a silent death.
    console::SetProcessSignals();
  }

  // Standard output first, so that the message stands after what it is about.
  void Complain(const std::string& text) {
    CheckIo(ListingFile.Close());
    ListingFile.Open(StandardOutputSink());
    std::fprintf(stderr, "%.*s: %s\n", int(request_.program.size()), request_.program.data(), text.c_str());
  }

  // One expression as the expression prompt takes a line: its characters as
  // typed keys decode, lower-cased, blanks kept, listed behind "S : " in the
  // text format.
  Outcome OneExpression(const std::string& argument) {
    const std::string text = console::DecodeOutsideLine(argument);
    if (text.size() > std::size_t(LineCapacity)) {
      Complain("expression of " + std::to_string(text.size()) + " characters refused: at most " +
               std::to_string(LineCapacity));
      return Failed;
    }
    LineBuffer line;
    std::copy(text.begin(), text.end(), line.chars.begin());
    const int len = TrimmedLength(line);
    if (len == 0) {
      Complain("empty expression refused");
      return Failed;
    }
    LowCaseLine(line);
    const bool textFormat = request_.format == TableFormat::Text;
    if (!textFormat && listedAny_) ListText("\r\n");  // keeps the tables of one stream apart
    listedAny_ = true;
    if (textFormat) ListExpression(line);
    EvalContext e(line, len);
    const LineOutcome outcome = WorkLine(e, textFormat ? Counting::Pages : Counting::Rows);
    return Render(e, outcome, request_);
  }

  const OneShotRequest& request_;
  bool listedAny_ = false;  // some expression's output is on standard output
};

}  // namespace

int RunOneShot(const OneShotRequest& request) { return OneShotRun(request).Run(); }
