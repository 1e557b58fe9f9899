#!/usr/bin/env python3
"""Each one-shot format of each outcome, opened by the tool a person uses:
Python's csv and json modules, pandoc (its own and the GFM reader) to HTML,
pdflatex on the fragment inside a minimal document."""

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
    check(name, "csv", all(set(c) <= {"0", "1"} for r in rows[1:] for c in r), "a cell not 0 or 1")
    check(name, "csv", all(h not in ("false", "true", "S") for h in header), f"header {header}")
    for a in args:
        if a.startswith("-") or a in ("a+*b", "a|b"):
            continue
        check(name, "csv", a.lower().strip() in header, f"no column named {a!r} in {header}")


def check_json(name, out):
    try:
        doc = json.loads(out.decode())
    except ValueError as e:
        check(name, "json", False, f"not JSON: {e}")
        return
    width = len(doc["variables"]) + len(doc["columns"])
    check(name, "json", all(len(r) == width for r in doc["rows"]), "rows of different widths")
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
            text = htmlcodes.unescape(html)
            for x in expressions:
                check(name, "markdown/" + reader, "<th>" + x + "</th>" in text, f"no header {x!r} in {text!r}")
        tables = re.findall(r"<table.*?</table>", html, re.S)
        check(name, "markdown/" + reader, len(tables) == (1 if expect_table else 0),
              f"{len(tables)} tables in {html!r}")
        outside = re.sub(r"<table.*?</table>", "", html, flags=re.S)
        check(name, "markdown/" + reader, "|" not in outside, f"pipes outside the table: {outside!r}")
        for t in tables:
            check(name, "markdown/" + reader, "<th" in t and "<td" in t, f"a table without head or body: {t!r}")


def check_latex(name, out, scratch):
    path = os.path.join(scratch, "doc.tex")
    with open(path, "wb") as f:
        f.write(b"\\documentclass{article}\n\\begin{document}\n" + out + b"\\end{document}\n")
    result = subprocess.run(["pdflatex", "-interaction=nonstopmode", "-halt-on-error", "doc.tex"], cwd=scratch,
                            capture_output=True)
    check(name, "latex", result.returncode == 0, result.stdout.decode(errors="replace")[-800:])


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
