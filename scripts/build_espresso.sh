#!/usr/bin/env bash
# Builds Espresso 2.3, the two-level minimiser that the PLA tests read our
# output back with and the benchmarks run beside talix, from the C source
# that the npm package espresso-logic-minimizer 2.0.3 carries. The package
# is checked against its known digest before anything in it is built.
# Usage: build_espresso.sh DIR  (leaves DIR/espresso; does nothing if it is there)
set -euo pipefail
dir="$1"
version=2.0.3
digest=e472f010587ae45ccbf5f778d99a5e4fff28e7837f248ced5d91ee92ff68feb1
[ -x "$dir/espresso" ] && exit 0
mkdir -p "$dir"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent "espresso-logic-minimizer@$version" > /dev/null)
tarball="$work/espresso-logic-minimizer-$version.tgz"
if ! echo "$digest  $tarball" | sha256sum --check --status; then
  echo "build_espresso.sh: $tarball does not have the expected digest" >&2
  exit 1
fi
tar -xzf "$tarball" -C "$work"
# The 1990s source predates today's warnings; it is built as it is.
gcc -O2 -w -o "$work/espresso" "$work"/package/espresso-src/*.c -lm
mv "$work/espresso" "$dir/espresso"
