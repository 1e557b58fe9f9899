#!/usr/bin/env bash
# Builds the page with Debian's emscripten into DIR/page (the workbench
# index.html and the console page console.html, their styles and scripts,
# talix.js and talix.wasm), a folder that any static web server serves.
# Used by serve.sh and by the page's tests and benchmark.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"
# emcc's optimizer runs on node and needs Debian's acorn, which a node from
# elsewhere does not find by itself.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
if [ ! -f "$dir/build.ninja" ]; then
  emcmake cmake -S "$src" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
fi
ninja -C "$dir" > /dev/null
