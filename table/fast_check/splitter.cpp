// Splitting a line at the block's lanes into the inner program and its keys.

#include <algorithm>
#include <optional>

#include "expr/postfix.h"
#include "table/fast_check/compiler.h"
#include "table/fast_check/widths.h"

using namespace fastcheck;

namespace {

// A value on the postfix stack while splitting: the steps first to the
// current one compute it; one that reads a lane variable keeps its steps
// with each outer part as a key leaf.
struct Part {
  std::size_t first;
  bool inner;
  std::vector<PostfixStep> steps;
};

class Splitter {
 public:
  Splitter(const EvalContext& e, const PostfixProgram& program, int innerBits)
      : program_(program.Steps), innerBits_(innerBits) {
    for (int j = 1; j <= e.VarCount; ++j) bit_[e.Vars[e.Order[j]] - 'a'] = j - 1;
    outerBits_ = e.VarCount - innerBits;
  }

  // Nothing when the line has more outer parts than key bits.
  std::optional<SplitLine> Split() {
    for (std::size_t i = 0; i < program_.size(); ++i) Step(i);
    const int keys = int(keySteps_.size());
    if (keys > ZeroLeaf - innerBits_ || !parts_.back().inner) return std::nullopt;
    SplitLine split;
    split.InnerBits = innerBits_;
    split.OuterBits = outerBits_;
    split.Inner = Compile(parts_.back().steps, innerBits_ + keys, true);
    for (const std::vector<PostfixStep>& key : keySteps_) split.Keys.push_back(Compile(key, outerBits_, false));
    return split;
  }

 private:
  void Step(std::size_t i) {
    const PostfixStep& s = program_[i];
    switch (KindOf(s.Op)) {
      case StepKind::Constant: parts_.push_back({i, false, {}}); return;
      case StepKind::Variable: {
        const bool inner = bit_[s.Ch - 'a'] < innerBits_;
        parts_.push_back({i, inner, inner ? std::vector<PostfixStep>{s} : std::vector<PostfixStep>{}});
        return;
      }
      case StepKind::Not:
        if (parts_.back().inner) parts_.back().steps.push_back(s);
        return;
      case StepKind::Binary: Combine(i); return;
    }
  }

  void Combine(std::size_t i) {
    Part r = std::move(parts_.back());
    parts_.pop_back();
    Part l = std::move(parts_.back());
    parts_.pop_back();
    if (!l.inner && !r.inner) {
      parts_.push_back({l.first, false, {}});
      return;
    }
    std::vector<PostfixStep> steps = InnerSteps(l, r.first);
    for (const PostfixStep& s : InnerSteps(r, i)) steps.push_back(s);
    steps.push_back(program_[i]);
    parts_.push_back({l.first, true, std::move(steps)});
  }

  // An outer part becomes one key leaf; equal parts share a key.
  std::vector<PostfixStep> InnerSteps(Part& part, std::size_t end) {
    if (part.inner) return std::move(part.steps);
    const std::vector<PostfixStep> key(program_.begin() + std::ptrdiff_t(part.first),
                                       program_.begin() + std::ptrdiff_t(end));
    auto same = [&key](const std::vector<PostfixStep>& k) {
      return std::equal(k.begin(), k.end(), key.begin(), key.end(),
                        [](const PostfixStep& a, const PostfixStep& b) { return a.Op == b.Op && a.Ch == b.Ch; });
    };
    auto found = std::find_if(keySteps_.begin(), keySteps_.end(), same);
    if (found == keySteps_.end()) found = keySteps_.insert(keySteps_.end(), key);
    return {{OpVariable, KeyLetter(int(found - keySteps_.begin()))}};
  }

  // The inner program reads the lane variables, then the keys; a key's
  // program the outer variables from bit 0.
  CompiledLine Compile(const std::vector<PostfixStep>& steps, int varCount, bool inner) const {
    std::uint8_t bitOf[LeafNames] = {};
    for (int c = 0; c < 26; ++c)
      bitOf[c] = std::uint8_t(inner ? std::min(bit_[c], int(ZeroLeaf)) : std::max(bit_[c] - innerBits_, 0));
    for (int k = 0; k < 26; ++k) bitOf[26 + k] = std::uint8_t(std::min(innerBits_ + k, int(ZeroLeaf)));
    Compiler compiler(varCount, bitOf);
    for (const PostfixStep& s : steps) compiler.Step(s);
    return compiler.Finish();
  }

  const std::vector<PostfixStep>& program_;
  int innerBits_;
  int outerBits_ = 0;
  int bit_[26] = {};
  std::vector<Part> parts_;
  std::vector<std::vector<PostfixStep>> keySteps_;
};

}  // namespace

std::optional<SplitLine> SplitForCheck(EvalContext& e, VectorWidth width) {
  const int innerBits = RunnerFor(width).LaneBits;
  if (e.VarCount <= innerBits) return std::nullopt;
  const PostfixProgram program = RecordProgram(e);
  return Splitter(e, program, innerBits).Split();
}
