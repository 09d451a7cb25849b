#!/usr/bin/env python3
"""Writes the program's .ico: the 32x32 image in 16 colours, a black double-headed horizontal
arrow on a transparent ground drawn here pixel by pixel, and beside it every other size as
given in PNG files (drawn from the scalable picture at build time, see cmake/Icons.cmake).

    make_icon.py OUT.ico [SIZE.png ...]

Sizes up to 255 pixels are stored as 32-bit bitmaps with alpha, which every Windows reads;
256 as PNG, as Windows Vista and later expect it. tarvimo.ico beside this script is what it
writes with no PNGs, the 32x32 image alone, for builds without python3."""
import struct
import sys
import zlib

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


def image_16_colours():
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
    return header + palette + pixels


def read_png_rgba(path):
    """(width, height, rows of RGBA bytes) of an 8-bit RGBA PNG without interlacing."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 6 or interlace != 0:
        raise SystemExit(f"{path}: only 8-bit RGBA PNGs without interlacing are read")
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            corner = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                nearest = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + nearest) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def image_32_bit(width, height, rows):
    """A 32-bit bitmap with alpha; the mask marks the fully transparent pixels too."""
    colour = bytearray()
    for row in reversed(rows):  # bottom-up
        for x in range(width):
            r, g, b, a = row[x * 4:x * 4 + 4]
            colour += bytes((b, g, r, a))
    mask_stride = ((width + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(mask_stride)
        for x in range(width):
            if row[x * 4 + 3] == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    pixels = bytes(colour + mask)
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, len(pixels), 0, 0, 0, 0)
    return header + pixels


def icon_bytes(pngs):
    # (size, colour count, bits per pixel, image), smallest first as shells list them
    entries = [(SIZE, 16, 4, image_16_colours())]
    for path in pngs:
        width, height, rows = read_png_rgba(path)
        if width != height or width == SIZE or width > 256:
            raise SystemExit(f"{path}: {width}x{height} is no size to add")
        image = open(path, "rb").read() if width == 256 else image_32_bit(width, height, rows)
        entries.append((width, 0, 32, image))
    entries.sort(key=lambda e: e[0])
    offset = 6 + 16 * len(entries)
    directory = struct.pack("<HHH", 0, 1, len(entries))
    images = b""
    for size, colours, bits, image in entries:
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, colours, 0, 1, bits, len(image), offset)
        offset += len(image)
        images += image
    return directory + images


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "tarvimo.ico"
    pngs = sys.argv[2:]
    with open(out, "wb") as f:
        f.write(icon_bytes(pngs))
    if not pngs:
        for y in range(SIZE):  # a look at the picture in the terminal
            print("".join("#" if inside(x, y) else "." for x in range(SIZE)))


if __name__ == "__main__":
    main()
