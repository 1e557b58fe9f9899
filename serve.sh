#!/usr/bin/env bash
# Builds TALIX as a web page and serves it on 127.0.0.1 only, at PORT
# (default 8022); open the address it prints. Ctrl-C stops the server.
set -euo pipefail
repo="$(cd "$(dirname "$0")" && pwd)"
port="${1:-8022}"
. "$repo/scripts/packages.sh"
ensure_packages $WEB_PACKAGES
"$repo/scripts/build_web.sh" "$repo/build/web"
echo "TALIX in a web page: http://127.0.0.1:$port/"
exec python3 -m http.server --bind 127.0.0.1 --directory "$repo/build/web/page" "$port"
