/*
 * Steps a row's text through the assignments by binary counting, overwriting single characters so
 * that the recorded places stay valid. The constructor takes digits and assignment_ from the
 * context and loads the first chunk; Next then moves both together. LoadChunk computes values in
 * bulk, and FillValues picks out the current assignment's bit, so the right chunk must be loaded
 * first.
 */
#include "table/compiled_rows.h"

#include <algorithm>
#include <iterator>

#include "table/truth_table.h"

CompiledRows::CompiledRows(const EvalContext& e, std::string row, const std::vector<std::size_t>& letterPlaces,
                           std::vector<Column> columns, const DontCareLines& dontCares)
    : row_(std::move(row)), places_(std::size_t(e.VarCount)), columns_(std::move(columns)),
      chunks_(columns_.size()), freeChunks_(columns_.size()), dontCares_(dontCares) {
  // Counter bit j is Vars[Order[j + 1]], which the header shows as its
  // letter VarCount - Order[j + 1].
  for (int j = 0; j < e.VarCount; ++j) {
    // With VarCount 3 and Order[1] = 1, bit 0 gets k = 2, the header's last letter.
    const int k = e.VarCount - e.Order[j + 1];
    places_[std::size_t(j)] = letterPlaces[std::size_t(k)];
    const bool value = ValueOf(e, e.Vars[e.Order[j + 1]]);
    row_[places_[std::size_t(j)]] = char(BitChar(value));
    if (value) assignment_ |= std::uint64_t{1} << j;
  }
  LoadChunk();
}

bool CompiledRows::Next() {
  bool carry = true;
  // Ones turn to 0 until a 0 takes the carry: 011 becomes 100 as assignment_ goes from 3 to 4.
  for (std::size_t j = 0; carry && j < places_.size(); ++j) {
    char& digit = row_[places_[j]];
    carry = digit == '1';
    digit = carry ? '0' : '1';
  }
  ++assignment_;
  // A carry out of the top digit means every digit is 0 again, so the counter must restart too;
  // chunk 0 is then reloaded.
  if (carry) assignment_ = 0;
  if (assignment_ % (64 * ChunkWords) == 0)
    LoadChunk();
  else
    FillValues();
  return !carry;
}

void CompiledRows::LoadChunk() {
  const std::uint64_t chunk = assignment_ / (64 * ChunkWords);
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    if (const auto& given = columns_[c].Given) {
      GivenChunk(given->On, chunk, chunks_[c].Words);
      GivenChunk(given->Free, chunk, freeChunks_[c].Words);
    } else {
      ValueChunk(columns_[c].Line, chunk, chunks_[c].Words);
    }
  }
  if (!dontCares_.empty()) FreeChunk(dontCares_, assignment_ / (64 * ChunkWords), dontCareChunk_.Words);
  FillValues();
}

void CompiledRows::FillValues() {
  // Assignment 4226 is bit 2 of word 2 in chunk 1.
  const std::uint64_t word = assignment_ / 64 % ChunkWords, bit = assignment_ % 64;
  free_ = !dontCares_.empty() && ((dontCareChunk_.Words[word] >> bit) & 1);
  someFree_ = false;
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    // freeChunks_ is loaded for given columns only, hence the test of Given first.
    const bool free = free_ || (columns_[c].Given && ((freeChunks_[c].Words[word] >> bit) & 1));
    someFree_ = someFree_ || free;
    row_[columns_[c].Place] = free ? '-' : char(BitChar((chunks_[c].Words[word] >> bit) & 1));
  }
}

void GivenChunk(const std::vector<std::uint64_t>& bits, std::uint64_t chunk, std::uint64_t (&words)[ChunkWords]) {
  for (std::size_t w = 0; w < std::size_t(ChunkWords); ++w) {
    const std::size_t at = std::size_t(chunk) * ChunkWords + w;
    // A table of under 4096 assignments ends inside the chunk; the words past it read as 0.
    words[w] = at < bits.size() ? bits[at] : 0;
  }
}

void FreeChunk(const DontCareLines& lines, std::uint64_t chunk, std::uint64_t (&words)[ChunkWords]) {
  // Cleared first because each line is ORed in.
  std::fill(std::begin(words), std::end(words), 0);
  std::uint64_t line[ChunkWords];
  for (const CompiledLine& l : lines) {
    ValueChunk(l, chunk, line);
    for (int w = 0; w < ChunkWords; ++w) words[w] |= line[w];
  }
}

std::vector<std::size_t> DigitPlaces(const std::string& row) {
  std::vector<std::size_t> places;
  for (std::size_t i = 0; i < row.size(); ++i)
    if (row[i] == '0' || row[i] == '1') places.push_back(i);
  return places;
}
