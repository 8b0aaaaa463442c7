#!/usr/bin/python3
"""Writes the hostile input files of the tests into tests/data/hostile/.

Each file is what a careless or malicious modder could hand the game: images
whose header lies about their size, odd pixel formats, and TMX maps whose
sizes, layer data or tilesets are out of bounds. All are
small; the large ones only claim to be large. Run with Debian's
/usr/bin/python3, which has PIL.
"""
import gzip
import os
import shutil
import struct
import sys
import zlib

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fixture_helpers import (  # noqa: E402
    b64, gids, png_claiming, png_file, saved, tmx_map, write_file, zstd)

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "hostile")

RED = (255, 0, 0, 255)
GREEN = (0, 255, 0, 255)


def write(name, data):
    write_file(os.path.join(OUT, name), data)


# ---- Images -----------------------------------------------------------------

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


def tga_header(width, height, bits=32):
    """An uncompressed TGA header with no pixels after it."""
    return struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, bits, 8)


def sixteen_bit_rgba():
    """8 x 8 RGBA with 16 bits a channel (PIL writes no such PNG itself)."""
    rows = b""
    for y in range(8):
        row = b"\0"
        for x in range(8):
            colour = (0xFFFF, 0, 0, 0xFFFF) if x < 4 else (0, 0xFFFF, 0, 0xFFFF)
            row += struct.pack(">HHHH", *colour)
        rows += row
    return png_file(8, 8, rows, bit_depth=16)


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
    # 18 bytes that SDL_image turns into a 16-bit surface of 4000 x 60000.
    write("claims_huge.tga", tga_header(4000, 60000, bits=16))
    # A run-length coded TGA claiming 12220 x 14084 pixels with one byte of
    # data: the decoder would read it pixel by pixel for many seconds.
    rle = struct.pack("<BBBHHBHHHHBB", 0, 0, 10, 0, 0, 0, 0, 0, 12220, 14084, 32, 0x20)
    write("rle_claims_huge.tga", rle + b"\0")
    # A real image taller than any texture OpenGL offers (16384 at most here;
    # SDL 1.2's 16-bit row pitch already stops images that wide).
    write("tall_40000.png", saved(Image.new("RGBA", (1, 40000), (255, 0, 0, 255))))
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
    return png_file(width, height, raw, interlace=1)


# ---- TMX maps -------------------------------------------------------------------

# Tileset images are read from "data/maps/" + source by TMXLoader, which the
# tests run from tests/, where data/maps/tiles256.png is a 128 x 128 sheet of
# 8 x 8 tiles; a copy lies beside the maps, where the editor and the map
# views look.
TILESET = ('<tileset firstgid="1" name="tiles" tilewidth="8" tileheight="8">\n'
           ' <image source="tiles256.png" width="128" height="128"/>\n</tileset>\n')


def tmx(data, width=3, height=2, tileset=TILESET):
    return tmx_map(data, width, height, tileset)


def b64_layer(data, compression=None):
    packed = f' compression="{compression}"' if compression else ""
    return f'<data encoding="base64"{packed}>{b64(data)}</data>'


CELLS = gids([1, 0, 2, 5, 256, 1])


