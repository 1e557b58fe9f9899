#pragma once
// The documents of one-shot use, by what they show of each expression: its
// table, its minimal forms or its Karnaugh map, in a format. Each kind is
// one LineDocument, chosen once for a run, that takes the lines one by one
// and writes to the sink it is given.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/line_function.h"
#include "forms/minimal.h"
#include "forms/named_function.h"
#include "io/document_sink.h"
#include "table/document_format.h"
#include "table/truth_table.h"

struct DocumentRequest {
  TableFormat Format = TableFormat::Text;
  // Unset: every row of a table, the first false row of a false assertion.
  std::optional<RowChoice> Rows;
  bool Steps = false;  // a column for each sub-expression
  // The Karnaugh map in place of the table, its groups those of the
  // minimal sum of products or of the product of sums.
  std::optional<forms::FormKind> Map;
  bool Minimal = false;     // the minimal forms in place of the table or the answer
  bool AllMinimal = false;  // and every tied form (with Map: a map of each)
  // Several outputs' sums of products taken from one cover whose products
  // they share: a PLA's outputs, a circuit's. Implies Minimal.
  bool Shared = false;
};

// An expression as given, lower-cased, with where it came from for
// messages ("FILE:LINE: ", or "" for -e).
struct GivenLine {
  LineBuffer Line;
  int Len = 0;
  std::string Origin;
};

// The exit statuses, in rising order of weight: the run ends with the heaviest.
enum Outcome : int { Answered = 0, FalseAssertion = 1, Failed = 2 };

// Messages of a run to their own sink (standard error), under the program's
// name, after what the document's sink holds so far.
class Reporter {
 public:
  Reporter(std::string_view program, DocumentSink& document, DocumentSink& errors)
      : program_(program), sink_(document), errors_(errors) {}
  void Complain(std::string_view text) const;
  // An expression's error report: the "S : " line, the caret and the
  // message, under the file's line that held it.
  void LineError(const GivenLine& line, const LineError& error) const;

 private:
  std::string program_;
  DocumentSink& sink_;
  DocumentSink& errors_;
};

class LineDocument {
 public:
  virtual ~LineDocument() = default;
  // One expression line, worked and written; what it gives the exit status.
  virtual Outcome Line(const GivenLine& line) = 0;
  // Functions over one set of inputs (the outputs of a PLA, or one
  // function), each worked and written in turn.
  virtual Outcome Functions(const std::vector<forms::NamedFunction>& group) = 0;
  // After the last line: what follows them all; what it gives the exit status.
  virtual Outcome End() { return Answered; }
};

// The document the request asks for. `dontCares` and `sink` outlive it.
std::unique_ptr<LineDocument> MakeDocument(const DocumentRequest& request, const forms::DontCares& dontCares,
                                           DocumentSink& sink, const Reporter& reporter);
