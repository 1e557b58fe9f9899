/*
 * Parses by recursive descent and evaluates on the way: looser grammar levels call tighter ones,
 * Factor returns to Disjunction for parentheses, and values pass between them on the context's
 * stack. Once an error switches Ok off, the steps do nothing, so the recursion unwinds without
 * error codes.
 */
#include "expr/parser.h"

#include "expr/postfix.h"
#include "expr/scanner.h"

void Push(EvalContext& e, bool v) {
  if (!e.Ok) return;
  if (e.Top >= StackSize) {
    ReportError(e, StackFull);
    return;
  }
  ++e.Top;
  e.Stack[e.Top] = v;
}

void Pop(EvalContext& e, bool& v) {
  if (!e.Ok) return;
  if (e.Top <= 0) {
    ReportError(e, StackEmpty);
    return;
  }
  v = e.Stack[e.Top];
  --e.Top;
}

void Apply(EvalContext& e, OpCode op) {
  if (!e.Ok) return;
  if (e.Recorder) Record(*e.Recorder, op, e.Ch);
  bool result = false;
  switch (KindOf(op)) {
    case StepKind::Binary: {
      bool right = false, left = false;
      // The right operand was pushed last and comes off first. Order matters for ">" and "<": a>b
      // with a=0, b=1 picks truth bit 1, giving false.
      Pop(e, right);
      Pop(e, left);
      result = Compute(op, left, right);
      break;
    }
    case StepKind::Not: {
      bool v = false;
      Pop(e, v);
      result = Compute(OpNot, false, v);
      break;
    }
    case StepKind::Constant: result = e.Ch == '1'; break;
    case StepKind::Variable: result = ValueOf(e, e.Ch); break;
  }
  Push(e, result);
}

// factor := ( "0" | "1" | letter | "(" disjunction ")" ) { "'" | "`" }
void Factor(EvalContext& e) {
  if (!e.Ok) return;
  if (InSet(Constants, e.Ch)) {
    Apply(e, OpConstant);
  } else if (InSet(Letters, e.Ch)) {
    Apply(e, OpVariable);
  } else if (InSet(OpenParens, e.Ch)) {
    NextChar(e);
    Disjunction(e);
    // Only a disjunction fits in parentheses, so "(a=b)" stops here at the "=".
    if (!InSet(CloseParens, e.Ch)) ReportError(e, MissingParen);
  } else {
    ReportError(e, SyntaxError);
  }
  NextChar(e);
  while (e.Ok && InSet(NotOps, e.Ch)) {
    Apply(e, OpNot);
    NextChar(e);
  }
}

namespace {

bool BeginsFactor(Char c) { return InSet(Constants, c) || InSet(Letters, c) || InSet(OpenParens, c); }

}  // namespace

// conjunction := factor { [ "*" | "." ] factor }
void Conjunction(EvalContext& e) {
  if (!e.Ok) return;
  Factor(e);
  // Two adjacent factors also mean and: "ab+c" runs as a, b, and, c, or.
  while (e.Ok && (BeginsFactor(e.Ch) || InSet(AndOps, e.Ch))) {
    if (InSet(AndOps, e.Ch)) NextChar(e);
    Factor(e);
    Apply(e, OpAnd);
  }
}

// disjunction := conjunction { ( "+" | "@" ) conjunction }
void Disjunction(EvalContext& e) {
  if (!e.Ok) return;
  Conjunction(e);
  while (e.Ok && InSet(OrOps, e.Ch)) {
    // Taken now because NextChar overwrites Ch.
    const OpCode op = OperatorCode(e.Ch);
    NextChar(e);
    Conjunction(e);
    Apply(e, op);
  }
}

// relation := disjunction [ ( "=" | "#" | ">" | "<" ) disjunction ]
void Relation(EvalContext& e) {
  if (!e.Ok) return;
  Disjunction(e);
  if (!e.Ok || !InSet(RelationOps, e.Ch)) return;
  const OpCode op = OperatorCode(e.Ch);
  NextChar(e);
  Disjunction(e);
  Apply(e, op);
}

// line := relation [ "?" ] end-of-line
void Evaluate(EvalContext& e, bool& result) {
  // Ok is not reset, so a context that has failed stays failed.
  e.Pos = 1;
  e.Top = 0;
  NextChar(e);
  Relation(e);
  if (!InSet(Terminators, e.Ch)) ReportError(e, UnexpectedChar);
  const Char terminator = e.Ch;
  // Only blanks may follow "?"; at the end of the line this reads a blank again.
  NextChar(e);
  if (e.Ch != ' ') ReportError(e, SyntaxError);
  e.Ch = terminator;
  Pop(e, result);
  if (e.Top > 0) ReportError(e, StackNotEmpty);
}
