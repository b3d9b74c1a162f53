#!/usr/bin/env python3
"""Draws the two scroll-bar pictures embedded in libvelum.so.

Each picture holds four equal frames side by side: normal, hover, pressed and
disabled. Every frame is a rounded bar filling its frame, so that a scroll bar
can stretch it as a nine-part picture along its track.

    tools/velum_resources/make_scroll_pngs.py ui/resources

writes scroll_h.png (22 x 20, resource 101) and scroll_v.png (28 x 239,
resource 102).
"""
import struct
import sys
import zlib

# Frame colours (R, G, B, A): normal, hover, pressed, disabled.
COLOURS = [
    (0x5A, 0x6E, 0x78, 0xC8),
    (0x7D, 0x96, 0xA0, 0xE6),
    (0x28, 0xA0, 0xAA, 0xFF),
    (0x50, 0x50, 0x50, 0x78),
]


def coverage(px, py, w, h, r):
    """Share of pixel (px, py) inside a w x h rounded rectangle of radius r."""
    inside = 0
    n = 4
    for sy in range(n):
        for sx in range(n):
            x = px + (sx + 0.5) / n
            y = py + (sy + 0.5) / n
            cx = min(max(x, r), w - r)
            cy = min(max(y, r), h - r)
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                inside += 1
    return inside / (n * n)


def draw(width, height, frames, radius):
    frame_w = width // frames
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            f = x // frame_w
            if f >= frames:
                row += b"\0\0\0\0"
                continue
            c = coverage(x - f * frame_w, y, frame_w, height, radius)
            r, g, b, a = COLOURS[f]
            row += bytes((r, g, b, int(round(a * c))))
        rows.append(bytes(row))
    return rows


def write_png(path, width, height, rows):
    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + row for row in rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "ui/resources"
    write_png(out + "/scroll_h.png", 22, 20, draw(22, 20, 4, 2.0))
    write_png(out + "/scroll_v.png", 28, 239, draw(28, 239, 4, 3.5))


if __name__ == "__main__":
    main()
