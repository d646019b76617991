#!/usr/bin/env python3
# Made the .lzma fixtures once (kept with their .raw data): python3's lzma in
# FORMAT_ALONE, the 64-bit size field (bytes 5-12) patched to the real size.
import lzma
import struct


def pack(data, lc=3, lp=0, pb=2, dict_size=1 << 16):
    f = [{"id": lzma.FILTER_LZMA1, "lc": lc, "lp": lp, "pb": pb, "dict_size": dict_size}]
    out = bytearray(lzma.compress(data, format=lzma.FORMAT_ALONE, filters=f))
    out[5:13] = struct.pack("<Q", len(data))
    return bytes(out)


text = ("Ironfall harbour: the gates open at dawn. " * 40 + "Zürich 5€ café\n" * 10).encode()
runs = b"".join(bytes([i % 3]) * (1 + (i * 37) % 200) for i in range(60))
cases = {"text": (text, 3, 0, 2), "runs": (runs, 0, 2, 0), "one": (b"A", 3, 0, 2),
         "empty": (b"", 3, 0, 2), "wide": (bytes(range(256)) * 8, 1, 3, 4)}
for name, (data, lc, lp, pb) in cases.items():
    open(name + ".raw", "wb").write(data)
    open(name + ".lzma", "wb").write(pack(data, lc, lp, pb))
