#!/usr/bin/env python3
"""Record fixtures of the video tampering (592), meter recognition (724),
intelligent display flags (708), red mantle detection (726) and brand 150's
face capture (817) pages, written by hand from their record
layouts; tst_intelligencepages reads the output, intelligencefixtures.json.
Run from this folder to write it again:

    python3 intelligencefixtures.py > intelligencefixtures.json

Every field has its own value, reserved bytes too, so a set that touches
more than its fields shows. "redMantleExact" holds floats that read and
write back unchanged at four decimals.
"""
import json
import struct


def reserved(start, length):
    return bytes((0xA0 + start + i) & 0xFF for i in range(length))


def lens_shade():
    # size, channel word
    data = struct.pack("<II", 88, 1 << 2)
    # switch, sensitivity, e-mail, FTP, alarm out, latch, send to FTP,
    # record delay, message, full screen, record, buzzer (8..19)
    data += struct.pack("<12B", 1, 4, 1, 0, 1, 20, 1, 60, 1, 0, 1, 200)
    data += reserved(20, 4)
    # record channel words (24..55)
    data += struct.pack("<8I", 0x00000005, 0x80000000, 0, 0xFFFFFFFF, 7, 8, 9, 0x12345678)
    # 17 output bytes (56..72): 10, 11, ... 26
    data += bytes(range(10, 27))
    # FTP video, cloud picture, cloud video (73..75)
    data += struct.pack("<3B", 1, 0, 255)
    data += reserved(76, 12)
    assert len(data) == 88
    return data


def meter():
    data = struct.pack("<II", 48, 1)
    # left, top, width, height, begin angle, angle scale, initial value, value scale
    data += struct.pack("<8i", 10, 20, 300, 400, -45, 270, -100, 2000000000)
    # enable (signed byte at 40)
    data += struct.pack("<b", -5)
    data += reserved(41, 7)
    assert len(data) == 48
    return data


def show_intell():
    data = struct.pack("<II", 288, 1)
    # function switch, record, e-mail, alarm out, alarm, in count, out count
    data += struct.pack("<7I", 1, 0, 0xFFFFFFFF, 2, 3, 4, 0x80000000)
    # scene, cloud video, cloud picture, FTP video, FTP picture (36..40)
    data += struct.pack("<5B", 200, 1, 0, 1, 0)
    data += reserved(41, 247)
    assert len(data) == 288
    return data


def red_mantle(reals, min_filter, skip, enable):
    data = struct.pack("<II", 80, 1)
    # resize factor, circle confidence, filter seconds
    data += struct.pack("<3f", *reals[:3])
    # minimum filter size, frames skipped
    data += struct.pack("<iI", min_filter, skip)
    # background updates slow and fast, four ratios, five keep and wait times
    data += struct.pack("<11f", *reals[3:])
    data += struct.pack("<b", enable)
    data += reserved(73, 7)
    assert len(data) == 80
    return data


def brand150_face():
    data = struct.pack("<II", 96, 1)
    # sensitivity, enhancement, quality, ploy, big and small picture sizes,
    # scene, face width and height limits, full image, preview
    data += struct.pack("<15I", 0xFFFFFFFF, 1, 80, 2, 1920, 1080, 640, 360, 3,
                        40, 400, 41, 401, 1, 0x80000000)
    # face, full, big and small picture types
    data += struct.pack("<iIII", -3, 0xFFFFFFFE, 4, 5)
    # switch (84)
    data += struct.pack("<B", 200)
    data += reserved(85, 11)
    assert len(data) == 96
    return data


print(json.dumps({
    "lensShadePattern": lens_shade().hex(),
    "meterPattern": meter().hex(),
    "showIntellPattern": show_intell().hex(),
    "redMantlePattern": red_mantle([0.123456, -0.123456, 1.23455, 2.0, 0.3, 0.25, 0.5, 0.75, 1.5,
                                    3.5, 100.0, 0.0001, 12.5, 60.0], -7, 0xFFFFFFFF, -3).hex(),
    "redMantleExact": red_mantle([0.5, 0.25, 2.0, 10.0, 1.0, 0.5, 0.75, 0.125, 1.5,
                                  3.0, 5.0, 2.5, 1.0, 60.0], 16, 2, 1).hex(),
    "brand150Pattern": brand150_face().hex(),
}, indent=1, sort_keys=True))
