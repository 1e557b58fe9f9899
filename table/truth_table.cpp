#include "table/truth_table.h"

#include "expr/parser.h"
#include "io/echo.h"
#include "io/keyboard.h"
#include "table/fast_check.h"
#include "table/layout.h"
#include "table/variables.h"

void ColumnGap(std::int16_t c, std::int16_t cols) {
  if (c < cols)
    EchoChar(' ');
  else
    EchoNewLine();
}

namespace {

void EchoRepeated(Char c, int times) {
  for (int i = 0; i < times; ++i) EchoChar(c);
}

void PrintHeader(const EvalContext& e) {
  for (std::int16_t c = 1; c <= e.Cols; ++c) {
    for (int k = e.VarCount; k >= 1; --k) EchoChar(e.Vars[k]);
    EchoChar('|');
    EchoChar('S');
    ColumnGap(c, e.Cols);
  }
  for (std::int16_t c = 1; c <= e.Cols; ++c) {
    EchoRepeated('-', e.VarCount);
    EchoChar('+');
    EchoChar('-');
    ColumnGap(c, e.Cols);
  }
}

// One block: the digits of the current assignment in the header's letter
// order, then the result; then the next assignment and its value.
void PrintBlock(EvalContext& e, std::int16_t c) {
  for (int k = e.VarCount; k >= 1; --k) EchoChar(BitChar(ValueOf(e, e.Vars[k])));
  EchoChar('|');
  EchoChar(BitChar(e.Result));
  ColumnGap(c, e.Cols);
  NextAssignment(e);
  Evaluate(e, e.Result);
}

void PrintPage(EvalContext& e) {
  EchoNewLine();
  PrintHeader(e);
  for (std::int16_t r = 1; r <= e.Rows; ++r)
    for (std::int16_t c = 1; c <= e.Cols; ++c)
      if (e.Ok) PrintBlock(e, c);
}

}  // namespace

void PrintTable(EvalContext& e) {
  e.Done = false;
  while (!e.Done) {
    PrintPage(e);
    if (e.Done) break;
    WaitForCR();
    if (StopRequested) {
      e.Done = true;
      StopRequested = false;
    }
  }
  EchoNewLine();
}

bool EveryAssignmentTrue(EvalContext& e) {
  bool allTrue = e.Result;
  e.Done = false;
  while (allTrue && !e.Done) {
    NextAssignment(e);
    Evaluate(e, e.Result);
    allTrue = allTrue && e.Result;
  }
  return allTrue;
}

void CheckAssertion(EvalContext& e) {
  const bool allTrue = AllAssignmentsTrue(CompileLine(e), WidestSupported());
  e.Done = true;  // as after the counter has wrapped
  if (allTrue) {
    ShowAndListLine("true");
    return;
  }
  ShowAndListLine("false");
  CollectVariables(e);
  PrintTable(e);
}

void ProcessExpression(const LineBuffer& line, int len) {
  EvalContext e(line, len);
  CollectVariables(e);
  if (!e.Ok) return;
  LayoutTable(e);
  if (e.Ch == ' ')
    PrintTable(e);
  else if (e.Ch == '?')
    CheckAssertion(e);
}
