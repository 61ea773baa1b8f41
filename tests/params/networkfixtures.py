#!/usr/bin/env python3
"""Record fixtures of the basic network (511, with IPv6 600 and RTSP 548),
RTSP (548), DDNS (512), e-mail server (514, 813) and address filter (547,
863, 809) pages, written by hand from their record layouts;
tst_networkpages reads the output, networkfixtures.json. Full-width texts
carry no NUL; reserved bytes are marked so that a write that loses them
shows. Run from this folder to write it again:

    python3 networkfixtures.py > networkfixtures.json
"""
import json
import struct


def marked(length, start):
    return bytes((start + i) & 0xFF for i in range(length))


def full(text, width):
    data = text.encode()
    assert len(data) == width, (text, len(data), width)
    return data


def net_base():
    # size, address, mask, gateway (4 bytes each), client and web ports,
    # mode, UPnP, mobile port, DNS 1 and 2, PPPoE user and password, APN,
    # dial code, wireless user and password (36 each), encode flag, reserved,
    # PPPoE state, PPPoE address 4, bandwidth, reserved 2, KB port,
    # reserved, IPv6 on, PPPoE on, 3G on, DHCP, download speed, P2P,
    # protocol, wifi station, wifi on, wifi address 4, DNS type, reserved,
    # 3G user and password (36 each), switch address, mask, gateway (4 each),
    # client and web auto ports, transmission mode 16, switch mode, TOE,
    # mapping strategy 2, HTTPS and RTSP auto ports, reserved 8, external
    # address 16, five port states, reserved, UPnP strategy, UPnP auto,
    # client, web and mobile external ports, UPnP per port 16, HTTPS
    # internal and external ports: 460
    record = struct.pack(
        "<I4B4B4BIIBBH4B4B36s36s36s36s36s36sBBB4BB2sHBBBBBBBBBB4BBB36s36s4B4B4BHH16BBB2BHH8s16sBBBBBBBBIII16BII",
        460, 192, 168, 1, 64, 255, 255, 255, 0, 192, 168, 1, 1, 6036, 80, 0, 1, 6003,
        8, 8, 8, 8, 1, 1, 1, 1,
        full("P" * 36, 36), b"pppoe-pass", b"apn.test", b"*99#", b"wl-user", b"wl-pass",
        7, 0xD1, 2, 10, 0, 0, 9, 33, marked(2, 0xD4), 7070, 0xD6, 0, 0, 1, 1, 4, 1, 0, 1, 1,
        192, 168, 2, 1, 3, 0xD7, b"user-3g", b"pass-3g",
        10, 1, 1, 1, 255, 255, 0, 0, 10, 1, 1, 254, 16000, 16080,
        *range(16), 2, 1, 1, 0, 16443, 16554, marked(8, 0xE0), b"203.0.113.7",
        1, 1, 0, 1, 0, 0xE8, 1, 1, 26036, 26080, 26003, *[n % 2 for n in range(16)], 443, 20443)
    assert len(record) == 460, len(record)
    return record


def net_base_ipv6_on():
    record = bytearray(net_base())
    record[265] = 1
    return bytes(record)


def net_ipv6():
    # size, prefix length, link-local, global and DNS addresses (40 each),
    # reserved 8: 136
    record = struct.pack("<Ii40s40s40s8s", 136, 64, b"fe80::1", b"2001:db8::7",
                         full("2001:db8:0:0:0:0:0:53:" + "0" * 18, 40), marked(8, 0x80))
    assert len(record) == 136
    return record


def rtsp():
    # size, port, authentication mode, switch, user 32, password 32, check
    # flag, anonymous login, IP-eye switch, reserved, external port: 88
    record = struct.pack("<IIII32s32sBBBBI", 88, 554, 2, 1, b"rtsp-user", full("R" * 32, 32),
                         1, 0, 1, 0x5A, 10554)
    assert len(record) == 88
    return record


