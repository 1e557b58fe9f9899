#include "app/documents.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "expr/scanner.h"
#include "forms/circuit_formats.h"
#include "forms/form_formats.h"
#include "forms/function_bits.h"
#include "forms/form_text.h"
#include "forms/karnaugh_map.h"
#include "forms/line_forms.h"
#include "forms/map_formats.h"
#include "forms/output_forms.h"
#include "forms/shared_cover.h"
#include "table/column_table.h"
#include "table/layout.h"
#include "table/line_outcome.h"
#include "table/table_formats.h"

namespace {

std::string LineText(const GivenLine& line) {
  return std::string(line.Line.chars.begin(), line.Line.chars.begin() + line.Len);
}

std::string ExpressionLine(const GivenLine& line) { return "S : " + LineText(line) + "\n"; }

// The text format's error report of a line, as the listing has it.
std::string TextErrorReport(const LineError& error) {
  return CaretLine(error) + "\n" + std::string(ErrorText[error.Code]) + "\n";
}

// The line worked, with the don't-cares: an assertion is false only where
// the value matters. Nothing, after the complaint, where a don't-care
// expression has a letter that the line lacks.
std::optional<LineOutcome> Work(EvalContext& e, Counting counting, const forms::DontCares& dontCares,
                                const Reporter& reporter) {
  LineOutcome outcome = WorkLine(e, counting);
  if (outcome.Kind == Verdict::Error || dontCares.Empty()) return outcome;
  if (const char outside = dontCares.LetterOutside(forms::LettersOf(e))) {
    reporter.Complain(std::string("the don't-care expression has the letter ") + outside +
                      ", which the expression has not");
    return std::nullopt;
  }
  if (outcome.Kind == Verdict::False) {
    outcome.FirstFalse = FirstFalseThatMatters(CompileLine(e), dontCares.CompiledIn(e));
    if (outcome.FirstFalse == NoFalseAssignment) outcome.Kind = Verdict::True;
  }
  return outcome;
}

Outcome OutcomeOf(Verdict verdict) { return verdict == Verdict::False ? FalseAssertion : Answered; }

bool IsAssertion(Verdict verdict) { return verdict == Verdict::True || verdict == Verdict::False; }

std::string_view VerdictWord(Verdict verdict) {
  return verdict == Verdict::True ? "true" : verdict == Verdict::False ? "false" : "";
}

// A table's rows, or a false assertion's first false one.
RowChoice RowsFor(const DocumentRequest& request, Verdict verdict) {
  if (request.Rows) return *request.Rows;
  return verdict == Verdict::Table ? RowChoice::All : RowChoice::FirstFalse;
}

// A function's lines in the text format, as "S : " is an expression's: its
// notation as given, then which letter is which input where they have names.
std::string FunctionLines(const forms::NamedFunction& f) {
  std::string lines = "F : " + f.Shown + "\n";
  if (f.NamesInputs()) lines += "inputs: " + forms::InputLegend(f) + "\n";
  return lines;
}

// f's values in the counting order of `counting`, a context over f's letters.
std::shared_ptr<const GivenValues> GivenIn(const forms::TruthFunction& f, const EvalContext& counting) {
  auto given = std::make_shared<GivenValues>();
  const std::uint64_t rows = std::uint64_t{1} << f.Count;
  given->On.assign(forms::WordCount(f.Count), 0);
  given->Free.assign(forms::WordCount(f.Count), 0);
  // Counter bit j is Vars[Order[j + 1]], whose minterm bit is Order[j + 1] - 1.
  std::vector<int> bit(std::size_t(f.Count));
  for (int j = 0; j < f.Count; ++j) bit[std::size_t(j)] = counting.Order[j + 1] - 1;
  for (std::uint64_t n = 0; n < rows; ++n) {
    std::uint64_t m = 0;
    for (int j = 0; j < f.Count; ++j) m |= ((n >> j) & 1) << bit[std::size_t(j)];
    const std::uint64_t mask = std::uint64_t{1} << (n % 64);
    if (f.Values[m]) given->On[n / 64] |= mask;
    if (!f.DontCare.empty() && f.DontCare[m]) given->Free[n / 64] |= mask;
  }
  return given;
}

// The first assignment in counting order where the value is 0 and matters.
std::uint64_t FirstFalse(const GivenValues& given, int count) {
  const std::uint64_t rows = std::uint64_t{1} << count;
  for (std::uint64_t n = 0; n < rows; ++n)
    if (!((given.On[n / 64] | given.Free[n / 64]) >> (n % 64) & 1)) return n;
  return NoFalseAssignment;
}

// ---------------------------------------------------------------------------
// Circuits: every expression and function of a run, one output each

struct CircuitOutput {
  std::string Name;  // "" for an expression: S, or S1, S2, ... where there are several
  std::string Letters;
  std::vector<std::string> Inputs;  // the name of each of its letters
  forms::TruthFunction Function;    // for a table
  std::vector<forms::Cube> Sum;     // for a merged cover: its minimal sum of products, over Letters
  forms::FunctionBits Bits;         // for a shared cover: its values, over Letters
};

struct CircuitWriter {
  void (*Table)(const std::vector<forms::TruthFunction>&, const forms::Ports&, DocumentSink&);
  std::string (*Cover)(const forms::SharedCover&, const forms::Ports&);
  std::string_view Comment;  // what starts a comment line
};

// ORDER FORMAT: the formats that are circuits have a writer.
constexpr CircuitWriter CircuitWriters[] = {
    {}, {}, {}, {}, {}, {}, {forms::WritePlaTable, forms::PlaOfCover, "# "},
    {forms::WriteVerilogTable, forms::VerilogOfCover, "// "}};
static_assert(std::size(CircuitWriters) == std::size(Formats));

// The cube over `letters` of a cube over `own`, a subset of them.
forms::Cube Over(const forms::Cube& c, const std::string& own, const std::string& letters) {
  forms::Cube wide;
  const int n = int(own.size()), count = int(letters.size());
  for (int i = 0; i < n; ++i) {
    const std::uint32_t from = 1u << (n - 1 - i), to = 1u << (count - 1 - int(letters.find(own[std::size_t(i)])));
    if (c.Care & from) wide.Care |= to;
    if (c.Ones & from) wide.Ones |= to;
  }
  return wide;
}

// The bits of a function over `own` laid over `letters`, a superset of them:
// each minterm a cube over the letters it lacks.
forms::FunctionBits WidenedBits(const forms::FunctionBits& f, const std::string& own, const std::string& letters) {
  const int count = int(letters.size());
  forms::FunctionBits wide{count, forms::Words(forms::WordCount(count), 0), forms::Words(forms::WordCount(count), 0)};
  const forms::Cube all{(std::uint32_t{1} << own.size()) - 1, 0};
  const auto spread = [&](const forms::Words& from, forms::Words& to) {
    forms::ForEachMinterm(from, [&](std::uint32_t m) { forms::SetCube(Over({all.Care, m}, own, letters), count, to); });
  };
  spread(f.On, wide.On);
  spread(f.DontCare, wide.DontCare);
  return wide;
}

// The shared minimum of the outputs; nothing, after the complaint, where it
// is too large to give (no products, though some output has an on-set).
std::optional<forms::SharedCover> SharedMinimumOf(const std::vector<forms::FunctionBits>& outputs,
                                                  const Reporter& reporter) {
  forms::Budget budget{forms::SharedBudget};
  forms::SharedCover cover = forms::SharedMinimum(outputs, budget);
  const auto hasOnSet = [](const forms::FunctionBits& f) {
    return std::any_of(f.On.begin(), f.On.end(), [](std::uint64_t w) { return w != 0; });
  };
  if (!cover.Products.empty() || std::none_of(outputs.begin(), outputs.end(), hasOnSet)) return cover;
  reporter.Complain("the shared sum of products of the outputs is too large to write");
  return std::nullopt;
}

// Every expression and function of a run, one output each: the table of
// them all, or with `covers` a cover of their sums of products over the
// letters of them all: each output's own minimal sum merged, or with
// `shared` the shared minimum of them all. Each input is named by the
// first output that names it. A merged cover keeps each output's sum, a
// shared one its values.
class Circuit {
 public:
  Circuit(bool covers, bool shared) : covers_(covers), shared_(shared) {}

