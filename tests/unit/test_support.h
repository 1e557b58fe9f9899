#pragma once
// Shared helpers of the in-process tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "expr/context.h"
#include "scripted_console.h"

inline LineBuffer MakeLine(std::string_view text) {
  LineBuffer line;
  std::copy_n(text.begin(), std::min<std::size_t>(text.size(), LineCapacity), line.chars.begin());
  return line;
}

// Fresh tables, listing off, and an empty screen for every test.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitTables();
    script::SetKeys("");
  }
};
