#!/usr/bin/env python3
"""Record fixtures of the platform access (709), FTP upload (549), GB/T 28181
(722), HTTP alarm (804), 802.1X (819) and sensor-name (818) pages, written by
hand from their record layouts; tst_platformpages reads the output,
platformfixtures.json. Full-width texts carry no NUL; reserved bytes are
marked so that a write that loses them shows. Run from this folder to write
it again:

    python3 platformfixtures.py > platformfixtures.json
"""
import json
import struct


def marked(length, start):
    return bytes((start + i) & 0xFF for i in range(length))


def full(text, width):
    data = text.encode()
    assert len(data) == width, (text, len(data), width)
    return data


def eplatform():
    # size, name 128, reserved 32, password 64, device id 32, channel ids 2048,
    # IPv4 octets 4, reserved 12, platform id 32, scene id 32, SIP port,
    # RTSP port, expiry, reserved, remote port (signed 16): 2400
    record = struct.pack("<I128s32s64s32s2048s4B12s32s32siiBxh",
                         2400, full("N" * 128, 128), marked(32, 0x40), b"ep-pass", b"34020000001320000001",
                         b"ch-1,ch-2", 192, 0, 2, 20, marked(12, 0xA0), b"plat-7", full("S" * 32, 32),
                         5061, 8554, 200, -1)
    assert len(record) == 2400
    # The reserved byte at 2397 marked too.
    return record[:2397] + b"\x77" + record[2398:]


def ftp_device():
    # size, server 16, login 64, password 64, port, switch, video switch,
    # reserved, second address in use, file size, path 96, reserved 32,
    # second server 64, second address 64, certificate 4096, certificate
    # password 64, private key 4096, key password 64, encryption mode,
    # picture resolution, quality, video stream type, normal video, packing
    # interval, 32 normal-video switches, video format, file mode, file name
    # 16, photo size, reserved 7: 8800
    switches = [1, 0, 1, 1] + [0] * 28
    record = struct.pack("<I16s64s64sIBBBBI96s32s64s64s4096s64s4096s64s6B32BBB16sB7s",
                         8800, full("ftp.example.test", 16), b"uploader", b"ftp-pass", 0xFFFF, 1, 1, 0x9C, 1,
                         4000000000, b"/up", marked(32, 0x10), b"backup", b"192.0.2.9",
                         b"-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n", b"",
                         b"-----BEGIN PRIVATE KEY-----\nMIIE\n-----END PRIVATE KEY-----\n", b"kp",
                         2, 3, 4, 1, 1, 15, *switches, 1, 2, full("snap_%Y%m%d_%H%M", 16), 3, marked(7, 0xD0))
    assert len(record) == 8800
    return record


def ftp_channel():
    # size, channel bits, reserved, request type mask, reserved 2: 12
    record = struct.pack("<IIBB2s", 12, 1, 0x33, 5, b"\x44\x55")
    assert len(record) == 12
    return record


def gb28181():
    # size, server port, server address 32, server id 64, device id 64,
    # 64 channel ids of 64, password 32, alarm id 32, enable, transport,
    # reserved 2, local port, reserved 12: 4348
    ids = b"".join(struct.pack("64s", ("3402000000131000%04d" % (n + 1)).encode() if n < 4 else b"")
                   for n in range(64))
    record = struct.pack("<II32s64s64s4096s32s32sBB2sI12s",
                         4348, 5062, full("sip.platform.example.test:5062/x", 32), b"34020000002000000001",
                         b"34020000001110000001", ids, b"gb-pass", b"34020000001340000001", 1, 1,
                         b"\x66\x67", 5070, marked(12, 0xB0))
    assert len(record) == 4348
    return record


def http_set():
    # size, switch (signed), current alarm type, reserved 6, name 32, URL 128,
    # user 32, password 32, nine entries of 88: type, post time, interval,
    # enable (signed bytes), reserved 4, message 80: 1028
    entries = b"".join(struct.pack("<bbbb4s80s", n + 1, 2, 30, n % 2, marked(4, 0xE0 + n),
                                   ("entry %d" % n).encode()) for n in range(9))
    record = struct.pack("<Ibb6s32s128s32s32s792s",
                         1028, -56, 3, marked(6, 0xC0), b"alarm-sink",
                         full("http://alarm.example.test/" + "p" * 102, 128), b"poster", b"http-pass", entries)
    assert len(record) == 1028
    return record


def ieeex():
    # size, switch, reserved 31, EAPOL version, identity 32, password 32: 104
    record = struct.pack("<IB31sI32s32s", 104, 1, marked(31, 0x20), 2, full("I" * 32, 32), b"dot1x-pass")
    assert len(record) == 104
    return record


def sensors():
    # size, dispatched flags, reserved 8, 16 change flags, 16 names of 64: 1056
    names = b"".join(struct.pack("64s", ("Door %d" % n).encode()) for n in range(15)) + full("Z" * 64, 64)
    record = struct.pack("<II8s16B1024s", 1056, 0x80000001, marked(8, 0x70), *[n % 3 for n in range(16)], names)
    assert len(record) == 1056
    return record


fixtures = {
    "eplatform": eplatform(),
    "ftpDevice": ftp_device(),
    "ftpChannel": ftp_channel(),
    "gb28181": gb28181(),
    "httpSet": http_set(),
    "ieeex": ieeex(),
    "sensors": sensors(),
}

print(json.dumps({name: record.hex() for name, record in fixtures.items()}, indent=1, sort_keys=True))
