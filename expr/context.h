#pragma once
// The record of one expression line, the character classes and the engine's
// messages.

#include <array>
#include <cstdint>
#include <string_view>

#include "io/chars.h"

struct PostfixProgram;
enum ErrorCode : std::uint8_t;

// The first error of a line: its code, and the scan position at the report,
// which puts the caret under Line[Pos - 1].
struct LineError {
  ErrorCode Code;
  std::int16_t Pos;
};

// The evaluation context of one line. Arrays indexed from 1 keep one unused
// element at 0.
struct EvalContext {
  EvalContext(const LineBuffer& line, int len) : Line(line), Len(std::int8_t(len)) {}

  const LineBuffer& Line;        // the lower-cased line; never changed here
  std::int8_t Len;               // its trimmed length, 1 to 127
  Char Ch = ' ';                 // current character; after a whole evaluation, the terminator
  std::int16_t Pos = 1;          // index of the next character to read, up to Len + 1
  std::int16_t Rows = 1;         // lines of blocks on a page
  std::int16_t Cols = 1;         // blocks on a line
  std::int8_t VarCount = 0;      // distinct variables of the line
  std::int8_t RowEnd = 0;        // Vars[1..RowEnd] are the row variables
  std::int8_t ColEnd = 0;        // Vars[RowEnd+1..ColEnd] the column variables, the rest page variables
  bool Result = false;           // value for the current assignment
  bool Done = false;             // every assignment visited, or the table stopped
  bool Ok = true;                // no error reported for this line yet
  LineError Error{};             // what the report recorded, once Ok is off
  std::array<bool, 26> Value{};  // truth value of each letter, Value[c - 'a']
  std::array<Char, 27> Vars{};   // the variables, Vars[1] the latest in the alphabet
  std::array<bool, 101> Stack{}; // the value stack, Stack[Top] on top
  std::int8_t Top = 0;
  std::array<std::int8_t, 27> Order{};  // counting order: indices into Vars, least significant first
  PostfixProgram* Recorder = nullptr;   // when set, Apply appends each operation it performs
};

inline bool& ValueOf(EvalContext& e, Char letter) { return e.Value[letter - 'a']; }
inline bool ValueOf(const EvalContext& e, Char letter) { return e.Value[letter - 'a']; }

// Character classes, filled once by InitTables.
extern CharSet Terminators, RelationOps, OrOps, AndOps, NotOps, Constants, Letters, OpenParens,
    CloseParens, ValidChars;

// ORDER ERRORCODE: the codes and ErrorText follow one another.
enum ErrorCode : std::uint8_t {
  MissingParen = 1,
  SyntaxError,
  StackFull,
  StackEmpty,
  StackNotEmpty,
  UnexpectedChar,
  InvalidChar,
};

// Each message is 23 characters, blank-padded; the blanks are written too.
extern std::array<std::string_view, 8> ErrorText;

// Fills the classes and the messages and switches the listing off.
void InitTables();
