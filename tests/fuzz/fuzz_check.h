#pragma once
// The fuzz targets' assertion: a broken property prints what broke and the
// input's text, then aborts, which both libFuzzer and the corpus replay
// report as a failure with the input.

#include <cstdio>
#include <cstdlib>
#include <string_view>

inline void FuzzCheck(bool holds, std::string_view what, std::string_view detail = {}) {
  if (holds) return;
  std::fputs("property broken: ", stderr);
  std::fwrite(what.data(), 1, what.size(), stderr);
  std::fputc('\n', stderr);
  std::fwrite(detail.data(), 1, detail.size(), stderr);
  std::fputc('\n', stderr);
  std::abort();
}
