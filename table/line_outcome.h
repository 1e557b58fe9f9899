#pragma once
// What became of an expression line: the steps every front end takes, with
// their result as a value that each front end renders in its own way.

#include <cstdint>

#include "expr/context.h"
#include "table/compiled_rows.h"
#include "table/fast_check/fast_check.h"

enum class Verdict : std::uint8_t { Error, Table, True, False };

struct LineOutcome {
  Verdict Kind;
  LineError Error{};           // Kind == Error
  std::uint64_t FirstFalse{};  // Kind == False: the assignment's number in the counting order
};

// The order the assignments are counted in: the screen's pages, or the rows
// of a one-block table (the last letter fastest), as the export formats read.
enum class Counting : std::uint8_t { Pages, Rows };

// The syntax test, the layout and, for an assertion, the check. Afterwards
// Vars, Order and the layout describe the table; Value is all false for a
// table, and otherwise undefined.
LineOutcome WorkLine(EvalContext& e, Counting counting);

// The number of the first false assignment in the counting order, or
// NoFalseAssignment: the split check where it serves, else the whole line on
// as many threads as repay their start. REQUIRES: CollectVariables and
// LayoutTable have run.
std::uint64_t CheckAssertion(EvalContext& e);

// The first assignment of the compiled line that gives false where no
// don't-care line (compiled in the same counting order) is true, or
// NoFalseAssignment; without them, the threaded check's answer.
std::uint64_t FirstFalseThatMatters(const CompiledLine& line, const DontCareLines& dontCares);

// Sets Value to assignment number n of the counting order.
void SetAssignment(EvalContext& e, std::uint64_t n);
