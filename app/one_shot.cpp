#include "app/one_shot.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sys/types.h>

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
#include "table/layout.h"
#include "table/line_outcome.h"
#include "table/truth_table.h"
#include "table/variables.h"

namespace {

// The exit statuses, in rising order of weight: the run ends with the heaviest.
enum Outcome : int { Answered = 0, FalseAssertion = 1, Failed = 2 };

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

// The map of f with the groups of its minimal sum, in `format`.
std::string MapIn(const forms::TruthFunction& f, TableFormat format) {
  using forms::FormKind;
  const forms::MinimalForm minimal = forms::MinimalFormOf(forms::BitsOf(f), FormKind::SumOfProducts, 1);
  // Exact, and never too large to give, for the 64 assignments of 6 variables.
  const std::vector<forms::Cube> sum = forms::DisplayOrder(minimal.Forms.front(), f.Count);
  switch (format) {
    case TableFormat::Text: return std::string("\n").append(forms::MapText(f, sum)).append("\n");  // set apart as a table is
    case TableFormat::Markdown: return forms::MapMarkdown(f, sum);
    case TableFormat::Latex: return forms::MapLatex(f, sum);
    case TableFormat::Svg: return forms::MapSvg(f, sum);
    case TableFormat::Csv:
    case TableFormat::Json: break;  // refused with --kmap on the command line
  }
  return "";
}

// The listing's line ends in place of the "\n" of a document.
void ListDocument(std::string_view text) {
  std::string listed;
  for (char c : text) c == '\n' ? listed += "\r\n" : listed += c;
  ListText(listed);
}

// An expression to work, and where it came from for messages ("FILE:LINE: ").
struct Given {
  std::string text;
  std::string origin;
};

// The lines of a file (standard input for "-"), each decoded as typed keys
// are; false, after the message, when it cannot be read.
// (Through stdio, not iostreams, whose locale machinery would weigh on every
// start of the program.)
bool ReadLines(const std::string& name, std::vector<Given>& given, const std::function<void(std::string)>& complain) {
  std::FILE* in = name == "-" ? stdin : std::fopen(name.c_str(), "rb");
  if (!in) {
    complain(name + ": " + std::strerror(errno));
    return false;
  }
  char* buffer = nullptr;
  std::size_t capacity = 0;
  int number = 0;
  for (ssize_t n; (n = ::getline(&buffer, &capacity, in)) >= 0;) {
    std::string_view line(buffer, std::size_t(n));
    if (line.ends_with('\n')) line.remove_suffix(1);
    given.push_back({console::DecodeOutsideLine(line), name + ":" + std::to_string(++number) + ": "});
  }
  std::free(buffer);
  const bool failed = std::ferror(in);
  const int error = errno;
  if (in != stdin) std::fclose(in);
  if (failed) complain(name + ": " + std::strerror(error));
  return !failed;
}

// The don't-care expression over the letters of a line: "+0" and the
// letters it lacks appended, a product that is always false, so that both
// have the same variables and count alike.
class DontCareLine {
 public:
  // `text` lower-cased, its letters among `letters`, not longer than a line
  // once padded: see PadDontCare.
  explicit DontCareLine(const std::string& padded) : e_(line_, int(padded.size())) {
    std::copy(padded.begin(), padded.end(), line_.chars.begin());
    CollectVariables(e_);
  }
  DontCareLine(const DontCareLine&) = delete;
  DontCareLine& operator=(const DontCareLine&) = delete;

  // Passed its syntax test: for the forms' don't-cares.
  EvalContext& Context() { return e_; }

  // Compiled in the counting order of `e`, a line over the same letters.
  CompiledLine CompiledAs(const EvalContext& e) {
    LayoutTable(e_);
    e_.Order = e.Order;
    return CompileLine(e_);
  }

