#pragma once
// The scanner: one significant character at a time into Ch, and the error
// report with its caret.

#include <string>

#include "expr/context.h"

// Pos is within the line, no error is reported, and Line[Pos] is blank.
bool AtBlank(const EvalContext& e);

// Skips blanks and reads the next character into Ch: a blank at the end of
// the line. A character outside ValidChars is reported where it stands.
void NextChar(EvalContext& e);

// Records the line's first error where the scan stands and switches Ok off;
// later reports of the line do nothing. Nothing is written: the caller shows
// the report.
void ReportError(EvalContext& e, ErrorCode code);

// The caret under Line[Pos - 1] of a line shown behind "S : ".
std::string CaretLine(const LineError& error);

// The error report as it follows "S : " and the line: a caret under
// Line[Pos - 1], the bell and the message; to the screen and the listing.
void EchoErrorReport(const LineError& error);
