#!/usr/bin/env python3
"""Packs Windows .ico files from PAM pictures, one icon entry per picture.

Usage: make_ico.py OUT.ico BITS:PICTURE.pam [BITS:PICTURE.pam ...]

Each picture is an RGB_ALPHA PAM (ImageMagick writes it with the PAM: prefix), already cut down to
at most 2**BITS - 1 colours. It becomes an uncompressed BMP entry of BITS bits per pixel (4 or 8)
with its own palette and a one-bit AND mask: pixels with alpha below one half are transparent.
Transparent pixels point at black in the palette, as the mask arithmetic of icons wants.

The button control loads its icons with the classic grey mapping, which swaps the exact greys
128, 192 and 223 for the system's 3D colours; such greys are moved one step so that the pictures
show as drawn.
"""
import struct
import sys

MAPPED_GREYS = {(128, 128, 128), (192, 192, 192), (223, 223, 223)}


def read_pam(path):
    """Returns (width, height, rows of (r, g, b, a) tuples) of an 8-bit RGB_ALPHA PAM file."""
    with open(path, "rb") as f:
        data = f.read()
    end = data.index(b"ENDHDR\n") + len(b"ENDHDR\n")
    fields = dict(line.split(None, 1) for line in data[:end].decode().splitlines()[1:-1])
    width, height = int(fields["WIDTH"]), int(fields["HEIGHT"])
    if fields["TUPLTYPE"].strip() != "RGB_ALPHA" or int(fields["MAXVAL"]) != 255:
        sys.exit(f"{path}: need an 8-bit RGB_ALPHA PAM")
    px = data[end:]
    rows = [[tuple(px[(y * width + x) * 4:(y * width + x) * 4 + 4]) for x in range(width)]
            for y in range(height)]
    return width, height, rows


def pack_rows(rows, bits):
    """Packs rows of small integers at `bits` per value, bottom row first, each row to 4 bytes."""
    out = bytearray()
    for row in reversed(rows):
        line = bytearray()
        acc, used = 0, 0
        for v in row:
            acc = (acc << bits) | v
            used += bits
            if used == 8:
                line.append(acc)
                acc, used = 0, 0
        if used:
            line.append(acc << (8 - used))
        line.extend(b"\0" * (-len(line) % 4))
        out += line
    return bytes(out)


def icon_entry(path, bits):
    """Returns (width, height, BMP entry bytes) for one picture."""
    width, height, rows = read_pam(path)
    if width > 255 or height > 255:
        sys.exit(f"{path}: BMP icon entries stop at 255 pixels")
    black = (0, 0, 0)
    palette = [black]
    index = {black: 0}
    xor_rows, and_rows = [], []
    for row in rows:
        xor_row, and_row = [], []
        for r, g, b, a in row:
            colour = (r, g, b + 1) if (r, g, b) in MAPPED_GREYS else (r, g, b)
            if a < 128:
                colour = black
            if colour not in index:
                index[colour] = len(palette)
                palette.append(colour)
            xor_row.append(index[colour])
            and_row.append(1 if a < 128 else 0)
        xor_rows.append(xor_row)
        and_rows.append(and_row)
    if len(palette) > 1 << bits:
        sys.exit(f"{path}: {len(palette)} colours do not fit in {bits} bits")
    palette += [black] * ((1 << bits) - len(palette))
    pixels = pack_rows(xor_rows, bits) + pack_rows(and_rows, 1)
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, bits, 0, len(pixels), 0, 0, 0, 0)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    return width, height, header + table + pixels


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    entries = []
    for arg in argv[2:]:
        bits, path = arg.split(":", 1)
        if bits not in ("4", "8"):
            sys.exit(f"{arg}: bits must be 4 or 8")
        entries.append((int(bits),) + icon_entry(path, int(bits)))
    out = bytearray(struct.pack("<HHH", 0, 1, len(entries)))
    offset = 6 + 16 * len(entries)
    for bits, width, height, blob in entries:
        colours = 16 if bits == 4 else 0
        out += struct.pack("<BBBBHHII", width, height, colours, 0, 1, bits, len(blob), offset)
        offset += len(blob)
    for entry in entries:
        out += entry[3]
    with open(argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv)
