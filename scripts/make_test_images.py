#!/usr/bin/python3
"""Draws the small image fixtures of the image, sheet and sprite tests.

Run with Debian's interpreter (/usr/bin/python3, which has python3-pil):
    scripts/make_test_images.py
Writes into tests/data/img/. Every image is generated here; nothing is copied.
"""
import os

from PIL import Image

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "img")

RED = (255, 0, 0, 255)
GREEN = (0, 255, 0, 255)
BLUE = (0, 0, 255, 255)
WHITE = (255, 255, 255, 255)

# Frame colours of the sheets, one per frame number.
FRAME_COLOURS = [
    (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0),
    (255, 0, 255), (0, 255, 255), (128, 64, 0), (64, 0, 128),
]


def save(img, name):
    img.save(os.path.join(OUT, name))


def solid(size, colour, mode="RGBA"):
    return Image.new(mode, size, colour if mode == "RGBA" else colour[:3])


def halves(size, left, right):
    """Left half one colour, right half another: shows mirroring and texture shifts."""
    img = Image.new("RGBA", size, left)
    w, h = size
    img.paste(right, (w // 2, 0, w, h))
    return img


def frame_sheet(size, frame, grid, origin=(0, 0), stripe=4):
    """Frames of one colour each with a white stripe along their left edge."""
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    fw, fh = frame
    cols, rows = grid
    for k in range(cols * rows):
        x = origin[0] + (k % cols) * fw
        y = origin[1] + (k // cols) * fh
        img.paste(FRAME_COLOURS[k % len(FRAME_COLOURS)] + (255,), (x, y, x + fw, y + fh))
        img.paste(WHITE, (x, y, x + stripe, y + fh))
    return img


def main():
    os.makedirs(OUT, exist_ok=True)
    save(solid((64, 64), RED), "rgba64.png")
    save(solid((64, 64), GREEN, "RGB"), "rgb64.png")
    # BMP keeps 24-bit pixels blue first, so SDL reports a red mask of 0xFF0000.
    save(solid((32, 32), RED, "RGB"), "bgr32.bmp")
    save(solid((100, 64), BLUE), "w100h64.png")
    save(solid((33, 17), BLUE), "w33h17.png")
    save(solid((1, 1), WHITE), "one.png")
    save(solid((256, 32), WHITE), "w256h32.png")
    save(halves((64, 32), RED, BLUE), "halves64x32.png")
    save(solid((16, 16), GREEN), "zeta.png")
    save(solid((16, 16), BLUE), "alpha.png")

    # A palette image with one transparent entry: left half red, right half clear.
    pal = Image.new("P", (16, 16), 1)
    pal.putpalette([0, 0, 0, 255, 0, 0] + [0] * (254 * 3))
    pal.paste(0, (8, 0, 16, 16))
    pal.info["transparency"] = 0
    pal.save(os.path.join(OUT, "palette16.png"), transparency=0)
    # A grey image (one byte per pixel) of mid grey.
    save(Image.new("L", (16, 16), 128), "grey16.png")

    # 64 x 32 sheet of 16 x 16 frames, 4 columns and 2 rows.
    save(frame_sheet((64, 32), (16, 16), (4, 2)), "sheet4x2.png")
    # The demo's grid on a 512 x 512 sheet: 128 x 128 frames from (0, 4).
    save(frame_sheet((512, 512), (128, 128), (4, 2), origin=(0, 4), stripe=16), "sheet512.png")

    with open(os.path.join(OUT, "not-an-image.png"), "w") as f:
        f.write("this is text, not a picture\n")


if __name__ == "__main__":
    main()
