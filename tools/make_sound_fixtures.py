#!/usr/bin/env python3
"""Makes the sound fixtures of the media tests, once; the outputs are
committed so that the tests need none of these tools.

  tone.ogg        0.5 s of a two-tone stereo chord, 44100 Hz (sox, oggenc)
  tone.pcm        oggdec's raw decode of tone.ogg (the reference)
  type0.mid       one track with tempo changes
  type1.mid       a tempo track and two note tracks of different lengths
  speech.amr      25 AMR-NB frames (opencore-amrnb's encoder)
  expected.txt    "name microseconds" per file, from how each was built

Usage: tools/make_sound_fixtures.py [OUTPUT_FOLDER]  (default tests/data/media)
"""
import ctypes
import math
import os
import struct
import subprocess
import sys
import tempfile


def var_length(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def track(events):
    """events: (delta ticks, raw event bytes); an end-of-track is added."""
    body = b"".join(var_length(d) + e for d, e in events)
    body += var_length(0) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(body)) + body


def tempo(us_per_quarter):
    return b"\xff\x51\x03" + us_per_quarter.to_bytes(3, "big")


def midi(fmt, division, tracks):
    return b"MThd" + struct.pack(">IHHH", 6, fmt, len(tracks), division) + b"".join(tracks)


def notes(count, length, key, channel=0):
    events = []
    for i in range(count):
        events.append((0, bytes([0x90 | channel, key + i % 5, 100])))
        # Running status for the note-off (a note-on of velocity 0).
        events.append((length, bytes([key + i % 5, 0])))
    return events


def make_midi(folder):
    division = 96
    # Type 0: 4 quarters at 120 bpm, then 4 at 240 bpm, then 2 at 60 bpm.
    events = [(0, tempo(500000)), (0, b"\xc0\x00")]
    events += notes(4, division, 60)
    events += [(0, tempo(250000))] + notes(4, division, 64)
    events += [(0, tempo(1000000))] + notes(2, division, 67)
    type0 = midi(0, division, [track(events)])
    type0_us = 4 * 500000 + 4 * 250000 + 2 * 1000000

    # Type 1: the tempo track changes at quarter 3; the longer note track
    # ends at quarter 8 (the shorter at quarter 5).
    tempo_track = track([(0, tempo(400000)), (3 * division, tempo(200000))])
    long_track = track([(0, b"\xc1\x30")] + notes(8, division, 48, 1))
    short_track = track([(0, b"\xc2\x49")] + notes(5, division, 72, 2))
    type1 = midi(1, division, [tempo_track, long_track, short_track])
    type1_us = 3 * 400000 + 5 * 200000

    for name, data in (("type0.mid", type0), ("type1.mid", type1)):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    return {"type0.mid": type0_us, "type1.mid": type1_us}


def make_amr(folder):
    lib = ctypes.CDLL("libopencore-amrnb.so.0")
    lib.Encoder_Interface_init.restype = ctypes.c_void_p
    lib.Encoder_Interface_init.argtypes = [ctypes.c_int]
    lib.Encoder_Interface_Encode.argtypes = [ctypes.c_void_p, ctypes.c_int,
                                             ctypes.POINTER(ctypes.c_short),
                                             ctypes.POINTER(ctypes.c_ubyte), ctypes.c_int]
    lib.Encoder_Interface_exit.argtypes = [ctypes.c_void_p]
    encoder = lib.Encoder_Interface_init(0)
    frames = 25
    mr122 = 7
    out = bytearray(b"#!AMR\n")
    for f in range(frames):
        speech = (ctypes.c_short * 160)(*[
            int(8000 * math.sin(2 * math.pi * (300 + 10 * f) * (f * 160 + i) / 8000))
            for i in range(160)])
        buffer = (ctypes.c_ubyte * 64)()
        n = lib.Encoder_Interface_Encode(encoder, mr122, speech, buffer, 0)
        out += bytes(buffer[:n])
    lib.Encoder_Interface_exit(encoder)
    with open(os.path.join(folder, "speech.amr"), "wb") as f:
        f.write(out)
    return {"speech.amr": frames * 20000}


def make_ogg(folder):
    with tempfile.TemporaryDirectory() as work:
        wav = os.path.join(work, "tone.wav")
        subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav,
                        "synth", "0.5", "sine", "440", "sine", "660", "vol", "0.5"], check=True)
        ogg = os.path.join(folder, "tone.ogg")
        subprocess.run(["oggenc", "-Q", "-q", "4", "--serial", "1", "-o", ogg, wav], check=True)
        subprocess.run(["oggdec", "-Q", "-R", "-o", os.path.join(folder, "tone.pcm"), ogg],
                       check=True)
    return {"tone.ogg": 500000}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "tests", "data", "media")
    os.makedirs(folder, exist_ok=True)
    expected = {}
    expected.update(make_midi(folder))
    expected.update(make_amr(folder))
    expected.update(make_ogg(folder))
    with open(os.path.join(folder, "expected.txt"), "w") as f:
        for name in sorted(expected):
            f.write(f"{name} {expected[name]}\n")


if __name__ == "__main__":
    main()
