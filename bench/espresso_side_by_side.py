#!/usr/bin/env python3
"""talix's minimal forms beside Espresso 2.3's, on generated lines.

For each size (16, 20 and 24 variables) and kind of line (sums of
products, mixes with exclusive or, products of sums; each with and without
don't-cares) it makes COUNT lines, runs `talix --minimal --format=json` on
each, and gives Espresso the same function as a PLA: the on-set (or, for a
product of sums, the off-set) as the cubes of the line's own structure, the
don't-cares as theirs, so that Espresso reads a cover of the size of the
line and not 2^n minterms. Espresso runs its heuristic for the sum of
products and with -epos for the product of sums, and -Dexact (both ways)
within a time limit, to know where the minimum is proven.

    espresso_side_by_side.py TALIX ESPRESSO [--count N] [--sizes 16,20,24]
        [--exact-limit SECONDS] [--before OLD_TALIX] [--record FILE]

--before runs another talix on the same lines, for figures before and
after a change. --record writes, instead of the tables, the lines with
Espresso's heuristic product counts (the file tests/forms/espresso_counts.txt
is made so).
"""

import argparse
import itertools
import json
import os
import random
import subprocess
import sys
import tempfile
import time

LETTERS = "abcdefghijklmnopqrstuvwxyz"
LONGEST = 127


# A line is built as a tree, so that its cover needs no parser:
#   ("lit", var, negated) | ("sum", [lit...]) | ("xor", [lit, lit])
#   | ("and", [factor...]) | ("or", [product...])

def literal_text(node):
    return LETTERS[node[1]] + ("'" if node[2] else "")


def text(node):
    kind = node[0]
    if kind == "lit":
        return literal_text(node)
    if kind == "sum":
        return "(" + "+".join(literal_text(x) for x in node[1]) + ")"
    if kind == "xor":
        return "(" + "@".join(literal_text(x) for x in node[1]) + ")"
    if kind == "and":
        return "".join(text(x) for x in node[1])
    return "+".join(text(x) for x in node[1])


class Picker:
    """Letters, each of the first n used before any is used twice."""

    def __init__(self, rng, n):
        self.rng, self.n = rng, n
        self.unused = list(range(n))
        rng.shuffle(self.unused)

    def literal(self):
        var = self.unused.pop() if self.unused else self.rng.randrange(self.n)
        return ("lit", var, self.rng.random() < 0.5)

    def literals(self, k):
        seen, out = set(), []
        while len(out) < k:
            lit = self.literal()
            if lit[1] not in seen:
                seen.add(lit[1])
                out.append(lit)
        return out


def generated(rng, n, kind):
    """A line of kind sop, xor or pos using all n letters, at most 127 characters."""
    while True:
        pick = Picker(rng, n)
        if kind == "pos":
            sums = []
            while True:
                longer = sums + [("sum", pick.literals(rng.randint(2, 4)))]
                if len(text(("and", longer))) > LONGEST:
                    break
                sums = longer
            line = ("and", sums)
        else:
            products = []
            while True:
                factors = []
                for _ in range(rng.randint(2, 4)):
                    r = rng.random()
                    if kind == "xor" and r < 0.3:
                        factors.append(("xor", pick.literals(2)))
                    elif r < 0.2:
                        factors.append(("sum", pick.literals(rng.randint(2, 3))))
                    else:
                        factors.append(pick.literal())
                longer = products + [("and", factors)]
                if len(text(("or", longer))) > LONGEST:
                    break
                products = longer
            line = ("or", products)
        if not pick.unused:
            return line


def dont_care(rng, n):
    """Two products of three literals: about a quarter of the assignments."""
    pick = Picker(rng, n)
    pick.unused = []
    return ("or", [("and", pick.literals(3)), ("and", pick.literals(3))])


# Covers: a cube is a dict var -> value (1 or 0).

def meet(x, y):
    for v, b in y.items():
        if x.get(v, b) != b:
            return None
    z = dict(x)
    z.update(y)
    return z


def cross(covers, cap):
    result = [{}]
    for cover in covers:
        result = [z for x in result for y in cover if (z := meet(x, y)) is not None]
        if len(result) > cap:
            return None
    return result


def small_cover(node, negate):
    """Minterm cubes of a literal, sum or xor over its own letters."""
    lits = [node] if node[0] == "lit" else node[1]
    out = []
    for values in itertools.product((0, 1), repeat=len(lits)):
        bits = [v ^ lit[2] for v, lit in zip(values, lits)]  # the literal's truth
        truth = bits[0] if node[0] == "lit" else (any(bits) if node[0] == "sum" else bits[0] ^ bits[1])
        if bool(truth) != negate:
            out.append({lit[1]: v for v, lit in zip(values, lits)})
    return out


