#!/usr/bin/env python3
"""Record fixtures of the image pages: fisheye (711), image settings (587),
image modes (712) and the record plan (520) that the intelligent recording
schedule edits, written by hand from their record layouts; tst_imagepages
reads the output, imagefixtures.json. Run from this folder to write it again:

    python3 imagefixtures.py > imagefixtures.json
"""
import json
import struct


def marked(length, first):
    """Reserved bytes filled with a recognisable run."""
    return bytes((first + i) & 0xFF for i in range(length))


def fish_eye(windows):
    # size; code_mode, cur_pos, bsave_pos; 9 reserved; mount_mode_0,
    # show_mode_0; 14 reserved; mount_mode_1, show_mode_1; 14 reserved;
    # four windows of x, y, w, h (signed 16-bit): 80
    record = struct.pack("<IBBB9sBB14sBB14s", 80, 2, 3, 1, marked(9, 0xE0), 1, 4, marked(14, 0xC0),
                         2, 5, marked(14, 0xD0))
    for window in windows:
        record += struct.pack("<hhhh", *window)
    assert len(record) == 80
    return record


def image_block(base, channel_word, shutter, start, end, hide_rotate):
    """104 bytes: size, channel word, then every byte at offset o (8 to 103)
    base + o, except the shutter speed (signed 32-bit at 28), the start and
    end times (hour, minute, second at 38 and 42) and "HideRotate" (46)."""
    body = bytearray((base + o) & 0xFF for o in range(104))
    struct.pack_into("<II", body, 0, 104, channel_word)
    struct.pack_into("<i", body, 28, shutter)
    struct.pack_into("<BBB", body, 38, *start)
    struct.pack_into("<BBB", body, 42, *end)
    struct.pack_into("<B", body, 46, hide_rotate)
    assert len(body) == 104
    return bytes(body)


def image_mode(mode, sets):
    # size, 4 reserved, mode, 15 reserved, three image-setting blocks: 336
    record = struct.pack("<I4sB15s", 336, marked(4, 0xA0), mode, marked(15, 0xB0)) + b"".join(sets)
    assert len(record) == 336
    return record


def record_plan(head, slot_byte, slot_cell):
    """2268 bytes: size and the 344 bytes up to the grids (head), the slot
    bytes (8 rows of 48 from 348) and the slot cells (8 rows of 48 unsigned
    32-bit words from 732), slot_byte(row, slot) and slot_cell(row, slot)."""
    assert len(head) == 344
    record = struct.pack("<I", 2268) + head
    record += bytes(slot_byte(r, s) for r in range(8) for s in range(48))
    record += b"".join(struct.pack("<I", slot_cell(r, s)) for r in range(8) for s in range(48))
    assert len(record) == 2268
    return record


fixtures = {
    # The windows of the record tables' example and the 16-bit extremes.
    "fishEye": fish_eye([(-4, 10, 200, 100), (1, 2, 3, 4), (-32768, 32767, 0, -1), (100, 200, 300, 400)]),
    # Channel 2's block: every byte tells its offset; shutter -100000; 06:30:15
    # to 18:45:30; "HideRotate" 1.
    "imageBlock": image_block(0x40, 1 << 2, -100000, (6, 30, 15), (18, 45, 30), 1),
    # Mode 2 and three sets, each its own byte run and times with seconds.
    "imageMode": image_mode(2, [
        image_block(0x10, 0x11111111, 40, (6, 0, 5), (18, 0, 6), 1),
        image_block(0x20, 0x22222222, 50, (18, 0, 7), (6, 0, 8), 2),
        image_block(0x30, 0x33333333, 60, (0, 0, 9), (23, 59, 59), 3),
    ]),
    # Every bit of both grids set, row 7 included.
    "recordPlanAllBits": record_plan(marked(344, 0x01), lambda r, s: 0xFF, lambda r, s: 0xFFFFFFFF),
    # A pattern over both grids: slot bytes with bit 3 in every third slot;
    # cells with the AI bits (1 to 3) everywhere, the intelligent bit (0) in
    # odd slots and the slot's number above bit 8; row 7 marked apart.
    "recordPlanPattern": record_plan(
        marked(344, 0x21),
        lambda r, s: 0x5A if r == 7 else (((r * 48 + s * 5) & 0xF7) | (0x08 if s % 3 == 0 else 0)),
        lambda r, s: 0xA5A5A5A5 if r == 7 else (0x0E | (s & 1) | ((r * 48 + s) << 8))),
}

print(json.dumps({name: record.hex() for name, record in fixtures.items()}, indent=1, sort_keys=True))
