#!/usr/bin/env python3
"""Record fixtures of the platform access (529), SNMP (825), VPN (872) and
HTTPS (822, 827) pages, written by hand from their record layouts;
tst_securitypages reads the output, securityfixtures.json. Full-width texts
carry no NUL; reserved bytes are marked so that a write that loses them shows.
Run from this folder to write it again:

    python3 securityfixtures.py > securityfixtures.json
"""
import json
import struct


def marked(length, start):
    return bytes((start + i) & 0xFF for i in range(length))


def full(text, width):
    data = text.encode()
    assert len(data) == width, (text, len(data), width)
    return data


def platform_set():
    # size, device id 36, address 36, port, choice, switch, protocol,
    # reserved 5: 88
    record = struct.pack("<I36s36sIBBB5s", 88, full("P" * 36, 36), b"platform.example.test", 0xFFFFFFFF,
                         200, 1, 2, marked(5, 0x50))
    assert len(record) == 88
    return record


def snmp_user(auth, enc, name, auth_pw, enc_pw, mark):
    # authentication, encryption, reserved 6, name 16, two passwords 16: 56
    return struct.pack("<BB6s16s16s16s", auth, enc, marked(6, mark), name, auth_pw, enc_pw)


def snmp():
    # size, SNMP port, trap port, switch, reserved 68, versions, MAC 6,
    # read and write communities 16, trap address 32, IpcIp 32, two users
    record = struct.pack("<IIIB68sB6B16s16s32s32s", 296, 161, 0xFFFFFFFE, 1, marked(68, 0x20), 7,
                         0x00, 0x1A, 0x2B, 0xC3, 0xD4, 0xFF, full("R" * 16, 16), b"writer", b"192.0.2.50",
                         full("I" * 32, 32))
    record += snmp_user(1, 2, b"reader", b"auth-r-pass", b"enc-r-pass", 0x90)
    record += snmp_user(200, 3, full("W" * 16, 16), b"auth-rw-pass", b"enc-rw-pass", 0xB0)
    assert len(record) == 296
    return record


def net_vpn():
    # size, four switches, port, reserved 4, server 32, user 32, password 32,
    # cipher 16, options 256, compression, reserved 7: 392
    record = struct.pack("<I4BI4s32s32s32s16s256sB7s", 392, 1, 0, 2, 200, 1194, marked(4, 0x30),
                         b"vpn.example.test", full("U" * 32, 32), b"vpn-pass", b"AES-256-CBC",
                         full("O" * 256, 256), 1, marked(7, 0x60))
    assert len(record) == 392
    return record


def ssl():
    # size, type, switch, reserved 3, port: 16
    record = struct.pack("<IIB3sI", 16, 0x80000000, 200, marked(3, 0x11), 443)
    assert len(record) == 16
    return record


def sxhttps():
    # size, switch, file type, file present, reserved 9, size text 40,
    # content text 10240: 10296
    content = b"-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n"
    record = struct.pack("<I3B9s40s10240s", 10296, 1, 2, 1, marked(9, 0x70), b"1234", content)
    assert len(record) == 10296
    return record


fixtures = {
    "platformSet": platform_set(),
    "snmp": snmp(),
    "netVpn": net_vpn(),
    "ssl": ssl(),
    "sxhttps": sxhttps(),
}

print(json.dumps({name: record.hex() for name, record in fixtures.items()}, indent=1, sort_keys=True))
