#!/usr/bin/env python3
"""Draws the advertisement panel's card, resources/ad_background.png (522 x 443), from the shape
described below: a white card with rounded corners, a warm tint towards its foot, a thin gold
edge and a soft shadow. Only the standard library is used, so the picture can be made again
anywhere: python3 scripts/make-ad-background.py"""

import math
import os
import struct
import zlib

WIDTH, HEIGHT = 522, 443
MARGIN = 7  # room for the shadow around the card
RADIUS = 14.0
SHADOW_SPREAD = 6.0
SHADOW_ALPHA = 0.22
SHADOW_DROP = 2.0
TOP_COLOUR = (255, 255, 255)
FOOT_COLOUR = (251, 246, 234)
EDGE_COLOUR = (226, 205, 150)


def rounded_box_distance(x, y, left, top, right, bottom, radius):
    """Signed distance from a pixel centre to the rounded rectangle (negative inside)."""
    cx = (left + right) / 2.0
    cy = (top + bottom) / 2.0
    hx = (right - left) / 2.0 - radius
    hy = (bottom - top) / 2.0 - radius
    qx = abs(x - cx) - hx
    qy = abs(y - cy) - hy
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    inside = min(max(qx, qy), 0.0)
    return outside + inside - radius


def clamp01(v):
    return 0.0 if v < 0.0 else 1.0 if v > 1.0 else v


def over(top, bottom):
    """Composites two straight-alpha RGBA colours (floats 0..1 for alpha)."""
    (tr, tg, tb, ta), (br, bg, bb, ba) = top, bottom
    a = ta + ba * (1.0 - ta)
    if a <= 0.0:
        return (0.0, 0.0, 0.0, 0.0)
    mix = lambda t, b: (t * ta + b * ba * (1.0 - ta)) / a
    return (mix(tr, br), mix(tg, bg), mix(tb, bb), a)


def pixel(x, y):
    left, top, right, bottom = MARGIN, MARGIN - 2, WIDTH - MARGIN, HEIGHT - MARGIN
    px, py = x + 0.5, y + 0.5

    shadow_distance = rounded_box_distance(px, py - SHADOW_DROP, left, top, right, bottom, RADIUS)
    shadow = SHADOW_ALPHA * math.exp(-max(shadow_distance, 0.0) / (SHADOW_SPREAD / 2.0)) if shadow_distance < 3 * SHADOW_SPREAD else 0.0
    colour = (0.0, 0.0, 0.0, shadow)

    distance = rounded_box_distance(px, py, left, top, right, bottom, RADIUS)
    coverage = clamp01(0.5 - distance)
    if coverage > 0.0:
        t = clamp01((py - top) / (bottom - top)) ** 2
        fill = tuple((a + (b - a) * t) / 255.0 for a, b in zip(TOP_COLOUR, FOOT_COLOUR))
        edge = clamp01(1.5 - abs(distance + 0.75))  # a line about one pixel wide just inside the rim
        rgb = tuple(f + (e / 255.0 - f) * edge for f, e in zip(fill, EDGE_COLOUR))
        colour = over(rgb + (coverage,), colour)

    return tuple(int(round(c * 255)) for c in colour)


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    rows = bytearray()
    for y in range(HEIGHT):
        rows.append(0)
        for x in range(WIDTH):
            rows.extend(pixel(x, y))

    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + png_chunk(b"IEND", b"")

    target = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "ad_background.png")
    with open(target, "wb") as out:
        out.write(data)
    print("wrote %s (%d x %d, %d bytes)" % (os.path.normpath(target), WIDTH, HEIGHT, len(data)))


if __name__ == "__main__":
    main()
