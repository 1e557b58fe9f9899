#!/usr/bin/env bash
# Builds talix and starts it in this terminal.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh
ensure_packages $RUN_PACKAGES
cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTALIX_BENCHMARKS=OFF >/dev/null
ninja -C build/run talix >/dev/null
exec build/run/console/terminal/talix
