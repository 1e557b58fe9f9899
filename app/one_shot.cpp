#include "app/one_shot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/encoding.h"
#include "console/process_signals.h"
#include "expr/context.h"
#include "expr/scanner.h"
#include "forms/form_formats.h"
#include "forms/form_text.h"
#include "forms/karnaugh_map.h"
#include "forms/line_forms.h"
#include "forms/line_function.h"
#include "forms/map_formats.h"
#include "forms/minimal.h"
#include "io/echo.h"
#include "io/keyboard.h"
#include "io/standard_output.h"
#include "table/fast_check/fast_check.h"
#include "table/layout.h"
#include "table/line_outcome.h"
#include "table/variables.h"

namespace {

// The exit statuses, in rising order of weight: the run ends with the heaviest.
enum Outcome : int { Answered = 0, FalseAssertion = 1, Failed = 2 };

void ListExpression(const LineBuffer& line) {
  ListText("S : ");
  ListLine(line);
}

// After "false": the whole table, or the header and the first false row.
void PrintCounterexample(EvalContext& e, std::uint64_t n, const OneShotRequest& request,
                         const CompiledLine* dontCare) {
  if (request.allRows) {
    PrintTableIn(e, request.format, dontCare);
    return;
  }
  SetAssignment(e, n);
  e.Result = false;
  PrintRowIn(e, request.format);
}

// The first assignment, in e's counting order, that gives false and is not
// a don't-care, or NoFalseAssignment.
std::uint64_t FirstFalseThatMatters(EvalContext& e, const CompiledLine& dontCare) {
  const CompiledLine line = CompileLine(e);
  const std::uint64_t count = std::uint64_t{1} << e.VarCount;
  std::uint64_t values[ChunkWords], free[ChunkWords];
  for (std::uint64_t chunk = 0; chunk * 64 * ChunkWords < count; ++chunk) {
    ValueChunk(line, chunk, values);
    ValueChunk(dontCare, chunk, free);
    for (int w = 0; w < ChunkWords; ++w) {
      const std::uint64_t first = (chunk * ChunkWords + std::uint64_t(w)) * 64;
      if (first >= count) break;
      std::uint64_t falses = ~(values[w] | free[w]);
      if (count - first < 64) falses &= (std::uint64_t{1} << (count - first)) - 1;
      if (falses != 0) return first + std::uint64_t(__builtin_ctzll(falses));
    }
  }
  return NoFalseAssignment;
}

// The line's outcome in the request's format, its answer kept for the exit
// status. The formats list an expression line only for its error report.
// A false assertion is false only where the value matters.
Outcome Render(EvalContext& e, LineOutcome outcome, const OneShotRequest& request,
               const CompiledLine* dontCare = nullptr) {
  if (outcome.Kind == Verdict::False && dontCare) {
    outcome.FirstFalse = FirstFalseThatMatters(e, *dontCare);
    if (outcome.FirstFalse == NoFalseAssignment) outcome.Kind = Verdict::True;
  }
  switch (outcome.Kind) {
    case Verdict::Error:
      if (request.format != TableFormat::Text) ListExpression(e.Line);
      EchoErrorReport(outcome.Error);
      return Failed;
    case Verdict::Table: PrintTableIn(e, request.format, dontCare); return Answered;
    case Verdict::True: ShowAndListLine("true"); return Answered;
    case Verdict::False:
      ShowAndListLine("false");
      PrintCounterexample(e, outcome.FirstFalse, request, dontCare);
      return FalseAssertion;
  }
  return Failed;
}

// The don't-care expression over the letters of line e: "+0" and the
// letters it lacks appended, a product that is always false, so that both
// have the same variables. An empty string, with `complaint` said, when it
// has a letter e lacks or grows longer than a line.
std::string PaddedDontCare(const std::string& dontCare, const EvalContext& e, std::string& complaint) {
  const std::string letters = forms::LettersOf(e);
  std::string missing;
  for (const char c : letters)
    if (dontCare.find(c) == std::string::npos) missing += c;
  for (const char c : dontCare)
    if (c >= 'a' && c <= 'z' && letters.find(c) == std::string::npos) {
      complaint = std::string("the don't-care expression has the letter ") + c + ", which the expression has not";
      return "";
    }
  std::string padded = dontCare;
  while (!padded.empty() && IsBlank(Char(padded.back()))) padded.pop_back();
  if (!missing.empty()) padded += "+0" + missing;
  if (padded.size() > std::size_t(LineCapacity)) {
    complaint = "the don't-care expression with the letters it lacks (+0" + missing + ") is longer than " +
                std::to_string(LineCapacity) + " characters";
    return "";
  }
  return padded;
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
    if (request_.hasDontCare && !DontCareValid()) {
      CheckIo(ListingFile.Close());
      return Failed;
    }
    Outcome worst = Answered;
    for (const std::string& text : request_.expressions) worst = std::max(worst, OneExpression(text));
    if (formsTableOpen_) EchoText(forms::FormsTableEnd(request_.format));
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

  // A line as the expression prompt takes it: its characters as typed keys
  // decode, lower-cased, blanks kept; nothing when it is refused.
  bool ReadLine(const std::string& argument, std::string_view what, LineBuffer& line, int& len) {
    const std::string text = console::DecodeOutsideLine(argument);
    if (text.size() > std::size_t(LineCapacity)) {
      Complain(std::string(what) + " of " + std::to_string(text.size()) + " characters refused: at most " +
               std::to_string(LineCapacity));
      return false;
    }
    std::copy(text.begin(), text.end(), line.chars.begin());
    len = TrimmedLength(line);
    if (len == 0) {
      Complain("empty " + std::string(what) + " refused");
      return false;
    }
    LowCaseLine(line);
    return true;
  }

  // The don't-care expression passes its syntax test and is no assertion.
  bool DontCareValid() {
    LineBuffer line;
    int len = 0;
    if (!ReadLine(request_.dontCare, "don't-care expression", line, len)) return false;
    EvalContext e(line, len);
    CollectVariables(e);
    if (e.Ok && e.Ch != '?') {
      dontCare_.assign(line.chars.begin(), line.chars.begin() + len);
      return true;
    }
    std::string message(e.Ok ? std::string_view("syntax error") : ErrorText[e.Error.Code]);
    while (message.back() == ' ') message.pop_back();
    Complain("the don't-care expression '" + std::string(line.chars.begin(), line.chars.begin() + len) + "': " +
             (e.Ok ? "an assertion cannot be one" : message + " at column " + std::to_string(e.Error.Pos - 1)));
    return false;
  }

  // One expression, listed behind "S : " in the text format.
  Outcome OneExpression(const std::string& argument) {
    LineBuffer line;
    int len = 0;
    if (!ReadLine(argument, "expression", line, len)) return Failed;
    const bool textFormat = request_.format == TableFormat::Text;
    // Keeps the tables of one stream apart; the forms make one table.
    if (!textFormat && listedAny_ && !request_.minimal) ListText("\r\n");
    listedAny_ = true;
    if (textFormat) ListExpression(line);
    EvalContext e(line, len);
    const LineOutcome outcome = WorkLine(e, textFormat && !request_.kmap ? Counting::Pages : Counting::Rows);
    if (request_.kmap) return RenderMap(e, argument, outcome);
    if (outcome.Kind == Verdict::Error || !request_.hasDontCare) {
      if (request_.minimal && outcome.Kind != Verdict::Error) return RenderForms(e, nullptr);
      return Render(e, outcome, request_, nullptr);
    }
    std::string complaint;
    const std::string padded = PaddedDontCare(dontCare_, e, complaint);
    if (padded.empty()) {
      Complain(complaint);
      return Failed;
    }
    LineBuffer dcLine;
    std::copy(padded.begin(), padded.end(), dcLine.chars.begin());
    EvalContext dc(dcLine, int(padded.size()));
    CollectVariables(dc);
    if (request_.minimal) return RenderForms(e, &dc);
    // The same letters, so the same variables: counted in the line's order.
    LayoutTable(dc);
    dc.Order = e.Order;
    const CompiledLine dontCare = CompileLine(dc);
    return Render(e, outcome, request_, &dontCare);
  }

  // The minimal forms in place of the table or the answer.
  Outcome RenderForms(EvalContext& e, EvalContext* dontCare) {
    forms::TruthFunction f = forms::FunctionOfLine(e);
    if (dontCare) forms::AddDontCares(f, *dontCare);
    const bool all = request_.allMinimal;
    const forms::LineForms written = forms::FormsOf(f, all ? forms::MaxListedForms : 1);
    if (request_.format == TableFormat::Text) {
      EchoText(forms::FormLines(written, all));
    } else {
      if (!formsTableOpen_) EchoText(forms::FormsTableHead(request_.format));
      formsTableOpen_ = true;
      const std::string expression(e.Line.chars.begin(), e.Line.chars.begin() + e.Len);
      EchoText(forms::FormsTableRows(expression, f.Letters, written, request_.format, all));
    }
    const bool checked = written.Sum.State != forms::FormState::CheckFailed &&
                         written.Product.State != forms::FormState::CheckFailed;
    return checked ? Answered : Failed;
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
  bool formsTableOpen_ = false;  // the forms table's head is written, its end is due
  std::string dontCare_;         // the don't-care expression, lower-cased
};

}  // namespace

int RunOneShot(const OneShotRequest& request) { return OneShotRun(request).Run(); }
