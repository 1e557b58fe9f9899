#!/usr/bin/env bash
# Records Espresso 2.3's product count on a few of the benchmark PLAs in
# tests/pla/espresso_products.txt, which Documents.SharedCoverNoWorseThanEspresso
# holds talix's shared cover to. The PLAs are those where the heuristic
# decides the cover (and a few the exact method proves) that run in well
# under a second each. Run once; run again only when the list changes.
# Usage: bench/record_espresso_products.sh [BUILD]   (default build/release)
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$repo/build/release}"
plas=(alu3 dist exps inc lin.rom m3 max128 max512 newill risc sqn)
bash "$repo/scripts/build_espresso.sh" "$build/bench/espresso"
out="$repo/tests/pla/espresso_products.txt"
{
  echo "# Espresso 2.3's products on each PLA, recorded by bench/record_espresso_products.sh."
  for name in "${plas[@]}"; do
    products=$("$build/bench/espresso/espresso" "$repo/tests/pla/$name.pla" | awk '$1 == ".p" {print $2}')
    echo "$name $products"
  done
} > "$out"
cat "$out"
