#pragma once
// One-shot use from a script: expressions from the command line, their
// listing text on standard output, the answer in the exit status.

#include <string>
#include <string_view>
#include <vector>

#include "table/table_formats.h"

struct OneShotRequest {
  std::string_view program;  // for messages on standard error
  std::vector<std::string> expressions;
  TableFormat format = TableFormat::Text;
  bool allRows = false;  // the whole table after "false", not only its first false row
  bool kmap = false;     // the Karnaugh map in place of the table; the only use of Svg
  bool minimal = false;     // the minimal forms in place of the table or the answer
  bool allMinimal = false;  // and every tied form, up to forms::MaxListedForms
  bool hasDontCare = false;
  std::string dontCare;     // where it is true, the value does not matter
};

// Exit status: 0 when every expression gave a table, its forms or a true
// assertion, 1 when an assertion was false, 2 when an expression had an
// error or was refused (with kmap: fewer than 1 or more than 6 variables).
// A failed write to standard output ends the process with a message
// and the error number.
int RunOneShot(const OneShotRequest& request);