  bool Covers() const { return covers_; }

  Outcome Add(std::string name, forms::TruthFunction f, std::vector<std::string> inputs, const Reporter& reporter) {
    if (covers_) return AddCover(std::move(name), f.Letters, std::move(inputs), forms::BitsOf(f), reporter);
    const std::string letters = f.Letters;
    outputs_.push_back({std::move(name), letters, std::move(inputs), std::move(f), {}, {}});
    return Answered;
  }

  // REQUIRES: Covers().
  Outcome AddCover(std::string name, std::string letters, std::vector<std::string> inputs,
                   forms::FunctionBits bits, const Reporter& reporter) {
    if (shared_) {
      outputs_.push_back({std::move(name), std::move(letters), std::move(inputs), {}, {}, std::move(bits)});
      return Answered;
    }
    forms::MinimalForm sum = forms::MinimalFormOf(bits, forms::FormKind::SumOfProducts, 1);
    if (sum.Forms.empty()) return TooLarge(name.empty() ? "an expression" : name, reporter);
    outputs_.push_back({std::move(name), std::move(letters), std::move(inputs), {}, std::move(sum.Forms[0]), {}});
    return Answered;
  }

  Outcome Write(TableFormat format, DocumentSink& sink, const Reporter& reporter) {
    if (outputs_.empty()) return Answered;
    std::string letters;
    for (const CircuitOutput& o : outputs_) letters += o.Letters;
    std::sort(letters.begin(), letters.end());
    letters.erase(std::unique(letters.begin(), letters.end()), letters.end());
    const forms::Ports ports = PortsOf(letters);
    const CircuitWriter& writer = CircuitWriters[std::size_t(format)];
    if (shared_) return WriteShared(writer, letters, ports, sink, reporter);
    if (covers_) {
      std::vector<std::vector<forms::Cube>> sums;
      for (const CircuitOutput& o : outputs_) {
        sums.emplace_back();
        for (const forms::Cube& c : o.Sum) sums.back().push_back(Over(c, o.Letters, letters));
      }
      sink.Write(writer.Cover(forms::Merged(int(letters.size()), sums), ports));
      return Answered;
    }
    std::vector<forms::TruthFunction> wide;
    for (CircuitOutput& o : outputs_)
      wide.push_back(o.Letters == letters ? std::move(o.Function) : forms::Widened(o.Function, letters));
    writer.Table(wide, ports, sink);
    return Answered;
  }

