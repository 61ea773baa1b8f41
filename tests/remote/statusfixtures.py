#!/usr/bin/env python3
"""Status report fixtures of the web pages (190 one channel, 610 the whole
device, 611 every channel), written by hand from the report layouts;
tst_webstatusreports reads the output, statusfixtures.json. Run from this
folder to write it again:

    python3 statusfixtures.py > statusfixtures.json
"""
import json
import struct

MARK = 0xA5


def stamp(year, month, day, hour, minute, second):
    # 16-bit year, five bytes
    return struct.pack("<H5B", year, month, day, hour, minute, second)


def channel_state_long():
    # 616 bytes; the bytes not read carry MARK so a wrong offset shows
    record = bytearray([MARK]) * 616
    struct.pack_into("<Ii", record, 0, 7, -2)
    record[8:15] = stamp(2024, 3, 5, 17, 8, 9)
    struct.pack_into("<4b", record, 16, -1, 2, 3, 1)
    struct.pack_into("<II", record, 20, 0xFFFFFFFE, 0x00010007)
    struct.pack_into("<I", record, 92, 0x80000001)
    struct.pack_into("<BB", record, 97, 4, 2)
    struct.pack_into("<B", record, 552, 3)
    struct.pack_into("<I", record, 560, 0x12345678)
    struct.pack_into("<B", record, 564, 200)
    struct.pack_into("<8I", record, 568, *[i + 1 for i in range(8)])
    return bytes(record)


def channel_state_short():
    # 36 bytes
    record = bytearray([MARK]) * 36
    struct.pack_into("<Ii", record, 0, 3, 2)
    record[8:15] = stamp(2023, 12, 31, 23, 59, 58)
    struct.pack_into("<II", record, 16, 5, 0x7)
    struct.pack_into("<B", record, 28, 9)
    return bytes(record)


def device_status():
    # 2220 bytes
    record = bytearray([MARK]) * 2220
    record[0:7] = stamp(2024, 2, 29, 1, 2, 3)
    struct.pack_into("<7I", record, 8, 1, 0x3, 1, 0x80000000, 1, 0x2, 0x4)
    struct.pack_into("<8B", record, 36, 1, 2, 0, 0, 0, 0, 0, 255)
    struct.pack_into("<32s", record, 44, b"V5.2.1")
    struct.pack_into("<32s", record, 76, b"V5.3.0")
    struct.pack_into("<32s", record, 108, b"N" * 32)        # full field, no NUL
    struct.pack_into("<32B", record, 300, *range(32))
    struct.pack_into("<B", record, 332, 1)
    struct.pack_into("<B", record, 335, 1)
    struct.pack_into("<I", record, 336, 0x55)
    struct.pack_into("<I", record, 344, 0xF0)
    struct.pack_into("<6I", record, 348, *range(10, 16))
    struct.pack_into("<3I", record, 372, 6, 7, 8)
    struct.pack_into("<8I", record, 384, *range(20, 28))
    struct.pack_into("<8I", record, 416, *range(30, 38))
    for row in range(8):
        struct.pack_into("<32B", record, 448 + 32 * row, *[row] * 32)
    struct.pack_into("<8I", record, 704, *range(40, 48))
    struct.pack_into("<8I", record, 736, *range(50, 58))
    struct.pack_into("<128B", record, 768, *[1] * 128)
    struct.pack_into("<256B", record, 896, *[i % 256 for i in range(256)])
    struct.pack_into("<256B", record, 1152, *[(255 - i) % 256 for i in range(256)])
    struct.pack_into("<II", record, 1408, 1, 0x9)
    struct.pack_into("<B", record, 1960, 2)
    struct.pack_into("<128B", record, 1993, *[2] * 128)
    return bytes(record)


def channel_status(size, number, name, dev_type):
    # one record of `size` bytes; MARK everywhere not read, and past 312
    record = bytearray([MARK]) * size
    struct.pack_into("<I", record, 0, size)
    struct.pack_into("<Q", record, 8, dev_type)
    field = name.encode("utf-8")[:20]
    record[16:36] = field + bytes(20 - len(field))
    struct.pack_into("<9b", record, 36, 2, 1, -1, 0, 1, 0, 3, 1, 1)
    struct.pack_into("<BB", record, 45, number, 4)
    struct.pack_into("<II", record, 48, 0x10, 0x7)
    if size >= 186:
        struct.pack_into("<bB", record, 184, -3, 7)
    if size >= 228:
        struct.pack_into("<I", record, 192, 0xABCDEF01)
        struct.pack_into("<8I", record, 196, *[number * 100 + i for i in range(8)])
    return bytes(record)


def channel_list(size, count):
    names = ["Gate", "Lobby", "Caf\u00e9", "Yard"]
    return b"".join(channel_status(size, i + 1, names[i % 4], (0x00000012 << 32) | (0x40000000 + i))
                    for i in range(count))


FIXTURES = {
    "channelState616": channel_state_long(),
    "channelState36": channel_state_short(),
    "deviceStatus2220": device_status(),
    "deviceStatusShort": device_status()[:340],
    "channelStatus300": channel_list(300, 4),
    "channelStatus400": channel_list(400, 4),
    "channelStatusCut": channel_list(312, 4)[:312 * 2 + 100],
    "channelStatusZeroSize": struct.pack("<i", 0) + bytes(308),
    "channelStatusNegativeSize": struct.pack("<i", -312) + bytes(308),
}

print(json.dumps({name: record.hex() for name, record in FIXTURES.items()}, indent=1, sort_keys=True))