def tmx_maps():
    shutil.copyfile(os.path.join(OUT, "..", "maps", "tiles256.png"),
                    os.path.join(OUT, "tiles256.png"))
    write("tmx_good.tmx", tmx(b64_layer(CELLS)))
    # Map sizes: huge, negative, overflowing when multiplied, one side too long.
    write("tmx_huge.tmx", tmx(b64_layer(CELLS), 2147483647, 2147483647))
    write("tmx_negative.tmx", tmx(b64_layer(CELLS), -3, 2))
    write("tmx_overflow.tmx", tmx(b64_layer(CELLS), 65536, 65536))
    write("tmx_one_long_side.tmx", tmx(b64_layer(CELLS), 100000, 1))
    write("tmx_too_big_number.tmx", tmx(b64_layer(CELLS), "99999999999999999999", 2))
    # gids with the flip flags in their top bits, and far beyond the sheet.
    write("tmx_flags.tmx",
          tmx(b64_layer(gids([0x80000001, 0x40000002, 0x20000003, 257, 1000000, 1]))))
    # Base64 stopping inside a group: 15 characters give 11 bytes, two whole
    # gids and three stray bytes.
    write("tmx_b64_midgroup.tmx", tmx(f'<data encoding="base64">{b64(CELLS)[:15]}</data>'))
    write("tmx_b64_foreign.tmx", tmx(f'<data encoding="base64">AQAA*AAA{b64(CELLS)}</data>'))
    # Compressed layers: corrupt, truncated, and bombs that expand far beyond
    # the 24 bytes a 3 x 2 map needs.
    packed = {"zlib": zlib.compress(CELLS), "gzip": gzip.compress(CELLS, mtime=0),
              "zstd": zstd(CELLS)}
    for name, data in packed.items():
        corrupt = bytearray(data)
        for i in range(len(corrupt) // 3, len(corrupt) - 2):
            corrupt[i] ^= 0x5A
        write(f"tmx_{name}_corrupt.tmx", tmx(b64_layer(bytes(corrupt), name)))
        write(f"tmx_{name}_truncated.tmx", tmx(b64_layer(data[: len(data) // 2], name)))
        write(f"tmx_{name}_short.tmx", tmx(b64_layer(
            {"zlib": zlib.compress, "gzip": lambda d: gzip.compress(d, mtime=0),
             "zstd": zstd}[name](CELLS[:8]), name)))
    write("tmx_zlib_bomb.tmx", tmx(b64_layer(zlib.compress(b"\0" * (16 << 20), 9), "zlib")))
    write("tmx_gzip_bomb.tmx", tmx(b64_layer(gzip.compress(b"\0" * (16 << 20), 9, mtime=0), "gzip")))
    write("tmx_zstd_bomb.tmx", tmx(b64_layer(zstd(b"\0" * (1 << 30)), "zstd")))
    write("tmx_unknown_compression.tmx", tmx(b64_layer(CELLS, "lzma")))
    # CSV and XML tile layers that break their rules.
    write("tmx_csv_not_a_number.tmx", tmx('<data encoding="csv">1,x,2,5,256,1</data>'))
    write("tmx_csv_too_many.tmx", tmx('<data encoding="csv">1,0,2,5,256,1,7,7</data>'))
    write("tmx_csv_too_few.tmx", tmx('<data encoding="csv">1,0</data>'))
    write("tmx_csv_out_of_range.tmx", tmx('<data encoding="csv">1,0,2,5,99999999999,1</data>'))
    write("tmx_tiles_bad_gid.tmx", tmx('<data><tile gid="1"/><tile gid="two"/></data>'))
    write("tmx_tiles_too_many.tmx", tmx("<data>" + '<tile gid="3"/>' * 50 + "</data>"))
    # External tilesets: missing, one that names itself, a pair naming each
    # other, a directory. Their paths, like images', start at "data/maps/".
    def external(source):
        return tmx(b64_layer(CELLS), tileset=f'<tileset firstgid="1" source="{source}"/>\n')

    def tsx_naming(source):
        return f'<?xml version="1.0"?>\n<tileset firstgid="1" source="{source}"/>\n'

    write("tmx_missing_tsx.tmx", external("../hostile/no-such.tsx"))
    write("tmx_self_tsx.tmx", external("../hostile/self.tsx"))
    write("self.tsx", tsx_naming("../hostile/self.tsx"))
    write("tmx_loop_tsx.tmx", external("../hostile/ping.tsx"))
    write("ping.tsx", tsx_naming("../hostile/pong.tsx"))
    write("pong.tsx", tsx_naming("../hostile/ping.tsx"))
    write("tmx_tsx_is_directory.tmx", external("../hostile/directory.png"))
    # Documents: nested far too deeply for a recursive parser, empty, not XML.
    write("tmx_deep.tmx", "<map>" + "<a>" * 5000 + "</a>" * 5000 + "</map>\n")
    write("tmx_deep_unclosed.tmx", "<map>" + "<a>" * 5000)
    write("tmx_empty.tmx", "")
    write("tmx_not_xml.tmx", "w 3 h 2\n1 2 3\n4 5 6\n")
    # Tilesets whose numbers cannot cut a sheet: tiles of no size, an image
    # that claims to be a million pixels wide, no image source.
    write("tmx_tile_size_zero.tmx", tmx(b64_layer(CELLS), tileset=(
        '<tileset firstgid="1" name="t" tilewidth="0" tileheight="0">\n'
        ' <image source="tiles256.png" width="128" height="128"/>\n</tileset>\n')))
    write("tmx_image_claims_huge.tmx", tmx(b64_layer(CELLS), tileset=(
        '<tileset firstgid="1" name="t" tilewidth="1" tileheight="1">\n'
        ' <image source="tiles256.png" width="1000000" height="1000000"/>\n</tileset>\n')))
    write("tmx_image_without_source.tmx", tmx(b64_layer(CELLS), tileset=(
        '<tileset firstgid="1" name="t" tilewidth="8" tileheight="8">\n'
        ' <image width="128" height="128"/>\n</tileset>\n')))
    write("tmx_data_empty.tmx", tmx('<data encoding="base64">   </data>'))


if __name__ == "__main__":
    images()
    tmx_maps()
