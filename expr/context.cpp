/*
 * Fills the character classes that the scanner and parser test against, and the messages looked up
 * by error code. InitTables must run before the first line is evaluated, because until then
 * NextChar finds no character valid.
 */
#include "expr/context.h"

#include "expr/operators.h"
#include "io/echo.h"

CharSet Terminators, RelationOps, OrOps, AndOps, NotOps, Constants, Letters, OpenParens, CloseParens,
    ValidChars;

// ORDER ERRORCODE
std::array<std::string_view, 8> ErrorText{};

void InitTables() {
  Terminators = MakeCharSet(" ?");
  RelationOps = OperatorChars(OpLevel::Relation);
  OrOps = OperatorChars(OpLevel::Or);
  AndOps = OperatorChars(OpLevel::And);
  NotOps = OperatorChars(OpLevel::Not);
  Constants = MakeCharSet("01");
  Letters = MakeCharSet("abcdefghijklmnopqrstuvwxyz");
  OpenParens = MakeCharSet("(");
  CloseParens = MakeCharSet(")");
  // Joined last, since it copies the classes as they stand; blanks get in through Terminators.
  ValidChars = Terminators | RelationOps | OrOps | AndOps | NotOps | Constants | Letters | OpenParens |
               CloseParens;

  // Codes start at 1, so element 0 stays empty.
  ErrorText[MissingParen] = "missing \")\" parentesis ";
  ErrorText[SyntaxError] = "syntax error           ";
  ErrorText[StackFull] = "stack full             ";
  ErrorText[StackEmpty] = "stack empty            ";
  ErrorText[StackNotEmpty] = "stack not empty        ";
  ErrorText[UnexpectedChar] = "unexpexted character   ";
  ErrorText[InvalidChar] = "invalid character      ";

  ListingOn = false;  // ListingFile starts closed
  ListingToPrinter = false;
}
