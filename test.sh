#!/usr/bin/env bash
# Builds everything and runs every test twice: a normal build, and one with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh
ensure_packages $TEST_PACKAGES
jobs=$(nproc)
for variant in normal sanitize; do
  sanitize=OFF
  [ "$variant" = sanitize ] && sanitize=ON
  echo "== $variant build"
  cmake -S . -B "build/$variant" -G Ninja -DTALIX_SANITIZE=$sanitize >/dev/null
  ninja -C "build/$variant"
  (cd "build/$variant" && ctest --output-on-failure -j "$jobs")
done
