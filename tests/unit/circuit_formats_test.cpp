// Several outputs together: their covers merged, each output's forms from
// the shared cover, and the names a Verilog module gives its ports.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/circuit_formats.h"
#include "forms/form_formats.h"
#include "forms/line_forms.h"
#include "forms/output_forms.h"
#include "test_support.h"

namespace {

using forms::Cube;

// Over a, b, c: bit 2 is a, bit 0 is c.
constexpr Cube AB{0b110, 0b110}, C{0b001, 0b001}, NotAB{0b110, 0b010};

TEST(Merged, KeepsEachProductOnceAndEachOutputsOwn) {
  const forms::SharedCover cover = forms::Merged(3, {{AB, C}, {C, NotAB, C}, {}});
  EXPECT_EQ(cover.Count, 3);
  EXPECT_EQ(cover.Products, (std::vector<Cube>{AB, C, NotAB}));
  EXPECT_EQ(cover.Uses, (std::vector<std::vector<int>>{{0, 1}, {1, 2}, {}}));
  EXPECT_FALSE(cover.Proven);
}

class OutputForms : public EngineTest {};

// a+b over a and b: its own minimal sum, or another the cover gives it.
TEST_F(OutputForms, AreTheOutputsOwnOrTheSharedCoversSum) {
  const forms::TruthFunction f{2, "ab", {false, true, true, true}, {}};
  const forms::LineForms own = forms::FormsOf(f, 1);
  const std::string ownLines = forms::FormLines(own, false);
  EXPECT_EQ(forms::OutputFormLines(forms::MergedSums(2, {own}), 0, f, own, false), ownLines);
  const Cube a{0b10, 0b10}, notAB{0b11, 0b01}, b{0b01, 0b01};
  EXPECT_EQ(forms::OutputFormLines(forms::Merged(2, {{b, a}}), 0, f, own, false), ownLines);
  EXPECT_EQ(forms::OutputFormLines(forms::Merged(2, {{a, notAB}}), 0, f, own, false),
            "sum of products: a'b+a (shared)\nproduct of sums: a+b\n");
  EXPECT_EQ(forms::OutputFormLines(forms::Merged(2, {{a}}), 0, f, own, false),
            "sum of products: (not written: its check failed)\nproduct of sums: a+b\n");
}

TEST(VerilogName, EscapesWhatIsNoIdentifier) {
  const struct {
    std::string name, id;
  } Cases[] = {
      {"x", "x"},           {"sum_1", "sum_1"},       {"a$b", "a$b"},           {"_t", "_t"},
      {"DST2s<0>", "\\DST2s<0> "}, {"module", "\\module "}, {"9a", "\\9a "}, {"\xE9t\xE9", "\\_t_ "},
  };
  for (const auto& c : Cases) EXPECT_EQ(forms::VerilogName(c.name), c.id) << c.name;
}

}  // namespace
