#!/usr/bin/env python3
"""Record fixtures of the privacy cover page (509), written by hand from its
record layout; tst_videopages reads the output, videofixtures.json. Reserved
bytes are marked 0xEE, so a write that touches them shows. Run from this
folder to write it again:

    python3 videofixtures.py > videofixtures.json
"""
import json
import struct


def area(switch, x, y, w, h):
    # reserved word, switch, x, y, w, h: 24 bytes
    return struct.pack("<I5i", 0xEEEEEEEE, switch, x, y, w, h)


def cover(word, switch, mode, count, mosaic, body, further, width, height):
    # size, channel word, switch (bits 0-1) and mode (bits 2-3) with bits 4-7
    # set, count, reserved, mosaic level, 192 bytes of rectangles or grid,
    # four further rectangles, width, height: 308
    flags = 0xF0 | (mode << 2) | switch
    assert len(body) == 192 and len(further) == 96
    record = struct.pack("<IIBBBB192s96sII", 308, word, flags, count, 0xEE, mosaic, body, further, width, height)
    assert len(record) == 308
    return record


FURTHER = area(1, 10, 20, 30, 40) + area(0, -1, 0, 5, 5) + area(1, 0, 0, 0, 0) + area(0, 7, 7, 7, 7)

AREAS = b"".join(area(k % 2, 100 * k, 50 + k, 64, 36) for k in range(8))
# The cover grid: 48 bytes counting from 1, then the rest of the rectangles' room marked.
GRID = bytes(range(1, 49)) + b"\xee" * 144

fixtures = {
    # channel 2, switch 1, rectangles, mosaic level 3, 1920 x 1080
    "areas": cover(1 << 2, 1, 0, 8, 3, AREAS, FURTHER, 1920, 1080),
    # channel 0, switch 2, the grid, 704 x 576
    "grid": cover(1, 2, 1, 1, 0, GRID, FURTHER, 704, 576),
    # channel 1 in mode 2: neither rectangles nor grid are shown or written
    "mode2": cover(2, 1, 2, 4, 1, AREAS, FURTHER, 1280, 720),
}

print(json.dumps({name: record.hex() for name, record in fixtures.items()}, indent=1, sort_keys=True))
