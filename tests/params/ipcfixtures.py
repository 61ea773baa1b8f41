#!/usr/bin/env python3
"""Record fixtures of the IP channel page (530 channels, 310 found devices),
written by hand from their record layouts; tst_ipcpages reads the output,
ipcfixtures.json. Text fields of the channel fixture are filled to their full
width (no NUL), so a read that runs past its field shows. Run from this
folder to write it again:

    python3 ipcfixtures.py > ipcfixtures.json
"""
import json
import struct


def selector(channel):
    return 1 << channel if channel < 32 else (0xFFFF0000 + channel) & 0xFFFFFFFF


def channel(index, ip, port, enable, full_texts=False, word=None):
    """One IP channel, 528 bytes; reserved bytes marked 0xEE."""
    r = bytearray(b"\xee" * 528)
    fill = (lambda c, n: c * n) if full_texts else (lambda c, n: c + b"\0" * (n - len(c)))
    struct.pack_into("<II4BI", r, 0, 528, selector(index) if word is None else word, *ip, port)
    struct.pack_into("<36s36s", r, 16, fill(b"u", 36), fill(b"p", 36))   # UserName, UserPW
    struct.pack_into("<7B", r, 88,
                     2,       # 88 ChnNo
                     1,       # 89 Protocol
                     enable,  # 90 Enable
                     4,       # 91 ChnMax
                     1,       # 92 IPChnStatus
                     3,       # 93 Version
                     5)       # 94 switchmode
    struct.pack_into("<II", r, 96, 0x80000001, 0x00000400)              # device type low, high
    struct.pack_into("<36s36s36s36s36s", r, 104, fill(b"m", 36), fill(b"n", 36), fill(b"t", 36),
                     fill(b"f", 36), fill(b"v", 36))                       # MAC, name, type, maker, version
    struct.pack_into("<4B", r, 284, 255, 255, 254, 0)                     # mask
    struct.pack_into("<36sB", r, 288, fill(b"a", 36), 7)                  # alias, alias position
    text = "%d.%d.%d.%d" % tuple(ip)
    struct.pack_into("<64s", r, 328, text.encode() + b"\0" * (64 - len(text)))
    struct.pack_into("<12BI", r, 392, 10, 0, 0, 1, 8, 8, 8, 8, 1, 1, 1, 1, 8080)  # gateway, dns1, dns2, web port
    struct.pack_into("<2B32sB", r, 408, 9, 6, fill(b"q", 32), 1)          # switch flag, port number, P2P id, PoE
    struct.pack_into("<B", r, 444, 2)                                     # PoE physical mode
    struct.pack_into("<8B64sB", r, 448, 1, 2, 3, 4, 5, 6, 7, 8, fill(b"6", 64), 1)  # multi-channel, IPv6, net mode
    assert len(r) == 528
    return bytes(r)


def found(ip, port, device_class, mac):
    """One found device, 408 bytes."""
    r = bytearray(408)
    struct.pack_into("<I4B4B4B4B4BII8s", r, 0, 408, *ip, 255, 255, 255, 0, 192, 168, 1, 1, 8, 8, 8, 8,
                     8, 8, 4, 4, port, 80, device_class)
    struct.pack_into("<36s36s", r, 40, b"admin", b"secret-of-camera")
    struct.pack_into("<4B36s2B", r, 148, 1, 4, 2, 0, mac, 0, 1)
    struct.pack_into("<BII", r, 191, 1, 0x80000002, 0x401)
    struct.pack_into("<36s36s24s40s8B64s", r, 200, b"HW1", b"SW2", b"IPC-T", b"Maker", 1, 0, 0, 0, 0, 0, 0, 2,
                     b"fe80::1")
    assert len(r) == 408
    return bytes(r)


fixtures = {
    # channel 3: every field set, every text full
    "channel": channel(3, (192, 168, 1, 64), 9000, 1, full_texts=True),
    # a recorder's table of 41 channels whose channel words the device left
    # empty (a write must name its channel itself); channel 0 shows
    # 192.168.1.64:9000
    "table41": [channel(c, (192, 168, 1, 64) if c == 0 else (192, 168, 2, c), 9000, 1 if c == 0 else 0,
                        word=0).hex()
                for c in range(41)],
    "found_camera": found((192, 168, 1, 70), 9000, b"IPC", b"00:11:22:33:44:70"),
    "found_added": found((192, 168, 1, 64), 9000, b"IPC", b"00:11:22:33:44:64"),
    "found_recorder": found((192, 168, 1, 71), 9000, b"NVR", b"00:11:22:33:44:71"),
    "found_nothing": found((0, 0, 0, 0), 0, b"", b""),
}
print(json.dumps({k: (v.hex() if isinstance(v, bytes) else v) for k, v in fixtures.items()}, indent=1))
