#!/usr/bin/env python3
"""Draws assets/branding/ledgra.png: a rounded teal square holding a white
ledger mark (an L made of two bars and three short ruled lines).

    draw_logo.py [PNG]          the 256-pixel PNG (default assets/branding/ledgra.png)
    draw_logo.py --ico ICO      the Windows icon: 16, 24, 32, 48 and 64 pixels as
                                bitmaps, 256 as PNG (host/windows/ledgra.ico)
    draw_logo.py --kelvro [PNG] the stock product's mark: an amber rounded square
                                holding three stacked white crates
                                (default assets/branding/kelvro.png)
"""
import struct, zlib, sys

SIZE, SS = 256, 4

def inside_round_rect(x, y, x0, y0, x1, y1, r):
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r

def shape(x, y):
    """0 outside, 1 background, 2 mark."""
    if not inside_round_rect(x, y, 0, 0, SIZE, SIZE, 56):
        return 0
    bars = [
        (68, 56, 104, 200, 18),   # upright of the L
        (68, 164, 192, 200, 18),  # foot of the L
        (124, 60, 196, 80, 10),   # ruled lines
        (124, 94, 196, 114, 10),
        (124, 128, 172, 148, 10),
    ]
    for b in bars:
        if inside_round_rect(x, y, *b):
            return 2
    return 1

def kelvro_shape(x, y):
    """0 outside, 1 background, 2 mark: two crates side by side, one on top."""
    if not inside_round_rect(x, y, 0, 0, SIZE, SIZE, 56):
        return 0
    crates = [
        (52, 136, 124, 204, 12),
        (132, 136, 204, 204, 12),
        (92, 60, 164, 128, 12),
    ]
    for c in crates:
        if inside_round_rect(x, y, *c):
            # The lid line of each crate stays in the background colour.
            x0, y0, x1, _, _ = c
            if y0 + 18 <= y <= y0 + 26 and x0 + 8 <= x <= x1 - 8:
                return 1
            return 2
    return 1

GRADIENT = ((15, 118, 110), (20, 184, 166))

def colour(x, y):
    t = (x + y) / (2 * SIZE)
    top, bottom = GRADIENT
    return tuple(round(top[i] + (bottom[i] - top[i]) * t) for i in range(3))

def pixels(size):
    """Rows of (r, g, b, a), top first, of the logo drawn at size pixels."""
    scale = SIZE / size
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    x = (px + (sx + 0.5) / SS) * scale
                    y = (py + (sy + 0.5) / SS) * scale
                    s = shape(x, y)
                    if s == 0:
                        continue
                    c = (255, 255, 255) if s == 2 else colour(x, y)
                    acc[0] += c[0]; acc[1] += c[1]; acc[2] += c[2]; acc[3] += 1
            n = SS * SS
            if acc[3]:
                row.append((round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(255 * acc[3] / n)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)

def png(size, rows):
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))

def dib(size, rows):
    """An icon bitmap: 32-bit BGRA bottom-up, then the (unused) AND mask."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, size * size * 4, 0, 0, 0, 0)
    colours = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask_row = ((size + 31) // 32) * 4
    return header + colours + b"\0" * (mask_row * size)

def ico(images):
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, data = b"", b""
    for size, blob in images:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob), offset + len(data))
        data += blob
    return directory + entries + data

if len(sys.argv) > 1 and sys.argv[1] == "--kelvro":
    shape = kelvro_shape
    GRADIENT = ((196, 120, 20), (242, 180, 65))
    open(sys.argv[2] if len(sys.argv) > 2 else "assets/branding/kelvro.png", "wb").write(png(SIZE, pixels(SIZE)))
elif len(sys.argv) > 2 and sys.argv[1] == "--ico":
    images = [(s, dib(s, pixels(s))) for s in (16, 24, 32, 48, 64)] + [(256, png(256, pixels(256)))]
    open(sys.argv[2], "wb").write(ico(images))
else:
    open(sys.argv[1] if len(sys.argv) > 1 else "assets/branding/ledgra.png", "wb").write(png(SIZE, pixels(SIZE)))
