/*
 * Turns the arguments into a message with an exit status, a one-shot run or the interactive
 * program. ParseCommandLine loops over getopt_long and hands what it returns, help and version
 * aside, to TakeOption, which changes the request or gives back a complaint; an empty string means
 * accepted, there and in FormatRefusal. Conflicts between options wait for FormatRefusal, because
 * they can be judged only when the whole line is read. RunCommandLine then acts on the result. The
 * message helpers read getopt's globals optind and optopt, so they must run before the next
 * getopt_long call.
 */
#include "app/command_line.h"

#include <getopt.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "app/one_shot.h"
#include "io/io_check.h"
#include "io/standard_output.h"

#ifndef TALIX_VERSION
#error "TALIX_VERSION comes from the project version in CMakeLists.txt"
#endif

namespace {

// The exit status of a refused command line; the usage text states the same 2, so the two change
// together.
constexpr int UsageError = 2;

// Long options without a short form.
enum LongOnly : int { AllRows = 256, Format, Rows, Steps, Kmap, Minimal, AllMinimal, DontCare, Function, Pla, Shared };

// With a null flag getopt_long returns val, so val alone identifies an option in TakeOption and
// ArgumentlessOption. The long-only values start at 256, clear of every character a short option
// could return. The row of nulls ends the table for getopt_long.
constexpr option Options[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"expression", required_argument, nullptr, 'e'},
    {"file", required_argument, nullptr, 'f'},
    {"all-rows", no_argument, nullptr, AllRows},
    {"rows", required_argument, nullptr, Rows},
    {"steps", no_argument, nullptr, Steps},
    {"format", required_argument, nullptr, Format},
    {"kmap", optional_argument, nullptr, Kmap},
    {"minimal", no_argument, nullptr, Minimal},
    {"all-minimal", no_argument, nullptr, AllMinimal},
    {"dont-care", required_argument, nullptr, DontCare},
    {"function", required_argument, nullptr, Function},
    {"pla", required_argument, nullptr, Pla},
    {"shared", no_argument, nullptr, Shared},
    {nullptr, 0, nullptr, 0},
};

// ':' first: a missing argument is told apart from an unknown option.
constexpr const char* ShortOptions = ":hVe:f:";

// The text is kept by hand: a new row in Options, a new format or another map form needs its lines
// here too.
std::string Usage(const ProgramInfo& program) {
  const std::string name(program.name);
  return "Usage: " + name + " [OPTION]...\n" + std::string(program.summary) + "\n" +
      "With no option it runs interactively; with -e, -f, --function or --pla it\n"
      "works the expressions and functions given and writes their tables to\n"
      "standard output.\n"
      "\n"
      "  -e, --expression=EXPRESSION  work EXPRESSION (may be repeated): its table,\n"
      "                               its answer if it ends in ?, or its error report\n"
      "  -f, --file=FILE              work each line of FILE (- for standard input)\n"
      "                               as an expression; blank lines are skipped\n"
      "      --function=FUNCTION      work a function (may be repeated), given as\n"
      "                               f(a,b,c)=m(0,2,5-7)+d(3), f(a,b,c)=M(1,4)+d(2)\n"
      "                               or f(a,b,c)=0110100-, its letters' first the\n"
      "                               most significant bit\n"
      "      --pla=FILE               work each output of an Espresso PLA (- for\n"
      "                               standard input) as a function\n"
      "      --format=FORMAT          text (the default), csv, markdown, latex, json,\n"
      "                               pla or verilog; all but text put every\n"
      "                               expression in one table, pla and verilog in one\n"
      "                               circuit (its cover with --minimal); with --kmap\n"
      "                               also svg, but not csv, json, pla or verilog\n"
      "      --rows=ROWS              all, false, true or first-false: the rows where\n"
      "                               the last column is so; by default all rows of a\n"
      "                               table, the first false row of a false assertion\n"
      "      --all-rows               the same as --rows=all\n"
      "      --steps                  a column for each sub-expression, inner first\n"
      "      --kmap[=FORM]            the Karnaugh map of each expression (1 to 6\n"
      "                               variables) in place of its table, with the\n"
      "                               groups of its minimal sum of products (sop,\n"
      "                               the default) or product of sums (pos) marked\n"
      "      --minimal                the minimal sum of products and product of\n"
      "                               sums in place of the table or the answer\n"
      "      --all-minimal            --minimal with every form that ties (up to 100);\n"
      "                               with --kmap, a map of each\n"
      "      --shared                 --minimal, the sums of products of several\n"
      "                               outputs (a PLA's, a circuit's) sharing the\n"
      "                               fewest products between them\n"
      "      --dont-care=EXPRESSION   where EXPRESSION is true the value does not\n"
      "                               matter: \"-\" in tables, free for the forms;\n"
      "                               given again, where any of them is true\n"
      "  -h, --help                   show this help and exit\n"
      "  -V, --version                show the version and exit\n"
      "\n"
      "Exit status: 0 tables, forms and true assertions, 1 a false assertion,\n"
      "2 an error in an expression, a function, a PLA or the command line.\n"
      "See " + name + "(1) for the keys, the expression language and the listing.\n";
}

