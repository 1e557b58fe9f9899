// The workbench's calls into the core (index.html): not a console, but the
// page's way to the documents of one-shot use. A document is written for a
// command line as talix takes it, by the same WriteDocuments, so that the
// page's exports are the program's bytes; the rows of a table are computed a
// window at a time, as the page shows them, so that no table is too large to
// look at. None of these calls waits for anything, and none runs the
// program's main.

#include <emscripten.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/expression_file.h"
#include "console/encoding.h"
#include "io/chars.h"
#include "table/column_table.h"
#include "table/compiled_rows.h"
#include "table/variables.h"

namespace {

constexpr ProgramInfo Program{"talix", ""};
// A false-rows search looks at no more assignments than this in one call,
// so that a page waits a few milliseconds at most before it shows more.
constexpr std::uint64_t SearchedInOneCall = std::uint64_t{1} << 20;
constexpr std::uint64_t ChunkSize = 64 * ChunkWords;

// The last answer, in UTF-8 as talix writes in a UTF-8 locale.
std::string output, errors;

// The arguments after the program's name: `count` strings, each ended by NUL.
std::vector<std::string> ArgumentsOf(const char* packed, int count) {
  std::vector<std::string> arguments{"talix"};
  for (int i = 0; i < count; ++i, packed += arguments.back().size() + 1) arguments.emplace_back(packed);
  return arguments;
}

CommandLine ParseArguments(const char* packed, int count) {
  std::vector<std::string> arguments = ArgumentsOf(packed, count);
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  return ParseCommandLine(Program, int(arguments.size()), argv.data());
}

// The table the page looks at: its lines that passed their syntax test, their
// columns over the letters of them all, and the don't-cares over those.
struct OpenTable {
  std::deque<LineBuffer> lines;  // the columns' lines point into it
  ColumnTable table;
  DontCareLines free;
};

std::unique_ptr<OpenTable> openTable;

// Keeps `text` (decoded) when it passes its syntax test.
void KeepLine(OpenTable& open, const std::string& text, std::vector<TableLine>& kept) {
  if (text.size() > std::size_t(LineCapacity)) return;
  LineBuffer& line = open.lines.emplace_back();
  std::copy(text.begin(), text.end(), line.chars.begin());
  const int len = TrimmedLength(line);
  LowCaseLine(line);
  EvalContext e(line, len);
  CollectVariables(e);
  if (len > 0 && e.Ok) kept.push_back({&line, len});
}

void ReadLines(OpenTable& open, const ExpressionSource& source, std::vector<TableLine>& kept) {
  if (!source.file) return KeepLine(open, console::DecodeOutsideLine(source.text), kept);
  ExpressionFile file;
  std::string error;
  if (!file.Open(source.text, error)) return;
  ExpressionFile::Line line;
  for (ExpressionFile::Read read; (read = file.Next(line, error)) != ExpressionFile::Read::End;) {
    if (read == ExpressionFile::Read::Failed) return;
    if (read == ExpressionFile::Read::Line) KeepLine(open, line.Text, kept);
  }
}

// The don't-cares of the request over the table's letters; none where one
// is refused or has a letter the table lacks (the document says why).
DontCareLines FreeOf(const OneShotRequest& request, const ColumnTable& table) {
  forms::DontCares dontCares;
  for (const std::string& text : request.dontCares)
    if (!dontCares.Add(console::DecodeOutsideLine(text)).empty()) return {};
  if (dontCares.Empty() || table.Columns.empty() || dontCares.LetterOutside(table.Letters) != '\0') return {};
  const RowCounting counting(table.Letters);
  return dontCares.CompiledIn(counting.e);
}

// The values of every column, and which assignments are free, for one chunk.
struct ChunkValues {
  std::vector<std::uint64_t> words;  // column c's word w at c * ChunkWords + w
  std::uint64_t free[ChunkWords] = {};
  std::uint64_t chunk = ~std::uint64_t{0};