 private:
  LineBuffer line_;
  EvalContext e_;
};

// `dontCare` padded to `letters`, or "" with `complaint` said when it has a
// letter they lack or grows longer than a line.
std::string PadDontCare(const std::string& dontCare, const std::string& letters, std::string& complaint) {
  std::string missing;
  for (const char c : letters)
    if (dontCare.find(c) == std::string::npos) missing += c;
  for (const char c : dontCare)
    if (c >= 'a' && c <= 'z' && letters.find(c) == std::string::npos) {
      complaint = std::string("the don't-care expression has the letter ") + c + ", which the expression has not";
      return "";
    }
  std::string padded = dontCare;
  if (!missing.empty()) padded += "+0" + missing;
  if (padded.size() > std::size_t(LineCapacity)) {
    complaint = "the don't-care expression with the letters it lacks (+0" + missing + ") is longer than " +
                std::to_string(LineCapacity) + " characters";
    return "";
  }
  return padded;
}

// A valid expression line, kept for the table of them all.
struct Worked {
  LineBuffer line;
  int len;
  Verdict verdict;
};

class OneShotRun {
 public:
  explicit OneShotRun(const OneShotRequest& request) : request_(request) {}

  int Run() {
    Start();
    if (request_.hasDontCare && !ReadDontCare()) {
      CheckIo(ListingFile.Close());
      return Failed;
    }
    std::vector<Given> given;
    Outcome worst = GatherExpressions(given) ? Answered : Failed;
    for (const Given& g : given) worst = std::max(worst, Work(g));
    Finish();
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
    // SIGPIPE left ignored by the caller stays so: the closed pipe is then a
    // failed write like any other, as it is for every filter.
    struct sigaction inherited {};
    sigaction(SIGPIPE, nullptr, &inherited);
    const bool pipeIgnored = inherited.sa_handler == SIG_IGN;
    SetIoFailureHandler([program = std::string(request_.program), pipeIgnored](std::string_view, IoStatus status) {
      if (status.Errno == EPIPE && !pipeIgnored) EndAsSigpipeDoes();
      std::fprintf(stderr, "%s: standard output: %s\n", program.c_str(), std::strerror(status.Errno));
      std::_Exit(status.Number);
    });
    // Failed writes come back as errors, the closed pipe among them, and are
    // told apart above.
    console::SetProcessSignals();
  }

  // Standard output first, so that the message stands after what it is about.
  void Complain(const std::string& text) {
    CheckIo(ListingFile.Close());
    ListingFile.Open(StandardOutputSink());
    std::fprintf(stderr, "%.*s: %s\n", int(request_.program.size()), request_.program.data(), text.c_str());
  }

  // The expressions in the order given, each decoded as typed keys are;
  // false when a file could not be read.
  bool GatherExpressions(std::vector<Given>& given) {
    bool read = true;
    const auto complain = [this](const std::string& text) { Complain(text); };
    for (const ExpressionSource& source : request_.sources) {
      if (!source.file) given.push_back({console::DecodeOutsideLine(source.text), ""});
      else if (!ReadLines(source.text, given, complain)) read = false;
    }
    return read;
  }

  // One expression as the expression prompt takes a line: lower-cased,
  // blanks kept, listed behind "S : " in the text format.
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
    LineOutcome outcome = WorkLine(e, text && !request_.kmap ? Counting::Pages : Counting::Rows);
    std::unique_ptr<DontCareLine> dontCare;
    if (outcome.Kind != Verdict::Error && request_.hasDontCare) {
      dontCare = DontCareOver(forms::LettersOf(e));
      if (!dontCare) {
        worked_.pop_back();
        return Failed;
      }
      // An assertion is false only where the value matters.
      if (outcome.Kind == Verdict::False) {
        const CompiledLine free = dontCare->CompiledAs(e);
        outcome.FirstFalse = FirstFalseThatMatters(CompileLine(e), &free);
        if (outcome.FirstFalse == NoFalseAssignment) outcome.Kind = Verdict::True;
      }
    }
    w.verdict = outcome.Kind;
    if (request_.kmap) return RenderMap(e, given, outcome, dontCare.get());
    if (outcome.Kind == Verdict::Error) {
      ReportError(w, outcome.Error, given.origin);
      worked_.pop_back();
      return Failed;
    }
    if (request_.minimal) {
      worked_.pop_back();
      return RenderForms(e, dontCare.get());
    }
    if (text) RenderText(e, outcome, dontCare.get());
    return outcome.Kind == Verdict::False ? FalseAssertion : Answered;
  }

