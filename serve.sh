#!/usr/bin/env bash
# Builds TALIX as a web page and serves it at PORT (default 8022) on HOST
# (default 127.0.0.1, this machine alone); open the address it prints.
# Ctrl-C stops the server.
set -euo pipefail
repo="$(cd "$(dirname "$0")" && pwd)"
port="${1:-8022}"
host="${2:-127.0.0.1}"
. "$repo/scripts/packages.sh"
ensure_packages $WEB_PACKAGES
"$repo/scripts/build_web.sh" "$repo/build/web"
exec python3 - "$repo/build/web/page" "$host" "$port" <<'PYTHON'
import functools, http.server, sys

folder, host, port = sys.argv[1], sys.argv[2], sys.argv[3]
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=folder)
handler.func.extensions_map[".wasm"] = "application/wasm"
try:
    server = http.server.ThreadingHTTPServer((host, int(port)), handler)
except (OSError, ValueError, OverflowError) as e:
    reason = e.strerror if isinstance(e, OSError) and e.strerror else str(e)
    print(f"serve.sh: cannot serve on {host} port {port}: {reason}", file=sys.stderr)
    if isinstance(e, OSError) and e.errno == 98:
        print(f"serve.sh: another server has the port; give another: ./serve.sh 9000", file=sys.stderr)
    sys.exit(1)
shown = f"[{host}]" if ":" in host else host
print(f"TALIX in a web page: http://{shown}:{port}/ (the console: http://{shown}:{port}/console.html)", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PYTHON
