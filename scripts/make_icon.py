#!/usr/bin/env python3
"""Draws the application icon and writes it as a Windows .ico file.

Thirteen images: 16, 24, 32 and 48 pixels at 4 and at 8 bits per pixel, and
the same sizes plus 256 at 32 bits per pixel. Only the standard library is
used, so the icon can be rebuilt on any machine: make_icon.py OUT.ico
"""
import struct
import sys
import zlib

BACKGROUND = (0x1F, 0x4E, 0x9A)
ARROW = (0xFF, 0xFF, 0xFF)
BAR = (0xF0, 0x9A, 0x20)


def colour_at(u, v):
    """RGBA of the design at (u, v) in the unit square, or None outside."""
    radius = 0.18
    dx = max(radius - u, 0.0, u - (1 - radius))
    dy = max(radius - v, 0.0, v - (1 - radius))
    if dx * dx + dy * dy > radius * radius or not (0 <= u <= 1 and 0 <= v <= 1):
        return None
    if 0.42 <= u <= 0.58 and 0.16 <= v <= 0.52:
        return ARROW
    if 0.50 <= v <= 0.72:
        half_width = 0.24 * (0.72 - v) / 0.22
        if abs(u - 0.5) <= half_width:
            return ARROW
    if 0.78 <= v <= 0.86 and 0.20 <= u <= 0.80:
        return BAR
    return BACKGROUND


def render(size, samples=4):
    """Rows of (r, g, b, a), top row first, averaged over samples^2 points."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            totals = [0, 0, 0]
            covered = 0
            for sy in range(samples):
                for sx in range(samples):
                    colour = colour_at((x + (sx + 0.5) / samples) / size, (y + (sy + 0.5) / samples) / size)
                    if colour is not None:
                        covered += 1
                        for i in range(3):
                            totals[i] += colour[i]
            if covered:
                row.append(tuple(t // covered for t in totals) + (255 * covered // (samples * samples),))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def vga_palette():
    base = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
            (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
            (255, 0, 255), (0, 255, 255), (255, 255, 255)]
    return base


def cube_palette():
    levels = [0, 51, 102, 153, 204, 255]
    colours = [(r, g, b) for r in levels for g in levels for b in levels]
    colours += [(g, g, g) for g in range(8, 248, 6)][: 256 - len(colours)]
    return colours


def nearest(palette, colour):
    return min(range(len(palette)),
               key=lambda i: sum((palette[i][c] - colour[c]) ** 2 for c in range(3)))


def row_bytes(bits_per_row):
    return (bits_per_row + 31) // 32 * 4


def and_mask(rows, size):
    stride = row_bytes(size)
    out = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, pixel in enumerate(row):
            if pixel[3] < 128:
                line[x // 8] |= 0x80 >> (x % 8)
        out += line
    return bytes(out)


def info_header(size, bits, colours_used):
    return struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, bits, 0, 0, 0, 0, colours_used, 0)


def paletted_image(rows, size, bits, palette):
    stride = row_bytes(size * bits)
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, pixel in enumerate(row):
            index = nearest(palette, pixel) if pixel[3] >= 128 else 0
            if bits == 4:
                line[x // 2] |= index << (4 if x % 2 == 0 else 0)
            else:
                line[x] = index
        pixels += line
    table = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in palette)
    return info_header(size, bits, len(palette)) + table + bytes(pixels) + and_mask(rows, size)


def true_colour_image(rows, size):
    pixels = b''.join(struct.pack('<BBBB', b, g, r, a) for row in reversed(rows) for r, g, b, a in row)
    return info_header(size, 32, 0) + pixels + and_mask(rows, size)


def png_image(rows, size):
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    raw = b''.join(b'\x00' + b''.join(bytes(p) for p in row) for row in rows)
    header = struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')


def main(path):
    renders = {size: render(size) for size in (16, 24, 32, 48, 256)}
    images = []  # (size, colour count, bits, data)
    for size in (16, 24, 32, 48):
        images.append((size, 16, 4, paletted_image(renders[size], size, 4, vga_palette())))
    for size in (16, 24, 32, 48):
        images.append((size, 0, 8, paletted_image(renders[size], size, 8, cube_palette())))
    for size in (16, 24, 32, 48):
        images.append((size, 0, 32, true_colour_image(renders[size], size)))
    images.append((256, 0, 32, png_image(renders[256], 256)))

    offset = 6 + 16 * len(images)
    directory = bytearray(struct.pack('<HHH', 0, 1, len(images)))
    for size, colours, bits, data in images:
        side = 0 if size == 256 else size
        directory += struct.pack('<BBBBHHII', side, side, colours, 0, 1, bits, len(data), offset)
        offset += len(data)
    with open(path, 'wb') as out:
        out.write(bytes(directory) + b''.join(image[3] for image in images))


if __name__ == '__main__':
    main(sys.argv[1])