  // The don't-care expression, decoded as an expression is, lower-cased and
  // trimmed: it passes its syntax test and is no assertion.
  bool ReadDontCare() {
    const std::string text = console::DecodeOutsideLine(request_.dontCare);
    LineBuffer line;
    std::copy_n(text.begin(), std::min(text.size(), std::size_t(LineCapacity)), line.chars.begin());
    const int len = TrimmedLength(line);
    if (text.size() > std::size_t(LineCapacity) || len == 0) {
      Complain(len == 0 ? "empty don't-care expression refused"
                        : "don't-care expression of " + std::to_string(text.size()) +
                              " characters refused: at most " + std::to_string(LineCapacity));
      return false;
    }
    LowCaseLine(line);
    EvalContext e(line, len);
    CollectVariables(e);
    dontCare_.assign(line.chars.begin(), line.chars.begin() + len);
    if (e.Ok && e.Ch != '?') return true;
    std::string message(e.Ok ? std::string_view("an assertion cannot be one") : ErrorText[e.Error.Code]);
    while (message.back() == ' ') message.pop_back();
    if (!e.Ok) message += " at column " + std::to_string(e.Error.Pos - 1);
    Complain("the don't-care expression '" + dontCare_ + "': " + message);
    return false;
  }

  // The don't-care expression over `letters`; nothing, after the message,
  // when it does not fit them.
  std::unique_ptr<DontCareLine> DontCareOver(const std::string& letters) {
    std::string complaint;
    const std::string padded = PadDontCare(dontCare_, letters, complaint);
    if (padded.empty()) {
      Complain(complaint);
      return nullptr;
    }
    return std::make_unique<DontCareLine>(padded);
  }

  // The minimal forms in place of the table or the answer.
  Outcome RenderForms(EvalContext& e, DontCareLine* dontCare) {
    forms::TruthFunction f = forms::FunctionOfLine(e);
    if (dontCare) forms::AddDontCares(f, dontCare->Context());
    const bool all = request_.allMinimal;
    const forms::LineForms written = forms::FormsOf(f, all ? forms::MaxListedForms : 1);
    if (request_.format == TableFormat::Text) {
      EchoText(forms::FormLines(written, all));
    } else {
      if (!formsTableOpen_) EchoText(forms::FormsTableHead(request_.format));
      formsTableOpen_ = true;
      const std::string expression(e.Line.chars.begin(), e.Line.chars.begin() + e.Len);
      EchoText(forms::FormsTableRows(expression, f.Letters, written, request_.format, all, noFormRow_));
    }
    const bool checked = written.Sum.State != forms::FormState::CheckFailed &&
                         written.Product.State != forms::FormState::CheckFailed;
    return checked ? Answered : Failed;
  }

  // The map of the line's function, after an assertion's answer; in SVG,
  // whose output is the picture alone, the answer is the exit status's and
  // an error is reported on standard error. The maps stand alone: the line
  // goes into no table.
  Outcome RenderMap(EvalContext& e, const Given& given, const LineOutcome& outcome, DontCareLine* dontCare) {
    const Worked w = worked_.back();
    worked_.pop_back();
    const bool svg = request_.format == TableFormat::Svg;
    if (outcome.Kind == Verdict::Error && svg) {
      const std::string_view message = ErrorText[outcome.Error.Code];
      Complain("'" + given.text + "': " + std::string(message.substr(0, message.find_last_not_of(' ') + 1)) +
               " at character " + std::to_string(outcome.Error.Pos - 1));
      return Failed;
    }
    if (outcome.Kind == Verdict::Error) {
      ReportError(w, outcome.Error, given.origin);
      return Failed;
    }
    if (e.VarCount < 1 || e.VarCount > forms::MaxMapVariables) {
      Complain("no Karnaugh map of " + std::to_string(e.VarCount) + " variables: a map takes 1 to " +
               std::to_string(forms::MaxMapVariables));
      return Failed;
    }
    const bool falseAssertion = outcome.Kind == Verdict::False;
    // The maps of a document stand apart as its paragraphs do.
    if (request_.format != TableFormat::Text && mapsListed_) ListText("\r\n");
    mapsListed_ = true;
    if (outcome.Kind != Verdict::Table && !svg) ShowAndListLine(falseAssertion ? "false" : "true");
    forms::TruthFunction f = forms::FunctionOfLine(e);
    if (dontCare) forms::AddDontCares(f, dontCare->Context());
    ListDocument(MapIn(f, request_.format));
    return falseAssertion ? FalseAssertion : Answered;
  }

