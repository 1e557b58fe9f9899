#pragma once
// The lines the benchmarks measure, and a line made ready for its table or
// check.

#include <string>
#include <string_view>

#include "expr/context.h"

namespace bench {

// 20 variables, holds: the reference check's workload.
inline constexpr std::string_view Tautology20 =
    "(a+b+c+d+e+f+g+h+i+j)(k+l+m+n+o+p+q+r+s+t)+a'b'c'd'e'f'g'h'i'j'+k'l'm'n'o'p'q'r's't'?";

// 26 variables each.
inline constexpr std::string_view Tautology61 = "(abcdefghijklm)'+(nopqrstuvwxyz)'+abcdefghijklmnopqrstuvwxyz?";
inline constexpr std::string_view Tautology123 =
    "(a+b'c@d.e+f*g`+h(i@j)+k'l+m)(n(o+p')@q.r+s*t`+u(v@w)+x'y+z)<"
    "(a+b'c@d.e+f*g`+h(i@j)+k'l+m)+(n(o+p')@q.r+s*t`+u(v@w)+x'y+z)?";
inline constexpr std::string_view Tautology127 =
    "(a+b'c@d.e+f*g`+h(i@j)+k'l+m(n+o'1)@p.q+r*s`+t(u@v)0'+w'x+y.z')'#"
    "a+b'c@d.e+f*g`+h(i@j)+k'l+m(n+o'1)@p.q+r*s`+t(u@v)0'+w'x+y.z'?";
// False only at the last assignment, all true: the check runs to the end.
inline constexpr std::string_view FalseAtLast =
    "a'+b'+c'+d'+e'+f'+g'+h'+i'+j'+k'+l'+m'+n'+o'+p'+q'+r'+s'+t'+u'+v'+w'+x'+y'+z'?";

// The line, lower-cased, through CollectVariables and LayoutTable, as
// ProcessExpression hands it to CheckAssertion.
struct PreparedLine {
  explicit PreparedLine(std::string_view text);
  // Back to the all-false assignment with its value.
  void Restart();

  LineBuffer line;
  EvalContext e;
};

}  // namespace bench
