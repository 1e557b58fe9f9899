/*
 * Wraps the file system for tests: scratch directories, whole files, and the links under /proc
 * that show what a process holds open.
 */
#include "test_files.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testfiles {

ScratchDirectory::ScratchDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "talix-test-XXXXXX").string();
  // mkdtemp overwrites the six X's in place, so the path is kept only after the call.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  // The overload with an error code reports a failed removal without throwing, which a destructor
  // must not do.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string DescriptorTarget(const std::string& pid, int fd) {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/" + pid + "/fd/" + std::to_string(fd), error).string();
}

bool HoldsDescriptorTo(const std::string& pid, const std::string& target) {
  std::error_code error;
  // If the directory cannot be opened, the iterator starts at its end and the answer is false.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + pid + "/fd", error))
    if (std::filesystem::read_symlink(entry.path(), error).string() == target) return true;
  return false;
}

}  // namespace testfiles
