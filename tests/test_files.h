#pragma once
// Files for the tests: a scratch directory of a test's own, and whole-file
// reads and writes, byte for byte.

#include <filesystem>
#include <string>
#include <string_view>

namespace testfiles {

// A fresh directory under the temporary directory, removed with all it
// holds at the end.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The whole file; "" when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, std::string_view text);

// Where descriptor `fd` of process `pid` leads ("pipe:[...]" for a pipe);
// "" when it is closed.
std::string DescriptorTarget(const std::string& pid, int fd);
// Whether some descriptor of process `pid` leads to `target`.
bool HoldsDescriptorTo(const std::string& pid, const std::string& target);

}  // namespace testfiles
