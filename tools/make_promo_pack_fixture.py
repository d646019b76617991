#!/usr/bin/env python3
"""Writes two small cross-promotion packs into tests/data/promo, one per
glyph layout, straight from the pack's tables with struct (all numbers
little-endian). The builder of the tests must write the same bytes.

Run once; the files are committed.
"""
import os
import struct

OUT = os.path.join(os.path.dirname(__file__), '..', 'tests', 'data', 'promo')


def u16(v):
    return struct.pack('<H', v)


def block(b):
    return u16(len(b)) + b


def strings(items):
    return u16(len(items)) + b''.join(block(s.encode('latin-1')) for s in items)


def header(version):
    return (u16(0) + block(b'') + strings(['en', 'fr']) + strings(['g1', 'g2']) +
            strings(['a', 'b']) + strings(['c']) + strings([]) + u16(0) + block(version))


def language(texts):
    data = b''.join(texts)
    ends = b''
    total = 0
    for t in texts[:-1]:
        total += len(t)
        ends += u16(total)
    rest = u16(len(data)) + data + u16(0) + u16(len(texts)) + ends
    return u16(len(rest)) + rest


def font(large):
    glyphs = [(65, 1, 2, 3, 4), (66, 300 if large else 200, 7, 5, 6)]
    records = b''
    for code, x, y, w, h in glyphs:
        xy = struct.pack('<HH', x, y) if large else struct.pack('<BB', x, y)
        records += u16(code) + xy + struct.pack('<BB', w, h)
    return block(b'\x89PNG font') + u16(len(records)) + u16(66) + records


def pack(large):
    entries = [header(b'1.1L' if large else b'1.0'),
               language([b'Alpha', b'', 'G\u00e4mma'.encode('utf-8')]) + language([b'Un']),
               font(large)]
    for k in range(3, 9):
        entries.append(b''.join(block(bytes([k, i])) for i in range(2)))
    offsets = [0]
    for e in entries:
        offsets.append(offsets[-1] + len(e))
    out = u16(len(offsets)) + b''.join(struct.pack('<I', o) for o in offsets)
    return out + b''.join(entries)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, large in (('pack_normal.bin', False), ('pack_large.bin', True)):
        with open(os.path.join(OUT, name), 'wb') as f:
            f.write(pack(large))


if __name__ == '__main__':
    main()