int Complain(const ProgramInfo& program, const std::string& complaint) {
  // Printed through %s, so program.name must view a null-terminated string.
  const char* name = program.name.data();
  std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", name, complaint.c_str(), name);
  return UsageError;
}

// 0, or a message and the error number as for a one-shot run's output.
int PrintOut(const ProgramInfo& program, const std::string& text) {
  const IoStatus status = WriteToStandardOutput(text);
  if (!status.Failed()) return 0;
  std::fprintf(stderr, "%s: standard output: %s\n", program.name.data(), std::strerror(status.Errno));
  return status.Number;
}

// "unknown format 'x' (text, csv, ...)", the names as the option takes them.
template <class Names>
std::string Unknown(std::string_view what, const char* given, const Names& names) {
  // std::size and indexing serve both a built-in array and a vector, so the map form names and the
  // result of FormatNames go through the same code.
  const std::size_t n = std::size(names);
  std::string text = "unknown " + std::string(what) + " '" + given + "' (";
  // The separator depends on how many names remain. With three names, i = 0 adds ", ", i = 1 adds
  // " or " and i = 2 adds ")", giving "a, b or c)"; with two, the first is followed by " or " at
  // once.
  for (std::size_t i = 0; i < n; ++i) (text += names[i]) += i + 2 < n ? ", " : i + 1 < n ? " or " : ")";
  return text;
}

std::vector<std::string_view> FormatNames() {
  std::vector<std::string_view> names;
  for (const DocumentFormat& f : Formats) names.push_back(f.Name);
  return names;
}

// Only for the complaint: MapFormNamed compares with its own literals, so another form has to be
// added in both places.
constexpr std::string_view MapFormNames[] = {"sop", "pos"};

// The long option whose value is val and that takes no argument, if any.
const option* ArgumentlessOption(int val) {
  // The null-name test does more than guard the end row: that row has val 0 and no argument, so an
  // unknown long option, which leaves optopt 0, would match it and be reported as an option
  // refusing an argument.
  for (const option& o : Options)
    if (o.name != nullptr && o.val == val && o.has_arg == no_argument) return &o;
  return nullptr;
}

// getopt_long leaves in optopt the value of a long option given an argument
// it takes none of (a valid short option is never refused), the refused
// character of a short option, or 0 for an unknown long option.
std::string UnknownOption(char** argv) {
  if (const option* o = ArgumentlessOption(optopt))
    return std::string("option '--") + o->name + "' doesn't allow an argument";
  if (optopt != 0) return std::string("invalid option -- '") + char(optopt) + "'";
  // getopt_long has already stepped past the unknown long option, so it stands just before optind,
  // shown as typed.
  return std::string("unrecognized option '") + argv[optind - 1] + "'";
}

