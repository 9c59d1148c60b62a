#!/usr/bin/env python3
"""Writes velmo.ico: one 32 x 32 image in 16 colours (4 bits per pixel), a note on a round badge.

Run from this folder: python3 make_icon.py. The result is committed; the script says how it was made."""
import struct

SIZE = 32
# The 16-colour palette (blue, green, red, reserved) in the usual VGA order.
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
           (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
           (255, 0, 255), (0, 255, 255), (255, 255, 255)]  # as (r, g, b)
NAVY, TEAL, YELLOW, WHITE = 4, 6, 11, 15


def inside(x, y, cx, cy, r):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def pixel(x, y):
    """Colour index at (x, y), top-left origin, or None where the icon is transparent."""
    if not inside(x + 0.5, y + 0.5, 16, 16, 15.5):
        return None
    if not inside(x + 0.5, y + 0.5, 16, 16, 13.5):
        return TEAL  # rim of the badge
    if inside(x + 0.5, y + 0.5, 12, 22, 3.6):
        return YELLOW  # note head
    if 15 <= x <= 16 and 8 <= y <= 22:
        return YELLOW  # stem
    if 17 <= x <= 21 and 8 <= y <= 10 + (x - 17) // 2:
        return WHITE  # flag
    return NAVY


def image():
    xor_rows, and_rows = [], []
    for y in reversed(range(SIZE)):  # bitmaps are stored bottom-up
        colours = [pixel(x, y) for x in range(SIZE)]
        xor_rows.append(bytes(((colours[x] or 0) << 4) | (colours[x + 1] or 0) for x in range(0, SIZE, 2)))
        bits = 0
        for x in range(SIZE):
            bits = (bits << 1) | (1 if colours[x] is None else 0)
        and_rows.append(struct.pack(">I", bits))  # one DWORD per row, most significant bit first
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(struct.pack("BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    return header + palette + b"".join(xor_rows) + b"".join(and_rows)


def main():
    data = image()
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(data), 6 + 16)
    with open("velmo.ico", "wb") as f:
        f.write(directory + entry + data)


if __name__ == "__main__":
    main()
