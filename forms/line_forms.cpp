#include "forms/line_forms.h"

#include "forms/form_check.h"
#include "forms/form_text.h"
#include "forms/function_bits.h"

namespace forms {

namespace {

// The engine's work for the checks of one form and its listed ties, about
// a second's worth; the rest are read back term by term.
constexpr std::int64_t ChecksBudget = std::int64_t{1} << 28;

WrittenForm Written(const TruthFunction& f, const FunctionBits& bits, FormKind kind, int listed) {
  std::int64_t budget = ChecksBudget;
  WrittenForm written{MinimalFormOf(bits, kind, listed), FormState::Written, {}};
  if (written.Form.Forms.empty()) written.State = FormState::TooLarge;
  for (const std::vector<Cube>& cubes : written.Form.Forms) {
    if (written.State != FormState::Written) break;
    std::string text = FormText(cubes, kind, f.Letters);
    switch (CheckForm(text, kind, f, bits, budget)) {
      case CheckResult::Equal: written.Texts.push_back(std::move(text)); break;
      case CheckResult::Differs: written.State = FormState::CheckFailed; break;
    }
  }
  if (written.State != FormState::Written) written.Texts.clear();
  return written;
}

}  // namespace

LineForms FormsOf(const TruthFunction& f, int listed) {
  const FunctionBits bits = BitsOf(f);
  return {Written(f, bits, FormKind::SumOfProducts, listed), Written(f, bits, FormKind::ProductOfSums, listed)};
}

}  // namespace forms