 private:
  static Outcome TooLarge(const std::string& what, const Reporter& reporter) {
    reporter.Complain("the minimal sum of products of " + what + " is too large to write");
    return Failed;
  }

  // The shared minimum of every output, said to be unproven in a comment
  // where it is.
  Outcome WriteShared(const CircuitWriter& writer, const std::string& letters, const forms::Ports& ports,
                      DocumentSink& sink, const Reporter& reporter) {
    std::vector<forms::FunctionBits> outputs;
    for (CircuitOutput& o : outputs_) {
      outputs.push_back(o.Letters == letters ? std::move(o.Bits) : WidenedBits(o.Bits, o.Letters, letters));
      o.Bits = {};
    }
    const std::optional<forms::SharedCover> shared = SharedMinimumOf(outputs, reporter);
    if (!shared) return Failed;
    const forms::SharedCover& cover = *shared;
    if (!cover.Proven) sink.Write(std::string(writer.Comment) + "the shared cover is not proven minimal\n");
    sink.Write(writer.Cover(cover, ports));
    return Answered;
  }

  forms::Ports PortsOf(const std::string& letters) const {
    forms::Ports ports;
    for (const char c : letters) ports.Inputs.push_back(InputName(c));
    const auto expressions =
        std::count_if(outputs_.begin(), outputs_.end(), [](const CircuitOutput& o) { return o.Name.empty(); });
    int k = 0;
    for (const CircuitOutput& o : outputs_)
      ports.Outputs.push_back(!o.Name.empty() ? o.Name : expressions == 1 ? "S" : "S" + std::to_string(++k));
    return ports;
  }

