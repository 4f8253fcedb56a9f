#!/usr/bin/env python3
"""The project's small Standard MIDI File generator, for the demo's music and test files.

usage: make_midi.py demo OUT.mid    a short looping piece (two tracks, an "L" loop marker)
       make_midi.py tiny OUT.mid    four notes at 120 bpm, for tests
"""
import struct
import sys


def var_len(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.insert(0, 0x80 | (n & 0x7F))
        n >>= 7
    return bytes(out)


def track(events):
    """events: (absolute tick, bytes) pairs."""
    data = b""
    now = 0
    for tick, message in sorted(events, key=lambda e: e[0]):
        data += var_len(tick - now) + message
        now = tick
    data += var_len(0) + b"\xFF\x2F\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + data


def smf(tracks, division):
    return b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), division) + b"".join(tracks)


def notes(channel, pitches, start, length, velocity=90):
    events = []
    t = start
    for p in pitches:
        if p is not None:
            events.append((t, bytes([0x90 | channel, p, velocity])))
            events.append((t + length - 10, bytes([0x80 | channel, p, 0])))
        t += length
    return events


def demo():
    q = 480
    conductor = [(0, b"\xFF\x51\x03" + (600000).to_bytes(3, "big")),  # 100 bpm
                 (0, b"\xFF\x03\x04demo"),
                 (4 * q, b"\xFF\x06\x01L")]  # the loop comes back to bar 2
    melody = [(0, bytes([0xC0, 73])), (0, bytes([0xB0, 7, 100]))]  # flute
    melody += notes(0, [72, 74, 76, 79], 0, q)
    melody += notes(0, [81, 79, 76, 74, 72, 74, 76, None, 79, 76, 74, 72, 74, None, 72, None],
                    4 * q, q // 2 * 2)
    bass = [(0, bytes([0xC1, 32])), (0, bytes([0xB1, 7, 90]))]  # acoustic bass
    bass += notes(1, [48, 43, 45, 41] * 5, 0, 2 * q, 80)
    return smf([track(conductor), track(melody), track(bass)], q)


def tiny():
    q = 96
    conductor = [(0, b"\xFF\x51\x03" + (500000).to_bytes(3, "big"))]
    melody = notes(0, [60, 62, 64, 65], 0, q)
    return smf([track(conductor), track(melody)], q)


if __name__ == "__main__":
    kind, out = sys.argv[1], sys.argv[2]
    open(out, "wb").write({"demo": demo, "tiny": tiny}[kind]())