  void Load(const OpenTable& open, std::uint64_t wanted) {
    if (wanted == chunk) return;
    chunk = wanted;
    words.resize(open.table.Columns.size() * ChunkWords);
    for (std::size_t c = 0; c < open.table.Columns.size(); ++c)
      ValueChunk(open.table.Columns[c].Line, chunk, *reinterpret_cast<std::uint64_t(*)[ChunkWords]>(&words[c * ChunkWords]));
    if (!open.free.empty()) FreeChunk(open.free, chunk, free);
  }
  bool Bit(std::size_t column, std::uint64_t row) const {
    return (words[column * ChunkWords + (row % ChunkSize) / 64] >> (row % 64)) & 1;
  }
  bool Free(std::uint64_t row) const { return (free[(row % ChunkSize) / 64] >> (row % 64)) & 1; }
};

// Row `row`'s cells: a digit per letter, then per column its value, or "-"
// in every column where the value does not matter.
void AppendRow(const OpenTable& open, ChunkValues& values, std::uint64_t row, std::string& text) {
  const std::size_t letters = open.table.Letters.size();
  for (std::size_t i = 0; i < letters; ++i) text += char('0' + ((row >> (letters - 1 - i)) & 1));
  values.Load(open, row / ChunkSize);
  const bool free = values.Free(row);
  for (std::size_t c = 0; c < open.table.Columns.size(); ++c) text += free ? '-' : char('0' + values.Bit(c, row));
  text += '\n';
}

// The rows of word `row / 64` where the last column is `value` and the
// value matters, as bits.
std::uint64_t ChosenRowsOfWord(const OpenTable& open, ChunkValues& values, std::uint64_t row, bool value) {
  values.Load(open, row / ChunkSize);
  const std::size_t word = (row % ChunkSize) / 64;
  const std::uint64_t last = values.words[(open.table.Columns.size() - 1) * ChunkWords + word];
  return (value ? last : ~last) & ~values.free[word];
}

}  // namespace

extern "C" {

// Writes the documents of the command line `talix ARGUMENTS` (`count`
// strings, each ended by NUL) as talix does; returns its exit status, the
// documents and messages kept for talix_output and talix_errors.
EMSCRIPTEN_KEEPALIVE int talix_documents(const char* arguments, int count) {
  const CommandLine line = ParseArguments(arguments, count);
  output.clear();
  errors.clear();
  if (line.asks != CommandLine::Asks::OneShot) {
    errors = "talix: " + (line.complaint.empty() ? std::string("no expression given") : line.complaint) + "\n";
    return 2;
  }
  StringSink out, messages;
  const int status = WriteDocuments(line.request, out, messages);
  output = console::Latin1ToUtf8(out.Text());
  errors = console::Latin1ToUtf8(messages.Text());
  return status;
}

EMSCRIPTEN_KEEPALIVE const char* talix_output() { return output.c_str(); }
EMSCRIPTEN_KEEPALIVE int talix_output_size() { return int(output.size()); }
EMSCRIPTEN_KEEPALIVE const char* talix_errors() { return errors.c_str(); }
EMSCRIPTEN_KEEPALIVE int talix_errors_size() { return int(errors.size()); }

// Opens the table of the command line's expressions (those that pass their
// syntax test), with its steps and don't-cares, for talix_rows; returns its
// number of letters, or -1 when no expression passed.
EMSCRIPTEN_KEEPALIVE int talix_open_table(const char* arguments, int count) {
  openTable.reset();
  const CommandLine line = ParseArguments(arguments, count);
  if (line.asks != CommandLine::Asks::OneShot) return -1;
  auto open = std::make_unique<OpenTable>();
  std::vector<TableLine> kept;
  for (const ExpressionSource& source : line.request.sources) ReadLines(*open, source, kept);
  if (kept.empty()) return -1;
  open->table = MakeColumnTable(kept, line.request.document.Steps);
  open->free = FreeOf(line.request, open->table);
  openTable = std::move(open);
  return int(openTable->table.Letters.size());
}

// The cells of `count` rows of the open table from row `first` (a row a
// line, as AppendRow writes them), for talix_output; returns how many.
EMSCRIPTEN_KEEPALIVE int talix_rows(double first, int count) {
  output.clear();
  if (!openTable || first < 0) return 0;
  const std::uint64_t end = std::min(openTable->table.RowCount(), std::uint64_t(first) + std::uint64_t(count));
  ChunkValues values;
  for (std::uint64_t row = std::uint64_t(first); row < end; ++row) AppendRow(*openTable, values, row, output);
  return int(end > std::uint64_t(first) ? end - std::uint64_t(first) : 0);
}

// The rows of the open table from row `from` on where the last column is
// `value` (0 or 1) and the value matters, at most `count` of them, each line
// the row's number, a blank and its cells; for talix_output. Returns the row
// the next search starts at: the table's row count when it has looked at all.
EMSCRIPTEN_KEEPALIVE double talix_chosen_rows(double from, int count, int value) {
  output.clear();
  if (!openTable) return 0;
  const std::uint64_t rows = openTable->table.RowCount();
  const std::uint64_t start = std::uint64_t(from);
  const std::uint64_t end = std::min(rows, start + SearchedInOneCall);
  ChunkValues values;
  int found = 0;
  std::uint64_t row = start;
  while (row < end && found < count) {
    const std::uint64_t falses = ChosenRowsOfWord(*openTable, values, row, value != 0) >> (row % 64);
    if (falses == 0) {
      row += 64 - row % 64;
      continue;
    }
    row += std::uint64_t(__builtin_ctzll(falses));
    if (row >= end) break;
    output += std::to_string(row) + ' ';
    AppendRow(*openTable, values, row, output);
    ++found;
    ++row;
  }
  row = std::min(row, end);
  return double(row);
}

}  // extern "C"
