#include "expr/context.h"

#include "io/echo.h"

CharSet Terminators, RelationOps, OrOps, AndOps, NotOps, Constants, Letters, OpenParens, CloseParens,
    ValidChars;

// ORDER ERRORCODE
std::array<std::string_view, 8> ErrorText{};

namespace {

CharSet Members(std::string_view chars) {
  CharSet set;
  for (const char c : chars) set.set(Char(c));
  return set;
}

}  // namespace

void InitTables() {
  Terminators = Members(" ?");
  RelationOps = Members("#<=>");
  OrOps = Members("+@");
  AndOps = Members("*.");
  NotOps = Members("'`");
  Constants = Members("01");
  Letters = Members("abcdefghijklmnopqrstuvwxyz");
  OpenParens = Members("(");
  CloseParens = Members(")");
  ValidChars = Terminators | RelationOps | OrOps | AndOps | NotOps | Constants | Letters | OpenParens |
               CloseParens;

  ErrorText[MissingParen] = "missing \")\" parentesis ";
  ErrorText[SyntaxError] = "syntax error           ";
  ErrorText[StackFull] = "stack full             ";
  ErrorText[StackEmpty] = "stack empty            ";
  ErrorText[StackNotEmpty] = "stack not empty        ";
  ErrorText[UnexpectedChar] = "unexpexted character   ";
  ErrorText[InvalidChar] = "invalid character      ";

  ListingOn = false;
  ListingToPrinter = false;
  ListingOpen = false;
}