def cover(node, negate, cap=200000):
    """A cover of the node (of its complement when negate), or None past cap cubes."""
    kind = node[0]
    if kind in ("lit", "sum", "xor"):
        return small_cover(node, negate)
    parts = [cover(x, negate, cap) for x in node[1]]
    if any(p is None for p in parts):
        return None
    if (kind == "or") != negate:  # a union
        union = [c for p in parts for c in p]
        return union if len(union) <= cap else None
    return cross(parts, cap)


def pla(n, on, off, dc):
    """A PLA of the on-set (.type fd) or of the off-set (.type dr)."""
    def row(c):
        return "".join(str(c[v]) if v in c else "-" for v in range(n))
    lines = [f".i {n}", ".o 1", ".type fd" if on is not None else ".type dr"]
    for c in (on if on is not None else off):
        lines.append(row(c) + " 1" if on is not None else row(c) + " 0")
    for c in dc:
        lines.append(row(c) + " -")
    return "\n".join(lines + [".e", ""])


def espresso_counts(output):
    """(products, literals) of Espresso's output cover."""
    products = literals = 0
    for line in output.splitlines():
        if line and line[0] in "01-":
            products += 1
            literals += sum(ch != "-" for ch in line.split()[0])
    return products, literals


def run_espresso(espresso, path, args, limit=None):
    start = time.perf_counter()
    try:
        done = subprocess.run([espresso] + args + [path], capture_output=True, text=True, timeout=limit, check=True)
    except subprocess.TimeoutExpired:
        return None, limit
    return espresso_counts(done.stdout), time.perf_counter() - start


def run_talix(talix, line, dc):
    args = [talix, "--minimal", "--format=json", "-e", line] + (["--dont-care", dc] if dc else [])
    start = time.perf_counter()
    done = subprocess.run(args, capture_output=True, text=True, check=True)
    seconds = time.perf_counter() - start
    rows = json.loads(done.stdout)["forms"] if done.stdout.strip() else []
    forms = {}
    for row in rows:
        terms = row.get("products") if row["kind"] == "sum of products" else row.get("sums")
        written = terms is not None
        forms[row["kind"]] = {
            "products": len(terms) if written else None,
            "literals": row["literals"],
            "proven": row["proven"],
            "written": written,
        }
    return forms, seconds


def cases(sizes, count, seed=2029):
    rng = random.Random(seed)
    for n in sizes:
        for kind in ("sop", "xor", "pos"):
            for with_dc in (False, True):
                for _ in range(count):
                    line = generated(rng, n, kind)
                    dc = dont_care(rng, n) if with_dc else None
                    yield n, kind, line, dc


def espresso_runs(espresso, n, line, dc, exact_limit, folder):
    on = cover(line, False)
    off = cover(line, True) if on is None else None
    dc_cover = cover(dc, False) if dc else []
    path = os.path.join(folder, "f.pla")
    with open(path, "w") as f:
        f.write(pla(n, on, off, dc_cover))
    runs = {}
    runs["sum"] = run_espresso(espresso, path, [])
    runs["product"] = run_espresso(espresso, path, ["-epos"])
    if exact_limit > 0:
        runs["exact sum"] = run_espresso(espresso, path, ["-Dexact"], exact_limit)
        runs["exact product"] = run_espresso(espresso, path, ["-Dexact", "-epos"], exact_limit)
    return runs


KINDS = {"sum": "sum of products", "product": "product of sums"}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("talix")
    parser.add_argument("espresso")
    parser.add_argument("--count", type=int, default=10)
    parser.add_argument("--sizes", default="16,20,24")
    parser.add_argument("--exact-limit", type=float, default=10.0)
    parser.add_argument("--before")
    parser.add_argument("--record")
    opts = parser.parse_args()
    sizes = [int(s) for s in opts.sizes.split(",")]
    results = []
    with tempfile.TemporaryDirectory() as folder:
        for n, kind, line, dc in cases(sizes, opts.count):
            line_text, dc_text = text(line), (text(dc) if dc else None)
            result = {"n": n, "kind": kind, "line": line_text, "dc": dc_text}
            result["talix"], result["talix_s"] = run_talix(opts.talix, line_text, dc_text)
            if opts.before:
                result["before"], result["before_s"] = run_talix(opts.before, line_text, dc_text)
            result["espresso"] = espresso_runs(opts.espresso, n, line, dc,
                                               0 if opts.record else opts.exact_limit, folder)
            results.append(result)
            print(f"{n:2} {kind:3} {'dc' if dc else '  '} talix {result['talix_s']:.2f}s", file=sys.stderr)
    if opts.record:
        with open(opts.record, "w") as f:
            f.write("# variables, Espresso 2.3's products (sum, -epos), the line, its don't-cares (or -)\n")
            f.write("# made by bench/espresso_side_by_side.py --record\n")
            for r in results:
                e = r["espresso"]
                f.write(f"{r['n']}\t{e['sum'][0][0]}\t{e['product'][0][0]}\t{r['line']}\t{r['dc'] or '-'}\n")
        return
    report(results, sizes, bool(opts.before))


