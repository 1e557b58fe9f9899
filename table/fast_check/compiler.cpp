/*
 * Records the line as postfix, then compiles it step by step.
 */
#include "table/fast_check/compiler.h"

#include "expr/parser.h"

CompiledLine CompileLine(EvalContext& e) {
  const PostfixProgram program = RecordProgram(e);
  fastcheck::Compiler compiler(e);
  // Order matters: an operator pops operands pushed earlier.
  for (const PostfixStep& s : program.Steps) compiler.Step(s);
  return compiler.Finish();
}
