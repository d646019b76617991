#!/usr/bin/env python3
"""Writes the reference vector of the game's integer square root from
math.isqrt. Run once, commit the output:
    python3 tools/game_isqrt_vectors.py tests/data/game
"""
import math
import random
import sys

out_dir = sys.argv[1] if len(sys.argv) > 1 else "."
rng = random.Random(20261226)
values = sorted({0, 1, 2, 3, 15, 16, 17, 2**22, 2**30, 2**31 - 1, 46340**2, 46340**2 - 1,
                 46340**2 + 1} | {rng.randrange(2**31) for _ in range(200)})
with open(out_dir + "/isqrt.txt", "w") as f:
    f.write("# Written by tools/game_isqrt_vectors.py with python math.isqrt; do not edit.\n")
    f.write("# n isqrt(n)\n")
    for n in values:
        f.write(f"{n} {math.isqrt(n)}\n")
