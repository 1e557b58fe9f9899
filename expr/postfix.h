#pragma once
// The postfix program of a line: the operations Apply performs during one
// evaluation, in order. The parse depends on the text alone, so one recorded
// evaluation gives the program of every assignment.

#include <vector>

#include "expr/parser.h"

struct PostfixStep {
  OpCode Op;
  Char Ch;  // the constant or the letter, for OpConstant and OpVariable
};

struct PostfixProgram {
  std::vector<PostfixStep> Steps;
};

inline void Record(PostfixProgram& program, OpCode op, Char ch) { program.Steps.push_back({op, ch}); }

// The line's program, from one more evaluation with the recorder on; the
// line's Value and Result are as before.
// REQUIRES: the line passed its first evaluation.
inline PostfixProgram RecordProgram(EvalContext& e) {
  PostfixProgram program;
  e.Recorder = &program;
  Evaluate(e, e.Result);
  e.Recorder = nullptr;
  return program;
}