  std::string InputName(char c) const {
    for (const CircuitOutput& o : outputs_)
      if (const std::size_t at = o.Letters.find(c); at != std::string::npos && o.Inputs[at] != std::string(1, c))
        return o.Inputs[at];
    return std::string(1, c);
  }

  bool covers_, shared_;
  std::vector<CircuitOutput> outputs_;
};

// What every kind of document works with, and the steps all take.
class LineWork : public LineDocument {
 public:
  LineWork(const DocumentRequest& request, const forms::DontCares& dontCares, DocumentSink& sink,
           const Reporter& reporter)
      : request_(request), dontCares_(dontCares), sink_(sink), reporter_(reporter) {}

  Outcome Line(const GivenLine& given) final {
    EvalContext e(given.Line, given.Len);
    const std::optional<LineOutcome> outcome = Start(given, e);
    return outcome ? Answer(given, e, *outcome) : Failed;
  }

  // Each function on its own; in a circuit, gathered for the end.
  Outcome Functions(const std::vector<forms::NamedFunction>& group) override {
    Outcome worst = Answered;
    for (const forms::NamedFunction& f : group) {
      // A cover of the function alone needs no minterm one by one.
      if (InCircuit() && circuit_.Covers() && dontCares_.Empty()) {
        worst = std::max(worst, circuit_.AddCover(f.Name, f.Letters, f.Inputs, forms::BitsOfNamed(f), reporter_));
        continue;
      }
      std::optional<forms::TruthFunction> t = Prepared(f);
      if (!t) {
        worst = Failed;
      } else if (InCircuit()) {
        worst = std::max(worst, circuit_.Add(f.Name, std::move(*t), f.Inputs, reporter_));
      } else {
        worst = std::max(worst, Function(f, *t));
      }
    }
    return worst;
  }

 protected:
  // What the document writes of a function, its don't-cares those of the run too.
  virtual Outcome Function(const forms::NamedFunction& f, const forms::TruthFunction& t) = 0;

  bool InCircuit() const { return FormatOf(request_.Format).Circuit; }

  // An expression's function for the circuit, named when the run ends.
  Outcome AddToCircuit(EvalContext& e, const LineOutcome& outcome) {
    forms::TruthFunction f = forms::FunctionOfLine(e);
    dontCares_.MarkIn(f);
    std::vector<std::string> inputs;
    for (const char c : f.Letters) inputs.emplace_back(1, c);
    return std::max(OutcomeOf(outcome.Kind), circuit_.Add("", std::move(f), std::move(inputs), reporter_));
  }

  Outcome WriteCircuit() { return circuit_.Write(request_.Format, sink_, reporter_); }

  // The function's values with the run's don't-cares beside its own;
  // nothing, after the complaint, where a don't-care expression has a
  // letter that the function lacks.
  std::optional<forms::TruthFunction> Prepared(const forms::NamedFunction& f) {
    if (const char outside = dontCares_.LetterOutside(f.Letters)) {
      reporter_.Complain(std::string("the don't-care expression has the letter ") + outside + ", which the function " +
                         f.Name + " has not");
      return std::nullopt;
    }
    forms::TruthFunction t = forms::TruthOf(f);
    dontCares_.MarkIn(t);
    return t;
  }

