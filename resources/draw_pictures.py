#!/usr/bin/env python3
"""Draws Orvenne's pictures and icon; the files it makes are committed.

    python3 resources/draw_pictures.py

Pictures: 16 x 16 bitmaps with a 256-colour palette; the colour of the
bottom-left pixel is transparent when the window draws them.
Icon: a glossy golden-yellow sphere, 30 pixels across on 48, as PNG at the
desktop's sizes and as a Windows .ico (32-bit with alpha and mask).
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

NEAR_WHITE = (252, 254, 252)
MAGENTA = (255, 0, 255)


def bmp8(path, rows, palette):
    """rows: 16 lists of palette indices, top row first."""
    height, width = len(rows), len(rows[0])
    stride = (width + 3) & ~3
    pixels = b"".join(bytes(row) + b"\0" * (stride - width) for row in reversed(rows))
    colours = palette + [(0, 0, 0)] * (256 - len(palette))
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in colours)
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 3780, 3780, 256, 0)
    with open(path, "wb") as f:
        f.write(header + info + table + pixels)


def picture(name, ground, art, colours):
    """art: 16 strings; '.' is the ground, other letters index `colours`."""
    palette = [ground] + list(colours.values())
    keys = "." + "".join(colours.keys())
    rows = [[keys.index(c) for c in line] for line in art]
    assert len(rows) == 16 and all(len(r) == 16 for r in rows), name
    assert rows[15][0] == 0, name + ": the bottom-left pixel must be the ground"
    bmp8(os.path.join(HERE, "pictures", name + ".bmp"), rows, palette)


def pictures():
    picture("folder", NEAR_WHITE, [
        "................",
        "................",
        ".kkkk...........",
        "kyyyyk..........",
        "kyyyyykkkkkkk...",
        "kyyyyyyyyyyyyk..",
        "kyyyyyyyyyyyyk..",
        "kyyykkkkkkkkkkkk",
        "kyykoooooooooook",
        "kykoooooooooook.",
        "kykoooooooooook.",
        "kkoooooooooook..",
        "kkoooooooooook..",
        "kkkkkkkkkkkkkk..",
        "................",
        "................",
    ], {"k": (128, 64, 0), "y": (255, 224, 96), "o": (248, 160, 32)})
    # A display above two rows of four keys, each key 2 pixels wide.
    calc = [".bbbbbbbbbbbbbbb",
            ".blllllllllllllb",
            ".blggggggggggglb",
            ".blggggggggggglb",
            ".blllllllllllllb",
            ".blkklkklkklkklb",
            ".blkklkklkklkklb",
            ".blllllllllllllb",
            ".blkklkklkklkklb",
            ".blkklkklkklkklb",
            ".blllllllllllllb",
            ".bbbbbbbbbbbbbbb",
            "................",
            "................",
            "................",
            "................"]
    picture("calculator", MAGENTA, calc,
            {"b": (0, 64, 128), "l": (160, 208, 248), "g": (208, 232, 200), "k": (0, 32, 160)})
    coin = []
    for y in range(16):
        line = ""
        for x in range(16):
            d = math.hypot(x - 7.5, y - 7.5)
            if d > 7.2:
                line += "."
            elif d > 6.0:
                line += "r"          # the darker rim
            elif (x - 5.5) ** 2 + (y - 5.0) ** 2 < 5:
                line += "h"          # the shine
            elif d > 4.0 and d < 4.9:
                line += "e"          # the engraved ring
            else:
                line += "g"
        coin.append(line)
    picture("coin", NEAR_WHITE, coin, {"r": (160, 112, 0), "g": (240, 192, 32), "h": (255, 240, 160), "e": (200, 144, 16)})
    plus = ["." * 16] * 16
    plus = [list(r) for r in plus]
    for i in range(1, 15):
        for t in range(6, 10):
            plus[t][i] = "p"
            plus[i][t] = "p"
    picture("plus", MAGENTA, ["".join(r) for r in plus], {"p": (0, 160, 0)})
    minus = [list("." * 16) for _ in range(16)]
    for i in range(1, 15):
        for t in range(6, 10):
            minus[t][i] = "m"
    picture("minus", MAGENTA, ["".join(r) for r in minus], {"m": (224, 0, 0)})


def sphere(size):
    """RGBA rows of the icon at `size` pixels: a sphere 30/48 of it across."""
    radius = size * 15 / 48
    centre = size / 2
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            # 4 x 4 samples a pixel for a soft edge.
            r = g = b = a = 0.0
            for sy in range(4):
                for sx in range(4):
                    px = x + (sx + 0.5) / 4 - centre
                    py = y + (sy + 0.5) / 4 - centre
                    d = math.hypot(px, py) / radius
                    if d > 1:
                        continue
                    z = math.sqrt(1 - d * d)
                    light = max(0.0, (-0.35 * px / radius - 0.55 * py / radius + 0.76 * z))
                    base = (0.55 + 0.45 * light)
                    cr, cg, cb = 250 * base, 196 * base, 30 * base
                    if d > 0.86:  # the darker gold rim
                        k = (d - 0.86) / 0.14
                        cr, cg, cb = cr * (1 - 0.35 * k), cg * (1 - 0.4 * k), cb * (1 - 0.5 * k)
                    hx, hy = px / radius + 0.2, py / radius + 0.45
                    shine = max(0.0, 1 - math.hypot(hx / 0.55, hy / 0.32))
                    if py < 0:
                        cr, cg, cb = (c + (255 - c) * 0.9 * shine for c in (cr, cg, cb))
                    r, g, b, a = r + cr, g + cg, b + cb, a + 1
            if a:
                row.append((round(r / a), round(g / a), round(b / a), round(255 * a / 16)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def png(path, rows):
    size = len(rows)
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico(path, rows):
    size = len(rows)
    xor = b"".join(b"".join(bytes((p[2], p[1], p[0], p[3])) for p in row) for row in reversed(rows))
    mask_stride = ((size + 31) // 32) * 4
    mask = b""
    for row in reversed(rows):
        line = bytearray(mask_stride)
        for x, p in enumerate(row):
            if p[3] == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(line)
    info = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = info + xor + mask
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(header + entry + image)


def icons():
    for size in (16, 32, 48, 64, 128, 256):
        png(os.path.join(HERE, "icons", f"orvenne-{size}.png"), sphere(size))
    ico(os.path.join(HERE, "icons", "orvenne.ico"), sphere(48))


if __name__ == "__main__":
    pictures()
    icons()
