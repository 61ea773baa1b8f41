#!/usr/bin/env python3
"""Record fixtures of the intelligent analysis pages (706, 568, 705, 725,
826), written by hand from their record layouts; tst_analysispages reads the
output, analysisfixtures.json. Run from this folder to write it again:

    python3 analysisfixtures.py > analysisfixtures.json

The "...Pattern<c>" records give every field its own value (reserved bytes
too) and read back unchanged through a get and a set: they are the
recorder's records in the end-to-end cases.
"""
import json
import struct


def linkage(base, record_channel):
    # switch, buzzer, output time, record delay, 4 outputs, record channels
    # (32-bit), record, message, e-mail, full screen: 16 bytes
    data = struct.pack("<4B4BI4B", base, base + 1, base + 2, base + 3,
                       1, 0, 1, 1, record_channel, 1, 0, 1, 1)
    assert len(data) == 16
    return data


def rects(values, count):
    # count rectangles of four signed 16-bit values
    padded = list(values) + [(0, 0, 0, 0)] * (count - len(values))
    return b"".join(struct.pack("<4h", *r) for r in padded)


def outputs(base):
    # 8 record channel words, 3 x 32 output bytes: 128 bytes
    words = [(0x01010101 * (base + k)) & 0xFFFFFFFF for k in range(8)]
    words[7] = 0xFFFFFFFF
    data = struct.pack("<8I", *words) + bytes((base + i) & 0xFF for i in range(96))
    assert len(data) == 128
    return data


def head(size, channel):
    return struct.pack("<II", size, 1 << channel)


def face(channel, rule_rects=None, rule_lines=None, record_channel=None, min_pixel=None, enhance=None):
    c = channel
    data = head(440, c)
    data += linkage(10 + c, 0x80000001 << c & 0xFFFFFFFF if record_channel is None else record_channel)
    # rule switch, scene, sensitivity, type, added type, draw lines, FTP, FTP link
    data += struct.pack("<8B", 1, 2, 3 + c, 4, 5, 1, 1, 0)
    data += rects(rule_rects if rule_rects is not None else
                  [(10 * k + c, 20 * k, 30 * k + 5, 40 * k + 7) for k in range(16)], 16)
    data += rects(rule_lines if rule_lines is not None else
                  [(k, 100 + k, 200 + k, -300 - k) for k in range(16)], 16)
    data += outputs(0x20 + c)
    # IVA lines, push, FTP video, snapshot interval, cloud picture and video,
    # snapshot mode, face type, roll, pitch, yaw, blur stage (416..427),
    # minimum size (428), rule kind, count, reserved, motion, enhancement,
    # 5 reserved
    data += struct.pack("<12BH5B5s", 3, 1, 1, 2, 1, 0, 2, 1, 30, 31, 32 + c, 2,
                        1000 + c if min_pixel is None else min_pixel,
                        4, 3, 0xA5, 1, 7 if enhance is None else enhance, b"\xEE\xDD\xCC\xBB\xAA")
    assert len(data) == 440
    return data


def human(channel, rule_rects=None, min_pixel=None):
    c = channel
    data = head(440, c)
    data += linkage(20 + c, 0x10 << c)
    # rule switch, scene, sensitivity, type, added type, draw lines, FTP, FTP link
    data += struct.pack("<8B", 1, 6, 7, 8 + c, 9, 0, 1, 1)
    data += rects(rule_rects if rule_rects is not None else
                  [(5 * k + c, 6 * k, 7 * k, 8 * k) for k in range(16)], 16)
    data += rects([(1000 - k, 900 - k, 800 - k, 700 - k) for k in range(16)], 16)
    data += outputs(0x40 + c)
    # IVA lines .. snapshot mode (416..422), 5 reserved, minimum size (428),
    # rule kind, count, detect type, motion, 6 reserved
    data += struct.pack("<7B5sH4B6s", 2, 1, 0, 3, 1, 1, 1, b"\x11\x22\x33\x44\x55",
                        500 + c if min_pixel is None else min_pixel,
                        2, 4, 1, 1, b"\x66\x77\x88\x99\xAA\xBB")
    assert len(data) == 440
    return data