  // The text format's table of a function, as an expression's is written:
  // its value column headed by its name.
  void WriteTextTable(const forms::TruthFunction& f, const std::string& name) {
    RowCounting counting(f.Letters);
    ColumnTable table{f.Letters, {{name, name, {}, 0, false, nullptr}}};
    table.ResultName = name;
    LayoutTable(counting.e, TextBlockWidth(table));
    table.Columns[0].Given = GivenIn(f, counting.e);
    const RowChoice rows = RowsFor(request_, Verdict::Table);
    if (rows == RowChoice::FirstFalse) {
      const std::uint64_t first = FirstFalse(*table.Columns[0].Given, f.Count);
      if (first == NoFalseAssignment) return;
      SetAssignment(counting.e, first);
    }
    const DontCareLines none;
    TextPages pages(counting.e, table, rows, "\n", none);
    while (!pages.Done()) sink_.Write(pages.Next());
    sink_.Write(pages.End());
  }

  // What the document writes of a line that passed its syntax test.
  virtual Outcome Answer(const GivenLine& given, EvalContext& e, const LineOutcome& outcome) = 0;
  // The work counts in rows, as the formats but text do.
  virtual bool CountsRows() const { return !Text(); }

  bool Text() const { return request_.Format == TableFormat::Text; }

  // The first steps of a line: in the text format the line behind "S : ",
  // then the work; an error reported, in the text itself or on standard
  // error. Nothing where the line ends there.
  std::optional<LineOutcome> Start(const GivenLine& given, EvalContext& e) {
    if (Text()) sink_.Write(ExpressionLine(given));
    std::optional<LineOutcome> outcome = Work(e, CountsRows() ? Counting::Rows : Counting::Pages, dontCares_, reporter_);
    if (!outcome || outcome->Kind != Verdict::Error) return outcome;
    Text() ? sink_.Write(TextErrorReport(outcome->Error)) : reporter_.LineError(given, outcome->Error);
    return std::nullopt;
  }

  // The text format's answer to a line: its verdict, and its table with the
  // rows chosen, as the listing has them.
  void WriteTextAnswer(EvalContext& e, const LineOutcome& outcome) {
    if (IsAssertion(outcome.Kind)) sink_.Write(std::string(VerdictWord(outcome.Kind)) + "\n");
    if (outcome.Kind == Verdict::True) return;
    const RowChoice rows = RowsFor(request_, outcome.Kind);
    const TableLine line{&e.Line, e.Len};
    // The steps widen the blocks: fewer a line, and so another counting order.
    if (request_.Steps) LayoutTable(e, TextBlockWidth(MakeColumnTable({line}, true)));
    const ColumnTable table = MakeColumnTable({line}, request_.Steps, &e);
    const DontCareLines free = dontCares_.CompiledIn(e);
    e.Value.fill(false);
    if (rows == RowChoice::FirstFalse) {
      const bool known = outcome.Kind == Verdict::False && !request_.Steps;
      const std::uint64_t first = known ? outcome.FirstFalse : FirstFalseThatMatters(table.Columns.back().Line, free);
      if (first == NoFalseAssignment) return;
      SetAssignment(e, first);
    }
    TextPages pages(e, table, rows, "\n", free);
    while (!pages.Done()) sink_.Write(pages.Next());
    sink_.Write(pages.End());
  }

  const DocumentRequest& request_;
  const forms::DontCares& dontCares_;
  DocumentSink& sink_;
  const Reporter& reporter_;
  Circuit circuit_{request_.Minimal, request_.Shared};
};

// ---------------------------------------------------------------------------
// Tables

// The lines kept for the table, or the text format's equivalences, of them
// all. The text format keeps no more than this many: past them a run of a
// file of any size works in bounded memory, without that last line.
constexpr std::size_t MostComparedInText = 1024;

class Tables final : public LineWork {
 public:
  using LineWork::LineWork;

  Outcome Answer(const GivenLine& given, EvalContext& e, const LineOutcome& outcome) override {
    if (InCircuit()) return AddToCircuit(e, outcome);
    if (Text()) WriteTextAnswer(e, outcome);
    if (!Text() || lines_.size() < MostComparedInText) {
      items_.push_back({false, lines_.size()});
      lines_.push_back(given);
      verdicts_.push_back(outcome.Kind);
    } else {
      compared_ = false;
    }
    return OutcomeOf(outcome.Kind);
  }

