#!/usr/bin/env bash
# The minimal shared sum of products of PLA files beside Espresso 2.3, each
# program a whole process on the same file, side by side in one run: per
# PLA the seconds, products and literals of each (the cubes and the input
# literals of each one's PLA output) and whether talix's cover is proven
# minimal (its output says "not proven" where it is not); then the totals.
# Then the same minimiser in-process (shared_minimum_bench, the PLA read as
# the program reads it), so that the algorithm is measured apart from the
# program's start and its documents.
# Usage: bench/pla_bench.sh [FILE.pla...]   (default: $PLA_DIR/*.pla, or tests/pla)
# BUILD names the build folder (build/release, made if need be); Espresso
# is built there by scripts/build_espresso.sh.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD:-$repo/build/release}"
if [ $# -eq 0 ]; then
  set -- "${PLA_DIR:-$repo/tests/pla}"/*.pla
fi
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
ninja -C "$build" talix shared_minimum_bench > /dev/null
bash "$repo/scripts/build_espresso.sh" "$build/bench/espresso"
talix="${TALIX_BINARY:-$build/console/terminal/talix}"
espresso="$build/bench/espresso/espresso"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Products and input literals of a PLA: its cube lines, and their 0s and 1s
# among the first .i characters.
cost() {
  awk '/^\.i /{n=$2} /^[01-]/{p++; s=$0; gsub(/[ \t|]/, "", s);
       for (i = 1; i <= n; i++) { c = substr(s, i, 1); if (c == "0" || c == "1") l++ } }
       END {printf "%d %d\n", p, l}' "$1"
}

# Runs the command into $scratch/out; prints its seconds, or "-" when it failed.
timed() {
  local start end
  start=$(date +%s.%N)
  if "$@" > "$scratch/out" 2> "$scratch/err"; then
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN {printf "%.3f\n", b - a}'
  else
    echo -
  fi
}

printf '%-14s | %6s %6s %6s %8s | %6s %6s %8s\n' pla prod lits proven seconds prod lits seconds
totals="0 0 0 0 0 0 0"
for file in "$@"; do
  t_seconds=$(timed "$talix" --pla="$file" --minimal --shared --format=pla)
  if [ "$t_seconds" = - ]; then
    t_cost="- -" t_proven=-
  else
    t_cost=$(cost "$scratch/out")
    if grep -qi 'not proven' "$scratch/out" "$scratch/err"; then t_proven=no; else t_proven=yes; fi
  fi
  e_seconds=$(timed "$espresso" "$file")
  e_cost=$(cost "$scratch/out")
  read -r tp tl <<< "$t_cost"
  read -r ep el <<< "$e_cost"
  printf '%-14s | %6s %6s %6s %8s | %6s %6s %8s\n' "$(basename "$file")" "$tp" "$tl" "$t_proven" "$t_seconds" \
    "$ep" "$el" "$e_seconds"
  totals=$(awk -v t="$totals" -v tp="$tp" -v tl="$tl" -v pr="$t_proven" -v ts="$t_seconds" -v ep="$ep" \
    -v el="$el" -v es="$e_seconds" 'BEGIN {split(t, x, " ");
      printf "%d %d %d %.3f %d %d %.3f", x[1] + tp, x[2] + tl, x[3] + (pr == "yes"), x[4] + ts, x[5] + ep,
             x[6] + el, x[7] + es}')
done
read -r tp tl pr ts ep el es <<< "$totals"
printf '%-14s | %6s %6s %6s %8s | %6s %6s %8s\n' total "$tp" "$tl" "$pr" "$ts" "$ep" "$el" "$es"

echo
echo "In-process (forms::SharedMinimum, the PLA read by the benchmark):"
"$build/bench/shared_minimum_bench" "$espresso" "$@"
