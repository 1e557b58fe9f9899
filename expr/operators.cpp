#include "expr/operators.h"

CharSet OperatorChars(OpLevel level) {
  CharSet chars;
  for (const Operator& op : Operators)
    if (op.Level == level) chars |= MakeCharSet(op.Chars);
  return chars;
}

OpCode OperatorCode(Char c) {
  for (const Operator& op : Operators)
    if (op.Chars.find(char(c)) != std::string_view::npos) return op.Code;
  return OpNot;  // not reached: the callers test the character's class first
}