  // In the text format written at once, and compared with nothing; in the
  // others a column of the table.
  Outcome Function(const forms::NamedFunction& f, const forms::TruthFunction& t) override {
    if (Text()) {
      sink_.Write(FunctionLines(f));
      WriteTextTable(t, f.Name);
      return Answered;
    }
    items_.push_back({true, functions_.size()});
    functions_.push_back({f, t});
    verdicts_.push_back(Verdict::Table);
    return Answered;
  }

  Outcome End() override {
    if (InCircuit()) return WriteCircuit();
    std::vector<TableLine> lines;
    for (const GivenLine& g : lines_) lines.push_back({&g.Line, g.Len});
    if (Text()) {
      if (lines.size() > 1 && compared_)
        sink_.Write(EquivalenceText(MakeColumnTable(lines, false), verdicts_, TableFormat::Text));
      return Answered;
    }
    std::string letters;
    for (const FunctionItem& f : functions_) letters += f.Function.Letters;
    const ColumnTable table = WithFunctions(MakeColumnTable(lines, request_.Steps, nullptr, letters));
    const RowCounting rows(table.Letters);
    const DontCareLines free = table.Columns.empty() ? DontCareLines{} : dontCares_.CompiledIn(rows.e);
    WriteDocument({table, verdicts_, DocumentRows(), free}, request_.Format, sink_);
    return Answered;
  }

 private:
  struct FunctionItem {
    forms::NamedFunction Named;
    forms::TruthFunction Function;
  };
  // An expression's or a function's place among the table's columns.
  struct Item {
    bool Function;
    std::size_t Index;  // into lines_ or functions_
  };

  // The expressions' columns and the functions' in the order given, each
  // numbered by its place among them; the letters headed by the inputs'
  // names where a function names them.
  ColumnTable WithFunctions(ColumnTable table) const {
    if (functions_.empty()) return table;
    std::vector<TableColumn> columns;
    const RowCounting rows(table.Letters);
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (!items_[i].Function) {
        for (const TableColumn& c : table.Columns)
          if (std::size_t(c.Expression) == items_[i].Index) columns.push_back(c), columns.back().Expression = int(i);
        continue;
      }
      const FunctionItem& f = functions_[items_[i].Index];
      const std::string& name = f.Named.Name;
      const std::string latex = "\\mbox{" + FormatOf(TableFormat::Latex).Text(name) + "}";
      columns.push_back({name, latex, {}, int(i), false, GivenIn(forms::Widened(f.Function, table.Letters), rows.e)});
    }
    table.Columns = std::move(columns);
    table.LetterNames = LetterNames(table.Letters);
    return table;
  }

  // Empty where no function names its inputs.
  std::vector<std::string> LetterNames(const std::string& letters) const {
    std::vector<std::string> names;
    bool named = false;
    for (const char c : letters) {
      names.emplace_back(1, c);
      for (const FunctionItem& f : functions_)
        if (const std::size_t at = f.Named.Letters.find(c); at != std::string::npos && f.Named.Inputs[at] != names.back()) {
          names.back() = f.Named.Inputs[at];
          named = true;
          break;
        }
    }
    return named ? names : std::vector<std::string>{};
  }

  RowChoice DocumentRows() const {
    return verdicts_.size() == 1 ? RowsFor(request_, verdicts_[0]) : request_.Rows.value_or(RowChoice::All);
  }

  std::deque<GivenLine> lines_;  // the table's lines point into it
  std::vector<FunctionItem> functions_;
  std::vector<Item> items_;
  std::vector<Verdict> verdicts_;  // of each item
  bool compared_ = true;  // every line is among lines_
};

// ---------------------------------------------------------------------------
// Minimal forms

class Forms final : public LineWork {
 public:
  using LineWork::LineWork;

