#!/usr/bin/env python3
"""Record fixtures of the video pages (privacy covers 509, regions of interest
591, audio 581, zero channel 601, video outputs 807), written by hand from
their record layouts; tst_videopages reads the output, videofixtures.json. Reserved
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

def voice(control, mic, line_out, encoding, rate, enable, support):
    # size, control, microphone, line out, encoding, 2 reserved, sample
    # rate, sampling, encodings offered, 11 reserved: 24
    record = struct.pack("<I4B2s3B11s", 24, control, mic, line_out, encoding, b"\xee\xee", rate, enable, support,
                         b"\xee" * 11)
    assert len(record) == 24
    return record


def zero_channel(name, position, fps, resolution, switch, bitrate, split, dwell, channels):
    # size, name (64), position, fps, resolution, switch, bit rate, split
    # mode, dwell time, 5 reserved, channel list (256), 16 reserved: 352
    record = struct.pack("<I64s7B5s256s16s", 352, name, position, fps, resolution, switch, bitrate, split, dwell,
                         b"\xee" * 5, channels, b"\xee" * 16)
    assert len(record) == 352
    return record


def video_output():
    """Every field set apart: output n's values count from n, list entry k of
    output n holds (n * 64 + k) % 256, the reserve is marked."""
    r = bytearray(b"\xee" * 1216)
    struct.pack_into("<I", r, 0, 1216)
    struct.pack_into("<4I", r, 4, 0x11, 0x12, 0x13, 0x14)          # UseMask
    struct.pack_into("<4I", r, 20, 0x21, 0x22, 0x23, 0x24)         # ResolutionMask
    struct.pack_into("<4I", r, 36, 0x31, 0x32, 0x33, 0x34)         # SplitModeMask
    struct.pack_into("<I", r, 52, 0x5)                             # OutputDevFlag
    struct.pack_into("<4I", r, 56, 5, 6, 7, 8)                     # AutoSEQTime
    struct.pack_into("<4B", r, 72, 1, 2, 3, 4)                     # SeqSplitMode
    struct.pack_into("<4B", r, 76, 9, 10, 11, 12)                  # resolution
    struct.pack_into("<4B", r, 80, 20, 21, 22, 23)                 # transparency
    struct.pack_into("<4B", r, 84, 1, 1, 4, 9)                     # HDMIOverscan, HideNCD, SpotOutSplitModeMode
    struct.pack_into("<4B", r, 88, 1, 0, 1, 0)                     # IsStaticMode
    struct.pack_into("<4B", r, 92, 0, 1, 0, 1)                     # IsEnFullScreen
    struct.pack_into("<8I", r, 96, *range(101, 109))               # SpotPollFlag
    for n in range(4):
        struct.pack_into("<256B", r, 128 + 256 * n, *[(n * 64 + k) % 256 for k in range(256)])
    struct.pack_into("<2I", r, 1152, 0x41, 0x42)                   # SpotOutSplitModeMask
    struct.pack_into("<B", r, 1160, 1)                             # IsSpot
    return bytes(r)


def roi_area(place, switch, abs_qp, level, bg_rate, x, y, w, h):
    # place, switch, quality mode, level, background frame rate, 3 reserved,
    # x, y, w, h: 24
    return struct.pack("<5B3s4I", place, switch, abs_qp, level, bg_rate, b"\xee" * 3, x, y, w, h)


def roi(stream_type, areas, maxfps):
    # size, stream type, eight regions, maximum frame rate, 7 reserved: 208
    assert len(areas) == 8
    record = struct.pack("<II192sB7s", 208, stream_type, b"".join(areas), maxfps, b"\xee" * 7)
    assert len(record) == 208
    return record


def roi_entry(entry):
    """Stream entry `entry` with every value set apart: region k of entry e
    has switch k % 2, quality mode 1, level 10 e + k, background rate 5 + k
    and the rectangle (100 e + k, 200 + k, 300 + k, 400 + k); each region
    holds its place; the maximum frame rate is 20 + e."""
    areas = [roi_area(k, k % 2, 1, 10 * entry + k, 5 + k, 100 * entry + k, 200 + k, 300 + k, 400 + k)
             for k in range(8)]
    return roi(entry, areas, 20 + entry)


fixtures = {
    # channel 2, switch 1, rectangles, mosaic level 3, 1920 x 1080
    "areas": cover(1 << 2, 1, 0, 8, 3, AREAS, FURTHER, 1920, 1080),
    # channel 0, switch 2, the grid, 704 x 576
    "grid": cover(1, 2, 1, 1, 0, GRID, FURTHER, 704, 576),
    # channel 1 in mode 2: neither rectangles nor grid are shown or written
    "mode2": cover(2, 1, 2, 4, 1, AREAS, FURTHER, 1280, 720),
    # audio control 1, microphone 40, line out 70, encoding 2, rate 3, sampling on, encodings 7
    "voice": voice(1, 40, 70, 2, 3, 1, 7),
    # a name filling all 64 bytes, every list entry 0x11 so a cleared entry shows
    "output": video_output(),
    "zero": zero_channel(b"Z" * 64, 1, 25, 2, 1, 6, 4, 9, b"\x11" * 256),
    # a device that numbers its regions backwards (places 7 to 0), region 0
    # at x 0xfffffff0 and level 200, stream type 0x80000001, 30 frames a second
    "roiBackwards": roi(0x80000001, [roi_area(7, 1, 0, 200, 12, 0xFFFFFFF0, 1, 2, 3)]
                        + [roi_area(7 - k, 0, 1, k, 0, k, k, k, k) for k in range(1, 8)], 30),
}
# five stream entries, of which a get asks for the first three
for entry in range(5):
    fixtures["roiEntry%d" % entry] = roi_entry(entry)

print(json.dumps({name: record.hex() for name, record in fixtures.items()}, indent=1, sort_keys=True))
