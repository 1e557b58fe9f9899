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
#include <sys/types.h>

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
    const LineOutcome outcome = WorkLine(e, text && !request_.kmap ? Counting::Pages : Counting::Rows);
    w.verdict = outcome.Kind;
    if (request_.kmap) return RenderMap(e, given, outcome);
    if (outcome.Kind == Verdict::Error) {
      ReportError(w, outcome.Error, given.origin);
      worked_.pop_back();
      return Failed;
    }
    if (text) RenderText(e, outcome);
    return outcome.Kind == Verdict::False ? FalseAssertion : Answered;
  }

  // The map of the line's function, after an assertion's answer; in SVG,
  // whose output is the picture alone, the answer is the exit status's and
  // an error is reported on standard error. The maps stand alone: the line
  // goes into no table.
  Outcome RenderMap(EvalContext& e, const Given& given, const LineOutcome& outcome) {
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
    ListDocument(MapIn(forms::FunctionOfLine(e), request_.format));
    return falseAssertion ? FalseAssertion : Answered;
  }

  // What follows the expressions: the document of them all, or in the text
  // format the equivalent ones; nothing after maps.
  void Finish() {
    if (request_.kmap) return;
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
    // The steps widen the blocks: fewer a line, and so another counting order.
    if (request_.steps) LayoutTable(e, TextBlockWidth(MakeColumnTable({{&w.line, w.len}}, true)));
    const ColumnTable table = MakeColumnTable({{&w.line, w.len}}, request_.steps, &e);
    std::uint64_t firstFalse = outcome.FirstFalse;
    if (rows == RowChoice::FirstFalse && (request_.steps || outcome.Kind != Verdict::False))
      firstFalse = CheckAssertion(e);
    WriteTextTable(e, table, rows, firstFalse);
  }

  const OneShotRequest& request_;
  std::deque<Worked> worked_;  // the tables' lines point into it
  bool mapsListed_ = false;    // a map is on standard output
};

}  // namespace

int RunOneShot(const OneShotRequest& request) { return OneShotRun(request).Run(); }