  Outcome Answer(const GivenLine& given, EvalContext& e, const LineOutcome& outcome) override {
    if (InCircuit()) return AddToCircuit(e, outcome);
    if (Text() && IsAssertion(outcome.Kind)) WriteTextAnswer(e, outcome);
    forms::TruthFunction f = forms::FunctionOfLine(e);
    dontCares_.MarkIn(f);
    const bool all = request_.AllMinimal;
    const forms::LineForms written = forms::FormsOf(f, all ? forms::MaxListedForms : 1);
    if (Text()) {
      sink_.Write(forms::FormLines(written, all));
    } else {
      const std::string expression = LineText(given);
      sink_.Write(table_.Rows({expression, f.Letters, written, VerdictWord(outcome.Kind)}, all));
    }
    return Checked(written) ? OutcomeOf(outcome.Kind) : Failed;
  }

  // The outputs of a group together: in the text format each one's sum of
  // products is the one the group's shared cover gives it. Each output's
  // values are made again to be written, so that one output's at a time is
  // held, whatever the PLA.
  Outcome Functions(const std::vector<forms::NamedFunction>& group) override {
    if (InCircuit()) return LineWork::Functions(group);
    std::vector<forms::LineForms> written;
    for (const forms::NamedFunction& f : group) {
      std::optional<forms::TruthFunction> t = Prepared(f);
      if (!t) return Failed;  // the don't-cares' letters, the same for every output
      written.push_back(forms::FormsOf(*t, request_.AllMinimal ? forms::MaxListedForms : 1));
    }
    if (group.empty()) return Answered;
    std::optional<forms::SharedCover> shared;
    if (request_.Shared) {
      shared = SharedCoverOf(group);
      if (!shared) return Failed;
    }
    const forms::SharedCover cover = shared ? *shared : forms::MergedSums(group[0].Count(), written);
    Outcome worst = Answered;
    for (std::size_t k = 0; k < group.size(); ++k) {
      const forms::NamedFunction& f = group[k];
      const forms::TruthFunction t = *Prepared(f);
      if (Text()) {
        sink_.Write(FunctionLines(f) + forms::OutputFormLines(cover, k, t, written[k], request_.AllMinimal));
      } else {
        const std::string shown = f.NamesInputs() ? f.Shown + " with " + forms::InputLegend(f) : f.Shown;
        const forms::LineForms forms = shared ? forms::WithSharedSum(cover, k, t, written[k]) : written[k];
        sink_.Write(table_.Rows({shown, f.Letters, forms, ""}, request_.AllMinimal));
      }
      if (!Checked(written[k])) worst = Failed;
    }
    if (shared && Text()) sink_.Write(SharedCoverLine(cover));
    return worst;
  }

  Outcome End() override {
    if (InCircuit()) return WriteCircuit();
    if (!Text()) sink_.Write(table_.End());
    return Answered;
  }

 private:
  // A group's outputs go through Functions.
  Outcome Function(const forms::NamedFunction&, const forms::TruthFunction&) override { return Answered; }

  // The shared minimum of the group's outputs; nothing, after the
  // complaint, where it is too large to give.
  std::optional<forms::SharedCover> SharedCoverOf(const std::vector<forms::NamedFunction>& group) {
    std::vector<forms::FunctionBits> outputs;
    for (const forms::NamedFunction& f : group) outputs.push_back(forms::BitsOf(*Prepared(f)));
    return SharedMinimumOf(outputs, reporter_);
  }

  // What the outputs share, after their forms: "shared cover: P products,
  // L literals", marked where it is not proven minimal.
  static std::string SharedCoverLine(const forms::SharedCover& cover) {
    const forms::Cost cost = forms::CostOf(cover.Products);
    return "shared cover: " + std::to_string(cost.Products) + " products, " + std::to_string(cost.Literals) +
           " literals" + (cover.Proven ? "" : " (not proven minimal)") + "\n";
  }

  static bool Checked(const forms::LineForms& written) {
    return written.Sum.State != forms::FormState::CheckFailed && written.Product.State != forms::FormState::CheckFailed;
  }

  forms::FormsTable table_{request_.Format};
};

// ---------------------------------------------------------------------------
// Karnaugh maps

using MapDrawer = std::string (*)(const forms::TruthFunction&, const std::vector<forms::Cube>&, forms::FormKind);

