/*
 * Builds the columns of a table of several expressions and finds which expressions agree on every
 * row. The letters of all lines are gathered first, so that each line, and each sub-expression
 * when steps are wanted, is compiled over the same letters in the same counting order; only then
 * does a given row mean the same assignment in every column. The comparison later reads the
 * columns back in chunks of bits, one bit a row, and splits classes of equal columns as
 * differences turn up.
 */
#include "table/column_table.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "expr/postfix.h"
#include "table/cell_text.h"
#include "table/variables.h"

namespace {

constexpr std::uint64_t ChunkRows = 64 * ChunkWords;

// Each letter once, sorted. Characters of a line count only when they are in Letters;
// `moreLetters` are taken unfiltered, so a letter no line uses still doubles the rows.
std::string LettersOf(const std::vector<TableLine>& lines, std::string_view moreLetters) {
  std::string letters;
  for (const char c : moreLetters)
    if (letters.find(c) == std::string::npos) letters += c;
  for (const TableLine& l : lines)
    for (int p = 1; p <= l.Len; ++p)
      if (InSet(Letters, (*l.Line)[p]) && letters.find(char((*l.Line)[p])) == std::string::npos)
        letters += char((*l.Line)[p]);
  std::sort(letters.begin(), letters.end());
  return letters;
}

// The letters and the counting order of the table's columns.
struct Counting {
  std::int8_t VarCount = 0;
  // Entries are used from index 1; slot 0 stays unused.
  std::array<Char, 27> Vars{};
  std::array<std::int8_t, 27> Order{};
};

Counting CountingOf(const EvalContext& e) { return {e.VarCount, e.Vars, e.Order}; }

void UseCounting(EvalContext& e, const Counting& c) {
  e.VarCount = c.VarCount;
  e.Vars = c.Vars;
  e.Order = c.Order;
}

// A text that passes the syntax test, compiled in the table's counting.
CompiledLine CompileOver(const std::string& text, const Counting& counting) {
  LineBuffer line;
  std::copy(text.begin(), text.end(), line.chars.begin());
  EvalContext e(line, int(text.size()));
  UseCounting(e, counting);
  return CompileLine(e);
}

std::string WithoutLeadingBlanks(std::string text) {
  const auto first = std::find_if(text.begin(), text.end(), [](char c) { return !IsBlank(Char(c)); });
  return text.erase(0, std::size_t(first - text.begin()));
}

void AddSteps(ColumnTable& table, const LineTree& tree, const LineBuffer& line, int expression,
              const Counting& counting) {
  std::vector<std::string> seen;
  for (const int node : tree.Operators) {
    // The root is the whole expression, which gets its own result column from the caller.
    if (node == tree.Root()) break;
    std::string text = SpanText(line, tree.Nodes[std::size_t(node)].Text);
    // Spellings that differ only in blanks count as one step; the first one met supplies the
    // column's text. `seen` lasts for one expression, so two expressions may each show the same
    // step.
    std::string bare = text;
    std::erase_if(bare, [](char c) { return IsBlank(Char(c)); });
    if (std::find(seen.begin(), seen.end(), bare) != seen.end()) continue;
    seen.push_back(bare);
    table.Columns.push_back(
        {text, LatexFormula(tree, node), CompileOver(text, counting), expression, true});
  }
}

}  // namespace

void CountInRows(EvalContext& e, const std::string& letters) {
  e.VarCount = std::int8_t(letters.size());
  for (int k = 1; k <= e.VarCount; ++k) {
    // For letters "abc", Vars[1] is c, Vars[2] is b and Vars[3] is a.
    e.Vars[k] = Char(letters[letters.size() - std::size_t(k)]);
    e.Order[k] = std::int8_t(k);
  }
  e.Value.fill(false);
}

void ColumnChunk(const TableColumn& column, std::uint64_t chunk, std::uint64_t (&words)[ChunkWords]) {
  if (column.Given) return GivenChunk(column.Given->On, chunk, words);
  ValueChunk(column.Line, chunk, words);
}

ColumnTable MakeColumnTable(const std::vector<TableLine>& lines, bool steps, const EvalContext* counting,
                            std::string_view moreLetters) {
  ColumnTable table{LettersOf(lines, moreLetters), {}};
  for (std::size_t x = 0; x < lines.size(); ++x) {
    const LineBuffer& line = *lines[x].Line;
    EvalContext e(line, lines[x].Len);
    CountInRows(e, table.Letters);
    // Replaces the row counting just set, while the values stay all false.
    if (counting) UseCounting(e, CountingOf(*counting));
    const PostfixProgram program = RecordProgram(e);
    const LineTree tree = TreeOf(line, e.Len, program);
    if (steps) AddSteps(table, tree, line, int(x), CountingOf(e));
    table.Columns.push_back({WithoutLeadingBlanks(SpanText(line, {1, e.Len})), LatexFormula(tree, tree.Root()),
                             CompileLine(e), int(x), false});
  }
  return table;
}

std::vector<std::vector<std::size_t>> EquivalentColumns(const ColumnTable& table) {
  // classOf[c]: the first result column found equal to c on every row so far.
  std::vector<std::size_t> results, classOf;
  for (std::size_t c = 0; c < table.Columns.size(); ++c)
    if (!table.Columns[c].Step) results.push_back(c);
  if (results.size() < 2) return {};
  classOf.assign(results.size(), 0);  // one class until a row tells them apart
  std::vector<std::uint64_t> words(results.size() * ChunkWords);
  const std::uint64_t rows = table.RowCount();
  for (std::uint64_t chunk = 0; chunk * ChunkRows < rows; ++chunk) {
    std::uint64_t w[ChunkWords];
    for (std::size_t i = 0; i < results.size(); ++i) {
      ColumnChunk(table.Columns[results[i]], chunk, w);
      std::memcpy(&words[i * ChunkWords], w, sizeof w);
    }
    // The row count is a power of two, so either every chunk is full or the only one is partial: 3
    // letters give 8 lanes, 13 letters two chunks of 4096.
    const std::size_t lanes = std::size_t(std::min(rows, ChunkRows));
    const auto same = [&](std::size_t i, std::size_t j) {
      for (std::size_t lane = 0; lane < lanes; lane += 64) {
        // Bits past the last row are masked off: 8 lanes give the mask 0xFF. A full word is
        // handled apart because shifting by 64 is undefined.
        const std::uint64_t mask = lanes - lane >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << (lanes - lane)) - 1;
        if ((words[i * ChunkWords + lane / 64] ^ words[j * ChunkWords + lane / 64]) & mask) return false;
      }
      return true;
    };
    // A column leaves its class when it differs from the class's first.
    for (std::size_t i = 0; i < results.size(); ++i)
      if (classOf[i] != i && !same(i, classOf[i])) {
        const std::size_t old = classOf[i];
        // Later members of the old class that match column i move with it. With columns valued A,
        // B, A, B, classOf goes from 0,0,0,0 to 0,1,0,1.
        for (std::size_t j = i; j < results.size(); ++j)
          if (classOf[j] == old && same(j, i)) classOf[j] = i;
      }
  }
  std::vector<std::vector<std::size_t>> groups;
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (classOf[i] != i) continue;
    std::vector<std::size_t> group;
    for (std::size_t j = i; j < results.size(); ++j)
      if (classOf[j] == i) group.push_back(results[j]);
    if (group.size() > 1) groups.push_back(group);
  }
  return groups;
}
