#!/usr/bin/env python3
"""Writes what makes the browser build an installable app that plays offline, into the build folder: the web
app manifest, naming the icons tools/web/make_icons.py drew there, and the service worker (app/web/sw.js)
with the list of files it keeps and a cache version taken from their contents.

Usage: offline_files.py BUILD-DIR   (after the game's colossus.html, .js, .wasm and .data are there)
"""
import hashlib
import json
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GAME = ["colossus.html", "colossus.js", "colossus.wasm", "colossus.data"]
THEME = "#0d1b2a"  # the night blue behind the icon's robot


def icon_entries(build):
    entries = []
    for name in sorted(os.listdir(os.path.join(build, "icons"))):
        m = re.fullmatch(r"icon-(maskable-)?(\d+)\.png", name)
        if m:
            size = m.group(2)
            entries.append({"src": f"icons/{name}", "sizes": f"{size}x{size}", "type": "image/png",
                            "purpose": "maskable" if m.group(1) else "any"})
    entries.sort(key=lambda e: (e["purpose"], int(e["sizes"].split("x")[0])))
    return entries


def main():
    build = sys.argv[1]
    manifest = {
        "name": "Colossus",
        "short_name": "Colossus",
        "description": "A giant robot hero in a city",
        "lang": "zh-CN",
        "id": "./colossus.html",
        "start_url": "./colossus.html",
        "scope": "./",
        "display": "fullscreen",
        "orientation": "landscape",
        "theme_color": THEME,
        "background_color": "#000000",
        "icons": icon_entries(build),
    }
    with open(os.path.join(build, "manifest.webmanifest"), "w") as f:
        json.dump(manifest, f, indent=2, ensure_ascii=False)
        f.write("\n")
    files = GAME + ["manifest.webmanifest"] + [e["src"] for e in manifest["icons"]] + ["icons/apple-touch-icon.png"]
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0")
        with open(os.path.join(build, name), "rb") as f:
            digest.update(f.read())
    version = digest.hexdigest()[:16]
    template = open(os.path.join(ROOT, "app", "web", "sw.js")).read()
    worker = template.replace("@VERSION@", version).replace("@FILES@", json.dumps(files))
    with open(os.path.join(build, "sw.js"), "w") as f:
        f.write(worker)
    print(f"offline: cache colossus-{version}, {len(files)} files")


if __name__ == "__main__":
    main()
