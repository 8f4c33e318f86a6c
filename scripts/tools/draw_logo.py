#!/usr/bin/env python3
"""Draws assets/branding/ledgra.png: a rounded teal square holding a white
ledger mark (an L made of two bars and three short ruled lines)."""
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

def colour(x, y):
    t = (x + y) / (2 * SIZE)
    top, bottom = (15, 118, 110), (20, 184, 166)
    return tuple(round(top[i] + (bottom[i] - top[i]) * t) for i in range(3))

rows = []
for py in range(SIZE):
    row = bytearray([0])
    for px in range(SIZE):
        acc = [0.0, 0.0, 0.0, 0.0]
        for sy in range(SS):
            for sx in range(SS):
                x = px + (sx + 0.5) / SS
                y = py + (sy + 0.5) / SS
                s = shape(x, y)
                if s == 0:
                    continue
                c = (255, 255, 255) if s == 2 else colour(x, y)
                acc[0] += c[0]; acc[1] += c[1]; acc[2] += c[2]; acc[3] += 1
        n = SS * SS
        if acc[3]:
            row += bytes([round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(255 * acc[3] / n)])
        else:
            row += bytes([0, 0, 0, 0])
    rows.append(bytes(row))

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)

png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
open(sys.argv[1] if len(sys.argv) > 1 else "assets/branding/ledgra.png", "wb").write(png)
