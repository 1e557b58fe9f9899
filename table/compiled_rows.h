#pragma once
// The rows of a truth table from compiled lines, in counting order: each
// row is the text of the one before with its digits stepped as the counter
// steps, and its values from the compiled lines, 4096 assignments at a
// time. The text pages and every export format take their rows from here.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "expr/context.h"
#include "table/fast_check/fast_check.h"

// The don't-care lines of a table, each compiled in the table's counting
// order: where any of them is true, the value does not matter. Empty: none.
using DontCareLines = std::vector<CompiledLine>;

// Bit b of word w: assignment 4096 * chunk + 64 * w + b is a don't-care.
void FreeChunk(const DontCareLines& lines, std::uint64_t chunk, std::uint64_t (&words)[ChunkWords]);

// A column's values given outright rather than by a line (a function's):
// bit N of On is its value at assignment N in the table's counting order,
// the same bit of Free says that the value does not matter there.
struct GivenValues {
  std::vector<std::uint64_t> On, Free;
};

// The values of assignments 4096 * chunk to 4096 * chunk + 4095, as
// ValueChunk gives a line's.
void GivenChunk(const std::vector<std::uint64_t>& bits, std::uint64_t chunk, std::uint64_t (&words)[ChunkWords]);

class CompiledRows {
 public:
  // A value column: the compiled line (in the context's counting order), or
  // the values given, and the place of its digit in the row.
  struct Column {
    CompiledLine Line;
    std::size_t Place;
    std::shared_ptr<const GivenValues> Given = nullptr;
  };

  // `row` is the text of a row whose digits are to be filled in; the digit
  // of the k-th letter of the header (Vars[VarCount] first) stands at
  // letterPlaces[k]. The rows start at the assignment Value holds. Where
  // a don't-care line is true, the values show "-": the value does not
  // matter. `dontCares` outlives the rows.
  CompiledRows(const EvalContext& e, std::string row, const std::vector<std::size_t>& letterPlaces,
               std::vector<Column> columns, const DontCareLines& dontCares = {});

  // Some value of the current row does not matter: a don't-care line is
  // true there, or a given column's value is free.
  bool Free() const { return free_ || someFree_; }

  // The current row, digits and values filled in.
  const std::string& Row() const { return row_; }

  // Steps to the next assignment; false once the counter has wrapped back
  // to all false.
  bool Next();

 private:
  void FillValues();
  void LoadChunk();

  std::string row_;
  std::vector<std::size_t> places_;  // places_[j]: the digit of counter bit j
  std::vector<Column> columns_;
  struct Chunk {
    std::uint64_t Words[ChunkWords];
  };
  std::vector<Chunk> chunks_;  // the current 4096 values of each column
  std::vector<Chunk> freeChunks_;  // and of each given column's Free
  const DontCareLines& dontCares_;
  Chunk dontCareChunk_{};
  bool free_ = false;
  bool someFree_ = false;
  std::uint64_t assignment_ = 0;
};

// The places of the digits '0' and '1' in `row`, in order: for row texts
// whose only digits are the cells.
std::vector<std::size_t> DigitPlaces(const std::string& row);