std::string MissingArgument(char** argv) {
  const std::string given = argv[optind - 1];
  // rfind from position 0 tests the prefix only. A long option is quoted as typed, such as
  // '--rows'; a short one is named by its letter from optopt.
  if (given.rfind("--", 0) == 0) return "option '" + given + "' requires an argument";
  return std::string("option requires an argument -- '") + char(optopt) + "'";
}

std::string Upper(std::string_view name) {
  std::string upper(name);
  // toupper takes values of unsigned char or EOF; without the cast a negative char would be
  // undefined behaviour.
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// Why the request's format cannot take its output, or "".
std::string FormatRefusal(const OneShotRequest& request) {
  const DocumentRequest& d = request.document;
  const DocumentFormat& format = FormatOf(d.Format);
  // Tested before --minimal because --shared sets Minimal as well; the other way round the
  // complaint would name an option that was not given.
  if (d.Map && d.Shared) return "--kmap and --shared each take the table's place: give one";
  // --all-minimal also sets Minimal, but with a map it is allowed and draws one map for each tied
  // form, hence the exception.
  if (d.Map && d.Minimal && !d.AllMinimal) return "--kmap and --minimal each take the table's place: give one";
  if (d.Map && !CanDraw(d.Format, DrawsMaps))
    return "--kmap draws no " + Upper(format.Name) + " (" + FormatNamesThatDraw(DrawsMaps) + ")";
  if (!d.Map && !CanDraw(d.Format, DrawsTables)) return "--format=" + std::string(format.Name) + " draws Karnaugh maps only: give --kmap";
  const std::string named = "--format=" + std::string(format.Name);
  if (format.Circuit && d.Steps) return named + " writes no steps: a circuit has its inputs and outputs";
  // Rows is an optional, and this asks whether it was set at all, so even --rows=all is refused
  // for a circuit.
  if (format.Circuit && d.Rows) return named + " writes every row: --rows and --all-rows choose a table's";
  if (d.Format != TableFormat::Svg) return "";
  // Reads sources[0], so the caller must have at least one source. The file flag is set by -f and
  // by --pla, either of which may hold several expressions or functions.
  if (request.sources.size() > 1 || request.sources[0].file)
    return "--format=svg draws one map: give one -e EXPRESSION or --function FUNCTION";
  if (d.AllMinimal) return "--format=svg draws one map: --all-minimal draws several";
  return "";
}

// The map's form: sop or pos.
bool MapFormNamed(const char* name, std::optional<forms::FormKind>& kind) {
  // A bare --kmap leaves optarg null and means sop. An optional argument must be attached: in
  // "--kmap pos" the word pos is a separate argument, which ParseCommandLine refuses as
  // unexpected.
  const std::string_view given = name ? name : "sop";
  if (given != "sop" && given != "pos") return false;
  kind = given == "sop" ? forms::FormKind::SumOfProducts : forms::FormKind::ProductOfSums;
  return true;
}

CommandLine Refused(std::string complaint) { return {CommandLine::Asks::Refused, {}, std::move(complaint)}; }

// An option's effect on the request, or why its argument is refused ("").
std::string TakeOption(int c, OneShotRequest& request, char** argv) {
  DocumentRequest& d = request.document;
  switch (c) {
    // Sources are kept in the order given, whatever their kinds; the second member tells a file
    // name from text to work directly.
    case 'e': request.sources.push_back({optarg, false}); break;
    case 'f': request.sources.push_back({optarg, true}); break;
    case AllRows: d.Rows = RowChoice::All; break;
    case Steps: d.Steps = true; break;
    case Rows:
      // emplace puts a value in the optional first, so that RowChoiceNamed has something to fill.
      // On a refusal the whole request is dropped, so the value left there does not matter. Of
      // repeated --rows and --all-rows the last one wins.
      if (!RowChoiceNamed(optarg, d.Rows.emplace())) return Unknown("rows", optarg, RowChoiceNames);
      break;
    case Format:
      if (!FormatNamed(optarg, d.Format)) return Unknown("format", optarg, FormatNames());
      break;
    case Kmap:
      if (!MapFormNamed(optarg, d.Map)) return Unknown("map form", optarg, MapFormNames);
      break;
    case Minimal: d.Minimal = true; break;
    // Minimal is set along with AllMinimal because MakeDocument looks at Minimal when it chooses
    // the kind of document; --shared does the same.
    case AllMinimal: d.Minimal = d.AllMinimal = true; break;
    case Shared: d.Minimal = d.Shared = true; break;
    case DontCare: request.dontCares.push_back(optarg); break;
    case Function: request.sources.push_back({optarg, false, SourceNotation::Function}); break;
    case Pla: request.sources.push_back({optarg, true, SourceNotation::Pla}); break;
    // getopt_long returns ':' for a missing argument only because ShortOptions begins with a
    // colon.
    case ':': return MissingArgument(argv);
    default: return UnknownOption(argv);
  }
  return "";
}

}  // namespace

