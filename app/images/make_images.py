#!/usr/bin/env python3
"""Draws the program's pictures at build time: the tool bar strip (bitmap 130, five 63 x 15
buttons, 16 colours), the splash picture (bitmap 129, 320 x 120, 24 bits), the icon group
(lumetra.ico: 16, 32 and 48 pixels) and the desktop icon (lumetra.png, 48 pixels).
Usage: make_images.py <output folder>"""
import os
import struct
import sys
import zlib

# 5 x 7 letters for the button captions and the splash title.
FONT = {
    'A': ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    'C': ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    'H': ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    'L': ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    'P': ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    'R': ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    'a': ["00000", "00000", "01110", "00001", "01111", "10001", "01111"],
    'd': ["00001", "00001", "01101", "10011", "10001", "10011", "01101"],
    'e': ["00000", "00000", "01110", "10001", "11111", "10000", "01110"],
    'i': ["00100", "00000", "01100", "00100", "00100", "00100", "01110"],
    'l': ["01100", "00100", "00100", "00100", "00100", "00100", "01110"],
    'm': ["00000", "00000", "11010", "10101", "10101", "10101", "10101"],
    'n': ["00000", "00000", "10110", "11001", "10001", "10001", "10001"],
    'o': ["00000", "00000", "01110", "10001", "10001", "10001", "01110"],
    'r': ["00000", "00000", "10110", "11001", "10000", "10000", "10000"],
    't': ["01000", "01000", "11100", "01000", "01000", "01001", "00110"],
    'u': ["00000", "00000", "10001", "10001", "10001", "10011", "01101"],
    'v': ["00000", "00000", "10001", "10001", "10001", "01010", "00100"],
    'w': ["00000", "00000", "10001", "10001", "10101", "10101", "01010"],
    'x': ["00000", "00000", "10001", "01010", "00100", "01010", "10001"],
    'M': ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    ' ': ["00000"] * 7,
}

GREY = (192, 192, 192)  # the tool bar's transparent colour
BLACK = (0, 0, 0)
NAVY = (0, 0, 128)
GREEN = (0, 128, 0)
RED = (128, 0, 0)
WHITE = (255, 255, 255)
TEAL = (0, 128, 128)

# The 16 colours of the classic palette, in their usual order.
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
           (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
           (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]


class Picture:
    def __init__(self, width, height, fill):
        self.width, self.height = width, height
        self.pixels = [[fill] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.put(x, y, colour)

    def text(self, x, y, words, colour, scale=1):
        for ch in words:
            glyph = FONT[ch]
            for row, bits in enumerate(glyph):
                for col, bit in enumerate(bits):
                    if bit == '1':
                        self.rect(x + col * scale, y + row * scale, x + (col + 1) * scale,
                                  y + (row + 1) * scale, colour)
            x += 6 * scale
        return x


def text_width(words, scale=1):
    return len(words) * 6 * scale - scale


def bmp_rows(picture, bits):
    """Bottom-up rows, each padded to four bytes."""
    rows = []
    for y in reversed(range(picture.height)):
        line = bytearray()
        if bits == 24:
            for r, g, b in picture.pixels[y]:
                line += bytes((b, g, r))
        else:
            indices = [PALETTE.index(p) for p in picture.pixels[y]]
            indices += [0] * (len(indices) % 2)
            for i in range(0, len(indices), 2):
                line.append(indices[i] << 4 | indices[i + 1])
        line += b"\0" * (-len(line) % 4)
        rows.append(bytes(line))
    return b"".join(rows)


def write_bmp(path, picture, bits):
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE) if bits == 4 else b""
    data = bmp_rows(picture, bits)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, picture.width, picture.height, 1, bits, 0, len(data),
                       2835, 2835, 16 if bits == 4 else 0, 0)
    with open(path, "wb") as out:
        out.write(header + info + palette + data)


