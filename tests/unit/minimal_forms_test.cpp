// The minimal forms against a reference written here: every implicant by
// its definition, and the cheapest covers by exhaustive search; the forms'
// text read back by Evaluate; the check; the fallback's label.

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/function_notation.h"
#include "expr/parser.h"
#include "forms/form_check.h"
#include "forms/form_text.h"
#include "forms/function_bits.h"
#include "forms/line_function.h"
#include "forms/minimal.h"
#include "forms/named_function.h"
#include "random_session.h"
#include "table/variables.h"
#include "test_support.h"

namespace {

using namespace forms;

// A function of at most 6 variables as minterm masks.
struct Small {
  // Count may be 6 at most, since 2^6 = 64 assignments are what one 64-bit mask can hold.
  int Count;
  // Bit m stands for assignment m. The two masks share no bit, and an assignment in neither is one
  // where the function is 0.
  std::uint64_t On, DontCare;
};

std::uint64_t Minterms(const Cube& c, int count) {
  std::uint64_t mask = 0;
  // The shifted 1 has to be 64 bits wide: with six variables m runs up to 63, past what an
  // unsigned int can be shifted by.
  for (std::uint32_t m = 0; m < (1u << count); ++m)
    if (Covers(c, m)) mask |= std::uint64_t{1} << m;
  return mask;
}

// Every cube within on + dc that holds some minterm of on.
std::vector<Cube> Implicants(const Small& f) {
  std::vector<Cube> cubes;
  const std::uint32_t all = (1u << f.Count) - 1;
  // Care picks the variables a cube fixes and ones, a submask of care, the values it fixes them
  // to, so all 3^Count cubes are tried: 27 for three variables. For care 101 the inner loop takes
  // ones as 101, 100, 001 and 000.
  for (std::uint32_t care = 0; care <= all; ++care)
    for (std::uint32_t ones = care;; ones = (ones - 1) & care) {
      const std::uint64_t m = Minterms({care, ones}, f.Count);
      // A cube on don't-cares alone is left out: it would add cost and cover nothing that has to
      // be covered. When On is 0 the list is therefore empty.
      if ((m & ~(f.On | f.DontCare)) == 0 && (m & f.On) != 0) cubes.push_back({care, ones});
      // The test comes after the body because 0 is a submask to be tried as well. Going on from
      // it, (0 - 1) & care would be care again and the loop would not end.
      if (ones == 0) break;
    }
  return cubes;
}

// The implicants that no other implicant holds. A cheapest cover has only
// these: any other implicant lies in one of them, which has fewer literals.
std::vector<Cube> Primes(const Small& f) {
  const std::vector<Cube> all = Implicants(f);
  std::vector<Cube> primes;
  for (const Cube& c : all)
    if (std::none_of(all.begin(), all.end(), [&](const Cube& d) {
          // d holds c when d fixes no variable that c leaves free and both agree on those d fixes:
          // with two variables, d = 10/10 (care/ones) holds c = 11/11. The cube itself is
          // excepted, as each one holds itself and no prime would be left.
          return !(d == c) && (d.Care & c.Care) == d.Care && (c.Ones & d.Care) == d.Ones;
        }))
      primes.push_back(c);
  return primes;
}

// The reference: the cheapest covers by exhaustive search over the primes
// that cover the lowest minterm left, and how many distinct ones tie.
class ReferenceCovers {
 public:
  explicit ReferenceCovers(const Small& f) : f_(f), implicants_(Primes(f)) {
    // masks_[i] belongs to implicants_[i]; both searches use one index for the two. The masks keep
    // their don't-care bits, which do no harm because masks are just taken away from the minterms
    // left.
    for (const Cube& c : implicants_) masks_.push_back(Minterms(c, f.Count));
  }

