#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number
# of seconds (default 600), all at once. New inputs gather in
# build/fuzz/corpus/<target>; a failing input is written to
# build/fuzz/findings/<target>/ for adding to tests/fuzz/corpus/<target>
# once fixed. With --merge, the gathered inputs that add coverage are folded
# into the repository's corpus afterwards.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh
ensure_packages $RUN_PACKAGES $FUZZ_PACKAGES
merge=no
[ "${1:-}" = --merge ] && { merge=yes; shift; }
seconds=${1:-600}
targets="engine keys fast_check functions"

CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz -G Ninja -DTALIX_FUZZ=ON >/dev/null
ninja -C build/fuzz $(for t in $targets; do echo fuzz_$t; done)

pids=()
for t in $targets; do
  mkdir -p "build/fuzz/corpus/$t" "build/fuzz/findings/$t"
  build/fuzz/tests/fuzz/fuzz_$t -max_total_time="$seconds" -max_len=512 -print_final_stats=1 \
    -artifact_prefix="build/fuzz/findings/$t/" "build/fuzz/corpus/$t" "tests/fuzz/corpus/$t" \
    > "build/fuzz/$t.log" 2>&1 &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done  # a finding fails the run
for t in $targets; do
  echo "== $t"
  grep -E "^stat::number_of_executed_units|^stat::new_units_added|^==.*ERROR|^property broken" "build/fuzz/$t.log" || true
  ls "build/fuzz/findings/$t"
done
if [ "$merge" = yes ]; then
  for t in $targets; do
    build/fuzz/tests/fuzz/fuzz_$t -merge=1 "tests/fuzz/corpus/$t" "build/fuzz/corpus/$t" >/dev/null 2>&1
  done
fi
exit $status
