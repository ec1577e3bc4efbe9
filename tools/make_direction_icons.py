#!/usr/bin/env python3
"""Draws the six direction icons of the Cuboids options dialog and writes them as .ico files.

    make_direction_icons.py OUTPUT_DIR [SHAPE ...]

writes OUTPUT_DIR/direction_<shape>.ico for each shape (all six when none are named): right,
left, down, up (an arrow), inward (four arrowheads pointing in toward the centre) and outward
(four arrowheads pointing out from the centre). Every file holds a 16 x 16 image in 16 colours
(4 bits per pixel) and a 32 x 32 image in 256 colours (8 bits per pixel): white shapes outlined
in black on a transparent background (set bits of the AND mask).

The shapes are polygons in a unit square (x to the right, y downward); the arrows other than
"right" and the arrowheads other than the first are the same polygon mirrored or turned by
quarter turns. Each pixel whose area the polygons cover at least half (16 samples) is white;
each other pixel within the outline width of a white pixel is black; the rest is transparent.
The build runs this program, so the icons follow from this file alone; Python's floats are
IEEE doubles, so every machine writes the same bytes.
Python 3 standard library only.
"""

import os
import struct
import sys

# An arrow pointing right: shaft on the left, head on the right.
RIGHT_ARROW = [(0.08, 0.38), (0.50, 0.38), (0.50, 0.10), (0.92, 0.50),
               (0.50, 0.90), (0.50, 0.62), (0.08, 0.62)]
# Arrowheads pointing right. Each stays inside its quarter of the square (between the
# diagonals), so the four copies of it turned about the centre stay apart.
# At the left edge: its base on the edge, its tip toward the centre.
HEAD_AT_LEFT_EDGE = [(0.08, 0.28), (0.36, 0.50), (0.08, 0.72)]
# At the right edge: its base near the centre, its tip on the edge.
HEAD_AT_RIGHT_EDGE = [(0.68, 0.36), (0.93, 0.50), (0.68, 0.64)]


def mirror_x(polygon):
    return [(1.0 - x, y) for x, y in polygon]


def quarter_turn(polygon):
    """Turns a polygon a quarter turn clockwise on the screen about the square's centre:
    right becomes down, down becomes left."""
    return [(1.0 - y, x) for x, y in polygon]


def turns(polygon, count):
    for _ in range(count):
        polygon = quarter_turn(polygon)
    return polygon


def four_ways(polygon):
    return [turns(polygon, n) for n in range(4)]


SHAPES = {
    'right': [RIGHT_ARROW],
    'left': [mirror_x(RIGHT_ARROW)],
    'down': [turns(RIGHT_ARROW, 1)],
    'up': [turns(RIGHT_ARROW, 3)],
    'inward': four_ways(HEAD_AT_LEFT_EDGE),
    'outward': four_ways(HEAD_AT_RIGHT_EDGE),
}

# The 16 colours of the standard Windows palette (red, green, blue); black is 0, white 15.
STANDARD_16 = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, WHITE = 0, 15
# 256 colours: the 16 above, a 6 x 6 x 6 colour cube and a ramp of 24 greys.
STANDARD_256 = (STANDARD_16
                + [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
                + [(8 + 10 * i,) * 3 for i in range(24)])
assert len(STANDARD_256) == 256

SAMPLES = 4  # per pixel and axis


def inside(polygon, x, y):
    """Even-odd rule: does the point lie inside the polygon?"""
    result = False
    for (x0, y0), (x1, y1) in zip(polygon, polygon[1:] + polygon[:1]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            result = not result
    return result


def shape_mask(polygons, size):
    """Rows of booleans, top row first: True where the polygons cover at least half a pixel."""
    def covered(column, row):
        hits = 0
        for sy in range(SAMPLES):
            for sx in range(SAMPLES):
                x = (column + (sx + 0.5) / SAMPLES) / size
                y = (row + (sy + 0.5) / SAMPLES) / size
                hits += any(inside(p, x, y) for p in polygons)
        return 2 * hits >= SAMPLES * SAMPLES
    return [[covered(column, row) for column in range(size)] for row in range(size)]


def colour_rows(mask, outline):
    """Palette indices (None for transparent), top row first: white inside, black within
    outline pixels (Euclidean, between pixel centres) of the inside."""
    size = len(mask)
    reach = [(dx, dy) for dy in range(-outline, outline + 1) for dx in range(-outline, outline + 1)
             if dx * dx + dy * dy <= outline * outline]

    def colour(column, row):
        if mask[row][column]:
            return WHITE
        for dx, dy in reach:
            x, y = column + dx, row + dy
            if 0 <= x < size and 0 <= y < size and mask[y][x]:
                return BLACK
        return None
    return [[colour(column, row) for column in range(size)] for row in range(size)]


def padded(row_bytes):
    return row_bytes + bytes(-len(row_bytes) % 4)


def pack_indices(indices, bits):
    per_byte = 8 // bits
    out = bytearray()
    for start in range(0, len(indices), per_byte):
        value = 0
        for index in indices[start:start + per_byte]:
            value = (value << bits) | index
        out.append(value << (bits * (per_byte - len(indices[start:start + per_byte]))))
    return bytes(out)


def icon_image(polygons, size, bits, palette):
    """One icon image: BITMAPINFOHEADER (height doubled for the AND mask), palette, the
    colour rows and the AND mask rows, both bottom row first."""
    rows = colour_rows(shape_mask(polygons, size), outline=size // 16)
    xor = b''.join(padded(pack_indices([BLACK if c is None else c for c in row], bits))
                   for row in reversed(rows))
    mask = b''.join(padded(pack_indices([1 if c is None else 0 for c in row], 1))
                    for row in reversed(rows))
    header = struct.pack('<IiiHHIIiiII', 40, size, 2 * size, 1, bits, 0, len(xor) + len(mask),
                         0, 0, 0, 0)
    colours = b''.join(bytes((b, g, r, 0)) for r, g, b in palette)
    return header + colours + xor + mask


def icon_file(polygons):
    formats = [(16, 4, STANDARD_16), (32, 8, STANDARD_256)]
    images = [icon_image(polygons, size, bits, palette) for size, bits, palette in formats]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for (size, bits, palette), image in zip(formats, images):
        colour_count = len(palette) if len(palette) < 256 else 0
        out += struct.pack('<BBBBHHII', size, size, colour_count, 0, 1, bits, len(image), offset)
        offset += len(image)
    return out + b''.join(images)


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    output_dir, names = argv[1], argv[2:] or list(SHAPES)
    os.makedirs(output_dir, exist_ok=True)
    for name in names:
        if name not in SHAPES:
            sys.exit('unknown shape: ' + name)
        with open(os.path.join(output_dir, 'direction_%s.ico' % name), 'wb') as f:
            f.write(icon_file(SHAPES[name]))


if __name__ == '__main__':
    main(sys.argv)
