#!/usr/bin/env python3
"""Writes the small PNG fixtures of the image tests into tests/data/png.

Run once; the files are committed together with the pixel vectors that
tools/PngVectors.java decodes from them with OpenJDK's ImageIO.
"""
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), '..', 'tests', 'data', 'png')


def chunk(kind, data):
    body = kind + data
    return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)


def scanlines(rows, bytes_per_pixel, width):
    out = b''
    for row in rows:
        out += b'\x00' + bytes(row[:width * bytes_per_pixel])
    return out


def pack_bits(indices, depth):
    out = bytearray()
    per_byte = 8 // depth
    for i in range(0, len(indices), per_byte):
        b = 0
        for k in range(per_byte):
            v = indices[i + k] if i + k < len(indices) else 0
            b |= v << (8 - depth * (k + 1))
        out.append(b)
    return bytes(out)


ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
         (0, 1, 1, 2)]


def write(name, width, height, depth, colour, pixel_rows, extra=b'', interlace=0, bpp=None):
    """pixel_rows: per row a list of per-pixel byte tuples (or indices for packed palettes)."""
    ihdr = struct.pack('>IIBBBBB', width, height, depth, colour, 0, 0, interlace)

    def encode(rows_of_pixels, w):
        raw = b''
        for row in rows_of_pixels:
            if depth < 8:
                raw += b'\x00' + pack_bits(row, depth)
            else:
                raw += b'\x00' + b''.join(bytes(p) for p in row)
        return raw

    if interlace:
        raw = b''
        for x0, y0, dx, dy in ADAM7:
            sub = [[pixel_rows[y][x] for x in range(x0, width, dx)] for y in range(y0, height, dy)]
            if sub and sub[0]:
                raw += encode(sub, len(sub[0]))
    else:
        raw = encode(pixel_rows, width)
    data = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) + extra +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))
    with open(os.path.join(OUT, name), 'wb') as f:
        f.write(data)


def main():
    os.makedirs(OUT, exist_ok=True)
    # Truecolour with the key colour (255, 0, 255) in a few places.
    w, h = 7, 5
    rows = [[((x * 37 + y * 11) & 255, (x * 53 + y * 29) & 255, (x * 71 + y * 5) & 255)
             for x in range(w)] for y in range(h)]
    rows[1][2] = (255, 0, 255)
    rows[4][6] = (255, 0, 255)
    rows[0][0] = (255, 3, 255)  # keys only when truncated to 0xF81F
    write('rgb_key.png', w, h, 8, 2, rows)

    # Truecolour with alpha, including the documented (0x12, 0x34, 0x56, 0x78).
    w, h = 5, 4
    rows = [[((x * 61 + y * 7) & 255, (x * 17 + y * 83) & 255, (x * 5 + y * 41) & 255,
              (x * 64 + y * 16) & 255) for x in range(w)] for y in range(h)]
    rows[0][0] = (0x12, 0x34, 0x56, 0x78)
    rows[3][4] = (0xFF, 0xFF, 0xFF, 0x00)
    write('rgba.png', w, h, 8, 6, rows)

    # 8-bit palette whose entry 0 is fully transparent, entry 1 half.
    palette = [(10, 20, 30), (200, 100, 50), (0, 255, 0), (255, 255, 255), (1, 2, 3)]
    plte = chunk(b'PLTE', b''.join(bytes(c) for c in palette))
    trns = chunk(b'tRNS', bytes([0, 128]))
    w, h = 6, 3
    rows = [[bytes([(x + y * 2) % 5]) for x in range(w)] for y in range(h)]
    write('palette_trns.png', w, h, 8, 3, rows, plte + trns)

    # 1-bit palette, width not a multiple of 8.
    palette = [(255, 0, 0), (0, 0, 255)]
    plte = chunk(b'PLTE', b''.join(bytes(c) for c in palette))
    w, h = 11, 3
    rows = [[(x * 3 + y) % 2 for x in range(w)] for y in range(h)]
    write('palette_1bit.png', w, h, 1, 3, rows, plte)

    # Adam7 interlaced truecolour of an odd size.
    w, h = 13, 11
    rows = [[((x * 19) & 255, (y * 23) & 255, ((x + y) * 9) & 255) for x in range(w)]
            for y in range(h)]
    write('adam7.png', w, h, 8, 2, rows, interlace=1)

    # Forms outside what images accept: greyscale and 16-bit samples.
    w, h = 4, 3
    write('grey8.png', w, h, 8, 0, [[bytes([x * 60 + y]) for x in range(w)] for y in range(h)])
    write('rgb16.png', w, h, 16, 2,
          [[struct.pack('>HHH', x * 9000, y * 9000, 1234) for x in range(w)] for y in range(h)])


if __name__ == '__main__':
    main()