  // What follows the expressions: the document of them all, or in the text
  // format the equivalent ones; nothing after maps.
  void Finish() {
    if (request_.kmap) return;
    if (request_.minimal) {
      if (formsTableOpen_) EchoText(forms::FormsTableEnd(request_.format));
      return;
    }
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
    // Over the letters of them all, counted in rows as the table is.
    std::optional<CompiledLine> dontCare;
    if (request_.hasDontCare && !table.Columns.empty())
      if (const std::unique_ptr<DontCareLine> free = DontCareOver(table.Letters)) {
        EvalContext& dc = free->Context();
        LayoutTable(dc);
        dontCare = MakeColumnTable({{&dc.Line, dc.Len}}, false).Columns.back().Line;
      }
    WriteDocument({table, verdicts, DocumentRows(verdicts), dontCare ? &*dontCare : nullptr}, request_.format);
  }

  static void ListExpression(const LineBuffer& line) {
    ListText("S : ");
    ListLine(line);
  }

  // The listing's report in the text format; on standard error in the
  // others, whose documents hold data only, encoded as standard output is,
  // under the file's line that held the expression.
  void ReportError(const Worked& w, const LineError& error, const std::string& origin) const {
    if (request_.format == TableFormat::Text) {
      EchoErrorReport(error);
      return;
    }
    if (!origin.empty())
      std::fprintf(stderr, "%.*s: %.*s\n", int(request_.program.size()), request_.program.data(),
                   int(origin.size() - 1), origin.data());
    std::string line;
    for (int p = 1; p <= w.len; ++p) line += char(w.line[p]);
    if (std::any_of(line.begin(), line.end(), [](char c) { return Char(c) >= 0x80; }))
      line = console::EncodeForTerminal(line, console::LocaleIsUtf8());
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

  void RenderText(EvalContext& e, const LineOutcome& outcome, DontCareLine* dontCare) {
    if (outcome.Kind == Verdict::True) {
      ShowAndListLine("true");
      return;
    }
    if (outcome.Kind == Verdict::False) ShowAndListLine("false");
    const RowChoice rows = Rows(outcome.Kind);
    if (rows == RowChoice::All && !request_.steps) {
      CollectVariables(e);
      const std::optional<CompiledLine> free = dontCare ? std::optional(dontCare->CompiledAs(e)) : std::nullopt;
      PrintTable(e, free ? &*free : nullptr);
      return;
    }
    const Worked& w = worked_.back();
    // The steps widen the blocks: fewer a line, and so another counting order.
    if (request_.steps) LayoutTable(e, TextBlockWidth(MakeColumnTable({{&w.line, w.len}}, true)));
    const ColumnTable table = MakeColumnTable({{&w.line, w.len}}, request_.steps, &e);
    const std::optional<CompiledLine> free = dontCare ? std::optional(dontCare->CompiledAs(e)) : std::nullopt;
    std::uint64_t firstFalse = outcome.FirstFalse;
    if (rows == RowChoice::FirstFalse && (request_.steps || outcome.Kind != Verdict::False))
      firstFalse = FirstFalseThatMatters(CompileLine(e), free ? &*free : nullptr);
    WriteTextTable(e, table, rows, firstFalse, free ? &*free : nullptr);
  }

  const OneShotRequest& request_;
  std::deque<Worked> worked_;  // the tables' lines point into it
  bool mapsListed_ = false;    // a map is on standard output
  bool formsTableOpen_ = false;  // the forms table's head is written, its end is due
  bool noFormRow_ = true;        // and none of its rows
  std::string dontCare_;         // the don't-care expression, lower-cased and trimmed
};

}  // namespace

int RunOneShot(const OneShotRequest& request) { return OneShotRun(request).Run(); }
