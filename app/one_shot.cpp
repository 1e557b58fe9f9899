/*
 * Works the sources of a request in order into one document and one exit status. The don't-cares
 * are read first, since the document is made with them; each source then goes by its notation to a
 * routine that hands lines or functions to that document. Each source yields an Outcome and the
 * worst is kept, so a failed source does not stop the ones after it. The sink is flushed at the
 * end even when nothing was worked.
 */
#include "app/one_shot.h"

#include <algorithm>
#include <memory>

#include "app/expression_file.h"
#include "app/function_notation.h"
#include "app/pla_reader.h"
#include "console/encoding.h"
#include "console/process_signals.h"
#include "expr/context.h"

namespace {

class OneShotRun {
 public:
  OneShotRun(const OneShotRequest& request, DocumentSink& out, DocumentSink& errors)
      : request_(request), sink_(out), reporter_(request.program, out, errors) {}

  int Run() {
    InitTables();
    // A bad don't-care leaves document_ null, so no source is worked and End is not called; the
    // run only flushes and returns Failed.
    Outcome worst = ReadDontCares() ? Answered : Failed;
    if (worst == Answered) {
      document_ = MakeDocument(request_.document, dontCares_, sink_, reporter_);
      // Taking the maximum needs Outcome values that grow from Answered to Failed; the same number
      // is returned as the exit status.
      for (const ExpressionSource& source : request_.sources) worst = std::max(worst, WorkSource(source));
      worst = std::max(worst, document_->End());
    }
    sink_.Flush();
    return worst;
  }

 private:
  bool ReadDontCares() {
    for (const std::string& text : request_.dontCares)
      if (const std::string complaint = dontCares_.Add(console::DecodeOutsideLine(text)); !complaint.empty()) {
        reporter_.Complain(complaint);
        return false;
      }
    return true;
  }

  Outcome WorkSource(const ExpressionSource& source) {
    switch (source.notation) {
      case SourceNotation::Expressions: break;
      case SourceNotation::Function: return WorkFunction(source.text);
      case SourceNotation::Pla: return WorkPla(source.text);
    }
    return source.file ? WorkFile(source.text) : Work(console::DecodeOutsideLine(source.text), "");
  }

  // A function's notation: an error is reported as an expression's is,
  // the notation shown with a caret under the column.
  Outcome WorkFunction(const std::string& spec) {
    forms::NamedFunction f;
    NotationError error;
    if (!ReadFunctionNotation(spec, f, error)) {
      // The caret is moved by 4 for the prefix "F : ": an error in column 3 puts 7 blanks before
      // it.
      reporter_.Complain("--function: " + error.Message + "\nF : " + console::DecodeOutsideLine(spec) + "\n" +
                         std::string(error.Column + 4, ' ') + "^");
      return Failed;
    }
    return document_->Functions({f});
  }

  Outcome WorkPla(const std::string& name) {
    std::string text, error;
    if (!ReadWholeFile(name, text, error)) {
      reporter_.Complain(name + ": " + error);
      return Failed;
    }
    std::vector<forms::NamedFunction> outputs;
    PlaError wrong;
    if (!ReadPla(text, outputs, wrong)) {
      reporter_.Complain(name + ":" + (wrong.Line > 0 ? std::to_string(wrong.Line) + ":" : "") + " " + wrong.Message);
      return Failed;
    }
    // The names as the documents hold text: decoded as the locale says.
    for (forms::NamedFunction& f : outputs) {
      f.Name = console::DecodeOutsideLine(f.Name);
      f.Shown = console::DecodeOutsideLine(f.Shown);
      for (std::string& input : f.Inputs) input = console::DecodeOutsideLine(input);
    }
    return document_->Functions(outputs);
  }

  // Each line of the file as it is read, so that a file of any size is
  // worked in bounded memory.
  Outcome WorkFile(const std::string& name) {
    ExpressionFile file;
    std::string error;
    if (!file.Open(name, error)) {
      reporter_.Complain(name + ": " + error);
      return Failed;
    }
    Outcome worst = Answered;
    ExpressionFile::Line line;
    for (ExpressionFile::Read read; (read = file.Next(line, error)) != ExpressionFile::Read::End;) {
      const std::string origin = name + ":" + std::to_string(line.Number) + ": ";
      // A read error ends this file at once, with the lines already worked handed to the document;
      // a line that is too long only counts as Failed and the next one is read.
      if (read == ExpressionFile::Read::Failed) {
        reporter_.Complain(name + ": " + error);
        return Failed;
      }
      worst = std::max(worst, read == ExpressionFile::Read::TooLong ? Refuse(origin, line.Length) : Work(line.Text, origin));
    }
    return worst;
  }

  Outcome Refuse(const std::string& origin, std::size_t length) {
    reporter_.Complain(origin + "expression of " + std::to_string(length) + " characters refused: at most " +
                       std::to_string(LineCapacity));
    return Failed;
  }

  // One expression as the expression prompt takes a line: lower-cased,
  // blanks kept.
  Outcome Work(const std::string& text, const std::string& origin) {
    // This must come before the copy, which has no bound of its own. It measures the text
    // untrimmed, so blanks at the end count too.
    if (text.size() > std::size_t(LineCapacity)) return Refuse(origin, text.size());
    GivenLine given{{}, 0, origin};
    std::copy(text.begin(), text.end(), given.Line.chars.begin());
    given.Len = TrimmedLength(given.Line);
    if (given.Len == 0) {
      reporter_.Complain("empty expression refused");
      return Failed;
    }
    LowCaseLine(given.Line);
    return document_->Line(given);
  }

  const OneShotRequest& request_;
  DocumentSink& sink_;
  Reporter reporter_;
  forms::DontCares dontCares_;
  // Declared last, so destroyed first, while the reporter and don't-cares it was made with still
  // exist.
  std::unique_ptr<LineDocument> document_;
};

}  // namespace

int WriteDocuments(const OneShotRequest& request, DocumentSink& out, DocumentSink& errors) {
  return OneShotRun(request, out, errors).Run();
}

int RunOneShot(const OneShotRequest& request) {
  // Failed writes come back as errors, the closed pipe among them, and the
  // sink tells them apart.
  const std::unique_ptr<DocumentSink> out = StandardOutputDocument(request.program);
  console::SetProcessSignals();
  EndOnOutOfMemory(out.get(), request.program);
  const std::unique_ptr<DocumentSink> errors = StandardErrorDocument();
  const int status = WriteDocuments(request, *out, *errors);
  // Takes the sink's pointer back before `out` is destroyed at the return, so that it is not left
  // registered when the sink is gone.
  EndOnOutOfMemory(nullptr, request.program);
  return status;
}