  // Finds the least cost of covering the minterms in `left` by trying each prime that covers the
  // lowest of them and recursing on the rest. The lowest minterm goes at each step, so the
  // recursion ends. `left` must lie within the On mask of the function the object was built for,
  // or a minterm may have no prime.
  Cost Cheapest(std::uint64_t left) {
    if (left == 0) return {};
    if (const auto found = memo_.find(left); found != memo_.end()) return found->second;
    // A start value dearer than any real cover, which has at most 64 products because each one
    // chosen takes away at least one minterm.
    Cost best{1 << 20, 0};
    // Isolates the lowest set bit: for 1100 it gives 0100. Whatever the cover, one of its products
    // must cover this minterm, so trying just the primes that do misses no cover.
    const std::uint64_t lowest = left & (~left + 1);
    for (std::size_t i = 0; i < implicants_.size(); ++i)
      if (masks_[i] & lowest) {
        Cost rest = Cheapest(left & ~masks_[i]);
        rest.Products += 1;
        rest.Literals += LiteralCount(implicants_[i]);
        best = std::min(best, rest);
      }
    // Many orders of choice leave the same minterms, so the result is kept by that set. It depends
    // on the primes too, hence one object for each function.
    return memo_[left] = best;
  }

  // The distinct covers of cost `cost`.
  std::size_t Ties(Cost cost) {
    // The covers are kept as sorted index lists, so that one reached as {2, 5} and again as {5, 2}
    // counts once. A function without ones has one cover, the empty one, and so one tie.
    std::set<std::vector<std::size_t>> found;
    std::vector<std::size_t> chosen;
    Collect(f_.On, cost, chosen, found);
    return found.size();
  }

 private:
  // Walks the same choices as Cheapest, but follows each one that can still meet the budget, which
  // is what remains of the cost after the products in `chosen`.
  void Collect(std::uint64_t left, Cost budget, std::vector<std::size_t>& chosen,
               std::set<std::vector<std::size_t>>& found) {
    if (left == 0) {
      // The budget must be used up exactly. The pruning below is not reached once nothing is left
      // to cover, so a last product with a literal too many is turned away here.
      if (budget == Cost{}) {
        std::vector<std::size_t> set = chosen;
        // A copy is sorted because `chosen` is the stack of the recursion: sorted in place, the
        // pop_back of the callers would remove the wrong index.
        std::sort(set.begin(), set.end());
        found.insert(set);
      }
      return;
    }
    // Gives up a branch as soon as even the cheapest way to finish costs more than what is left;
    // the memo makes this a lookup for sets already met.
    if (Cheapest(left) > budget) return;
    const std::uint64_t lowest = left & (~left + 1);
    for (std::size_t i = 0; i < implicants_.size(); ++i)
      if (masks_[i] & lowest) {
        chosen.push_back(i);
        Collect(left & ~masks_[i], {budget.Products - 1, budget.Literals - LiteralCount(implicants_[i])}, chosen,
                found);
        chosen.pop_back();
      }
  }

