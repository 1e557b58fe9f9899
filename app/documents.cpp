#include "app/documents.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "expr/scanner.h"
#include "forms/form_formats.h"
#include "forms/form_text.h"
#include "forms/karnaugh_map.h"
#include "forms/line_forms.h"
#include "forms/map_formats.h"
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

 protected:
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
    if (Text()) WriteTextAnswer(e, outcome);
    if (!Text() || lines_.size() < MostComparedInText) {
      lines_.push_back(given);
      verdicts_.push_back(outcome.Kind);
    } else {
      compared_ = false;
    }
    return OutcomeOf(outcome.Kind);
  }

  void End() override {
    std::vector<TableLine> lines;
    for (const GivenLine& g : lines_) lines.push_back({&g.Line, g.Len});
    if (Text()) {
      if (lines.size() > 1 && compared_)
        sink_.Write(EquivalenceText(MakeColumnTable(lines, false), verdicts_, TableFormat::Text));
      return;
    }
    const ColumnTable table = MakeColumnTable(lines, request_.Steps);
    const RowCounting rows(table.Letters);
    const DontCareLines free = table.Columns.empty() ? DontCareLines{} : dontCares_.CompiledIn(rows.e);
    WriteDocument({table, verdicts_, DocumentRows(), free}, request_.Format, sink_);
  }

 private:
  RowChoice DocumentRows() const {
    return verdicts_.size() == 1 ? RowsFor(request_, verdicts_[0]) : request_.Rows.value_or(RowChoice::All);
  }

  std::deque<GivenLine> lines_;  // the table's lines point into it
  std::vector<Verdict> verdicts_;
  bool compared_ = true;  // every line is among lines_
};

// ---------------------------------------------------------------------------
// Minimal forms

class Forms final : public LineWork {
 public:
  using LineWork::LineWork;

  Outcome Answer(const GivenLine& given, EvalContext& e, const LineOutcome& outcome) override {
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
    const bool checked = written.Sum.State != forms::FormState::CheckFailed &&
                         written.Product.State != forms::FormState::CheckFailed;
    return checked ? OutcomeOf(outcome.Kind) : Failed;
  }

  void End() override {
    if (!Text()) sink_.Write(table_.End());
  }

 private:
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
constexpr MapDrawer MapDrawers[] = {TextMap, nullptr, forms::MapMarkdown, forms::MapLatex, nullptr, forms::MapSvg};
static_assert(std::size(MapDrawers) == std::size(Formats));

class Maps final : public LineWork {
 public:
  using LineWork::LineWork;

  // The maps stand alone: the line goes into no table.
  Outcome Answer(const GivenLine&, EvalContext& e, const LineOutcome& outcome) override {
    if (e.VarCount < 1 || e.VarCount > forms::MaxMapVariables) {
      reporter_.Complain("no Karnaugh map of " + std::to_string(e.VarCount) + " variables: a map takes 1 to " +
                         std::to_string(forms::MaxMapVariables));
      return Failed;
    }
    // The maps of a document stand apart as its paragraphs do.
    if (any_) sink_.Write(format_.ParagraphBreak);
    any_ = true;
    if (format_.Prose && IsAssertion(outcome.Kind))
      sink_.Write(std::string(VerdictWord(outcome.Kind)) + "\n" + std::string(format_.ParagraphBreak));
    DrawMaps(e);
    return OutcomeOf(outcome.Kind);
  }

 private:
  // A map is of the function, in minterm order, whatever the format.
  bool CountsRows() const override { return true; }

  // The map with the groups of a minimal form; with AllMinimal, a map for
  // each tied form. (Exact, and never too large to give, for the 64
  // assignments of 6 variables.)
  void DrawMaps(EvalContext& e) {
    forms::TruthFunction f = forms::FunctionOfLine(e);
    dontCares_.MarkIn(f);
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
