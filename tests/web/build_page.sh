#!/usr/bin/env bash
# The page's tests' fixture: builds the page into WEB_DIR/page and installs
# puppeteer-core, as package-lock.json pins it, into NODE_DIR.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
web_dir="$1"
node_dir="$2"
"$here/../../scripts/build_web.sh" "$web_dir"
mkdir -p "$node_dir"
if ! cmp -s "$here/package-lock.json" "$node_dir/package-lock.json" || [ ! -d "$node_dir/node_modules" ]; then
  cp "$here/package.json" "$here/package-lock.json" "$node_dir/"
  # The browser is Debian's: puppeteer-core downloads none.
  (cd "$node_dir" && npm ci --no-audit --no-fund --loglevel=error > /dev/null)
fi
