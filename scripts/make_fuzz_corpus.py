#!/usr/bin/python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

Seeds are small, valid or nearly valid inputs that show each target the
shapes its reader understands; the fuzzer mutates them from there. Run with
Debian's /usr/bin/python3, which has PIL.
"""
import base64
import io
import os
import struct
import zlib

from PIL import Image

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fuzz", "corpus")


def write(target, name, data):
    folder = os.path.join(ROOT, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode()
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def gids(values):
    return b"".join(struct.pack("<I", v) for v in values)


def base64_seeds():
    write("base64_decode", "empty", "")
    write("base64_decode", "one_gid", base64.b64encode(gids([1])))
    write("base64_decode", "layer", base64.b64encode(gids([1, 0, 2, 5, 256, 1])))
    write("base64_decode", "two_chars", "YQ")
    write("base64_decode", "three_chars", "YWI")
    write("base64_decode", "line_break", "QUJD\nREVG")
    write("base64_decode", "pad_inside", "QQ==QUJD")
    write("base64_decode", "url_safe", "-_-_")
    write("base64_decode", "all_63", "////")
    write("base64_roundtrip", "empty", b"")
    write("base64_roundtrip", "one", b"\x00")
    write("base64_roundtrip", "two", b"\xff\x01")
    write("base64_roundtrip", "three", b"abc")
    write("base64_roundtrip", "gids", gids([1, 0x80000001, 0xffffffff]))


def text_map_seeds():
    write("CTilesMap", "three_by_two", "w 3 h 2\n1 2 3\n4 5 6\n")
    write("CTilesMap", "one_line", "largura 2 altura 2 1 0 64 65")
    write("CTilesMap", "empty_width", "w 0 h 3\n")
    write("CTilesMap", "negative", "w -2 h 3 1 2")
    write("CTilesMap", "huge", "w 2147483647 h 2147483647 1 2 3")
    write("CTilesMap", "ends_early", "w 3 h 2 1 2")
    write("CTilesMap", "not_a_number", "w 2 h 1 1 x")
    write("CTilesMap", "long_label", "L" * 60 + " 1 h 1 7")
    write("CTilesMap", "signs", "w +2 h 1 -0 +3")


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png_claiming(width, height):
    """A PNG whose header claims the size but whose data holds one row."""
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header)
            + png_chunk(b"IDAT", zlib.compress(b"\0" * 16)) + png_chunk(b"IEND", b""))


def saved(image, fmt, **options):
    out = io.BytesIO()
    image.save(out, fmt, **options)
    return out.getvalue()


def image_seeds():
    rgba = Image.new("RGBA", (4, 4), (200, 30, 40, 128))
    rgba.putpixel((1, 2), (0, 255, 0, 255))
    rgb = rgba.convert("RGB")
    palette = rgb.convert("P", palette=Image.ADAPTIVE, colors=4)
    write("CImage", "rgba.png", saved(rgba, "PNG"))
    write("CImage", "rgb.png", saved(rgb, "PNG"))
    write("CImage", "palette.png", saved(palette, "PNG", transparency=0))
    write("CImage", "grey.png", saved(rgb.convert("L"), "PNG"))
    write("CImage", "grey16.png", saved(Image.new("I;16", (4, 4), 40000), "PNG"))
    write("CImage", "grey_alpha.png", saved(rgba.convert("LA"), "PNG"))
    write("CImage", "rgb.bmp", saved(rgb, "BMP"))
    write("CImage", "palette.bmp", saved(palette, "BMP"))
    write("CImage", "rgb.gif", saved(palette, "GIF"))
    write("CImage", "rgb.tga", saved(rgb, "TGA"))
    write("CImage", "rle.tga", saved(rgba, "TGA", compression="tga_rle"))
    write("CImage", "rgb.pcx", saved(rgb, "PCX"))
    write("CImage", "rgb.ppm", saved(rgb, "PPM"))
    write("CImage", "rgb.jpg", saved(rgb, "JPEG", quality=50))
    write("CImage", "rgb.tif", saved(rgb, "TIFF"))
    write("CImage", "claims_65535.png", png_claiming(65535, 65535))


if __name__ == "__main__":
    base64_seeds()
    text_map_seeds()
    image_seeds()