// Set apart from what stands around it, as the text format's tables are.
std::string TextMap(const forms::TruthFunction& f, const std::vector<forms::Cube>& cubes, forms::FormKind kind) {
  return "\n" + forms::MapText(f, cubes, kind) + "\n";
}

// ORDER FORMAT: the formats that draw maps have a drawer.
constexpr MapDrawer MapDrawers[] = {TextMap, nullptr, forms::MapMarkdown, forms::MapLatex, nullptr, forms::MapSvg,
                                    nullptr, nullptr};
static_assert(std::size(MapDrawers) == std::size(Formats));

class Maps final : public LineWork {
 public:
  using LineWork::LineWork;

  // The maps stand alone: the line goes into no table.
  Outcome Answer(const GivenLine&, EvalContext& e, const LineOutcome& outcome) override {
    if (!Drawable(e.VarCount)) return Failed;
    StartMap();
    if (format_.Prose && IsAssertion(outcome.Kind))
      sink_.Write(std::string(VerdictWord(outcome.Kind)) + "\n" + std::string(format_.ParagraphBreak));
    forms::TruthFunction f = forms::FunctionOfLine(e);
    dontCares_.MarkIn(f);
    DrawMaps(f);
    return OutcomeOf(outcome.Kind);
  }

  // Under its "F : " line in the text format.
  Outcome Function(const forms::NamedFunction& named, const forms::TruthFunction& f) override {
    if (Text()) sink_.Write(FunctionLines(named));
    if (!Drawable(f.Count)) return Failed;
    StartMap();
    DrawMaps(f);
    return Answered;
  }

 private:
  bool Drawable(int count) const {
    if (count >= 1 && count <= forms::MaxMapVariables) return true;
    reporter_.Complain("no Karnaugh map of " + std::to_string(count) + " variables: a map takes 1 to " +
                       std::to_string(forms::MaxMapVariables));
    return false;
  }

  // The maps of a document stand apart as its paragraphs do.
  void StartMap() {
    if (any_) sink_.Write(format_.ParagraphBreak);
    any_ = true;
  }

  // A map is of the function, in minterm order, whatever the format.
  bool CountsRows() const override { return true; }

  // The map with the groups of a minimal form; with AllMinimal, a map for
  // each tied form. (Exact, and never too large to give, for the 64
  // assignments of 6 variables.)
  void DrawMaps(const forms::TruthFunction& f) {
    const forms::FormKind kind = request_.Map.value_or(forms::FormKind::SumOfProducts);
    const int listed = request_.AllMinimal ? forms::MaxListedForms : 1;
    const forms::MinimalForm minimal = forms::MinimalFormOf(forms::BitsOf(f), kind, listed);
    for (std::size_t k = 0; k < minimal.Forms.size(); ++k) {
      if (k > 0) sink_.Write(format_.ParagraphBreak);
      sink_.Write(MapDrawers[std::size_t(request_.Format)](f, forms::DisplayOrder(minimal.Forms[k], f.Count), kind));
    }
  }

  const DocumentFormat& format_ = FormatOf(request_.Format);
  bool any_ = false;  // a map is written
};

}  // namespace

void Reporter::Complain(std::string_view text) const {
  sink_.Flush();
  errors_.Write(program_ + ": " + std::string(text) + "\n");
  errors_.Flush();
}

void Reporter::LineError(const GivenLine& line, const ::LineError& error) const {
  sink_.Flush();
  if (!line.Origin.empty()) errors_.Write(program_ + ": " + line.Origin.substr(0, line.Origin.size() - 1) + "\n");
  errors_.Write(ExpressionLine(line) + TextErrorReport(error));
  errors_.Flush();
}

std::unique_ptr<LineDocument> MakeDocument(const DocumentRequest& request, const forms::DontCares& dontCares,
                                           DocumentSink& sink, const Reporter& reporter) {
  if (request.Map) return std::make_unique<Maps>(request, dontCares, sink, reporter);
  if (request.Minimal) return std::make_unique<Forms>(request, dontCares, sink, reporter);
  return std::make_unique<Tables>(request, dontCares, sink, reporter);
}
