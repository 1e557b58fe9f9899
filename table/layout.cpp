#include "table/layout.h"

void AppendOrder(EvalContext& e, std::int8_t& k, std::int8_t& n) {
  ++k;
  ++n;
  e.Order[n] = k;
}

namespace {

// Each variable in turn becomes a row variable while a page with twice the
// lines fits, then a column variable while a line with twice the blocks
// fits, and otherwise a page variable.
void SplitVariables(EvalContext& e, int blockWidth) {
  e.RowEnd = e.ColEnd = e.VarCount;
  e.Rows = e.Cols = 1;
  for (int pass = 0; pass < e.VarCount; ++pass) {
    if (2 * e.Rows + 3 <= PageLines) {
      e.Rows = std::int16_t(2 * e.Rows);
      continue;
    }
    --e.RowEnd;
    if ((blockWidth + 1) * (2 * e.Cols) - 1 <= ScreenColumns)
      e.Cols = std::int16_t(2 * e.Cols);
    else
      --e.ColEnd;
  }
}

}  // namespace

void LayoutTable(EvalContext& e) { LayoutTable(e, e.VarCount + 2); }

void LayoutTable(EvalContext& e, int blockWidth) {
  SplitVariables(e, blockWidth);
  std::int8_t n = 0;
  std::int8_t k = e.RowEnd;  // column variables
  while (k < e.ColEnd && k < e.VarCount) AppendOrder(e, k, n);
  k = 0;  // row variables
  while (k < e.RowEnd && k < e.VarCount) AppendOrder(e, k, n);
  k = e.ColEnd;  // page variables
  while (k < e.VarCount) AppendOrder(e, k, n);
}