// Help and version take effect as soon as they are met: "--help --rows=x" shows the usage, while
// "--rows=x --help" is refused for its rows.
CommandLine ParseCommandLine(const ProgramInfo& program, int argc, char** argv) {
  CommandLine line{CommandLine::Asks::Interactive, {}, ""};
  line.request.program = program.name;
  bool oneShotOption = false;  // an option that needs a source: -e, -f, --function or --pla
  opterr = 0;                  // the messages are ours, under the program's own name
  // In glibc 0, unlike 1, also resets the scanner's hidden state, such as its place inside a group
  // of short options left by an earlier parse that returned midway.
  optind = 0;                  // from the start, as often as it is called
  for (int c; (c = getopt_long(argc, argv, ShortOptions, Options, nullptr)) != -1;) {
    if (c == 'h') return {CommandLine::Asks::Usage, {}, ""};
    if (c == 'V') return {CommandLine::Asks::Version, {}, ""};
    if (std::string complaint = TakeOption(c, line.request, argv); !complaint.empty()) return Refused(complaint);
    // Whatever reaches this line was accepted and is neither help nor version, so excluding the
    // four source options leaves those that need a source.
    oneShotOption = oneShotOption || (c != 'e' && c != 'f' && c != Function && c != Pla);
  }
  // Operands are not accepted. After the loop optind is at the first one, if there is any.
  if (optind < argc) return Refused(std::string("unexpected argument '") + argv[optind] + "'");
  // FormatRefusal runs only inside this branch, which gives it the source it relies on.
  if (!line.request.sources.empty()) {
    if (std::string refusal = FormatRefusal(line.request); !refusal.empty()) return Refused(refusal);
    line.asks = CommandLine::Asks::OneShot;
    return line;
  }
  // Without this an option such as --steps alone would start the interactive program and be
  // silently ignored.
  if (oneShotOption)
    return Refused(
        "--format, --rows, --all-rows, --steps, --kmap, --minimal, --all-minimal, --shared and --dont-care need "
        "-e, -f, --function or --pla");
  return line;
}

int RunCommandLine(const ProgramInfo& program, int argc, char** argv) {
  const CommandLine line = ParseCommandLine(program, argc, argv);
  switch (line.asks) {
    case CommandLine::Asks::Usage: return PrintOut(program, Usage(program));
    // TALIX_VERSION must be a string literal, since it is joined with its neighbours at compile
    // time.
    case CommandLine::Asks::Version: return PrintOut(program, std::string(program.name) + " " TALIX_VERSION "\n");
    case CommandLine::Asks::Refused: return Complain(program, line.complaint);
    case CommandLine::Asks::OneShot: return RunOneShot(line.request);
    // The one case that leaves the switch; the others return their exit status from it.
    case CommandLine::Asks::Interactive: break;
  }
  RunTalix();
}
