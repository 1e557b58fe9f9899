#!/usr/bin/env python3
"""talix's shared cover of benchmark PLAs against Espresso 2.3's: on each
PLA of tests/pla/espresso_products.txt (recorded by
bench/record_espresso_products.sh) the real program's --shared PLA has no
more products than Espresso's had, and Espresso's -Dverify finds it equal
to the PLA it covers. Espresso is built from its pinned source into the
build tree.

Usage: espresso_products_test.py TALIX SOURCE_DIR ESPRESSO_DIR"""

import concurrent.futures
import os
import subprocess
import sys
import tempfile

TALIX, SOURCE, ESPRESSO_DIR = (os.path.abspath(a) for a in sys.argv[1:4])
ESPRESSO = os.path.join(ESPRESSO_DIR, "espresso")
BENCHMARKS = os.path.join(SOURCE, "tests", "pla")


def recorded():
    """(name, Espresso's products) for each line that is not a comment."""
    with open(os.path.join(BENCHMARKS, "espresso_products.txt")) as f:
        return [(n, int(p)) for n, p in (line.split() for line in f if line.strip() and not line.startswith("#"))]


def products(text):
    """The .p of a PLA."""
    for line in text.split("\n"):
        if line.startswith(".p "):
            return int(line.split()[1])
    return None


def check(scratch, name, most):
    """What is wrong with talix's shared cover of the PLA, if anything."""
    source = os.path.join(BENCHMARKS, name + ".pla")
    r = subprocess.run([TALIX, "--pla=" + source, "--shared", "--format=pla"], capture_output=True)
    if r.returncode != 0:
        return f"{name}: talix status {r.returncode}: {r.stderr.decode()}"
    cover = os.path.join(scratch, name + ".pla")
    with open(cover, "wb") as f:
        f.write(r.stdout)
    given = products(r.stdout.decode())
    if given is None or given > most:
        return f"{name}: talix's shared cover has {given} products, Espresso's {most}"
    v = subprocess.run([ESPRESSO, "-Dverify", source, cover], capture_output=True, cwd=scratch)
    if v.returncode != 0 or b"PLA's compared equal" not in v.stdout:
        return f"{name}: espresso -Dverify: {v.stdout.decode()} {v.stderr.decode()}"
    return None


def main():
    subprocess.run(["bash", os.path.join(SOURCE, "scripts", "build_espresso.sh"), ESPRESSO_DIR], check=True)
    with tempfile.TemporaryDirectory() as scratch, concurrent.futures.ThreadPoolExecutor(4) as pool:
        failures = [f for f in pool.map(lambda case: check(scratch, *case), recorded()) if f]
    for f in failures:
        print(f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