def report(results, sizes, before):
    print("| vars | forms | talix s | espresso s (sum+pos) | talix proven | espresso exact done |"
          " talix products | espresso products | talix literals | espresso literals |"
          " more products than espresso | fewer |" + (" before s | before proven | before not written |" if before else ""))
    print("|---" * (12 + (3 if before else 0)) + "|")
    for n in sizes + ["all"]:
        rs = [r for r in results if n == "all" or r["n"] == n]
        row = summary(rs, before)
        print(f"| {n} | " + " | ".join(row) + " |")
    print()
    print("Forms where the exact mode of Espresso finished and talix did not prove:")
    for r in results:
        for side, kind in KINDS.items():
            t = r["talix"][kind]
            exact = r["espresso"].get("exact " + side)
            if exact and exact[0] and not t["proven"]:
                print(f"  {r['n']} {kind}: {r['line']}  dc {r['dc']}: talix {t['products']}, exact {exact[0][0]}")
    print("Proven forms whose products differ from Espresso's exact minimum:")
    for r in results:
        for side, kind in KINDS.items():
            t = r["talix"][kind]
            exact = r["espresso"].get("exact " + side)
            if exact and exact[0] and t["proven"] and t["products"] != exact[0][0]:
                print(f"  {r['n']} {kind}: {r['line']}  dc {r['dc']}: talix {t['products']}, exact {exact[0][0]}")
    print("Forms costlier than Espresso's heuristic:")
    for r in results:
        for side, kind in KINDS.items():
            t, e = r["talix"][kind], r["espresso"][side][0]
            if t["products"] is None or t["products"] > e[0]:
                print(f"  {r['n']} {kind}: {r['line']}  dc {r['dc']}: talix {t['products']}, espresso {e[0]}")
    if before:
        print("Forms once not proven or not written, now:")
        for r in results:
            for side, kind in KINDS.items():
                b, t = r["before"][kind], r["talix"][kind]
                if not b["proven"] or not b["written"]:
                    was = "not written" if not b["written"] else f"{b['products']} not proven"
                    now = ("not written" if not t["written"] else
                           f"{t['products']} " + ("proven" if t["proven"] else "not proven"))
                    print(f"  {r['n']} {kind}: {r['line']}  dc {r['dc']}: was {was}, now {now}")


def summary(rs, before):
    forms = [(r, side, KINDS[side]) for r in rs for side in KINDS]
    talix_s = sum(r["talix_s"] for r in rs)
    esp_s = sum(r["espresso"]["sum"][1] + r["espresso"]["product"][1] for r in rs)
    proven = sum(r["talix"][k]["proven"] for r, _, k in forms)
    exact_done = sum(bool(r["espresso"].get("exact " + s, (None,))[0]) for r, s, _ in forms)
    tp = sum(r["talix"][k]["products"] or 0 for r, _, k in forms)
    ep = sum(r["espresso"][s][0][0] for r, s, _ in forms)
    tl = sum(r["talix"][k]["literals"] or 0 for r, _, k in forms)
    el = sum(r["espresso"][s][0][1] for r, s, _ in forms)
    def products(r, k):
        p = r["talix"][k]["products"]
        return 1 << 30 if p is None else p
    worse = sum(products(r, k) > r["espresso"][s][0][0] for r, s, k in forms)
    better = sum(products(r, k) < r["espresso"][s][0][0] for r, s, k in forms)
    row = [str(len(forms)), f"{talix_s:.2f}", f"{esp_s:.2f}", str(proven), str(exact_done), str(tp), str(ep),
           str(tl), str(el), str(worse), str(better)]
    if before:
        row += [f"{sum(r['before_s'] for r in rs):.2f}", str(sum(r["before"][k]["proven"] for r, _, k in forms)),
                str(sum(not r["before"][k]["written"] for r, _, k in forms))]
    return row


if __name__ == "__main__":
    main()
