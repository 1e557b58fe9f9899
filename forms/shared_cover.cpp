/*
 * Pools the products of separate covers by linear search; no cheaper joint cover is looked for, so
 * the result is not marked proven.
 */
#include "forms/shared_cover.h"

#include <algorithm>

namespace forms {

SharedCover Merged(int count, const std::vector<std::vector<Cube>>& covers) {
  SharedCover shared{count, {}, {}, false};
  for (const std::vector<Cube>& cover : covers) {
    std::vector<int> uses;
    for (const Cube& c : cover) {
      const auto found = std::find(shared.Products.begin(), shared.Products.end(), c);
      // Taken before the push: for a new product, end() gives the index it will get.
      uses.push_back(int(found - shared.Products.begin()));
      if (found == shared.Products.end()) shared.Products.push_back(c);
    }
    std::sort(uses.begin(), uses.end());
    uses.erase(std::unique(uses.begin(), uses.end()), uses.end());
    shared.Uses.push_back(std::move(uses));
  }
  return shared;
}

}  // namespace forms