def net_dns():
    # size, host name, user, password (36 each), use flag, server, switch,
    # reserved, login flag, device id 12, key id 36, extend flag, IP type,
    # reserved 3, user URL 128: 304
    record = struct.pack("<I36s36s36sIBBBB12s36sIB3s128s", 304, b"cam.ddns.test", b"ddns-user", b"ddns-pass",
                         0xFFFFFFFE, 3, 1, 0x76, 1, full("D" * 12, 12), b"key-77", 5, 1, marked(3, 0xA0),
                         b"http://ddns.example.test/update")
    assert len(record) == 304
    return record


def net_email():
    # size, SMTP, sender, password, three recipients, port, switch, SSL,
    # interval, reserved, user name (36 each): 264
    record = struct.pack("<I36s36s36s36s36s36sIBBBB36s", 264, b"smtp.example.test", full("s" * 36, 36),
                         b"mail-pass", b"a@example.test", b"b@example.test", b"c@example.test",
                         465, 1, 1, 10, 0xE3, b"mailer")
    assert len(record) == 264
    return record


def new_net_email():
    # size, three flags, stream type, then the texts of 128 bytes, port,
    # switches, reserved, user name 128: 912
    record = struct.pack("<I3BB128s128s128s128s128s128sIBBBB128s", 912, 1, 0, 1, 2, b"smtp.example.test",
                         ("s" * 40).encode(), b"mail-pass", b"a@example.test", b"b@example.test",
                         b"c@example.test", 587, 1, 0, 30, 0xE7, b"mailer")
    assert len(record) == 912
    return record


def ip_filter_header():
    # size, switch, reserved 3: 8
    return struct.pack("<IB3s", 8, 1, marked(3, 0x10))


def ip_filter_entry(a, b, c, d, enable):
    # size, reserved 4, address 4, enable, reserved 3: 16
    return struct.pack("<I4s4BB3s", 16, marked(4, 0x20), a, b, c, d, enable, marked(3, 0x30))


def ip_filter_list():
    # size, switch, choice, type, reserved, black and white counts, 64 black
    # and 64 white ranges of 40 (start 16, end 16, type, reserved 7): 5136
    def rng(start, end, kind, mark):
        return struct.pack("<16s16sB7s", start, end, kind, marked(7, mark))
    black = [rng(bytes([10, 0, 0, i]), bytes([10, 0, 0, i + 9]), 0, i) for i in range(64)]
    white = [rng(bytes(range(16)), bytes(range(16, 32)), 1, 0x80 + i) for i in range(64)]
    record = struct.pack("<IBBBBII", 5136, 1, 2, 3, 0x77, 64, 0xFFFFFFFF) + b"".join(black) + b"".join(white)
    assert len(record) == 5136
    return record


def net_filter(rows):
    # size, row count (signed), 16 rows of 16 (address 8, reserved 8), row
    # types 16, switch, mode, reserved 22: 304
    slots = b"".join(bytes([192, 168, 1, i, 255, 255, 255, 0]) + marked(8, 0x40 + i) for i in range(16))
    record = struct.pack("<Ii256s16BBB22s", 304, rows, slots, *[i % 3 for i in range(16)], 1, 2, marked(22, 0x90))
    assert len(record) == 304
    return record


fixtures = {
    "netBase": net_base(),
    "netBaseIpv6On": net_base_ipv6_on(),
    "netIpv6": net_ipv6(),
    "rtsp": rtsp(),
    "netDns": net_dns(),
    "netEmail": net_email(),
    "newNetEmail": new_net_email(),
    "ipFilterHeader": ip_filter_header(),
    "ipFilterEntry0": ip_filter_entry(192, 168, 1, 10, 1),
    "ipFilterEntry1": ip_filter_entry(192, 168, 1, 11, 0),
    "ipFilterEntryEmpty": ip_filter_entry(0, 168, 1, 12, 1),
    "ipFilterEntry3": ip_filter_entry(192, 168, 1, 13, 1),
    "ipFilterList": ip_filter_list(),
    "netFilter": net_filter(3),
    "netFilterOverfull": net_filter(20),
}

print(json.dumps({name: record.hex() for name, record in fixtures.items()}, indent=1, sort_keys=True))
