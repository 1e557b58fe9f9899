/*
 * Fills both bit tables of a covering matrix in one pass over the row lists, so that each is the
 * other's transpose.
 */
#include "forms/cover_matrix.h"

namespace forms {

Matrix BuildMatrix(const std::vector<std::vector<int>>& rows, const std::vector<int>& literals) {
  Matrix m;
  m.Rows = int(rows.size());
  m.Columns = int(literals.size());
  m.RowWords = SetWords(rows.size());
  m.ColumnWords = SetWords(literals.size());
  m.ColumnsOfRow.assign(rows.size() * m.ColumnWords, 0);
  m.RowsOfColumn.assign(literals.size() * m.RowWords, 0);
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (const int c : rows[r]) {
      // With ColumnWords 2, column 70 of row 3 is bit 6 of word 3 * 2 + 1 = 7.
      m.ColumnsOfRow[r * m.ColumnWords + std::size_t(c) / 64] |= std::uint64_t{1} << (c % 64);
      m.RowsOfColumn[std::size_t(c) * m.RowWords + r / 64] |= std::uint64_t{1} << (r % 64);
    }
  m.Literals = literals;
  return m;
}

}  // namespace forms
