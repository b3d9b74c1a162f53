#!/usr/bin/env python3
"""Writes the small pictures the button tests load (run from this folder).

  switch_on.png    4 frames of 36 x 18: a green pill, knob at the right
                   (frame 1 lighter, frame 2 the same as 1, frame 3 grey)
  switch_off.png   4 frames of 36 x 18: a dark pill, knob at the left
  icon.png         4 frames of 16 x 16: a plus, white / yellow / orange / grey
  separator.png    6 x 2: a grey line over a darker one
  icon_button.png  4 frames of 48 x 48: a dark square with a 2-pixel border,
                   grey / light blue / red / dark grey
"""
import struct
import zlib


def png(path, width, height, pixel):
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        f.write(chunk(b"IEND", b""))


def pill(track, knob_on_right):
    def pixel(x, y):
        frame, fx = divmod(x, 36)
        colour = track[frame]
        # Rounded ends: outside the two end circles and the band is clear.
        cy = 8.5
        inside = (9 <= fx <= 26) or (fx - 9) ** 2 + (y - cy) ** 2 <= 81 or (fx - 26.5) ** 2 + (y - cy) ** 2 <= 81
        if not inside:
            return (0, 0, 0, 0)
        kx = 26.5 if knob_on_right else 9
        if (fx - kx) ** 2 + (y - cy) ** 2 <= 42:
            return (240, 240, 240, 255) if frame != 3 else (170, 170, 170, 255)
        return colour + (255,)
    return pixel


png("switch_on.png", 144, 18, pill([(40, 170, 80), (70, 200, 110), (70, 200, 110), (110, 110, 110)], True))
png("switch_off.png", 144, 18, pill([(60, 64, 72), (85, 90, 100), (85, 90, 100), (110, 110, 110)], False))

ICON = [(255, 255, 255), (254, 219, 0), (255, 140, 0), (128, 128, 128)]


def icon(x, y):
    frame, fx = divmod(x, 16)
    if (6 <= fx <= 9 and 2 <= y <= 13) or (6 <= y <= 9 and 2 <= fx <= 13):
        return ICON[frame] + (255,)
    return (0, 0, 0, 0)


png("icon.png", 64, 16, icon)
png("separator.png", 6, 2, lambda x, y: (90, 90, 90, 255) if y == 0 else (30, 30, 30, 255))

BORDER = [(90, 96, 110), (120, 180, 230), (200, 30, 50), (60, 60, 64)]


def icon_button(x, y):
    frame, fx = divmod(x, 48)
    if fx < 2 or fx > 45 or y < 2 or y > 45:
        return BORDER[frame] + (255,)
    return (28, 32, 40, 255) if frame != 2 else (120, 20, 36, 255)


png("icon_button.png", 192, 48, icon_button)
