#!/usr/bin/python3
"""Compares two pictures of one map, pixel by pixel.

    compare_pictures.py EDITOR.png OURS.png [--tolerance N] [--diff OUT.png]

Prints one line:
    same-size W H DIFFERING TOTAL     (DIFFERING pixels of TOTAL = W x H)
    size-mismatch WxH WxH             (the editor's size, then ours)

A pixel differs when one of its channels differs by more than the tolerance
(default 2 of 255), the colour channels compared premultiplied by alpha: a
pixel's colour counts as much as it shows. So fully transparent pixels are
equal whatever colour they hold, and the rounding of colours that are almost
transparent (each side stores them non-premultiplied after blending them
premultiplied) is not counted as a difference.

--diff writes a picture of the differences: differing pixels red, the rest
the editor's picture faded to grey.

Needs Debian's /usr/bin/python3 with PIL.
"""
import argparse

from PIL import Image, ImageChops

DEFAULT_TOLERANCE = 2
FADED = 64  # the share of 255 of the editor's picture kept under the diff


def premultiplied_channels(picture):
    """R, G, B multiplied by A / 255, and A, as four 8-bit bands."""
    r, g, b, a = picture.convert("RGBA").split()
    return [ImageChops.multiply(c, a) for c in (r, g, b)] + [a]


def difference_mask(editor, ours, tolerance):
    """A band that is 255 where the pictures differ beyond the tolerance, else 0."""
    mask = None
    for e, o in zip(premultiplied_channels(editor), premultiplied_channels(ours)):
        over = ImageChops.difference(e, o).point(lambda v: 255 if v > tolerance else 0)
        mask = over if mask is None else ImageChops.lighter(mask, over)
    return mask


def write_diff(editor, mask, path):
    grey = editor.convert("RGBA").convert("L").point(lambda v: v * FADED // 255)
    base = Image.merge("RGB", (grey, grey, grey))
    red = Image.new("RGB", editor.size, (255, 0, 0))
    Image.composite(red, base, mask).save(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("editor")
    parser.add_argument("ours")
    parser.add_argument("--tolerance", type=int, default=DEFAULT_TOLERANCE)
    parser.add_argument("--diff")
    args = parser.parse_args()
    editor, ours = Image.open(args.editor), Image.open(args.ours)
    if editor.size != ours.size:
        print("size-mismatch %dx%d %dx%d" % (editor.size + ours.size))
        return
    mask = difference_mask(editor, ours, args.tolerance)
    differing = mask.histogram()[255]
    if args.diff:
        write_diff(editor, mask, args.diff)
    print("same-size %d %d %d %d" % (editor.width, editor.height, differing,
                                     editor.width * editor.height))


if __name__ == "__main__":
    main()
