#!/usr/bin/env python3
"""Draws the 16 x 12 Union flag of the language dialog pixel by pixel.

Each pixel takes the colour that covers most of it on the usual 60 x 30
construction grid (sampled 8 x 8 per pixel), so the bitmap has three clean
colours instead of blurred edges. The upright cross is then set on whole
pixels, two red columns and rows with a one-pixel white border, so that it
stays centred. Writes a binary PPM to standard output.
"""
import sys

BLUE, WHITE, RED = (0x01, 0x21, 0x69), (0xFF, 0xFF, 0xFF), (0xC8, 0x10, 0x2E)
W, H = 16, 12


def saltire(u, v):
    """Colour of the diagonal cross and the blue field at (u, v)."""
    left, top = u < 30, v < 15
    if left == top:
        # Top-left and bottom-right quarters lie on the diagonal v = u / 2.
        dist = abs(u - 2 * v) / 5 ** 0.5
        red_side = (v > u / 2) if top else (v < u / 2)
    else:
        # The other two lie on the diagonal v = 30 - u / 2.
        dist = abs(u + 2 * v - 60) / 5 ** 0.5
        red_side = (v < 30 - u / 2) if top else (v > 30 - u / 2)
    # White arm 6 units wide; the red arm, 2 units, is offset to one side of
    # the diagonal, changing sides from quarter to quarter.
    if red_side and dist <= 2:
        return RED
    if dist <= 3:
        return WHITE
    return BLUE


def main():
    pixels = []
    for y in range(H):
        for x in range(W):
            counts = {}
            for sy in range(8):
                for sx in range(8):
                    u = (x + (sx + 0.5) / 8) * 60 / W
                    v = (y + (sy + 0.5) / 8) * 30 / H
                    c = saltire(u, v)
                    counts[c] = counts.get(c, 0) + 1
            pixels.append(max(counts, key=counts.get))
    for y in range(H):
        for x in range(W):
            if x in (7, 8) or y in (5, 6):
                pixels[y * W + x] = RED
            elif x in (6, 9) or y in (4, 7):
                pixels[y * W + x] = WHITE
    sys.stdout.buffer.write(b"P6\n%d %d\n255\n" % (W, H))
    sys.stdout.buffer.write(bytes(c for p in pixels for c in p))


if __name__ == "__main__":
    main()