def goods(channel, rule_rects=None, ai_channel=None):
    c = channel
    data = head(432, c)
    data += linkage(30 + c, 1 << c)
    # rule switch, type, scene, sensitivity, new type, AI channel (signed),
    # reserved, draw lines
    data += struct.pack("<5BbBB", 1, 2, 3, 4 + c, 5, c if ai_channel is None else ai_channel, 0x5A, 1)
    data += bytes([1, 0, 1, 0, 0, 1, 1, c])
    data += rects(rule_rects if rule_rects is not None else
                  [(k, 2 * k + c, 3 * k, 4 * k) for k in range(32)], 32)
    data += outputs(0x60 + c)
    # FTP link, FTP, IVA lines, push, detonate time, FTP video, cloud picture and video
    data += struct.pack("<8B", 1, 1, 2, 1, 15 + c, 1, 0, 1)
    assert len(data) == 432
    return data


def intrusion(channel, total_points=5, enable=None):
    c = channel
    data = head(200, c) + struct.pack("<i", total_points)
    points = [(100 * k + c, -50 * k) for k in range(16)]
    data += b"".join(struct.pack("<ii", x, y) for x, y in points)
    # floats that are 4-decimal numbers read back as the same float
    ratios = [0.3, 0.125, 0.75, 1.5, 0.0625, -0.45]
    # resize factor, person confidence, skipped frames, background factor,
    # three thresholds, five ratios, enable (signed), 11 reserved
    data += struct.pack("<ff", 0.5, ratios[0])
    data += struct.pack("<iIiii", 3 + c, 0xFFFFFFF0, -7, 40, 60)
    data += struct.pack("<5f", *ratios[1:])
    data += struct.pack("<b11s", -3 if enable is None else enable, bytes(0xC0 + i for i in range(11)))
    assert len(data) == 200, len(data)
    return data


def new_user(channel, delay=None):
    c = channel
    data = head(208, c)
    words = [7 + c if delay is None else delay, 2, 16, 18, 600, 700, 24, 800, 1, 30]
    data += struct.pack("<10I", *words)
    # rectangle x, y, w, h (signed 16-bit), switch, 7 reserved
    data += struct.pack("<4hB7s", -1, 12 + c, 640, 360, 1, b"\x01\x02\x03\x04\x05\x06\x07")
    # snapshot mode, two frames, picture saving, 128 reserved
    data += struct.pack("<I2II128s", 2, 3 + c, 9, 1, bytes((i * 3) & 0xFF for i in range(128)))
    assert len(data) == 208
    return data


fixtures = {}
for ch in range(4):
    fixtures["facePattern%d" % ch] = face(ch)
    fixtures["humanPattern%d" % ch] = human(ch)
    fixtures["goodsPattern%d" % ch] = goods(ch)
    fixtures["intrusionPattern%d" % ch] = intrusion(ch)
    fixtures["newUserPattern%d" % ch] = new_user(ch)

fixtures.update({
    # Rectangle 0 (-1, 20, 30, 40), rectangle 1 (5, -2, 30, 40); line 0 with
    # a negative x1; every record channel bit; a 16-bit size.
    "faceNegative": face(0, rule_rects=[(-1, 20, 30, 40), (5, -2, 30, 40)],
                         rule_lines=[(-7, 1, 2, 3), (4, 5, -6, 7)], record_channel=0xFFFFFFFF),
    "humanNegative": human(1, rule_rects=[(-1, 20, 30, 40), (5, -2, 30, 40)], min_pixel=40000),
    # Rectangle 0 (-1, 20, 30, -5); the AI channel byte 0xFF.
    "goodsNegative": goods(2, rule_rects=[(-1, 20, 30, -5), (-32768, -1, 0, 32767)], ai_channel=-1),
    # Intrusion records whose point count lies outside 0..16, or is 0.
    "intrusionNoPoints": intrusion(0, total_points=0),
    "intrusionTooManyPoints": intrusion(0, total_points=100),
    "intrusionNegativePoints": intrusion(0, total_points=-5),
    # Snapshot tuning with every bit of the delay count set.
    "newUserAllBits": new_user(0, delay=0xFFFFFFFF),
})

print(json.dumps({name: record.hex() for name, record in fixtures.items()}, indent=1, sort_keys=True))
