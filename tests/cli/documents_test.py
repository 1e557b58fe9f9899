#!/usr/bin/env python3
"""Each one-shot format of each outcome, opened by the tool a person uses:
Python's csv and json modules, pandoc (its own and the GFM reader) to HTML,
pdflatex on the fragment inside a default article, with and without T1
fontenc, its log free of overfull lines and pdftotext reading it back."""

import csv
import html as htmlcodes
import io
import json
import os
import re
import subprocess
import sys
import tempfile

TALIX = sys.argv[1]
# Inputs and outputs named as PLAs name them: DST2s<0>, writetoSHA1.
NAMED_PLA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "pla", "newapla2.pla")

# Each outcome as the arguments that give it.
OUTCOMES = {
    "table": ["-e", "a+b"],
    "true": ["-e", "(ab)'=a'+b'?"],
    "false": ["-e", "(ab)'=a'b'?"],
    "false, all rows": ["--all-rows", "-e", "(ab)'=a'b'?"],
    "error": ["-e", "a+*b", "-e", "a|b"],
    "error and table": ["-e", "a+*b", "-e", "a*b"],
    "several": ["-e", "a+b", "-e", "b+a", "-e", "a'b'", "-e", "a<b?"],
    "steps": ["--steps", "-e", "(a+b)'c' = a'.b`c'?", "-e", "a@b#c"],
    "rows false": ["--rows=false", "-e", "a>b"],
    "rows true": ["--rows=true", "--steps", "-e", "a<b"],
    "rows first-false": ["--rows=first-false", "-e", "a+b+c"],
    "no rows": ["--rows=false", "-e", "a+1"],
    "markup": ["-e", "a*b`+c", "-e", "1. a", "-e", "a<b"],
    # Every character of the language that some reader takes for syntax.
    "syntax": ["-e", "(a+b)@c", "-e", "(a'+b`)*c.d#e", "-e", "a=b", "-e", "a>b", "-e", "a\x0bb"],
    "six expressions": ["-e", "(a+b)'c@d", "-e", "a'b'c@d", "-e", "(ab)'=a'+b'?", "-e", "a<b?", "-e", "a+b+c+d+e+f",
                        "-e", "(a@b)(c@d)(e@f)'"],
    "dont-care": ["--dont-care=ab", "--rows=all", "--steps", "-e", "a+b", "-e", "a'+b'"],
    "functions": ["--function=f(a,b,c,d)=\u03a3m(0,2,5-7)+d(3,8)", "-e", "a+b", "--function=g(b,a)=M(1)"],
    "pla": ["--pla=" + NAMED_PLA],
}

failures = []


def run(fmt, args, stdin=None):
    result = subprocess.run([TALIX, "--format=" + fmt] + args, capture_output=True, input=stdin)
    if result.returncode not in (0, 1, 2):
        failures.append(f"{fmt} {args}: status {result.returncode}")
    return result


def check(name, fmt, ok, detail):
    if not ok:
        failures.append(f"{name} ({fmt}): {detail}")


def has_error(args):
    return any(a in ("a+*b", "a|b") for a in args)


def check_csv(name, out, args):
    rows = list(csv.reader(io.StringIO(out.decode())))
    if args == OUTCOMES["error"]:
        check(name, "csv", rows == [], f"a table of no expression: {rows}")
        return
    check(name, "csv", len(rows) >= 1, "no header")
    header = rows[0]
    width = len(header)
    check(name, "csv", all(len(r) == width for r in rows), "rows of different widths")
    check(name, "csv", all(set(c) <= {"0", "1", "-"} for r in rows[1:] for c in r), "a cell not 0, 1 or -")
    check(name, "csv", all(h not in ("false", "true", "S") for h in header), f"header {header}")
    for a in args:
        if a.startswith("-") or a in ("a+*b", "a|b"):
            continue
        check(name, "csv", a.lower().strip() in header, f"no column named {a!r} in {header}")
    if "--dont-care=ab" in args:
        check(name, "csv", all(set(r[2:]) == {"-"} for r in rows[1:] if r[:2] == ["1", "1"]), f"don't-cares {rows}")


def check_json(name, out):
    try:
        doc = json.loads(out.decode())
    except ValueError as e:
        check(name, "json", False, f"not JSON: {e}")
        return
    width = len(doc["variables"]) + len(doc["columns"])
    check(name, "json", all(len(r) == width for r in doc["rows"]), "rows of different widths")
    check(name, "json", all(c in (0, 1, None) for r in doc["rows"] for c in r), "a cell not 0, 1 or null")
    for x in doc["expressions"]:
        check(name, "json", x["verdict"] in ("table", "true", "false"), f"verdict {x['verdict']}")
        if x["verdict"] == "false":
            check(name, "json", set(x["counterexample"]) <= set(doc["variables"]), "counterexample letters")


def pandoc_html(markdown, reader):
    return subprocess.run(["pandoc", "-f", reader, "-t", "html"], input=markdown, capture_output=True,
                          check=True).stdout.decode()


