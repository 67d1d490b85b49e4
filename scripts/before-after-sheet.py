#!/usr/bin/python3
"""Lays the same views side by side, before on the left and after on the right, one row a view, into one PNG.

usage: before-after-sheet.py BEFORE_DIR AFTER_DIR OUT.png VIEW [VIEW ...]
A view is a file name without its extension (BEFORE_DIR/VIEW.png and AFTER_DIR/VIEW.png). Needs python3-pil.
"""
import sys

from PIL import Image, ImageDraw, ImageFont

WIDTH = 640  # each picture is scaled to this width; 1280x720 screens come out at half size
LABEL = 28
GAP = 8


def font(size):
    for path in ("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"):
        try:
            return ImageFont.truetype(path, size)
        except OSError:
            pass
    return ImageFont.load_default()


def main(argv):
    if len(argv) < 5:
        sys.exit(__doc__.strip())
    before, after, out, views = argv[1], argv[2], argv[3], argv[4:]
    rows = []
    for view in views:
        pair = []
        for folder in (before, after):
            try:
                picture = Image.open(f"{folder}/{view}.png").convert("RGB")
            except OSError as e:
                sys.exit(f"cannot read {folder}/{view}.png: {e.strerror or e}")
            height = round(picture.height * WIDTH / picture.width)
            pair.append(picture.resize((WIDTH, height), Image.LANCZOS))
        rows.append((view, pair))
    row_height = max(p.height for _, pair in rows for p in pair)
    sheet = Image.new("RGB", (GAP + 2 * (WIDTH + GAP), LABEL + len(rows) * (row_height + LABEL + GAP)), (24, 26, 32))
    draw = ImageDraw.Draw(sheet)
    title = font(20)
    small = font(16)
    draw.text((GAP + WIDTH // 2, LABEL // 2), "before", fill=(230, 230, 230), font=title, anchor="mm")
    draw.text((2 * GAP + WIDTH + WIDTH // 2, LABEL // 2), "after", fill=(230, 230, 230), font=title, anchor="mm")
    y = LABEL
    for view, pair in rows:
        draw.text((GAP, y + LABEL // 2), view, fill=(255, 200, 60), font=small, anchor="lm")
        y += LABEL
        for column, picture in enumerate(pair):
            sheet.paste(picture, (GAP + column * (WIDTH + GAP), y))
        y += row_height + GAP
    sheet.save(out, optimize=True)


if __name__ == "__main__":
    main(sys.argv)
