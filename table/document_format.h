#pragma once
// The document formats, each described once: how it writes text and
// expressions, a table's opening, rule, rows and closing, what stands
// between paragraphs, and what it can draw. Tables, forms and maps all
// write through these records; a new format is a new row of Formats, not a
// new case in each writer. Every format writes "\n" line ends.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ORDER FORMAT: the codes index Formats.
enum class TableFormat : std::uint8_t { Text, Csv, Markdown, Latex, Json, Svg, Pla, Verilog };

// What a format can hold.
enum Drawing : std::uint8_t { DrawsTables = 1, DrawsForms = 2, DrawsMaps = 4 };

enum class Align : std::uint8_t { Left, Centre, Right };

// A column of a table: its widest cell in characters as TALIX writes it,
// its alignment, and whether its texts may wrap in their cell where the
// table would be wider than the page.
struct ShapeColumn {
  std::size_t Width = 1;
  Align Alignment = Align::Centre;
  bool Wraps = false;
};

// A table's columns; a vertical rule stands after the first RuleAfter of
// them where the format draws one (0: none).
struct TableShape {
  std::vector<ShapeColumn> Columns;
  std::size_t RuleAfter = 0;
};

struct RowFrame {
  std::string_view Open, Between, Close;
};

struct DocumentFormat {
  TableFormat Code;
  std::string_view Name;
  std::uint8_t Draws;  // Drawing bits
  // A cell or a sentence as the reader shows it: its syntax escaped.
  std::string (*Text)(std::string_view text);
  // An expression or a form in TALIX's language, kept as typed: code in
  // Markdown, the typewriter font in LaTeX.
  std::string (*Expression)(std::string_view text);
  // Expressions in the notation of logic (a LaTeX formula) rather than as typed.
  bool Formulas;
  // The document is one object of named members (JSON): its writers
  // build it, reading the frame and the escapes from here.
  bool Objects;
  // It holds sentences: the verdicts and the equivalences.
  bool Prose;
  // A table's head stands even where no row follows (CSV: the head says
  // what the columns are); elsewhere a table without rows is left out.
  bool EmptyTables;
  RowFrame Row;
  // A value cell where the value does not matter.
  std::string_view FreeCell;
  // Before a table's head, between its head and its rows, after its rows.
  std::string (*Opening)(const TableShape& shape);
  std::string (*Rule)(const TableShape& shape);
  std::string_view Closing;
  // Between two paragraphs, maps or tables: an empty line where a blank line
  // ends a paragraph.
  std::string_view ParagraphBreak;
  // The document is one circuit of every expression and function of a run
  // (a PLA, a Verilog module), written after the last of them; the frames
  // above are not its.
  bool Circuit;
};

// ORDER FORMAT
extern const DocumentFormat Formats[8];

inline const DocumentFormat& FormatOf(TableFormat code) { return Formats[std::size_t(code)]; }
inline bool CanDraw(TableFormat code, Drawing what) { return FormatOf(code).Draws & what; }

// The format of that name; false for any other name.
bool FormatNamed(std::string_view name, TableFormat& format);

// "text, csv, markdown, latex, json or svg": the names of the formats that
// draw `what`, for messages.
std::string FormatNamesThatDraw(Drawing what);

// One row of cells (each already in the format's text) in the format's
// frame, with its line end.
std::string FramedRow(const DocumentFormat& format, const std::vector<std::string>& cells);

// An expression's cell: its formula in math where the format writes
// formulas, else its text as Expression writes it.
std::string ExpressionCell(const DocumentFormat& format, std::string_view text, std::string_view latex);

// A JSON string, quotes included, as Formats' JSON row writes text: for
// the writers of JSON's objects.
std::string JsonString(std::string_view text);
