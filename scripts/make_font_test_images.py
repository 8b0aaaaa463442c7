#!/usr/bin/python3
"""Draws the image fixtures of the font and text tile map tests.

Run with Debian's interpreter (/usr/bin/python3, which has python3-pil):
    scripts/make_font_test_images.py
Writes into tests/data/img/. Every image is generated here; nothing is copied.

font_cells8x8.png, font_cells9x15.png: glyph sheets of 16 x 16 cells whose
cell for byte b is filled with the opaque colour glyph_colour(b), so a pixel
read back from the screen tells which glyph landed there.

tiles_sheet32x16.png: 128 x 32 tile sheet of 32 x 16 frames, 4 columns and
2 rows; frame k is filled with TILE_COLOURS[k] and has a 2-pixel white stripe
along its left edge, which marks where each drawn tile begins.
"""
import os

from PIL import Image

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "img")

WHITE = (255, 255, 255, 255)

TILE_COLOURS = [
    (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0),
    (255, 0, 255), (0, 255, 255), (128, 64, 0), (64, 0, 128),
]


def glyph_colour(b):
    """The colour of byte b's cell; the tests compute the same."""
    return (b, 255 - b, 64, 255)


def glyph_cells(cell_w, cell_h):
    img = Image.new("RGBA", (16 * cell_w, 16 * cell_h))
    for b in range(256):
        x, y = (b % 16) * cell_w, (b // 16) * cell_h
        img.paste(glyph_colour(b), (x, y, x + cell_w, y + cell_h))
    return img


def tile_sheet(frame, grid, stripe=2):
    fw, fh = frame
    cols, rows = grid
    img = Image.new("RGBA", (cols * fw, rows * fh), (0, 0, 0, 0))
    for k in range(cols * rows):
        x, y = (k % cols) * fw, (k // cols) * fh
        img.paste(TILE_COLOURS[k] + (255,), (x, y, x + fw, y + fh))
        img.paste(WHITE, (x, y, x + stripe, y + fh))
    return img


def main():
    os.makedirs(OUT, exist_ok=True)
    glyph_cells(8, 8).save(os.path.join(OUT, "font_cells8x8.png"))
    glyph_cells(9, 15).save(os.path.join(OUT, "font_cells9x15.png"))
    tile_sheet((32, 16), (4, 2)).save(os.path.join(OUT, "tiles_sheet32x16.png"))


if __name__ == "__main__":
    main()
