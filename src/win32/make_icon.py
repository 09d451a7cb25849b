#!/usr/bin/env python3
"""Writes tarvimo.ico: one 32x32 image in 16 colours, a black double-headed horizontal
arrow on a transparent ground. Run it again only when the picture changes; the .ico it
writes is committed beside it."""
import struct
import sys

SIZE = 32
MID = 15.5  # the arrow's axis lies between rows 15 and 16

# The standard 16-colour palette; only black (0) is drawn, the rest keeps the image a
# regular 4-bit icon that every system can show.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


def inside(x, y):
    """True where the arrow covers pixel (x, y), y counted from the top."""
    dy = abs(y - MID)
    if 9 <= x <= 22 and dy <= 2:  # the shaft
        return True
    head = 9  # each head is 9 pixels long, its base 16 pixels high
    if 1 <= x <= head:  # left head, tip at x = 1
        return dy <= (x - 1) * 8 / (head - 1) + 0.5
    if SIZE - 1 - head <= x <= SIZE - 2:  # right head, tip at x = 30
        return dy <= (SIZE - 2 - x) * 8 / (head - 1) + 0.5
    return False


def icon_bytes():
    xor_rows = []
    and_rows = []
    for y in reversed(range(SIZE)):  # bitmaps are stored bottom-up
        xor = bytearray(SIZE // 2)
        mask = bytearray(SIZE // 8)
        for x in range(SIZE):
            if not inside(x, y):
                mask[x // 8] |= 0x80 >> (x % 8)  # transparent: colour 0 under a set mask bit
        xor_rows.append(bytes(xor))
        and_rows.append(bytes(mask))
    pixels = b"".join(xor_rows) + b"".join(and_rows)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0, len(pixels), 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    image = header + palette + pixels
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "tarvimo.ico"
    with open(out, "wb") as f:
        f.write(icon_bytes())
    for y in range(SIZE):  # a look at the picture in the terminal
        print("".join("#" if inside(x, y) else "." for x in range(SIZE)))


if __name__ == "__main__":
    main()
