#pragma once
// Where a document goes: standard output for the command line, a string for
// the tests and the page. Documents write "\n" line ends and Latin-1 codes;
// a sink that leaves the program encodes them at its edge.

#include <memory>
#include <string>
#include <string_view>

class DocumentSink {
 public:
  virtual ~DocumentSink() = default;
  // Takes `text`; a sink may hold it until it is full or flushed.
  virtual void Write(std::string_view text) = 0;
  // Passes on what it holds, so that a message written elsewhere stands
  // after it.
  virtual void Flush() {}
};

// The document in memory, as written.
class StringSink final : public DocumentSink {
 public:
  void Write(std::string_view text) override { text_ += text; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// Standard output in the locale's encoding, written in large blocks. A
// reader that has gone ends the process as SIGPIPE does, unless SIGPIPE was
// left ignored; any other failed write ends it with a message under
// `program`'s name and the error number (101 for a full disk).
std::unique_ptr<DocumentSink> StandardOutputDocument(std::string_view program);

// Standard error in the locale's encoding, each flush written at once.
std::unique_ptr<DocumentSink> StandardErrorDocument();

// When memory runs out, what `sink` holds goes out, a message under
// `program`'s name follows on standard error and the process ends with
// ENOMEM's number (12), so that the lines worked before stay written;
// nullptr: back to the default (std::bad_alloc). One sink at a time.
void EndOnOutOfMemory(DocumentSink* sink, std::string_view program);
