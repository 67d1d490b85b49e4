#!/usr/bin/env bash
# Serves the browser build on 127.0.0.1 (port 8765, or the first argument): open http://127.0.0.1:8765/colossus.html
set -euo pipefail
cd "$(dirname "$0")/../build-web"
[ -f colossus.html ] || { echo "serve-web: build it first: bash scripts/build-web.sh" >&2; exit 1; }
exec python3 -m http.server "${1:-8765}" --bind 127.0.0.1
