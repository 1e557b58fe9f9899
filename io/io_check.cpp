#include "io/io_check.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "console/console.h"

int ErrorNumberOf(int error) {
  constexpr int DiskFull = 101;
  if (error == ENOSPC || error == EDQUOT) return DiskFull;
  return error > 0 && error < 256 ? error : 255;
}

namespace {

IoFailureHandler failureHandler;

// A fixed 16-bit number for a source file, from its base name.
std::uint16_t SourceFileNumber(const char* path) {
  std::string_view name(path);
  if (const auto slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  std::uint32_t hash = 2166136261u;  // FNV-1a, folded to 16 bits
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return static_cast<std::uint16_t>((hash >> 16) ^ (hash & 0xFFFF));
}

// "Runtime error NNN at FFFF:LLLL.": FFFF names the source file, LLLL its line.
std::string RuntimeErrorReport(int number, CodePlace place) {
  char text[40];
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.", number,
                unsigned(SourceFileNumber(place.file)), unsigned(place.line & 0xFFFF));
  return text;
}

}  // namespace

void CheckIo(IoStatus status, CodePlace place) {
  if (!status.Failed()) return;
  const std::string report = RuntimeErrorReport(status.Number, place);
  if (failureHandler) failureHandler(report, status);
  console::Fail(report, status.Number);
}

void SetIoFailureHandler(IoFailureHandler handler) { failureHandler = std::move(handler); }
