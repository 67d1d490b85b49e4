#!/usr/bin/env python3
"""Cuts the interface font down to the characters the game can show, for the browser build's download.

Usage: font_subset.py FONT OUT

Every text the game draws is written in its C++ sources (labels, messages, the word lists) or in its level
files (objectives, mission messages), so the characters are the printable ASCII and Latin-1 ranges (numbers
and names formatted at run time) and every other character found in those files. The font is rewritten only when the cut changes, so a build that changed
no text links nothing again.
"""
import os
import pathlib
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
TREES = ("engine", "kits", "game", "content", "app", "data")
KINDS = (".cpp", ".h", ".json")


def characters():
    chars = {chr(c) for c in range(0x20, 0x7F)} | {chr(c) for c in range(0xA0, 0x100)}
    for tree in TREES:
        for p in sorted((ROOT / tree).rglob("*")):
            if p.suffix in KINDS:
                chars |= {c for c in p.read_text(encoding="utf-8") if ord(c) >= 0x80 and c.isprintable()}
    return "".join(sorted(chars))


def main():
    font, out = sys.argv[1], sys.argv[2]
    text = characters()
    os.makedirs(os.path.dirname(out) or ".", exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        chars = os.path.join(tmp, "chars.txt")
        with open(chars, "w", encoding="utf-8") as f:
            f.write(text)
        cut = os.path.join(tmp, "font.ttf")
        # The first face of a collection is the proportional one the interface uses. Hinting is left out: the
        # glyphs are baked once at whole pixel sizes.
        subprocess.run(["pyftsubset", font, "--font-number=0", f"--text-file={chars}", "--no-hinting",
                        "--notdef-outline", f"--output-file={cut}"], check=True, stderr=subprocess.DEVNULL)
        data = open(cut, "rb").read()
    if not os.path.exists(out) or open(out, "rb").read() != data:
        with open(out, "wb") as f:
            f.write(data)
    print(f"font: {len(text)} characters, {len(data)} bytes (from {os.path.getsize(font)})")


if __name__ == "__main__":
    main()
