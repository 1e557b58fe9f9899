#pragma once
// One-shot use from a script: expressions from the command line or from
// files, their tables in a document format on standard output, the answer in
// the exit status.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "table/table_formats.h"

// An expression given with -e, or a file of them given with -f ("-" for
// standard input), one a line.
struct ExpressionSource {
  std::string text;
  bool file = false;
};

struct OneShotRequest {
  std::string_view program;  // for messages on standard error
  std::vector<ExpressionSource> sources;
  TableFormat format = TableFormat::Text;
  // Unset: every row of a table, the first false row of a false assertion.
  std::optional<RowChoice> rows;
  bool steps = false;  // a column for each sub-expression
  bool kmap = false;   // the Karnaugh map in place of the table; the only use of Svg
  bool minimal = false;     // the minimal forms in place of the table or the answer
  bool allMinimal = false;  // and every tied form, up to forms::MaxListedForms
  bool hasDontCare = false;
  std::string dontCare;     // where it is true, the value does not matter
};

// Exit status: 0 when every expression gave a table, its forms or a true
// assertion, 1
// when an assertion was false, 2 when an expression had an error or was
// refused, or a file could not be read (with kmap: fewer than 1 or more
// than 6 variables). A reader of standard output that has
// gone ends the process as SIGPIPE does; any other failed write ends it with
// a message and the error number.
int RunOneShot(const OneShotRequest& request);
