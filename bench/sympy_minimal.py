"""The minimal forms of a TALIX line by python3-sympy, for the benchmark.

Usage: sympy_minimal.py sop|pos LETTERS MINTERMS, or simplify LINE; MINTERMS
comma-separated, in the order of TALIX's exported tables. Prints the products
(sums) and literals of the answer.
"""
import sys

from sympy import And, Not, Or, Xor, symbols
from sympy.logic import POSform, SOPform, simplify_logic


def parse(line):
    """The line as a sympy expression: sums, @, products side by side, postfix '."""
    text = line.replace(" ", "")
    at = 0

    def peek():
        return text[at] if at < len(text) else ""

    def factor():
        nonlocal at
        c = peek()
        at += 1
        if c == "(":
            value = disjunction()
            at += 1
        else:
            value = symbols(c)
        while peek() == "'":
            at += 1
            value = Not(value)
        return value

    def conjunction():
        value = factor()
        while peek() == "(" or peek().isalpha():
            value = And(value, factor())
        return value

    def disjunction():
        nonlocal at
        value = conjunction()
        while peek() in ("+", "@") and peek():
            op = peek()
            at += 1
            value = (Or if op == "+" else Xor)(value, conjunction())
        return value

    return disjunction()


def cost(form, outer, inner):
    if form in (True, False):
        return 0 if bool(form == True) == (outer is And) else 1, 0  # noqa: E712, sympy's true
    terms = form.args if isinstance(form, outer) else (form,)
    literals = sum(len(t.args) if isinstance(t, inner) else 1 for t in terms)
    return len(terms), literals


def main():
    kind = sys.argv[1]
    if kind == "simplify":
        print(*cost(simplify_logic(parse(sys.argv[2]), form="dnf"), Or, And))
        return
    variables = symbols(list(sys.argv[2]))
    minterms = [int(m) for m in sys.argv[3].split(",") if m]
    if kind == "sop":
        print(*cost(SOPform(variables, minterms), Or, And))
    else:
        print(*cost(POSform(variables, minterms), And, Or))


main()
