#!/usr/bin/env python3
"""Record fixtures of the channel pages (597, 701, 573, 598), written by hand
from their record layouts; tst_channelpages and tst_chlive read the output,
channelfixtures.json. Every text field of a fixture is filled to its full
width (no NUL), so a read that runs past its field shows. Run from this
folder to write it again:

    python3 channelfixtures.py > channelfixtures.json
"""
import json
import struct


def analog(channel, name, status, new_name_flag, extend):
    # size, channel bits, name (20), state, 2 reserved, new-name flag, extended name (64): 96
    record = struct.pack("<II20sB2sB64s", 96, 1 << channel, name, status, b"\xee\xee", new_name_flag, extend)
    assert len(record) == 96
    return record


def chn_info(word, status, detection, streams, alias, widths, heights, rates, fps, alias_flag, extend):
    # size, channel bits, state, detection bits, stream bits, reserved, alias (36),
    # 3 widths, 2 reserved, 3 heights, 2 reserved, 3 bit rates, 4 reserved,
    # 3 frame rates, 12 reserved, new-alias flag, extended alias (64): 160
    record = struct.pack("<IIBBBB36s3H2s3H2s3I4s3B12sB64s", 160, word, status, detection, streams, 0xEE, alias,
                         *widths, b"\xee\xee", *heights, b"\xee\xee", *rates, b"\xee" * 4, *fps, b"\xee" * 12,
                         alias_flag, extend)
    assert len(record) == 160
    return record


def ch_live():
    """Channel 3's on-screen display with every field set and every text full."""
    r = bytearray(b"\xee" * 1696)  # reserved bytes marked
    struct.pack_into("<II", r, 0, 1696, 1 << 3)
    struct.pack_into("<4H", r, 8, 640, 500, 8, 16)          # name and clock places
    struct.pack_into("<40s", r, 16, b"N" * 40)               # ChnName
    struct.pack_into("<16B", r, 56,
                     1,     # 56 ChnNameFlag
                     0,     # 57 PreviewTimeFlag
                     0x21,  # 58 DateMode 2, TimeMode 1
                     1,     # 59 FlickerCtrl
                     3,     # 60 DisplayRule
                     1,     # 61 Covert
                     2,     # 62 Transparent
                     1,     # 63 RecTimeFlag
                     1,     # 64 AHD_QESwitch
                     0xA5,  # 65 NewNameFlag
                     1,     # 66 ChnName2Enable
                     1,     # 67 NewOsdLenEnable
                     12,    # 68 NewChNameStrlen
                     0xEE,  # 69 reserved
                     1,     # 70 ShowLiveFpsFlag
                     4)     # 71 signalStrength
    struct.pack_into("<128s", r, 72, b"L" * 128)             # NewChName
    struct.pack_into("<4HB3s2H", r, 200, 700, 40, 300, 20, 1, b"\xee" * 3, 100, 200)
    struct.pack_into("<40s", r, 216, b"S" * 40)              # ChnName2
    struct.pack_into("<II", r, 256, 70000, 5)                # multi-row text place, 32 bits
    for k in range(11):
        struct.pack_into("<64s", r, 264 + 64 * k, (b"%d" % k) * 64 if k == 10 else b"line %d" % k)
    struct.pack_into("<8B", r, 968, 1, 1, 2, 1, 3, 1, 1, 0xEE)
    for k in range(9):
        struct.pack_into("<64s", r, 976 + 64 * k, b"second %d" % k)
    struct.pack_into("<16B", r, 1552, *range(1, 17))         # ColorArr row r, entry c: 4r + c + 1
    return bytes(r)


def capture(channel):
    # size, channel bits, 8 bytes of switches and intervals, 6 resolution
    # entries of 12 bytes (width at 4, height at 6), file name (64), file mode,
    # picture size, e-mail and FTP switches, 4 reserved, e-mail and FTP
    # intervals, 176 reserved: 344
    entries = b"".join(struct.pack("<4sHH4s", b"\xee" * 4, w, h, b"\xee" * 4)
                       for w, h in [(1920, 1080), (1280, 720), (704, 576), (640, 360), (352, 288), (176, 144)])
    record = struct.pack("<II8B72s64s4B4sII176s", 344, 1 << channel, 1, 1, 1, 10, 2, 1, 3, 4, entries, b"F" * 64,
                         5, 6, 1, 1, b"\xee" * 4, 3600, 4294967295, b"\xee" * 176)
    assert len(record) == 344
    return record


fixtures = {
    # Analogue channel 1, both names filled to their width, state on.
    "analogFull": analog(1, b"ABCDEFGHIJKLMNOPQRST", 1, 1, b"x" * 64),
    # Channel 2: only the main stream, privacy zone in use, alias filled to its width.
    "chnInfoMain": chn_info(1 << 2, 1, 0x02, 0x01, b"A" * 36, (1920, 640, 320), (1080, 360, 180),
                            (4096, 512, 128), (25, 15, 10), 1, b"E" * 64),
    # Channel 0 with all three streams and motion detection in use.
    "chnInfoAll": chn_info(1, 0, 0x01, 0x07, b"Gate\0" + b"\xee" * 31, (1920, 640, 320), (1080, 360, 180),
                           (4096, 512, 128), (25, 15, 10), 0, b"\0" * 64),
    # A record that describes no channel.
    "chnInfoNone": chn_info(0, 1, 0x03, 0x07, b"A" * 36, (1, 2, 3), (4, 5, 6), (7, 8, 9), (1, 2, 3), 1, b"E" * 64),
    "chLive": ch_live(),
    "captureFull": capture(2),
}

print(json.dumps({name: record.hex() for name, record in fixtures.items()}, indent=1, sort_keys=True))
