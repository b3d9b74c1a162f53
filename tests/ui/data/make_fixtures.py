#!/usr/bin/env python3
"""Writes the small pictures the toolkit tests load (run from this folder).

program/ is a stand-in program folder without a font/ folder:
  skins/theme1/bk.png      160 x 120 background: four quadrants of solid colour
  skins/theme1/frame.png   12 x 12 nine-part source: 4-pixel corners in four
                           colours, white edges, grey centre
  skins/theme1/strip.png   32 x 8 strip of four 8 x 8 frames (red, green, blue, white)
  skins/theme1/anim.gif    8 x 8 animation of three frames (red, green, blue)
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


def gif(path, width, height, frames, palette):
    """Frames are lists of palette indexes; LZW codes are kept 3 bits wide by
    sending a clear code after every two pixels (min code size 2)."""
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", width, height, 0xF1, 0, 0)  # global table of 4 colours
    for c in palette:
        out += bytes(c)
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop forever
    for frame in frames:
        out += b"\x21\xF9\x04\x00\x0A\x00\x00\x00"  # 100 ms
        out += b"\x2C" + struct.pack("<HHHHB", 0, 0, width, height, 0)
        out += b"\x02"
        codes = []
        for i, p in enumerate(frame):
            if i % 2 == 0:
                codes.append(4)  # clear
            codes.append(p)
        codes.append(5)  # end
        bits = 0
        nbits = 0
        data = bytearray()
        for code in codes:
            bits |= code << nbits
            nbits += 3
            while nbits >= 8:
                data.append(bits & 0xFF)
                bits >>= 8
                nbits -= 8
        if nbits:
            data.append(bits & 0xFF)
        for i in range(0, len(data), 255):
            block = data[i:i + 255]
            out += bytes([len(block)]) + block
        out += b"\x00"
    out += b"\x3B"
    with open(path, "wb") as f:
        f.write(out)


def main():
    skin = "program/skins/theme1/"

    def bk(x, y):
        if y < 60:
            return (200, 30, 30, 255) if x < 80 else (30, 200, 30, 255)
        return (30, 30, 200, 255) if x < 80 else (220, 220, 40, 255)

    png(skin + "bk.png", 160, 120, bk)

    corners = {(0, 0): (255, 0, 0, 255), (1, 0): (0, 255, 0, 255), (0, 1): (0, 0, 255, 255), (1, 1): (255, 255, 0, 255)}

    def frame(x, y):
        cx = 0 if x < 4 else (1 if x >= 8 else None)
        cy = 0 if y < 4 else (1 if y >= 8 else None)
        if cx is not None and cy is not None:
            return corners[(cx, cy)]
        if cx is None and cy is None:
            return (128, 128, 128, 255)
        return (255, 255, 255, 255)

    png(skin + "frame.png", 12, 12, frame)
    strip = [(255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255), (255, 255, 255, 255)]
    png(skin + "strip.png", 32, 8, lambda x, y: strip[x // 8])
    palette = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (0, 0, 0)]
    gif(skin + "anim.gif", 8, 8, [[0] * 64, [1] * 64, [2] * 64], palette)


if __name__ == "__main__":
    main()
