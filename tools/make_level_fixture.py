#!/usr/bin/env python3
"""Writes a small level file, object-kind table and item file straight from
the format tables with struct.pack (big-endian), as an independent check of
the builders. Run once, commit the output:
    python3 tools/make_level_fixture.py tests/data/game
"""
import struct
import sys

out_dir = sys.argv[1] if len(sys.argv) > 1 else "."

# A 3 x 2 map: cell (x, y) is element x * H + y of each layer.
W, H = 3, 2
floor = [10 * x + y for x in range(W) for y in range(H)]
wall_b = [-1, 0x0102, -1, -1, 0x7F00, -1]
wall_a = [-1, -1, 0x0203, -1, -1, -0x8000]
zones = [0, 0, 1, 1, 1, 0]
level = struct.pack(">bb", W, H)
level += struct.pack(f">{W * H}b", *floor)
level += struct.pack(f">{W * H}h", *wall_b)
level += struct.pack(f">{W * H}h", *wall_a)
level += struct.pack(f">{W * H}b", *zones)
# Game objects: kind, x, y, wallGroup, isOn, usable, mirrored, D, doodads.
level += struct.pack(">h", 2)
level += struct.pack(">bbb????b", 1, 2, 1, True, True, False, True, 2)
level += struct.pack(">bbb??", 7, -5, 12, True, False)
level += struct.pack(">bbb??", 3, 4, -6, False, True)
level += struct.pack(">bbb????b", 0, 0, 0, False, False, True, False, 0)
# Item placements: item, C, C pairs (object, event).
level += struct.pack(">b", 1)
level += struct.pack(">bh", 2, 2) + struct.pack(">hhhh", 0, 1, 1, 0)
# Zones: K, K pairs (prerequisite or -1, event).
level += struct.pack(">b", 2)
level += struct.pack(">b", 1) + struct.pack(">hh", -1, 0)
level += struct.pack(">b", 0)
# Events: kind, subject, repeatable, param1, param2.
level += struct.pack(">h", 2)
level += struct.pack(">bb?hh", 3, 1, False, 300, -2)
level += struct.pack(">bb?hh", 9, -1, True, -32768, 32767)
# Trailing table.
level += struct.pack(">h", 3) + struct.pack(">3b", 5, -6, 7)

# Object kinds: u16 L, then L // 13 records; L = 27 leaves one byte unread.
kinds = struct.pack(">H", 27)
kinds += struct.pack(">HHHHbbbbb", 21, 22, 0xFFF6, 40, 2, 1, 1, 1, 0)
kinds += struct.pack(">HHHHbbbbb", 65535, 0, 0x8000, 0, -1, 3, 0, 0, 1)
kinds += struct.pack(">B", 0xEE)

# Items: N, then per item L1, text 1, L2, text 2, category, extra 1, extra 2.
items = struct.pack(">b", 3)
items += struct.pack(">B", 0) + struct.pack(">B", 0) + struct.pack(">bbh", 0, 5, 0)
items += struct.pack(">B5s", 5, b"knife") + struct.pack(">B", 200) + bytes(range(200))
items += struct.pack(">bbh", 4, -1, -300)
items += struct.pack(">B", 1) + b"\xe9" + struct.pack(">B", 0) + struct.pack(">bbh", 2, 12, 1000)
order = struct.pack(">H", 7) + struct.pack(">6B", 2, 1, 0, 2, 1, 0) + b"\x99"

for name, data in (("level_small.bin", level), ("kinds_small.bin", kinds),
                   ("items_small.bin", items), ("item_order_small.bin", order)):
    with open(f"{out_dir}/{name}", "wb") as f:
        f.write(data)
