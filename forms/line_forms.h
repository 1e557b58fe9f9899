#pragma once
// Both minimal forms of a function, written in TALIX's language and checked
// against the function: what the front ends render.

#include <string>
#include <vector>

#include "forms/minimal.h"

namespace forms {

enum class FormState : std::uint8_t {
  Written,     // Texts holds the form and the listed ties, each checked equal
  TooLarge,    // more than MaxProducts products
  CheckFailed, // the form's text did not read back as the function: nothing is written
};

struct WrittenForm {
  MinimalForm Form;
  FormState State = FormState::Written;
  std::vector<std::string> Texts;  // Texts[0] the answer, then its ties as listed
};

struct LineForms {
  WrittenForm Sum, Product;
};

// The minimal sum of products and product of sums of f, with up to
// `listed` tied forms of each.
LineForms FormsOf(const TruthFunction& f, int listed);

}  // namespace forms
