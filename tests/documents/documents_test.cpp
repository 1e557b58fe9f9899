// The documents of one-shot use, case by case: each case is a file of the
// command line's arguments (NAME.args: "exit N" first, then an argument a
// line), with the bytes expected on standard output beside it (NAME.out)
// and, where there are any, on standard error (NAME.err). The run is the
// program's own, in-process, over string sinks.
//
// TALIX_UPDATE_EXPECTED=1 writes the expected files anew from what the
// program writes: for a new case, to be read before it is committed.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/one_shot.h"
#include "io/document_sink.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

const fs::path Cases = TALIX_DOCUMENT_CASES;

struct Case {
  std::string name;
  int status = 0;
  std::vector<std::string> args;
};

Case ReadCase(const fs::path& file) {
  Case c{file.stem().string(), 0, {}};
  std::string text = testfiles::ReadFile(file);
  std::size_t at = 0;
  for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = text.substr(at, end - at);
    if (at == 0 && line.rfind("exit ", 0) == 0) {
      c.status = std::stoi(line.substr(5));
    } else {
      c.args.push_back(line);
    }
  }
  return c;
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const fs::directory_entry& entry : fs::directory_iterator(Cases))
    if (entry.path().extension() == ".args") cases.push_back(ReadCase(entry.path()));
  std::sort(cases.begin(), cases.end(), [](const Case& a, const Case& b) { return a.name < b.name; });
  return cases;
}

std::string Expected(const Case& c, const char* extension) {
  const fs::path file = Cases / (c.name + extension);
  return fs::exists(file) ? testfiles::ReadFile(file) : "";
}

void Update(const Case& c, const char* extension, const std::string& bytes) {
  const fs::path file = Cases / (c.name + extension);
  if (bytes.empty() && std::string(extension) == ".err") {
    fs::remove(file);
    return;
  }
  testfiles::WriteFile(file, bytes);
}

class Documents : public testing::TestWithParam<Case> {};

TEST_P(Documents, AreTheExpectedBytes) {
  const Case& c = GetParam();
  std::vector<std::string> args = c.args;
  args.insert(args.begin(), "talix");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The files a case reads lie beside it.
  const fs::path before = fs::current_path();
  fs::current_path(Cases);
  const CommandLine line = ParseCommandLine({"talix", ""}, int(args.size()), argv.data());
  ASSERT_EQ(line.asks, CommandLine::Asks::OneShot) << line.complaint;
  StringSink out, errors;
  const int status = WriteDocuments(line.request, out, errors);
  fs::current_path(before);
  if (std::getenv("TALIX_UPDATE_EXPECTED")) {
    Update(c, ".out", out.Text());
    Update(c, ".err", errors.Text());
  }
  EXPECT_EQ(out.Text(), Expected(c, ".out"));
  EXPECT_EQ(errors.Text(), Expected(c, ".err"));
  EXPECT_EQ(status, c.status);
}

INSTANTIATE_TEST_SUITE_P(Cases, Documents, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<Case>& info) {
                           std::string name = info.param.name;
                           std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }, '_');
                           return name;
                         });

}  // namespace
