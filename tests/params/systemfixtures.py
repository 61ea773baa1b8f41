#!/usr/bin/env python3
"""Record fixtures of the system pages: system information (502), P2P
information (803), disks (503), serial port (504), maintenance (525) and
system id (558),
written by hand from their record layouts; tst_systempages reads the output,
systemfixtures.json. Run from this folder to write it again:

    python3 systemfixtures.py > systemfixtures.json
"""
import json
import struct


def sys_info(name, device_id, tv, p2p_uid, ddns_status=b"Online", ddns_marker=0xAA,
             gateway=(192, 168, 1, 1), mark_reserved=True):
    parts = [
        struct.pack("<I", 700),
        struct.pack("36s", name),                 # 4 DeviceName
        struct.pack("<I", device_id),             # 40 DeviceID
        struct.pack("B", tv),                     # 44 TvSystem
        struct.pack("36s", b"ZR-8"),              # 45 DeviceType
        struct.pack("36s", b"00:11:22:33:44:55"), # 81 MacAddr
        struct.pack("36s", b"V4.2.0"),            # 117 SoftwareVer
        struct.pack("36s", b"HW2"),               # 153 HardwareVer
        struct.pack("36s", b"IE9"),               # 189 IEVer
        struct.pack("19s", b"192.0.2.40"),        # 225 IpAddr
        struct.pack("<III", 6000, 9000, 80),      # 244 MobilePort, Port, WebPort
        struct.pack("35s", ddns_status),          # 256 DdnsHostStatus
        struct.pack("B", ddns_marker),            # 291 IsBRAND_232DDNS
        struct.pack("36s", b"Normal"),            # 292 HddStatus
        struct.pack("12s", b"K" * 12),            # 328 P2pKeyID, full width
        struct.pack("45s", p2p_uid),              # 340 P2pUID
        struct.pack("16s", b"A1"),                # 385 AgentVer
        struct.pack("32s", b"D1"),                # 401 DongleVer
        struct.pack("17s", b"S" * 17),            # 433 SerialNumber, full width
        struct.pack("BBB", 1, 0, 255),            # 450 Ddns, Dhcp, Upnp
        struct.pack("16s", b"10.0.0.2"),          # 453 WifiIPAddr
        struct.pack("BBBB", 1, 0, 1, 2),          # 469 EnableWifi, UseIPV6, P2PSwitchFlag, DrivesNumber
        struct.pack("36s", b"example.org"),       # 473 DomainName
        struct.pack("8s", b"AGT"),                # 509 AgentType
        struct.pack("32s", b"SNX"),               # 517 SerialNumberEX
        struct.pack("36s", b"W1"),                # 549 WifiVer
        struct.pack("16s", b"255.255.255.0"),     # 585 NetMask
        struct.pack("4B", *gateway),              # 601 GateWay
        (bytes(range(0xC0, 0xCC)) if mark_reserved else b"\x00" * 12),  # 605 reserved
        struct.pack("43s", b"fe80::1"),           # 617 IPv6Addr
        struct.pack("<III", 10001, 10002, 10003), # 660 ext ports
        (b"\xD0\xD1\xD2" if mark_reserved else b"\x00" * 3),  # 672 reserved
        struct.pack("B", 7),                      # 675 PageBit
        struct.pack("16s", b"on"),                # 676 UseUPNP
        struct.pack("<II", 443, 8443),            # 692 HttpsIntPort, HttpsExtPort
    ]
    record = b"".join(parts)
    assert len(record) == 700, len(record)
    return record


def p2p_info(switch):
    # size, 4 reserved, DeviceIDEx (32), AFVersion (16), switch, c0Model (15),
    # NVRVersion (64), INTModelVersion (72): 208
    record = struct.pack("<I4s32s16sB15s64s72s", 208, b"\xE0\xE1\xE2\xE3", b"P2P-ID-1", b"AF2", switch,
                         b"M" * 15, b"NV5", b"INT7")
    assert len(record) == 208
    return record


def hdd_common(overwrite, state, esata):
    choices = [b"Auto", b"O" * 16] + [b""] * 21 + [b"Last"]
    record = struct.pack("<IBBBB", 912, overwrite, state, 0xF6, esata) + bytes((i * 7) & 0xFF for i in range(520))
    record += b"".join(struct.pack("16s", c) for c in choices)
    assert len(record) == 912
    return record


