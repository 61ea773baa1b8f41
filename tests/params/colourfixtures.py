#!/usr/bin/env python3
"""Record fixtures of the picture colour page (508), written by hand from its
record layout; tst_videoset reads the output, colourfixtures.json. Run from
this folder to write it again:

    python3 colourfixtures.py > colourfixtures.json
"""
import json
import struct

MARK = 0xA5


def colour(selector, hue, bright, contrast, saturation, default, sharp, display, balancing, gamma, second,
           sunrise, sunset):
    # size, selector, hue, brightness, contrast, saturation, default request,
    # sharpness, display bits, load balancing, gamma, the second set (hue,
    # brightness, contrast, saturation, sharpness), 66 reserved, sunrise
    # h/m/s + 1 reserved, sunset h/m/s + 1 reserved: 96
    record = struct.pack("<II6B2BB5B66s3Bx3Bx", 96, selector, hue, bright, contrast, saturation, default, sharp,
                         display, balancing, gamma, *second, bytes([MARK]) * 66, *sunrise, *sunset)
    record = record[:91] + bytes([MARK]) + record[92:95] + bytes([MARK])
    assert len(record) == 96
    return record


FIXTURES = {
    # channel 2: colour mode 2, display rule 9, show default on, bit 7 set
    # (never read); load balancing 1 under device bits 0xA4.
    "channel2": colour(4, 11, 22, 33, 44, 0, 7, 0b11100110, 0xA5, 55, (66, 77, 88, 99, 3), (6, 30, 15),
                       (18, 45, 50)),
}

print(json.dumps({name: record.hex() for name, record in FIXTURES.items()}, indent=1, sort_keys=True))
