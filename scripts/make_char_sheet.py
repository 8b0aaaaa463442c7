#!/usr/bin/python3
"""Draws the demo character's sheet, bin/data/img/char9.png.

Run with Debian's interpreter (/usr/bin/python3, which has python3-pil):
    scripts/make_char_sheet.py
The character is a small brown dog walking to the right, drawn as pixel art
with hard edges: every pixel is either fully opaque or fully transparent, so
the demo shows it over the sky colour exactly as drawn. It looks to the
right (snout, nose, eye and tongue on the right, tail on the left), which
makes the mirrored drawing after a step to the left easy to see.

The sheet is 512 x 512 RGBA with a transparent background. Six 128 x 128
frames form the walk cycle; frames 0 to 3 start at (0, 4), (128, 4),
(256, 4), (384, 4) and frames 4 and 5 at (0, 132), (128, 132), where the
demo cuts them.
"""
import math
import os

from PIL import Image, ImageDraw

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bin", "data", "img",
                   "char9.png")

SHEET = 512
FRAME = 128
FRAME_ORIGINS = [(0, 4), (128, 4), (256, 4), (384, 4), (0, 132), (128, 132)]

OUTLINE = (58, 34, 18, 255)
FUR = (196, 128, 62, 255)
FUR_FAR = (150, 94, 44, 255)  # legs on the far side, in shadow
EAR = (120, 70, 32, 255)
BELLY = (236, 200, 150, 255)
NOSE = (20, 20, 20, 255)
EYE_WHITE = (250, 250, 250, 255)
PUPIL = (20, 20, 20, 255)
COLLAR = (210, 30, 40, 255)
TAG = (250, 210, 40, 255)
TONGUE = (235, 100, 120, 255)

HIP = (42, 80)       # rear legs hang from here
SHOULDER = (80, 80)  # front legs hang from here
LEG_LENGTH = 34
SWING_DEGREES = 26


def thick_line(draw, points, width, colour, outline=True):
    """A polyline with round joints and ends, outlined one pixel wider."""
    for pass_colour, w in ([(OUTLINE, width + 2)] if outline else []) + [(colour, width)]:
        draw.line(points, fill=pass_colour, width=w)
        r = w / 2
        for x, y in points:
            draw.ellipse((x - r, y - r, x + r, y + r), fill=pass_colour)


def ellipse(draw, box, colour):
    """A filled ellipse with a one-pixel outline."""
    x0, y0, x1, y1 = box
    draw.ellipse((x0 - 1, y0 - 1, x1 + 1, y1 + 1), fill=OUTLINE)
    draw.ellipse(box, fill=colour)


def leg_points(top, angle_degrees, lift):
    """Hip (or shoulder), knee and paw of a leg swung by the angle (positive
    forward, to the right); a leg that swings forward bends its knee and lifts
    its paw by `lift` pixels."""
    a = math.radians(angle_degrees)
    half = LEG_LENGTH / 2
    knee = (top[0] + half * math.sin(a), top[1] + half * math.cos(a))
    paw = (knee[0] + half * math.sin(a * 0.4), knee[1] + half * math.cos(a * 0.4) - lift)
    return [top, knee, paw]


def leg(draw, top, phase, colour):
    swing = math.sin(phase)
    lift = 4 * max(0.0, math.cos(phase)) if swing > -0.2 else 0
    points = leg_points(top, SWING_DEGREES * swing, lift)
    thick_line(draw, points, 7, colour)
    px, py = points[-1]
    # The paw points forward, to the right.
    draw.ellipse((px - 4, py - 3, px + 6, py + 3), fill=OUTLINE)
    draw.ellipse((px - 3, py - 2, px + 5, py + 2), fill=colour)


def dog(draw, k):
    """Frame k of the walk cycle, drawn in a 128 x 128 box at the origin."""
    phase = 2 * math.pi * k / len(FRAME_ORIGINS)
    bob = round(2 * abs(math.sin(phase)))  # the body rises as the legs pass under it

    def up(p):
        return (p[0], p[1] - bob)

    # Far legs first, so that the body covers their tops.
    leg(draw, up(SHOULDER), phase + math.pi, FUR_FAR)
    leg(draw, up(HIP), phase, FUR_FAR)

    # Tail on the left, wagging with the step.
    wag = 6 * math.sin(2 * phase)
    thick_line(draw, [up((34, 68)), up((22, 56)), up((12 + wag, 40))], 6, FUR)

    # Body with a light belly.
    ellipse(draw, (28, 58 - bob, 94, 90 - bob), FUR)
    draw.ellipse((40, 76 - bob, 86, 88 - bob), fill=BELLY)

    # Neck and head, up and to the right.
    thick_line(draw, [up((80, 70)), up((92, 52))], 16, FUR)
    ellipse(draw, (80, 30 - bob, 110, 60 - bob), FUR)
    # Snout pointing right, with the nose at its tip.
    ellipse(draw, (100, 42 - bob, 122, 58 - bob), FUR)
    draw.ellipse((116, 42 - bob, 124, 50 - bob), fill=NOSE)
    # Mouth line and tongue hanging under the snout.
    draw.line((106, 56 - bob, 118, 55 - bob), fill=OUTLINE, width=1)
    draw.rectangle((108, 57 - bob, 112, 62 - bob), fill=TONGUE)
    # Eye near the front of the head, looking right.
    draw.ellipse((97, 36 - bob, 105, 44 - bob), fill=OUTLINE)
    draw.ellipse((98, 37 - bob, 104, 43 - bob), fill=EYE_WHITE)
    draw.rectangle((101, 38 - bob, 103, 41 - bob), fill=PUPIL)
    # Floppy ear at the back of the head, swinging a little.
    ear_tip = 62 + round(2 * math.sin(phase))
    draw.polygon([(84, 32 - bob), (94, 32 - bob), (92, ear_tip - bob), (82, ear_tip - 6 - bob)],
                 fill=EAR, outline=OUTLINE)
    # Red collar with a yellow tag.
    thick_line(draw, [up((84, 60)), up((94, 64))], 4, COLLAR, outline=False)
    draw.ellipse((88, 64 - bob, 93, 69 - bob), fill=TAG)

    # Near legs last, in front of the body.
    leg(draw, up(SHOULDER), phase, FUR)
    leg(draw, up(HIP), phase + math.pi, FUR)


def frame_image(k):
    img = Image.new("RGBA", (FRAME, FRAME), (0, 0, 0, 0))
    dog(ImageDraw.Draw(img), k)
    return img


def main():
    sheet = Image.new("RGBA", (SHEET, SHEET), (0, 0, 0, 0))
    for k, origin in enumerate(FRAME_ORIGINS):
        sheet.paste(frame_image(k), origin)
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    sheet.save(OUT, optimize=True)
    print("wrote", os.path.normpath(OUT))


if __name__ == "__main__":
    main()
