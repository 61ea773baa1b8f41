#!/usr/bin/env python3
"""Record fixtures of the abnormity alarm (517) and floodlight (838) pages,
written by hand from their record layouts; tst_alarmlinkpages reads the
output, alarmlinkfixtures.json. Run from this folder to write it again:

    python3 alarmlinkfixtures.py > alarmlinkfixtures.json
"""
import json
import struct


def abnormity(condition):
    # size, 4 reserved, enable, buzzer, message, e-mail, output, output time,
    # 2 reserved, 16 output bytes, 3 x 32 output group bytes: 128
    manager = bytes(condition * 16 + j for j in range(16))
    groups = bytes((condition * 40 + i) & 0xFF for i in range(96))
    record = struct.pack("<I4s6B2s16s96s", 128, bytes([0xA0 + condition] * 4),
                         condition & 1, 10 + condition, 1, (condition + 1) & 1, condition, 20 + condition,
                         bytes([0xB0 + condition] * 2), manager, groups)
    assert len(record) == 128
    return record


def rect_region(flags, rects, sensitivities):
    # 4 motion flags, 4 rectangles of x, y, w, h (signed 16-bit), 4 sensitivities
    area = struct.pack("<4B", *flags)
    for rect in rects:
        area += struct.pack("<4h", *rect)
    area += struct.pack("<4B", *sensitivities)
    assert len(area) == 40
    return area


def flood(mb_row, mb_col, slots, area, tail):
    # size, channel bits, on-time, mode, brightness, switch, strobe, grid rows
    # and columns, sensitivity, 7 x 48 slot bytes, 48 reserved, 200 region
    # bytes, then 24 bytes from 600 (tail)
    assert len(slots) == 336 and len(area) == 200 and len(tail) == 24
    record = struct.pack("<II8B336s48s200s24s", 624, 1, 30, 1, 80, 1, 3, mb_row, mb_col, 4,
                         slots, bytes(0xC0 + i % 16 for i in range(48)), area, tail)
    assert len(record) == 624
    return record


def slot_bytes(byte_of):
    return bytes(byte_of(d, s) for d in range(7) for s in range(48))


# output time, record delay, e-mail, record, output, night sensitivity, loud
# alarm, siren switch, volume, time, reserved, colour image, siren type, page
# bits, wireless light, red-blue switch, red-blue time, 7 reserved
FLOOD_TAIL = bytes([10, 30, 1, 1, 1, 2, 1, 1, 7, 15, 0xEE, 1, 3, 0x0F, 2, 1, 9]) + bytes([0xDD] * 7)

# Day 0 all slots on, day 1 slots 0 and 47, the other days off.
FLOOD_SLOTS = slot_bytes(lambda d, s: 1 if d == 0 or (d == 1 and s in (0, 47)) else 0)

# The block bytes: each its own value.
BLOCKS = bytes((0x40 + k) & 0xFF for k in range(200))

fixtures = {
    "abnormity%d" % c: abnormity(c) for c in range(6)
}
fixtures.update({
    # Rectangle form (grid rows 201): rectangle 0 starts left of the picture;
    # the region's other 160 bytes keep a block pattern.
    "floodRect": flood(201, 0, FLOOD_SLOTS,
                       rect_region((1, 0, 1, 1), ((-1, 20, 300, 200), (100, 100, 50, 60), (0, 0, 704, 576),
                                                  (-300, -2, 7, 8)), (5, 6, 7, 8)) + BLOCKS[40:],
                       FLOOD_TAIL),
    # Block form (a 16 x 16 grid).
    "floodBlocks": flood(16, 16, FLOOD_SLOTS, BLOCKS, FLOOD_TAIL),
    # Stray bits in the slot bytes: a set leaves each slot 0 or 1.
    "floodStraySlotBits": flood(18, 22, slot_bytes(lambda d, s: 0xFE if s % 2 else 0x03), BLOCKS, FLOOD_TAIL),
})

print(json.dumps({name: record.hex() for name, record in fixtures.items()}, indent=1, sort_keys=True))
