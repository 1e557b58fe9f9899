/*
 * Takes an output's sum of products from a shared cover while its product of sums stays its own.
 * The cover's indices are turned back into cubes and written as text, and a failed check of that
 * text against the function withholds it. Merging goes the other way, from separate forms to one
 * cover.
 */
#include "forms/output_forms.h"

#include <algorithm>

#include "forms/form_check.h"
#include "forms/form_formats.h"
#include "forms/form_text.h"

namespace forms {

namespace {

std::vector<Cube> ProductsOf(const SharedCover& cover, std::size_t output) {
  std::vector<Cube> products;
  for (const int p : cover.Uses[output]) products.push_back(cover.Products[std::size_t(p)]);
  return products;
}

// Compares whatever the order, since Merged sorts Uses by product index: from covers {A, B} and
// {C, A} the second output's products come back as A, C.
bool SameCubes(std::vector<Cube> x, std::vector<Cube> y, int count) {
  return DisplayOrder(std::move(x), count) == DisplayOrder(std::move(y), count);
}

}  // namespace

std::string OutputFormLines(const SharedCover& cover, std::size_t output, const TruthFunction& f,
                            const LineForms& own, bool all) {
  const std::vector<Cube> products = ProductsOf(cover, output);
  // An output too large for its own form: nothing else to say of it.
  if (own.Sum.State != FormState::Written || SameCubes(products, own.Sum.Form.Forms[0], f.Count))
    return FormLines(own, all);
  const std::string text = FormText(products, FormKind::SumOfProducts, f.Letters);
  const bool equal = CheckForm(text, FormKind::SumOfProducts, f) == CheckResult::Equal;
  const std::string sum = "sum of products: " + (equal ? text + " (shared)" : "(not written: its check failed)") + "\n";
  const std::string lines = FormLines(own, all);
  // The shared sum replaces whatever the own lines hold before the product of sums.
  return sum + lines.substr(lines.find("product of sums: "));
}

LineForms WithSharedSum(const SharedCover& cover, std::size_t output, const TruthFunction& f, LineForms own) {
  WrittenForm& sum = own.Sum;
  const std::vector<Cube> products = ProductsOf(cover, output);
  sum.Form.Forms = {products};
  sum.Form.Ties = 1;
  sum.Form.TiesCounted = true;
  sum.Form.Proven = cover.Proven;
  sum.Form.FormCost = CostOf(products);
  const std::string text = FormText(products, FormKind::SumOfProducts, f.Letters);
  const bool equal = CheckForm(text, FormKind::SumOfProducts, f) == CheckResult::Equal;
  sum.State = equal ? FormState::Written : FormState::CheckFailed;
  // After a failed check the cubes stay in Forms, but no text is given.
  sum.Texts = equal ? std::vector<std::string>{text} : std::vector<std::string>{};
  return own;
}

SharedCover MergedSums(int count, const std::vector<LineForms>& forms) {
  std::vector<std::vector<Cube>> covers;
  // An output without forms still adds an empty cover, so that Uses[o] remains output o's.
  for (const LineForms& f : forms)
    covers.push_back(f.Sum.Form.Forms.empty() ? std::vector<Cube>{} : f.Sum.Form.Forms[0]);
  return Merged(count, covers);
}

}  // namespace forms