def hdd(state, total, free, free_record, kind, number, minutes):
    # 8 reserved, state, 4 reserved, total, free (u64), free recording time,
    # 4 reserved, type, number, minutes, 5 reserved: 48
    record = struct.pack("<8sI4sQQI4sBBB5s", b"\x00" * 8, state, b"\x00" * 4, total, free, free_record,
                         b"\x00" * 4, kind, number, minutes, b"\x00" * 5)
    assert len(record) == 48
    return record


def maintain():
    record = struct.pack("<IBBBBBBBBBBBB", 400, 3, 30, 200, 0x5A, 1, 2, 3, 4, 1, 0, 1, 0x5B)
    names = [b"admin", b"U" * 32, b"", b"guest", b"", b"", b"last"]
    record += b"".join(struct.pack("32s", n) for n in names)
    record += bytes(range(0x80, 0xA0))  # 240 reserved
    record += struct.pack("B", 1)       # 272 IRLed
    record += bytes((0x30 + i) & 0xFF for i in range(127))
    assert len(record) == 400
    return record


def account(name, password, long_password, rights, rtsp_flags=0x00):
    # 8 reserved, two 8-byte passwords, 10-byte name, switch, user, status,
    # page bit, 2 reserved, five rights words, four right bytes, flags,
    # ONVIF right, 14 reserved, long password (32), second name (32), four
    # arrays of eight channel words: 272
    record = struct.pack("<I4s8s8s10sBBBB2sIIIIIBBBBBB14s32s32s", 272, b"\xA0\xA1\xA2\xA3", password[:8], password[:8],
                         name, 1, 1, 0, 3, b"\x00\x00", rights, rights, rights, rights, rights, 1, 1, 1, 1,
                         rtsp_flags, 1, b"\x00" * 14, long_password, name)
    record += struct.pack("<32I", *range(1, 33))
    assert len(record) == 272, len(record)
    return record


fixtures = {
    # The administrator and two users; the second user has no long password.
    "accountAdmin": account(b"admin", b"Adm#2024", b"Adm#2024long", 0xFFFFFFFF, rtsp_flags=0x10),
    "accountGuest": account(b"guest", b"Gst#1", b"Gst#1", 0x3, rtsp_flags=0xEF),
    "accountViewer": account(b"viewer", b"", b"", 0x1),
    # A full-width name (no NUL), the id 0xFFFFFFFF, a P2P id of letters,
    # digits and hyphens; reserved bytes marked.
    "sysInfoFull": sys_info(b"N" * 36, 0xFFFFFFFF, 200, b"Abc-123-XYZ"),
    # An id with an underscore: cleared in the held record.
    "sysInfoUnderscore": sys_info(b"rec", 7, 0, b"abc_123"),
    # An id with a full stop.
    "sysInfoFullStop": sys_info(b"rec", 7, 0, b"abc.123"),
    # 40 allowed characters, then characters the check never sees.
    "sysInfoLongP2p": sys_info(b"rec", 7, 0, b"a" * 40 + b"_.__."),
    # No DDNS marker (0xAB), an empty status text, gateway 10.0.0.254.
    "sysInfoNoDdns": sys_info(b"rec", 7, 0, b"id", ddns_status=b"", ddns_marker=0xAB, gateway=(10, 0, 0, 254)),
    "p2pInfo": p2p_info(1),
    "hddCommon": hdd_common(1, 2, 1),
    # 4 TiB + 5 KiB: shifted by 10 bits the size needs 33 bits.
    "hddHuge": hdd(0xFFFFFFFF, (1 << 42) + 5 * 1024, 3 * 1024 + 1023, 86400, 2, 9, 250),
    "hddSmall": hdd(1, 2048, 1024, 60, 0, 1, 5),
    "maintain": maintain(),
    # Serial codes 1..7, the reserved byte marked.
    "serial": struct.pack("<I8B", 12, 1, 2, 3, 4, 5, 6, 7, 0xEE),
    "systemId": struct.pack("<II16s", 24, 123456, bytes(range(0x10, 0x20))),
}

print(json.dumps({name: record.hex() for name, record in fixtures.items()}, indent=1, sort_keys=True))
