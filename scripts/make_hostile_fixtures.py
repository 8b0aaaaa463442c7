#!/usr/bin/python3
"""Writes the hostile input files of the tests into tests/data/hostile/.

Each file is what a careless or malicious modder could hand the game: images
whose header lies about their size, odd pixel formats, broken text maps and
TMX maps whose sizes, layer data or tilesets are out of bounds. All are
small; the large ones only claim to be large. Run with Debian's
/usr/bin/python3, which has PIL.
"""
import base64
import gzip
import io
import os
import struct
import zlib

from PIL import Image

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "hostile")

RED = (255, 0, 0, 255)
GREEN = (0, 255, 0, 255)


def write(name, data):
    path = os.path.join(OUT, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if isinstance(data, str):
        data = data.encode()
    with open(path, "wb") as f:
        f.write(data)


# ---- Images -----------------------------------------------------------------

def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png_claiming(width, height, colour_type=6, rows=1):
    """A PNG whose header claims width x height but whose data ends early."""
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    data = zlib.compress(b"\0" * (rows * 64))
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", data)
            + png_chunk(b"IEND", b""))


def saved(image, **options):
    out = io.BytesIO()
    image.save(out, "PNG", **options)
    return out.getvalue()


def two_halves():
    """8 x 8, left half red, right half green, in RGBA."""
    image = Image.new("RGBA", (8, 8), RED)
    for y in range(8):
        for x in range(4, 8):
            image.putpixel((x, y), GREEN)
    return image


def red_green_palette():
    """8 x 8 with a two-entry palette: entry 0 red (left), 1 green (right)."""
    image = Image.new("P", (8, 8), 0)
    image.putpalette([255, 0, 0, 0, 255, 0])
    for y in range(8):
        for x in range(4, 8):
            image.putpixel((x, y), 1)
    return image


def tga_header(width, height):
    """An uncompressed 32-bit TGA header with no pixels after it."""
    return struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 8)


def sixteen_bit_rgba():
    """8 x 8 RGBA with 16 bits a channel (PIL writes no such PNG itself)."""
    rows = b""
    for y in range(8):
        row = b"\0"
        for x in range(8):
            colour = (0xFFFF, 0, 0, 0xFFFF) if x < 4 else (0, 0xFFFF, 0, 0xFFFF)
            row += struct.pack(">HHHH", *colour)
        rows += row
    header = struct.pack(">IIBBBBB", 8, 8, 16, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header)
            + png_chunk(b"IDAT", zlib.compress(rows)) + png_chunk(b"IEND", b""))


def images():
    halves = two_halves()
    good = saved(halves)
    write("empty.png", b"")
    write("text.png", "this is not an image\n")
    write("truncated.png", good[: len(good) // 2])
    write("bad_crc.png", good[:30] + bytes([good[30] ^ 0xFF]) + good[31:])
    write("claims_65535.png", png_claiming(65535, 65535))
    write("claims_1000000.png", png_claiming(1000000, 1000000))
    write("claims_16000.png", png_claiming(16000, 16000))
    write("claims_zero.png", png_claiming(0, 8))
    write("rgba16.png", sixteen_bit_rgba())
    write("grey16bit.png", saved(Image.new("I;16", (8, 8), 0x8080)))
    write("grey_alpha.png", saved(halves.convert("LA")))
    palette = red_green_palette()
    write("palette_1bit.png", saved(palette, bits=1))
    write("palette_trns.png", saved(palette, transparency=1))
    write("zero_height.tga", tga_header(8, 0))
    write("interlaced.png", interlaced(halves))
    # A glyph sheet smaller than 16 x 16 pixels: cells of 0 x 0.
    write("glyphs_8x8.png", saved(halves))
    os.makedirs(os.path.join(OUT, "directory.png"), exist_ok=True)
    write(os.path.join("directory.png", "keep"), "")


def interlaced(image):
    """An Adam7-interlaced copy of the image (PIL cannot write one)."""
    width, height = image.size
    pixels = image.load()
    passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4),
              (1, 0, 2, 2), (0, 1, 1, 2)]
    raw = b""
    for x0, y0, dx, dy in passes:
        xs = range(x0, width, dx)
        for y in range(y0, height, dy):
            if xs:
                raw += b"\0" + b"".join(bytes(pixels[x, y]) for x in xs)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 1)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header)
            + png_chunk(b"IDAT", zlib.compress(raw)) + png_chunk(b"IEND", b""))


# ---- Text maps ----------------------------------------------------------------

def text_maps():
    write("map_good.txt", "w 3 h 2\n1 2 3\n4 5 6\n")
    write("map_empty.txt", "")
    write("map_huge.txt", "w 2000000000 h 2000000000\n1 2 3\n")
    write("map_overflow.txt", "w 65536 h 65536\n1\n")
    write("map_int_max.txt", "w 2147483647 h 1\n1\n")
    write("map_too_big_number.txt", "w 99999999999999999999 h 1\n1\n")
    write("map_negative.txt", "w -3 h 2\n1 2 3\n")
    write("map_negative_both.txt", "w -2147483648 h -2147483648\n")
    write("map_ends_early.txt", "w 3 h 2\n1 2 3\n4\n")
    write("map_not_a_number.txt", "w 2 h 1\n1 dois\n")
    write("map_long_label.txt", "L" * 100 + " 1 h 1\n7\n")
    write("map_cell_int_min.txt", "w 1 h 1\n-2147483648\n")
    write("map_cells_beyond_sheet.txt", "w 3 h 1\n0 1000000 -5\n")


if __name__ == "__main__":
    images()
    text_maps()
