#include "app/one_shot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/encoding.h"
#include "console/process_signals.h"
#include "expr/context.h"
#include "expr/scanner.h"
#include "forms/form_text.h"
#include "forms/karnaugh_map.h"
#include "forms/line_function.h"
#include "forms/map_formats.h"
#include "forms/minimal.h"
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

// The map of f with the groups of its minimal sum, in `format`.
std::string MapIn(const forms::TruthFunction& f, TableFormat format) {
  using forms::FormKind;
  const forms::MinimalForm minimal = forms::MinimalFormOf(forms::BitsOf(f), FormKind::SumOfProducts, 1);
  // Exact, and never too large to give, for the 64 assignments of 6 variables.
  const std::vector<forms::Cube> sum = forms::DisplayOrder(minimal.Forms.front(), f.Count);
  switch (format) {
    case TableFormat::Text: return "\n" + forms::MapText(f, sum) + "\n";  // set apart as a table is
    case TableFormat::Markdown: return forms::MapMarkdown(f, sum);
    case TableFormat::Latex: return forms::MapLatex(f, sum);
    case TableFormat::Svg: return forms::MapSvg(f, sum);
    case TableFormat::Csv: break;  // refused with --kmap on the command line
  }
  return "";
}

// The listing's line ends in place of the "\n" of a document.
void ListDocument(std::string_view text) {
  std::string listed;
  for (char c : text) c == '\n' ? listed += "\r\n" : listed += c;
  ListText(listed);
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
    const LineOutcome outcome = WorkLine(e, textFormat && !request_.kmap ? Counting::Pages : Counting::Rows);
    return request_.kmap ? RenderMap(e, argument, outcome) : Render(e, outcome, request_);
  }

  // The map of the line's function, after an assertion's answer; in SVG,
  // whose output is the picture alone, the answer is the exit status's and
  // an error is reported on standard error.
  Outcome RenderMap(EvalContext& e, const std::string& argument, const LineOutcome& outcome) {
    const bool svg = request_.format == TableFormat::Svg;
    if (outcome.Kind == Verdict::Error && svg) {
      const std::string_view message = ErrorText[outcome.Error.Code];
      Complain("'" + argument + "': " + std::string(message.substr(0, message.find_last_not_of(' ') + 1)) +
               " at character " + std::to_string(outcome.Error.Pos - 1));
      return Failed;
    }
    if (outcome.Kind == Verdict::Error) return Render(e, outcome, request_);
    if (e.VarCount < 1 || e.VarCount > forms::MaxMapVariables) {
      Complain("no Karnaugh map of " + std::to_string(e.VarCount) + " variables: a map takes 1 to " +
               std::to_string(forms::MaxMapVariables));
      return Failed;
    }
    const bool falseAssertion = outcome.Kind == Verdict::False;
    if (outcome.Kind != Verdict::Table && !svg) ShowAndListLine(falseAssertion ? "false" : "true");
    ListDocument(MapIn(forms::FunctionOfLine(e), request_.format));
    return falseAssertion ? FalseAssertion : Answered;
  }

  const OneShotRequest& request_;
  bool listedAny_ = false;  // some expression's output is on standard output
};

}  // namespace

int RunOneShot(const OneShotRequest& request) { return OneShotRun(request).Run(); }
