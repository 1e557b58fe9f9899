#!/usr/bin/env bash
# Builds the page (build/web) and measures it in headless Chromium: the
# first frame, the sizes gzipped, keydown to redraw and Enter to the answer.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
. "$repo/scripts/packages.sh"
ensure_packages $WEB_PACKAGES chromium
"$repo/tests/web/build_page.sh" "$repo/build/web" "$repo/build/web-node"
NODE_PATH="$repo/build/web-node/node_modules" exec node "$repo/bench/web_bench.js" "$repo/build/web/page" \
  "$repo/bench/bench_lines.h"
