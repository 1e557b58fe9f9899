#!/usr/bin/env python3
"""The circuits talix writes, opened by the programs an engineer uses:
each PLA read back by Espresso 2.3 (-Dverify against the PLA it came from,
and against talix's own table of it), each Verilog module compiled and
simulated over every input by Icarus Verilog and compared with talix's
table. Espresso is built from its pinned source into the build tree.

Usage: circuits_test.py TALIX SOURCE_DIR ESPRESSO_DIR"""

import csv
import io
import os
import subprocess
import sys
import tempfile

TALIX, SOURCE, ESPRESSO_DIR = (os.path.abspath(a) for a in sys.argv[1:4])
ESPRESSO = os.path.join(ESPRESSO_DIR, "espresso")
BENCHMARKS = os.path.join(SOURCE, "tests", "pla")
CASES = os.path.join(SOURCE, "tests", "documents", "cases")

# Benchmarks of several outputs, don't-cares, the 2 for -, names with <>;
# and PLAs of types fr and fdr, with ~.
PLAS = [os.path.join(BENCHMARKS, n + ".pla")
        for n in ("mytest2", "check", "check~", "tcheck", "wim", "newapla2", "newcond", "dc2", "alu1", "m1", "sqn")]
PLAS += [os.path.join(CASES, n + ".pla") for n in ("fdr-outputs", "fr-outputs", "half-adder")]

failures = []


def talix(args):
    r = subprocess.run([TALIX] + args, capture_output=True)
    if r.returncode != 0:
        failures.append(f"talix {args}: status {r.returncode}: {r.stderr.decode()}")
    return r.stdout.decode()


def espresso_verify(scratch, given, written, name):
    """-Dverify: every minterm of `written` lies in given's on-set and
    don't-cares, and every minterm of given's on-set in written's."""
    r = subprocess.run([ESPRESSO, "-Dverify", given, written], capture_output=True, cwd=scratch)
    if r.returncode != 0 or b"PLA's compared equal" not in r.stdout:
        failures.append(f"{name}: espresso -Dverify {given} {written}: {r.stdout.decode()} {r.stderr.decode()}")


def write(scratch, name, text):
    path = os.path.join(scratch, name)
    with open(path, "w") as f:
        f.write(text)
    return path


def products(cover):
    """The .p of a cover, after any comment that says it is not proven."""
    with open(cover) as f:
        lines = [line for line in f.read().split("\n") if not line.startswith("#")]
    return int(lines[5].split()[1]) if len(lines) > 5 and lines[5].startswith(".p ") else None


def check_pla(scratch, source, pla_args, name):
    table = write(scratch, "table.pla", talix(["--format=pla"] + pla_args))
    covers = {kind: write(scratch, kind + ".pla", talix(["--format=pla", "--" + kind] + pla_args))
              for kind in ("minimal", "shared")}
    for kind, cover in covers.items():
        if source:
            espresso_verify(scratch, source, table, name + " (table)")
            espresso_verify(scratch, source, cover, f"{name} ({kind} cover)")
        espresso_verify(scratch, table, cover, f"{name} ({kind} cover of the table)")
        with open(cover) as f:
            head = [line for line in f.read().split("\n") if not line.startswith("#")][:6]
        if not (head[0].startswith(".i ") and head[1].startswith(".o ") and head[2].startswith(".ilb ")
                and head[3].startswith(".ob ") and head[4] == ".type f" and head[5].startswith(".p ")):
            failures.append(f"{name}: the {kind} cover's head {head}")
    # Sharing never costs a product: each output's own minimum merged is a shared cover too.
    if products(covers["shared"]) > products(covers["minimal"]):
        failures.append(f"{name}: the shared cover has more products than the merged one")


def table_rows(args):
    """talix's CSV table: each row's input digits and output values."""
    rows = list(csv.reader(io.StringIO(talix(["--format=csv"] + args))))
    header, body = rows[0], rows[1:]
    return header, body


def simulate(scratch, module, inputs, outputs):
    bench = f"""module bench;
  reg [{inputs - 1}:0] in;
  wire [{outputs - 1}:0] out;
  talix dut({", ".join(f"in[{i}]" for i in reversed(range(inputs)))}, {", ".join(f"out[{o}]" for o in reversed(range(outputs)))});
  integer i;
  initial for (i = 0; i < {2 ** inputs}; i = i + 1) begin
    in = i;
    #1 $display("%b %b", in, out);
  end
endmodule
"""
    write(scratch, "talix.v", module)
    write(scratch, "bench.v", bench)
    r = subprocess.run(["iverilog", "-Wall", "-o", "sim", "talix.v", "bench.v"], capture_output=True, cwd=scratch)
    if r.returncode != 0:
        return None, r.stderr.decode()
    run = subprocess.run(["vvp", "-n", "sim"], capture_output=True, cwd=scratch)
    return [line.split() for line in run.stdout.decode().splitlines() if line.strip()], run.stderr.decode()


def check_verilog(scratch, args, name):
    _, body = table_rows(args)
    cover = talix(["--format=pla"] + args).split("\n")
    inputs = int(cover[0].split()[1])
    outputs = int(cover[1].split()[1])
    for cover in ("", "--minimal", "--shared"):
        minimal = cover != ""
        module = talix(["--format=verilog"] + ([cover] if minimal else []) + args)
        simulated, errors = simulate(scratch, module, inputs, outputs)
        kind = f"{name} ({cover or 'table'})"
        if simulated is None:
            failures.append(f"{kind}: iverilog: {errors}\n{module}")
            continue
        if len(simulated) != len(body):
            failures.append(f"{kind}: {len(simulated)} rows simulated, {len(body)} in the table")
            continue
        for (digits, values), row in zip(simulated, body):
            if digits != "".join(row[:inputs]):
                failures.append(f"{kind}: row {digits} against {row}")
                break
            for got, want in zip(values, row[inputs:]):
                # A don't-care is x in the table's module, either value in the cover's.
                ok = got == want if want != "-" else (got in "01" if minimal else got == "x")
                if not ok:
                    failures.append(f"{kind}: at {digits} simulated {values}, the table says {row[inputs:]}")
                    break


def main():
    subprocess.run(["bash", os.path.join(SOURCE, "scripts", "build_espresso.sh"), ESPRESSO_DIR], check=True)
    with tempfile.TemporaryDirectory() as scratch:
        for pla in PLAS:
            name = os.path.basename(pla)
            check_pla(scratch, pla, ["--pla=" + pla], name)
            check_verilog(scratch, ["--pla=" + pla], name)
        # Functions and expressions are outputs too, over the letters of them all.
        mixed = ["--function=f(a,b,c,d)=m(0,2,5-7)+d(3,8)", "-e", "a@b@c", "-e", "ab+bc+ac", "--function=g(d,c)=M(0)"]
        check_pla(scratch, None, mixed, "functions and expressions")
        check_verilog(scratch, mixed, "functions and expressions")
    for f in failures:
        print(f)
    return 1 if failures else 0


sys.exit(main())
