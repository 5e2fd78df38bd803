#!/usr/bin/env python3
"""Turns the text picture of the application icon into a Windows icon or a PNG.

    icon_from_text.py PICTURE.txt --ico OUT.ico
    icon_from_text.py PICTURE.txt --png OUT.png

The picture file has a "legend" section, one line per character: the
character, then "transparent" or a palette index and that colour's name, and
a "picture" section with one character per pixel. Lines starting with "#" are
comments. The icon is a single 16-colour image with its transparency mask;
the PNG is the same picture in RGBA.
"""

import argparse
import struct
import sys
import zlib

SIZE = 32

# The standard 16-colour VGA palette in the order Windows uses for 4-bit
# bitmaps: (name, red, green, blue).
PALETTE = [
    ("black", 0x00, 0x00, 0x00),
    ("maroon", 0x80, 0x00, 0x00),
    ("green", 0x00, 0x80, 0x00),
    ("olive", 0x80, 0x80, 0x00),
    ("navy", 0x00, 0x00, 0x80),
    ("purple", 0x80, 0x00, 0x80),
    ("teal", 0x00, 0x80, 0x80),
    ("silver", 0xC0, 0xC0, 0xC0),
    ("gray", 0x80, 0x80, 0x80),
    ("red", 0xFF, 0x00, 0x00),
    ("lime", 0x00, 0xFF, 0x00),
    ("yellow", 0xFF, 0xFF, 0x00),
    ("blue", 0x00, 0x00, 0xFF),
    ("fuchsia", 0xFF, 0x00, 0xFF),
    ("aqua", 0x00, 0xFF, 0xFF),
    ("white", 0xFF, 0xFF, 0xFF),
]

TRANSPARENT = None


class PictureError(Exception):
    pass


def read_picture(path):
    """Returns the rows of the picture as lists of palette indices or TRANSPARENT."""
    legend = {}
    rows = []
    section = None
    with open(path, encoding="ascii") as source:
        for number, line in enumerate(source, 1):
            line = line.rstrip("\n")
            where = f"{path}:{number}"
            if not line or line.startswith("#"):
                continue
            if line in ("legend", "picture"):
                section = line
            elif section == "legend":
                legend[line[0]] = read_legend_entry(line, where)
            elif section == "picture":
                if len(line) != SIZE:
                    raise PictureError(f"{where}: a row has {SIZE} pixels, this one {len(line)}")
                unknown = set(line) - legend.keys()
                if unknown:
                    raise PictureError(f"{where}: not in the legend: {''.join(sorted(unknown))}")
                rows.append([legend[c] for c in line])
            else:
                raise PictureError(f"{where}: text before the legend")
    if len(rows) != SIZE:
        raise PictureError(f"{path}: the picture has {SIZE} rows, this one {len(rows)}")
    return rows


def read_legend_entry(line, where):
    fields = line.split()
    if len(fields) == 2 and fields[1] == "transparent":
        return TRANSPARENT
    if len(fields) != 3 or not fields[1].isdigit() or int(fields[1]) >= len(PALETTE):
        raise PictureError(f"{where}: expected: CHARACTER INDEX COLOUR, or CHARACTER transparent")
    index = int(fields[1])
    if PALETTE[index][0] != fields[2]:
        raise PictureError(f"{where}: colour {index} is {PALETTE[index][0]}, not {fields[2]}")
    return index


def colour_index(pixel):
    """A transparent pixel is black in the colour image and set in the mask."""
    return 0 if pixel is TRANSPARENT else pixel


def icon_file(rows):
    """One 4-bit image: header, palette, colour bits and mask, both bottom-up."""
    colour_bits = bytearray()
    mask_bits = bytearray()
    for row in reversed(rows):
        for left, right in zip(row[0::2], row[1::2]):
            colour_bits.append(colour_index(left) << 4 | colour_index(right))
        mask = 0
        for pixel in row:
            mask = mask << 1 | (pixel is TRANSPARENT)
        mask_bits += mask.to_bytes(SIZE // 8, "big")
    palette = b"".join(bytes((b, g, r, 0)) for _, r, g, b in PALETTE)
    # The height counts the colour image and the mask together.
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 4, 0,
                         len(colour_bits) + len(mask_bits), 0, 0, 0, 0)
    image = header + palette + colour_bits + mask_bits
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, len(PALETTE), 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def png_file(rows):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data)))

    scanlines = bytearray()
    for row in rows:
        scanlines.append(0)  # no filter
        for pixel in row:
            if pixel is TRANSPARENT:
                scanlines += bytes(4)
            else:
                scanlines += bytes(PALETTE[pixel][1:]) + b"\xff"
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(scanlines), 9)) + chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("picture")
    output = parser.add_mutually_exclusive_group(required=True)
    output.add_argument("--ico")
    output.add_argument("--png")
    arguments = parser.parse_args()
    try:
        rows = read_picture(arguments.picture)
    except PictureError as error:
        sys.exit(f"icon_from_text: {error}")
    path, data = ((arguments.ico, icon_file(rows)) if arguments.ico else
                  (arguments.png, png_file(rows)))
    with open(path, "wb") as out:
        out.write(data)


if __name__ == "__main__":
    main()