def icon_picture(size):
    """A film frame with a forward arrow: the converter's mark."""
    p = Picture(size, size, None)
    u = size / 16.0
    p.rect(int(1 * u), int(2 * u), int(15 * u), int(14 * u), NAVY)
    for i in range(4):  # the film's perforations
        x = int((2 + i * 3.5) * u)
        p.rect(x, int(3 * u), x + max(1, int(u * 1.5)), int(4 * u), WHITE)
        p.rect(x, int(12 * u), x + max(1, int(u * 1.5)), int(13 * u), WHITE)
    p.rect(int(3 * u), int(5 * u), int(13 * u), int(11 * u), TEAL)
    for y in range(int(6 * u), int(10 * u) + 1):  # arrow head
        reach = int(10 * u) - abs(y - int(8 * u))
        for x in range(int(8 * u), reach + 1):
            p.put(x, y, WHITE)
    p.rect(int(5 * u), int(7.5 * u), int(8 * u), int(8.5 * u) + 1, WHITE)
    return p


def icon_image(picture):
    """One icon image: a 32-bit DIB with its AND mask."""
    size = picture.width
    xor = bytearray()
    mask_rows = []
    for y in reversed(range(size)):
        mask = 0
        for x in range(size):
            px = picture.pixels[y][x]
            if px is None:
                xor += b"\0\0\0\0"
                mask |= 1 << (size - 1 - x)
            else:
                xor += bytes((px[2], px[1], px[0], 255))
        row_bytes = (size + 31) // 32 * 4
        mask_rows.append(mask.to_bytes((size + 7) // 8, "big").ljust(row_bytes, b"\0"))
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    return header + bytes(xor) + b"".join(mask_rows)


def write_ico(path, sizes):
    images = [icon_image(icon_picture(s)) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for s, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(out + b"".join(images))


def write_png(path, picture):
    raw = bytearray()
    for row in picture.pixels:
        raw.append(0)
        for px in row:
            raw += bytes((0, 0, 0, 0)) if px is None else bytes((px[0], px[1], px[2], 255))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    ihdr = struct.pack(">IIBBBBB", picture.width, picture.height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def toolbar():
    """Add, Remove, Clear, Preview, Convert: a glyph and the caption in each 63 x 15 cell."""
    strip = Picture(315, 15, GREY)
    cells = [("Add", "plus", GREEN), ("Remove", "minus", RED), ("Clear", "cross", RED),
             ("Preview", "play", NAVY), ("Convert", "arrow", NAVY)]
    for i, (caption, glyph, colour) in enumerate(cells):
        x0 = i * 63
        if glyph == "plus":
            strip.rect(x0 + 2, 6, x0 + 11, 9, colour)
            strip.rect(x0 + 5, 3, x0 + 8, 12, colour)
        elif glyph == "minus":
            strip.rect(x0 + 2, 6, x0 + 11, 9, colour)
        elif glyph == "cross":
            for d in range(9):
                for w in range(2):
                    strip.put(x0 + 2 + d + w, 3 + d, colour)
                    strip.put(x0 + 10 - d + w, 3 + d, colour)
        elif glyph == "play":
            for y in range(3, 12):
                for x in range(x0 + 3, x0 + 3 + (6 - abs(y - 7)) * 3 // 2 + 1):
                    strip.put(x, y, colour)
        else:
            strip.rect(x0 + 2, 6, x0 + 7, 9, colour)
            for y in range(2, 13):
                for x in range(x0 + 7, x0 + 12 - abs(y - 7)):
                    strip.put(x, y, colour)
        strip.text(x0 + 14, 4, caption, BLACK)
    return strip


def splash():
    p = Picture(320, 120, (16, 40, 96))
    for y in range(120):  # a soft vertical gradient
        shade = (16 + y // 3, 40 + y // 2, 96 + y)
        p.rect(0, y, 320, y + 1, shade)
    mark = icon_picture(48)
    for y in range(48):
        for x in range(48):
            if mark.pixels[y][x] is not None:
                p.put(20 + x, 36 + y, mark.pixels[y][x])
    p.text(84, 34, "Halvex", WHITE, 3)
    p.text(84, 64, "Lumetra", (255, 220, 120), 3)
    return p


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_bmp(os.path.join(out, "toolbar.bmp"), toolbar(), 4)
    write_bmp(os.path.join(out, "splash.bmp"), splash(), 24)
    write_ico(os.path.join(out, "lumetra.ico"), [16, 32, 48])
    write_png(os.path.join(out, "lumetra.png"), icon_picture(48))


if __name__ == "__main__":
    main()