def check_markdown(name, out, expect_table, expressions):
    for reader in ("markdown", "gfm"):
        html = pandoc_html(out, reader)
        if expect_table:
            headers = [htmlcodes.unescape(h) for h in re.findall(r"<th[^>]*>(.*?)</th>", html, re.S)]
            for x in expressions:
                shown = " ".join(x.split())
                check(name, "markdown/" + reader, shown in headers, f"no header {shown!r} in {headers!r}")
        # pandoc's own reader makes citations of @, sub- and superscripts of
        # ~ and ^, math of $, curly quotes of ' and dashes of --.
        for markup in ("citation", "<sub>", "<sup>", "math", "\u2019", "&#8217;", "\u2013"):
            check(name, "markdown/" + reader, markup not in html, f"{markup} in {html!r}")
        tables = re.findall(r"<table.*?</table>", html, re.S)
        check(name, "markdown/" + reader, len(tables) == (1 if expect_table else 0),
              f"{len(tables)} tables in {html!r}")
        outside = re.sub(r"<table.*?</table>", "", html, flags=re.S)
        check(name, "markdown/" + reader, "|" not in outside, f"pipes outside the table: {outside!r}")
        for t in tables:
            check(name, "markdown/" + reader, "<th" in t and "<td" in t, f"a table without head or body: {t!r}")


def pdflatex(out, scratch, t1, packages=b""):
    """The fragment in a default article; the log and the text pdftotext reads."""
    path = os.path.join(scratch, "doc.tex")
    fontenc = b"\\usepackage[T1]{fontenc}\n" if t1 else b""
    with open(path, "wb") as f:
        f.write(b"\\documentclass{article}\n" + fontenc + packages + b"\\begin{document}\n" + out + b"\\end{document}\n")
    result = subprocess.run(["pdflatex", "-interaction=nonstopmode", "-halt-on-error", "doc.tex"], cwd=scratch,
                            capture_output=True)
    if result.returncode != 0:
        return None, result.stdout.decode(errors="replace")[-800:]
    with open(os.path.join(scratch, "doc.log"), errors="replace") as f:
        log = f.read()
    text = subprocess.run(["pdftotext", "doc.pdf", "-"], cwd=scratch, capture_output=True).stdout.decode()
    return log, text


def check_latex(name, out, scratch, primes=()):
    for t1 in (False, True):
        fmt = "latex" + ("/T1" if t1 else "")
        log, text = pdflatex(out, scratch, t1)
        check(name, fmt, log is not None, text)
        if log is None:
            continue
        check(name, fmt, "Overfull \\hbox" not in log, "a line past the margin: " + log[log.find("Overfull"):][:300])
        for p in primes:
            check(name, fmt, p in text, f"{p!r} not read back from {text!r}")


def main():
    with tempfile.TemporaryDirectory() as scratch:
        for name, args in OUTCOMES.items():
            results = {fmt: run(fmt, args) for fmt in ("csv", "json", "markdown", "latex")}
            for fmt, r in results.items():
                if has_error(args):
                    check(name, fmt, b"^" in r.stderr and b"^" not in r.stdout, "the report is not on stderr alone")
                else:
                    check(name, fmt, r.stderr == b"", f"stderr {r.stderr!r}")
            check_csv(name, results["csv"].stdout, args)
            check_json(name, results["json"].stdout)
            shown = [a.lower().strip() for a in args if not a.startswith("-") and not has_error([a])]
            check_markdown(name, results["markdown"].stdout, name not in ("no rows", "true", "error"), shown)
            check_latex(name, results["latex"].stdout, scratch)
        # The forms' table with ties, the primes in the typewriter font.
        forms = run("latex", ["--all-minimal", "-e", "a'b+b'c+ac'", "-e", "(a@b)'c+ab'c'+a'bc'"]).stdout
        check_latex("forms", forms, scratch, primes=["a'b+b'c+ac'"])
        # A PLA's outputs' forms, their names in the expression column.
        forms = run("latex", ["--minimal", "--pla=" + NAMED_PLA]).stdout
        check_latex("forms of a PLA", forms, scratch, primes=["writetoSHA1(a,", "b,c,d,e,f)"])
        # Maps after a verdict, and between maps, are tables of their own.
        maps = run("markdown", ["--kmap", "-e", "a<b?", "-e", "a+a'?", "-e", "abc+a'b'c'"]).stdout
        for reader in ("markdown", "gfm", "commonmark_x"):
            html = pandoc_html(maps, reader)
            check("maps", "markdown/" + reader, len(re.findall(r"<table", html)) == 3, html)
        # Expressions from a file, read as -e would take them.
        lines = b"a+b\n\nb+a\n" + b"a" * 130 + b"\n"
        r = subprocess.run([TALIX, "--format=json", "-f", "-"], input=lines, capture_output=True)
        doc = json.loads(r.stdout.decode())
        check("file", "json", [x["text"] for x in doc["expressions"]] == ["a+b", "b+a"], doc["expressions"])
        check("file", "json", doc["equivalent"] == [[0, 1]], doc["equivalent"])
        check("file", "json", r.stderr.decode() == "talix: -:4: expression of 130 characters refused: at most 127\n",
              r.stderr)
        check("file", "json", r.returncode == 2, r.returncode)
    for f in failures:
        print(f)
    return 1 if failures else 0


sys.exit(main())
