#pragma once
// One-shot use from a script: expressions from the command line or from
// files, their documents on standard output, the answer in the exit status.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/documents.h"

// What a source holds: expressions in TALIX's language, a function in the
// notation of the textbooks (--function), or a PLA (--pla).
enum class SourceNotation : std::uint8_t { Expressions, Function, Pla };

// An expression given with -e, or a file of them given with -f ("-" for
// standard input), one a line; or a function, or a PLA file.
struct ExpressionSource {
  std::string text;
  bool file = false;
  SourceNotation notation = SourceNotation::Expressions;
};

struct OneShotRequest {
  std::string_view program;  // for messages on standard error
  std::vector<ExpressionSource> sources;
  DocumentRequest document;
  // Where any of them is true, the value does not matter.
  std::vector<std::string> dontCares;
};

// Exit status: 0 when every expression or function gave a table, its forms
// or a true assertion, 1 when an assertion was false, 2 when an expression
// or a function had an error or was refused, or a file could not be read
// (with a map: fewer than 1 or more than 6 variables). A reader of standard output that has
// gone ends the process as SIGPIPE does; any other failed write ends it
// with a message and the error number, and memory that runs out with a
// message and 12, what was worked before written.
int RunOneShot(const OneShotRequest& request);

// The run in-process: the documents to `out`, the messages to `errors`, the
// exit status returned (0, 1 or 2). The program's run is this over standard
// output and standard error.
int WriteDocuments(const OneShotRequest& request, DocumentSink& out, DocumentSink& errors);
