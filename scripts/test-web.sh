#!/usr/bin/env bash
# Builds the browser version, serves it on 127.0.0.1 and plays it in headless Chromium
# (tools/web/browser_check.py): main menu, taps through to level 1, a reload that keeps the stored answers;
# then as a phone: installable, level 1 won by taps, offline from its cache, through an update, held upright.
# Screenshots and Chromium's log go to build-web/check/.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)
bash scripts/build-web.sh
if ! command -v chromium >/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends chromium
fi
built=$(date +%s)
echo "test-web: built in $((built - started)) s"
# What a first visit downloads at most: the game, its offline copy's worker and manifest, and every icon (a phone
# fetches a few of them).
total=0
for f in colossus.html colossus.js colossus.wasm colossus.data sw.js manifest.webmanifest $(cd build-web && echo icons/*.png); do
  packed=$(gzip -9c "build-web/$f" | wc -c)
  total=$((total + packed))
  case "$f" in icons/*) ;; *) echo "test-web: $f $(stat -c %s "build-web/$f") bytes, $packed gzipped" ;; esac
done
echo "test-web: download $total bytes gzipped ($(awk "BEGIN { printf \"%.2f\", $total / 1048576 }") MiB, goal under 6 MB)"

PORT=$((8800 + $$ % 500))
python3 -m http.server "$PORT" --bind 127.0.0.1 --directory build-web >build-web/server.log 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$PORT/colossus.html', timeout=1)" 2>/dev/null && break
  sleep 0.1
done
python3 tools/web/browser_check.py "http://127.0.0.1:$PORT/colossus.html" build-web/check build-web
echo "test-web: $(($(date +%s) - started)) s in all"
