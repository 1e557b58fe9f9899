/*
 * Feeds the parser characters with blanks skipped, and keeps a line's first error for the caller
 * to show later.
 */
#include "expr/scanner.h"

#include <string>

#include "io/echo.h"
#include "io/keyboard.h"

bool AtBlank(const EvalContext& e) { return e.Pos <= e.Len && e.Ok && IsBlank(e.Line[e.Pos]); }

void NextChar(EvalContext& e) {
  if (!e.Ok) return;
  while (AtBlank(e)) ++e.Pos;
  // Pos stays at Len + 1 however often this is reached, so an error at the end puts the caret
  // under the last character.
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
  e.Error = {code, e.Pos};
  e.Ok = false;
}

// Pos 3 gives five blanks and a caret in column six, where Line[2] stands.
std::string CaretLine(const LineError& error) {
  // The line stands behind the four characters "S : ", so Pos + 2 blanks put
  // the caret under Line[Pos - 1].
  return std::string(std::size_t(error.Pos + 2), ' ') + '^';
}

void EchoErrorReport(const LineError& error) {
  const std::string caret = CaretLine(error);
  EchoText(std::string_view(caret).substr(0, caret.size() - 1));
  EchoCharLine('^');
  Beep();
  ShowAndListLine(ErrorText[error.Code]);
}
