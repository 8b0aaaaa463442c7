"""Pieces shared by the scripts that write test fixtures and fuzz seeds:
file writing, tile numbers as TMX stores them, base64 and zstd, hand-made
PNG files, and a small TMX map of 8 x 8 tiles. Imported by the make_*.py
scripts next to it; run those with Debian's /usr/bin/python3.
"""
import base64
import io
import os
import struct
import subprocess
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def write_file(path, data):
    """Writes bytes, or text as UTF-8, making the folders on the way."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if isinstance(data, str):
        data = data.encode()
    with open(path, "wb") as f:
        f.write(data)


def gids(values):
    """Tile numbers as TMX stores them: 32-bit, least significant byte first."""
    return b"".join(struct.pack("<I", v & 0xFFFFFFFF) for v in values)


def b64(data):
    return base64.b64encode(data).decode("ascii")


def zstd(data, level=19):
    """zstd-compressed bytes, through the zstd program (Python has no zstd)."""
    return subprocess.run(["zstd", "-q", f"-{level}", "-c", "-"], input=data,
                          capture_output=True, check=True).stdout


def png_chunk(kind, data):
    """A chunk: its length, its type, its data and a CRC over type and data."""
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png_file(width, height, rows, bit_depth=8, colour_type=6, interlace=0):
    """A PNG written by hand (for what PIL will not write): the header as
    given and `rows`, the filtered pixel rows, compressed into one IDAT."""
    header = struct.pack(">IIBBBBB", width, height, bit_depth, colour_type, 0, 0, interlace)
    return (PNG_SIGNATURE + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", zlib.compress(rows))
            + png_chunk(b"IEND", b""))


def png_claiming(width, height, colour_type=6, data_bytes=64):
    """A PNG whose header claims width x height but whose data ends after
    `data_bytes` bytes of rows."""
    return png_file(width, height, b"\0" * data_bytes, colour_type=colour_type)


def saved(image, fmt="PNG", **options):
    """The bytes of a PIL image saved in the format."""
    out = io.BytesIO()
    image.save(out, fmt, **options)
    return out.getvalue()


def tmx_map(data, width, height, tileset, layers=1, layer_size=False):
    """A map of 8 x 8 tiles: the tileset fragment, then `layers` copies of
    the layer "ground" holding the data element; layer_size writes the
    layer's width and height too."""
    size = f' width="{width}" height="{height}"' if layer_size else ""
    layer = f'<layer name="ground"{size}>\n {data}\n</layer>\n'
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<map version="1.0" orientation="orthogonal" width="{width}" height="{height}" '
            f'tilewidth="8" tileheight="8">\n{tileset}{layer * layers}</map>\n')
