#!/usr/bin/env python3
"""Record fixtures of the video tampering (592), meter recognition (724),
intelligent display flags (708), red mantle detection (726), brand 150's
face capture (817), people counting (707), perimeter rule (566, 703) and
PTZ line settings (510) and PTZ schedule (868) pages, written by hand from their record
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


def analysis_linkage():
    # switch, buzzer, output time, record delay, 4 outputs, record channels
    # (32-bit), record, message, e-mail, full screen: bytes 8 to 23
    return struct.pack("<4B4BI4B", 1, 2, 10, 30, 1, 0, 1, 201, 0xFFFFFFFF, 1, 1, 0, 1)


def rule_lines():
    # 32 lines of four signed 16-bit values: line 0 starts left of the
    # picture, line 1 has a negative y1
    lines = [(-1, 5, 7, 9), (3, -4, 5, 6)] + [(10 + k, 20 + k, 30 + k, 40 + k) for k in range(30)]
    return b"".join(struct.pack("<4h", *line) for line in lines)


def extra_channels():
    return struct.pack("<8I", 1, 2, 4, 8, 0x10, 0x20, 0x40, 0x80000000)


def output_groups():
    return bytes((0x30 + i) & 0xFF for i in range(96))


def cross_counting():
    data = struct.pack("<II", 440, 1) + analysis_linkage()
    # rule switch, scene, sensitivity, type, added type, draw lines, send to
    # FTP, FTP link (24..31)
    data += struct.pack("<8B", 1, 2, 3, 4, 5, 1, 0, 1)
    data += rule_lines()
    data += extra_channels() + output_groups()
    # IVA lines, push, FTP video, reserved, cloud picture, cloud video (416..421)
    data += struct.pack("<6B", 2, 1, 1, 0xEE, 1, 0)
    data += reserved(422, 18)
    assert len(data) == 440
    return data


def perimeter_rule():
    data = struct.pack("<II", 424, 1) + analysis_linkage()
    # rule switch, type, two way, scene, sensitivity, new type, AI channel
    # (signed), reserved (24..31)
    data += struct.pack("<6BbB", 1, 2, 1, 3, 4, 5, -56, 0xEE)
    data += rule_lines()
    data += extra_channels()
    # draw lines, FTP link, send to FTP, IVA lines, push, FTP video, cloud
    # picture, cloud video (320..327)
    data += struct.pack("<8B", 1, 0, 1, 2, 1, 0, 1, 1)
    data += output_groups()
    assert len(data) == 424
    return data


def ptz_serial():
    data = struct.pack("<II", 1300, 1)
    # protocol, baud rate, data bits, stop bits, parity, cruise, reserved,
    # signal type 2 (bits 7-6), focus mode 0 (bit 5) and bits 4-0 set
    data += struct.pack("<8B", 3, 5, 3, 1, 2, 1, 0xEE, 0x9F)
    # PTZ address (signed 32 bits, read unsigned)
    data += struct.pack("<i", -2)
    data += reserved(20, 1280)
    assert len(data) == 1300
    return data


def ptz_schedule():
    data = struct.pack("<II", 1560, 1)
    # 8 rows x 48 slot words: row 7 is no day; bit 8 belongs to no schedule
    cells = [0] * (8 * 48)
    cells[0 * 48 + 0] = 0x01          # schedule 0, day 0, slot 0
    cells[1 * 48 + 33] = 0x80 | 0x100  # schedule 7, day 1, slot 33
    cells[6 * 48 + 47] = 0xFF          # every schedule, day 6, slot 47
    for slot in range(48):
        cells[7 * 48 + slot] = 0xFFFFFFFF
    data += struct.pack("<384I", *cells)
    # recovery time (read unsigned), cruise switch
    data += struct.pack("<iB", -1, 200)
    data += reserved(1549, 11)
    assert len(data) == 1560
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
    "crossPattern": cross_counting().hex(),
    "perimeterPattern": perimeter_rule().hex(),
    "ptzPattern": ptz_serial().hex(),
    "ptzSchedulePattern": ptz_schedule().hex(),
}, indent=1, sort_keys=True))