  Small f_;
  std::vector<Cube> implicants_;
  std::vector<std::uint64_t> masks_;
  std::unordered_map<std::uint64_t, Cost> memo_;
};

// The engine's tables, for reading the forms back.
class MinimalForms : public EngineTest {};

TruthFunction FunctionOf(const Small& f) {
  TruthFunction t;
  t.Count = f.Count;
  // The first letter is the highest bit of the assignment number, as in EvaluatedForm: with two
  // letters, minterm 2 is binary 10, that is ab'.
  t.Letters = std::string("abcdef").substr(0, std::size_t(f.Count));
  for (std::uint32_t m = 0; m < (1u << f.Count); ++m) {
    t.Values.push_back((f.On >> m) & 1);
    t.DontCare.push_back((f.DontCare >> m) & 1);
  }
  return t;
}

// The function that is 1 where f is 0, with the same don't-cares. By De Morgan a sum of products
// for it turns into a product of sums for f with as many terms and literals, so the reference can
// price both kinds of form with one search.
Small Dual(const Small& f) {
  // Six variables are a case apart because shifting a 64-bit value by 64 is undefined. For two
  // variables the mask is (1 << 4) - 1 = 15, and an f with On 1000 gives 0111.
  const std::uint64_t all = f.Count == 6 ? ~std::uint64_t{0} : (std::uint64_t{1} << (1u << f.Count)) - 1;
  return {f.Count, all & ~f.On & ~f.DontCare, f.DontCare};
}

// What differs between the minimiser and the reference, or "".
std::string Compare(const Small& f, FormKind kind, bool countTies) {
  const TruthFunction t = FunctionOf(f);
  const MinimalForm form = MinimalFormOf(BitsOf(t), kind, MaxListedForms);
  ReferenceCovers reference(kind == FormKind::SumOfProducts ? f : Dual(f));
  const Cost want = reference.Cheapest(kind == FormKind::SumOfProducts ? f.On : Dual(f).On);
  // Asked first, since a cost that is not proven minimal need not match the reference.
  if (!form.Proven) return "not proven";
  if (form.FormCost != want)
    return "cost " + std::to_string(form.FormCost.Products) + "/" + std::to_string(form.FormCost.Literals) +
           ", not " + std::to_string(want.Products) + "/" + std::to_string(want.Literals);
  std::set<std::string> texts;
  for (const std::vector<Cube>& cubes : form.Forms) {
    const std::string text = FormText(cubes, kind, t.Letters);
    // Each listed form is held to the cost and to the function, not just the first, so a wrong tie
    // further down the list is found too.
    if (CostOf(cubes) != want) return text + " costs more";
    if (CheckForm(text, kind, t) != CheckResult::Equal) return text + " is another function";
    texts.insert(text);
  }
  // The set has dropped equal texts, so fewer texts than forms means a repeated one.
  if (texts.size() != form.Forms.size()) return "a tie listed twice";
  if (countTies) {
    const std::size_t ties = reference.Ties(want);
    if (!form.TiesCounted || form.Ties != std::int64_t(ties))
      return std::to_string(form.Ties) + " ties, not " + std::to_string(ties);
    // Ties counts all the cheapest covers, while the list stops at MaxListedForms; the expected
    // length is the smaller of the two.
    if (form.Forms.size() != std::min<std::size_t>(ties, MaxListedForms)) return "not every tie listed";
  }
  return "";
}

TEST_F(MinimalForms, EveryFunctionOfUpToThreeVariablesWithEveryDontCareSet) {
  for (int count = 0; count <= 3; ++count) {
    const std::uint32_t minterms = 1u << count;
    std::uint32_t functions = 1;
    // Each minterm is off, on or free, which makes 3^(2^count) functions: 3, 9, 81 and 6561 for
    // zero to three variables.
    for (std::uint32_t i = 0; i < minterms; ++i) functions *= 3;
    for (std::uint32_t code = 0; code < functions; ++code) {
      Small f{count, 0, 0};
      // The digits of code in base 3 give the state of each minterm, lowest first. Code 5 is 12 in
      // base 3: minterm 0 is a don't-care (2) and minterm 1 is on (1).
      for (std::uint32_t m = 0, c = code; m < minterms; ++m, c /= 3) {
        if (c % 3 == 1) f.On |= std::uint64_t{1} << m;
        if (c % 3 == 2) f.DontCare |= std::uint64_t{1} << m;
      }
      for (const FormKind kind : {FormKind::SumOfProducts, FormKind::ProductOfSums})
        ASSERT_EQ(Compare(f, kind, true), "") << count << " variables, on " << f.On << ", don't-care " << f.DontCare
                                              << (kind == FormKind::SumOfProducts ? " (sum)" : " (product)");
    }
  }
}

TEST_F(MinimalForms, RandomFunctionsOfFourToSixVariables) {
  // A fixed seed gives the same functions in each run, so a failure can be repeated. The draws
  // follow one another, so changing a count or a condition changes the functions after it.
  std::mt19937_64 rng(21);
  const struct {
    int count, functions;
  } Sets[] = {{4, 1500}, {5, 1000}, {6, 500}};
  for (const auto& [count, functions] : Sets)
    for (int i = 0; i < functions; ++i) {
      const std::uint64_t all = count == 6 ? ~std::uint64_t{0} : (std::uint64_t{1} << (1u << count)) - 1;
      // Denser and sparser functions, a third of them with don't-cares.
      const std::uint64_t on = rng() & (i % 2 ? rng() : ~std::uint64_t{0}) & all;
      // Two draws and-ed leave about a quarter of the bits; & ~on keeps the don't-cares apart from
      // the ones, as Small requires.
      const std::uint64_t dc = i % 3 == 0 ? rng() & rng() & all & ~on : 0;
      const Small f{count, on, dc};
      // Ties are compared for four variables alone: listing all covers is far more work than
      // finding the cheapest cost.
      for (const FormKind kind : {FormKind::SumOfProducts, FormKind::ProductOfSums})
        ASSERT_EQ(Compare(f, kind, count == 4), "") << count << " variables, on " << on << ", don't-care " << dc;
    }
}

// The form's value for every assignment of the line's letters, by Evaluate.
std::vector<bool> EvaluatedForm(const std::string& text, const TruthFunction& f) {
  const LineBuffer line = MakeLine(text);
  EvalContext e(line, TrimmedLength(line));
  CollectVariables(e);
  // The empty vector equals no function's values, as even one without letters has one value. A
  // form that cannot be read thus fails the comparison instead of passing unseen.
  if (!e.Ok || text.size() > std::size_t(LineCapacity)) return {};
  std::vector<bool> values;
  for (std::uint32_t m = 0; m < (1u << f.Count); ++m) {
    // Letter i takes bit Count - 1 - i of m: for abc and m = 4, a is 1 and b and c are 0. Letters
    // that the form has dropped are set as well, which lets its values be compared with the line's
    // one by one.
    for (int i = 0; i < f.Count; ++i) ValueOf(e, Char(f.Letters[std::size_t(i)])) = (m >> (f.Count - 1 - i)) & 1;
    Evaluate(e, e.Result);
    values.push_back(e.Result);
  }
  return values;
}

TEST_F(MinimalForms, EveryFormOfGeneratedLinesReadsBackAsTheLine) {
  session::LineGenerator lines(2121, 8);
  int written = 0;
  for (int i = 0; i < 400; ++i) {
    const session::GeneratedLine generated = lines.NextValid();
    LineBuffer line = MakeLine(generated.text);
    LowCaseLine(line);
    EvalContext e(line, TrimmedLength(line));
    CollectVariables(e);
    ASSERT_TRUE(e.Ok) << generated.text;
    const TruthFunction f = FunctionOfLine(e);
    for (const FormKind kind : {FormKind::SumOfProducts, FormKind::ProductOfSums}) {
      const MinimalForm form = MinimalFormOf(BitsOf(f), kind, 1);
      ASSERT_FALSE(form.Forms.empty()) << generated.text;
      const std::string text = FormText(form.Forms[0], kind, f.Letters);
      EXPECT_EQ(CheckForm(text, kind, f), CheckResult::Equal) << generated.text << " as " << text;
      // A form longer than a line cannot go through Evaluate; CheckForm has already judged it
      // above.
      if (text.size() > std::size_t(LineCapacity)) continue;
      ++written;
      EXPECT_EQ(EvaluatedForm(text, f), f.Values) << generated.text << " as " << text;
    }
  }
  // The 400 lines give at most 800 forms. The bound makes sure that the skipping above leaves most
  // of them read back.
  EXPECT_GT(written, 600);
}

// For text known to be valid, since e.Ok is not looked at. The buffer is static and shared: it
// outlives the call, and the next call overwrites it.
TruthFunction FunctionOfText(std::string_view text) {
  static LineBuffer line;
  line = MakeLine(text);
  EvalContext e(line, TrimmedLength(line));
  CollectVariables(e);
  return FunctionOfLine(e);
}

TEST_F(MinimalForms, FormsAsTyped) {
  const struct {
    std::string_view line, sum, product, sumLatex, productLatex;
  } Cases[] = {
      {"a'b+ab'+ab", "a+b", "a+b", "a \\lor b", "a \\lor b"},
      {"ab'+c", "ab'+c", "(a+c)(b'+c)", "a \\land \\neg b \\lor c", "(a \\lor c) \\land (\\neg b \\lor c)"},
      {"a@b", "a'b+ab'", "(a+b)(a'+b')", "\\neg a \\land b \\lor a \\land \\neg b",
       "(a \\lor b) \\land (\\neg a \\lor \\neg b)"},
      {"aa'", "0", "0", "0", "0"},
      {"a+a'", "1", "1", "1", "1"},
      {"1+0", "1", "1", "1", "1"},
      {"(a+b)'c", "a'b'c", "a'b'c", "\\neg a \\land \\neg b \\land c", "\\neg a \\land \\neg b \\land c"},
  };
  for (const auto& c : Cases) {
    const TruthFunction f = FunctionOfText(c.line);
    const FunctionBits bits = BitsOf(f);
    const MinimalForm sum = MinimalFormOf(bits, FormKind::SumOfProducts, 1);
    const MinimalForm product = MinimalFormOf(bits, FormKind::ProductOfSums, 1);
    // Each line here has a single cheapest form of either kind, so taking the first depends on no
    // order among ties. The constants come from the empty cases: a sum without products is 0, and
    // a product without factors is 1.
    EXPECT_EQ(FormText(sum.Forms[0], FormKind::SumOfProducts, f.Letters), c.sum) << c.line;
    EXPECT_EQ(FormText(product.Forms[0], FormKind::ProductOfSums, f.Letters), c.product) << c.line;
    EXPECT_EQ(FormLatex(sum.Forms[0], FormKind::SumOfProducts, f.Letters), c.sumLatex) << c.line;
    EXPECT_EQ(FormLatex(product.Forms[0], FormKind::ProductOfSums, f.Letters), c.productLatex) << c.line;
  }
}

// f's values as the notations write them: "M(zeros)+d(free)" and the vector.
std::string Maxterms(const TruthFunction& f) {
  // For f = ab this gives "M(0,1,2)+d()". A function that is 1 everywhere gives "M()+d()", so the
  // reader has to accept empty lists.
  std::string zeros, free;
  for (std::size_t m = 0; m < f.Values.size(); ++m) {
    std::string& list = f.DontCare[m] ? free : zeros;
    if (f.DontCare[m] || !f.Values[m]) list.append(list.empty() ? "" : ",").append(std::to_string(m));
  }
  return "M(" + zeros + ")+d(" + free + ")";
}

std::string Vector(const TruthFunction& f) {
  std::string values;
  // The don't-care is asked first because the value stored beside it has no meaning. The
  // characters go from assignment 0 upwards: ab is "0001".
  for (std::size_t m = 0; m < f.Values.size(); ++m) values += f.DontCare[m] ? '-' : f.Values[m] ? '1' : '0';
  return values;
}

TruthFunction FunctionOfNotation(const std::string& spec) {
  NamedFunction named;
  NotationError error;
  // EXPECT rather than ASSERT, which works only in functions that return void.
  EXPECT_TRUE(ReadFunctionNotation(spec, named, error)) << spec << ": " << error.Message;
  return TruthOf(named);
}

// Textbook functions, each given by its minterms, its maxterms and its truth
// vector: one function whichever notation gives it, both its forms those of
// the exhaustive reference, and the book's sum of products among the ties.
TEST_F(MinimalForms, TextbookFunctionsInEveryNotation) {
  const struct {
    std::string head, minterms, sum;
  } Cases[] = {
      {"f(a,b,c,d)=", "m(4,8,10,11,12,15)+d(9,14)", "ab'+ac+bc'd'"},
      {"F(A,B,C,D)=", "\xCE\xA3m(1,3,7,11,15)+d(0,2,5)", "a'b'+cd"},
      {"f(w,x,y,z)=", "m(0,1,2,4,5,6,8,9,12,13,14)", "w'z'+xz'+y'"},
      {"f(a,b,c,d)=", "m(0,2,5,7,8,10,13,15)", "b'd'+bd"},
      {"f(a,b,c)=", "m(1,2,4,7)", "a'b'c+a'bc'+ab'c'+abc"},
      {"g(x,y,z)=", "m(0,1,2,3,4,5,6,7)", "1"},
  };
  for (const auto& c : Cases) {
    const TruthFunction f = FunctionOfNotation(c.head + c.minterms);
    // Maxterms and Vector index DontCare by the same m as Values, so a shorter list would be read
    // past its end.
    ASSERT_EQ(f.DontCare.size(), f.Values.size());
    for (const std::string& other : {c.head + Maxterms(f), c.head + Vector(f)}) {
      const TruthFunction g = FunctionOfNotation(other);
      EXPECT_EQ(g.Values, f.Values) << other;
      EXPECT_EQ(g.DontCare, f.DontCare) << other;
    }
    Small small{f.Count, 0, 0};
    for (std::size_t m = 0; m < f.Values.size(); ++m) {
      // Free assignments are taken out first, whatever their value, so that On and DontCare stay
      // disjoint.
      if (f.DontCare[m]) small.DontCare |= std::uint64_t{1} << m;
      else if (f.Values[m]) small.On |= std::uint64_t{1} << m;
    }
    for (const FormKind kind : {FormKind::SumOfProducts, FormKind::ProductOfSums})
      EXPECT_EQ(Compare(small, kind, true), "") << c.minterms;
    std::vector<std::string> sums;
    for (const std::vector<Cube>& cubes : MinimalFormOf(BitsOf(f), FormKind::SumOfProducts, MaxListedForms).Forms)
      sums.push_back(FormText(cubes, FormKind::SumOfProducts, f.Letters));
    EXPECT_NE(std::find(sums.begin(), sums.end(), c.sum), sums.end()) << c.minterms << ": " << sums[0];
  }
}

TEST_F(MinimalForms, DontCaresOfOtherLines) {
  // 8 and 9 of a BCD digit abcd: the codes 10 to 15 are never used, given
  // as two lines over fewer letters than the function's, in their union.
  TruthFunction f = FunctionOfText("ab'c'+0d");
  // The term 0d of the line adds nothing to its value but brings in the letter d, so the function
  // has 16 assignments, with ones at 8 and 9.
  DontCares free;
  ASSERT_EQ(free.Add("A b"), "");
  ASSERT_EQ(free.Add("ac"), "");
  EXPECT_EQ(free.LetterOutside(f.Letters), '\0');
  // ab is 12 to 15 and ac is 10, 11, 14 and 15: together the codes 10 to 15. All of 8 to 15 is
  // then one or free, which is why the form is just a.
  free.MarkIn(f);
  const MinimalForm sum = MinimalFormOf(BitsOf(f), FormKind::SumOfProducts, 1);
  EXPECT_EQ(FormText(sum.Forms[0], FormKind::SumOfProducts, f.Letters), "a");
  EXPECT_EQ(CheckForm("a", FormKind::SumOfProducts, f), CheckResult::Equal);
  // Forms need to agree with f only outside the free codes. ab' is 8 to 11 and ac' is 8, 9, 12 and
  // 13, so both pass; ad misses 8 and does not.
  EXPECT_EQ(CheckForm("ab'", FormKind::SumOfProducts, f), CheckResult::Equal);
  EXPECT_EQ(CheckForm("ac'", FormKind::SumOfProducts, f), CheckResult::Equal);
  EXPECT_EQ(CheckForm("ad", FormKind::SumOfProducts, f), CheckResult::Differs);

  DontCares foreign;
  ASSERT_EQ(foreign.Add("e"), "");
  EXPECT_EQ(foreign.LetterOutside(f.Letters), 'e');
}

// What is refused as a don't-care expression, in the words of the message.
TEST_F(MinimalForms, DontCareExpressionsRefused) {
  const std::string longest(127, 'a');
  const struct {
    std::string text, complaint;
  } cases[] = {
      {"   ", "empty don't-care expression refused"},
      {longest + "a", "don't-care expression of 128 characters refused: at most 127"},
      {"a+(b", "the don't-care expression 'a+(b': missing \")\" parentesis at column 4"},
      {"ab?", "the don't-care expression 'ab?': an assertion cannot be one"},
      {longest, ""},
  };
  for (const auto& c : cases) {
    DontCares free;
    EXPECT_EQ(free.Add(c.text), c.complaint) << c.text;
    // A refused expression must leave nothing behind, so the set is empty exactly when there was a
    // complaint.
    EXPECT_EQ(free.Empty(), !c.complaint.empty()) << c.text;
  }
}

TEST_F(MinimalForms, TiesCountedAndListed) {
  // The cyclic function of three variables has two minimal sums.
  const TruthFunction f = FunctionOfText("a'b+b'c+ac'");
  // Six primes of two letters cover the six ones, each one lying in two primes. Three primes are
  // enough, in two ways that share none.
  const MinimalForm sum = MinimalFormOf(BitsOf(f), FormKind::SumOfProducts, MaxListedForms);
  EXPECT_EQ(sum.Ties, 2);
  EXPECT_TRUE(sum.TiesCounted);
  ASSERT_EQ(sum.Forms.size(), 2u);
  std::set<std::string> texts;
  for (const auto& cubes : sum.Forms) texts.insert(FormText(cubes, FormKind::SumOfProducts, f.Letters));
  // Compared as a set, so the order in which ties are listed is left open.
  EXPECT_EQ(texts, (std::set<std::string>{"a'b+ac'+b'c", "a'c+ab'+bc'"}));
  EXPECT_EQ(MinimalFormOf(BitsOf(f), FormKind::SumOfProducts, 1).Forms.size(), 1u);
}

TEST_F(MinimalForms, CheckReadsFormsLongerThanALineInParts) {
  const TruthFunction f = FunctionOfText("(a+b)(c+d)(e+f)(g+h)(i+j)(k+l)");
  const FunctionBits bits = BitsOf(f);
  const MinimalForm sum = MinimalFormOf(bits, FormKind::SumOfProducts, 1);
  const std::string text = FormText(sum.Forms[0], FormKind::SumOfProducts, f.Letters);
  // Multiplied out, the six sums give 2^6 = 64 products of six letters: with 63 plus signs, 447
  // characters.
  ASSERT_GT(text.size(), 3u * LineCapacity);
  EXPECT_EQ(CheckForm(text, FormKind::SumOfProducts, f), CheckResult::Equal);
  // Without its last product the sum misses an assignment.
  EXPECT_EQ(CheckForm(text.substr(0, text.rfind('+')), FormKind::SumOfProducts, f), CheckResult::Differs);

  const TruthFunction g = FunctionOfText("ab+cd+ef+gh+ij+kl");
  const MinimalForm product = MinimalFormOf(BitsOf(g), FormKind::ProductOfSums, 1);
  const std::string sums = FormText(product.Forms[0], FormKind::ProductOfSums, g.Letters);
  ASSERT_GT(sums.size(), 3u * LineCapacity);
  EXPECT_EQ(CheckForm(sums, FormKind::ProductOfSums, g), CheckResult::Equal);
  // Cutting at the last bracket drops one whole sum. No other sum is 0 at the assignment where
  // just its six letters are 0, so the shortened product is 1 there and g is not.
  EXPECT_EQ(CheckForm(sums.substr(0, sums.rfind('(')), FormKind::ProductOfSums, g), CheckResult::Differs);
  EXPECT_EQ(CheckForm("a+b+", FormKind::SumOfProducts, g), CheckResult::Differs);
}

TEST_F(MinimalForms, FallbackIsLabelledNotProvenAndStillEqual) {
  // A random function of 13 variables has far too many primes to cover exactly.
  std::mt19937_64 rng(13);
  TruthFunction f;
  f.Count = 13;
  f.Letters = "abcdefghijklm";
  // About three quarters of the 8192 values are 1. DontCare stays empty, which stands for a
  // function without free assignments.
  for (int m = 0; m < (1 << 13); ++m) f.Values.push_back(rng() % 4 != 0);
  const MinimalForm sum = MinimalFormOf(BitsOf(f), FormKind::SumOfProducts, 1);
  ASSERT_FALSE(sum.Forms.empty());
  EXPECT_FALSE(sum.Proven);
  // Even without proof the cost given must be that of the form listed.
  EXPECT_EQ(sum.FormCost, CostOf(sum.Forms[0]));
  EXPECT_EQ(CheckForm(FormText(sum.Forms[0], FormKind::SumOfProducts, f.Letters), FormKind::SumOfProducts, f),
            CheckResult::Equal);
}

TEST_F(MinimalForms, ManyProductsAreGivenInFull) {
  // The parity of 14 variables needs 8192 products of 14 literals.
  const TruthFunction f = FunctionOfText("a@b@c@d@e@f@g@h@i@j@k@l@m@n");
  // Two assignments that differ in one letter have different parity, so no two ones merge: each is
  // a prime that no other can replace. That leaves nothing to search, and the cover can be proven
  // despite its size.
  const MinimalForm sum = MinimalFormOf(BitsOf(f), FormKind::SumOfProducts, 1);
  EXPECT_TRUE(sum.Proven);
  EXPECT_EQ(sum.FormCost, (Cost{8192, 8192 * 14}));
  EXPECT_EQ(CheckForm(FormText(sum.Forms[0], FormKind::SumOfProducts, f.Letters), FormKind::SumOfProducts, f),
            CheckResult::Equal);
}

TEST_F(MinimalForms, TwentySixVariables) {
  const TruthFunction f = FunctionOfText("abcdefghijklm+nopqrstuvwxyz");
  const FunctionBits bits = BitsOf(f);
  const MinimalForm sum = MinimalFormOf(bits, FormKind::SumOfProducts, 1);
  EXPECT_TRUE(sum.Proven);
  EXPECT_EQ(FormText(sum.Forms[0], FormKind::SumOfProducts, f.Letters), "abcdefghijklm+nopqrstuvwxyz");
  const MinimalForm product = MinimalFormOf(bits, FormKind::ProductOfSums, 1);
  // Multiplied out, the form takes one letter from each of the two products of 13: 13 * 13 = 169
  // sums of two letters, 338 literals.
  EXPECT_EQ(product.FormCost, (Cost{169, 338}));
}

}  // namespace
