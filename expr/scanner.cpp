#include "expr/scanner.h"

#include "io/echo.h"
#include "io/keyboard.h"

bool AtBlank(const EvalContext& e) { return e.Pos <= e.Len && e.Ok && IsBlank(e.Line[e.Pos]); }

void NextChar(EvalContext& e) {
  if (!e.Ok) return;
  while (AtBlank(e)) ++e.Pos;
  if (e.Pos > e.Len) {
    e.Ch = ' ';
    return;
  }
  e.Ch = e.Line[e.Pos];
  ++e.Pos;
  if (!InSet(ValidChars, e.Ch)) ReportError(e, InvalidChar);
}

void ReportError(EvalContext& e, ErrorCode code) {
  if (!e.Ok) return;
  // The line stands behind the four characters "S : ", so Pos + 2 blanks put
  // the caret under Line[Pos - 1].
  for (int i = 0; i < e.Pos + 2; ++i) EchoChar(' ');
  EchoCharLine('^');
  Beep();
  ShowAndListLine(ErrorText[code]);
  e.Ok = false;
}
