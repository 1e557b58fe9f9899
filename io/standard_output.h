#pragma once
// Standard output as the listing of a one-shot run: a Unix text, so the
// program's CR LF line ends become LF; written in large blocks. Every
// operation leaves its outcome in IoResult: 0, 101 for a full disk (ENOSPC,
// EDQUOT, a write that stored nothing), otherwise the errno value.

#include <string>
#include <string_view>

class StandardOutputText {
 public:
  void Write(std::string_view text);
  // Writes out everything held, a carriage return still waiting for its
  // line feed included.
  void Flush();
  // The errno of the last failed write, for the message about it.
  int LastError() const { return lastError_; }

 private:
  void Append(char c);
  void WriteOut();

  std::string buffer_;
  bool carriageReturn_ = false;  // a 13 held back: it goes if no 10 follows
  int lastError_ = 0;
};

extern StandardOutputText StandardOutput;

// The error number of a failed write with this errno: 101 for a full disk.
int StandardOutputErrorNumber(int error);
