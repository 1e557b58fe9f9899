#!/usr/bin/env bash
# Builds talix and starts it in this terminal, in the directory it was
# called from (where a listing file with a relative name then lands), with
# this standard input: `printf 'ea+b\n\nx' | ./run.sh` types those keys.
# Arguments go to talix. TALIX_RUN_BUILD_DIR names another build directory.
set -euo pipefail
repo="$(cd "$(dirname "$0")" && pwd)"
build="${TALIX_RUN_BUILD_DIR:-$repo/build/run}"
. "$repo/scripts/packages.sh"
# The keys piped in are for talix, not for the build.
ensure_packages $RUN_PACKAGES < /dev/null
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTALIX_BENCHMARKS=OFF \
  < /dev/null > /dev/null
ninja -C "$build" talix talix-keydump < /dev/null > /dev/null
exec "$build/console/terminal/talix" "$@"
