#!/usr/bin/env python3
"""Writes the pictures the value-control tests load (run from this folder).

program/skins/theme1/ is the skin folder of a stand-in program folder:
  quad.png          8 x 8, four 4 x 4 quadrants: red, green / blue, yellow
  frame.png         12 x 12 nine-part source: 4-pixel corners red, green /
                    blue, yellow, white edges, grey centre
  mid.png           16 x 16 nine-part source with margins 2 left, 3 top,
                    4 right, 5 bottom: corners red, green / blue, yellow,
                    white edges, grey centre
  photo_frame.png   three 20 x 20 frames: a 2-pixel ring, white / yellow / red
  anim.gif          8 x 8 animation of three frames (red, green, blue)
  still.gif         8 x 8, one frame (green)
  track.png         300 x 12 slider track: upper row orange (filled), lower grey
  thumb.png         four 36 x 36 frames: discs white / yellow / red / grey
  prog_back.png     40 x 14 grey bar with dark 12-pixel ends
  prog_fore.png     40 x 14 orange bar with red 12-pixel ends
  prog_strip.png    two 40 x 14 frames: grey, orange
  wheel.png         140 x 140 disc of radius 68 in four solid quadrants:
                    red, green / blue, yellow; transparent outside
  img_scroll_v.png  7 x 40 one-frame thumb (cyan)
  img_scroll_h.png  40 x 7 one-frame thumb (magenta)
  btn_checkbox.png  eight 16 x 16 frames, the box colour per frame
  editex.png        four 12 x 12 frames: a 2-pixel border (grey / white /
                    cyan / dark) around a dark blue centre
"""
import struct
import zlib

RED = (255, 0, 0, 255)
GREEN = (0, 255, 0, 255)
BLUE = (0, 0, 255, 255)
YELLOW = (255, 255, 0, 255)
WHITE = (255, 255, 255, 255)
GREY = (128, 128, 128, 255)
ORANGE = (255, 128, 0, 255)
CLEAR = (0, 0, 0, 0)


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
    if len(frames) > 1:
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


def nine_part(width, height, left, top, right, bottom):
    corners = {(0, 0): RED, (1, 0): GREEN, (0, 1): BLUE, (1, 1): YELLOW}

    def pixel(x, y):
        cx = 0 if x < left else (1 if x >= width - right else None)
        cy = 0 if y < top else (1 if y >= height - bottom else None)
        if cx is not None and cy is not None:
            return corners[(cx, cy)]
        if cx is None and cy is None:
            return GREY
        return WHITE

    return pixel


def disc(cx, cy, radius, colour):
    def inside(x, y):
        return (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius * radius

    return lambda x, y: colour if inside(x, y) else CLEAR


def main():
    skin = "program/skins/theme1/"
    quads = {(0, 0): RED, (1, 0): GREEN, (0, 1): BLUE, (1, 1): YELLOW}
    png(skin + "quad.png", 8, 8, lambda x, y: quads[(x // 4, y // 4)])
    png(skin + "frame.png", 12, 12, nine_part(12, 12, 4, 4, 4, 4))
    png(skin + "mid.png", 16, 16, nine_part(16, 16, 2, 3, 4, 5))

    rings = [WHITE, YELLOW, RED]

    def photo_frame(x, y):
        fx = x % 20
        if fx < 2 or fx >= 18 or y < 2 or y >= 18:
            return rings[x // 20]
        return CLEAR

    png(skin + "photo_frame.png", 60, 20, photo_frame)
    palette = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (0, 0, 0)]
    gif(skin + "anim.gif", 8, 8, [[0] * 64, [1] * 64, [2] * 64], palette)
    gif(skin + "still.gif", 8, 8, [[1] * 64], palette)

    png(skin + "track.png", 300, 12, lambda x, y: ORANGE if y < 6 else GREY)
    discs = [WHITE, YELLOW, RED, GREY]
    png(skin + "thumb.png", 144, 36, lambda x, y: disc(x // 36 * 36 + 18, 18, 9, discs[x // 36])(x, y))

    png(skin + "prog_back.png", 40, 14, lambda x, y: (40, 40, 40, 255) if x < 12 or x >= 28 else GREY)
    png(skin + "prog_fore.png", 40, 14, lambda x, y: RED if x < 12 or x >= 28 else ORANGE)
    png(skin + "prog_strip.png", 80, 14, lambda x, y: GREY if x < 40 else ORANGE)

    png(skin + "wheel.png", 140, 140,
        lambda x, y: quads[(x // 70, y // 70)] if (x + 0.5 - 70) ** 2 + (y + 0.5 - 70) ** 2 <= 68 * 68 else CLEAR)
    png(skin + "img_scroll_v.png", 7, 40, lambda x, y: (0, 255, 255, 255))
    png(skin + "img_scroll_h.png", 40, 7, lambda x, y: (255, 0, 255, 255))

    boxes = [GREY, WHITE, ORANGE, (60, 60, 60, 255), GREEN, YELLOW, RED, (30, 90, 30, 255)]
    png(skin + "btn_checkbox.png", 128, 16, lambda x, y: boxes[x // 16] if 1 <= x % 16 < 15 and 1 <= y < 15 else CLEAR)

    borders = [GREY, WHITE, (0, 255, 255, 255), (60, 60, 60, 255)]

    def editex(x, y):
        fx = x % 12
        if fx < 2 or fx >= 10 or y < 2 or y >= 10:
            return borders[x // 12]
        return (10, 20, 60, 255)

    png(skin + "editex.png", 48, 12, editex)


if __name__ == "__main__":
    main()
