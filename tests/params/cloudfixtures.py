#!/usr/bin/env python3
"""Record fixtures of the cloud storage (563, 564, 805), wireless (717),
switch (713) and stream protocol (589) pages, written by hand from their
record layouts; tst_cloudpages reads the output, cloudfixtures.json. Run from
this folder to write it again:

    python3 cloudfixtures.py > cloudfixtures.json
"""
import json
import struct

MARK = 0xA5


def storage(key0, key1, secret0, secret1, enable, cloud_type, timed, motion, folder, channel, path, ex,
            reserved=bytes([MARK]) * 64):
    # size, key_0, key_1, 64 reserved, secret_0, secret_1, 64 reserved, four
    # switches, folder (32), channel word, path (36), 8 extended words: 496
    record = struct.pack("<I64s64s64s64s64s64s4B32sI36s8I", 496, key0, key1, reserved, secret0, secret1, reserved,
                         enable, cloud_type, timed, motion, folder, channel, path, *ex)
    assert len(record) == 496
    return record


def email(smtp, sender, password, receiver, port, ssl, on, reserved=bytes([MARK]) * 72, tail=bytes([MARK]) * 14):
    # size, four 36-byte texts, 72 reserved, port, SSL, e-mail, 14 reserved: 240
    record = struct.pack("<I36s36s36s36s72sIBB14s", 240, smtp, sender, password, receiver, reserved, port, ssl, on,
                         tail)
    assert len(record) == 240
    return record


def cloud_common(cloud_type, token, on, https, video, max_rec, overwrite, status, interval, video_type, switches):
    # size, type, token (128), eight bytes, 23 reserved, 8 words: 196
    record = struct.pack("<IB128s8B23s8I", 196, cloud_type, token, on, https, video, max_rec, overwrite, status,
                         interval, video_type, bytes([MARK]) * 23, *switches)
    assert len(record) == 196
    return record


def cloud_channel(mask, folder, triggers):
    # size, 8 mask words, folder (64), eight trigger bytes, 56 reserved: 164
    record = struct.pack("<I8I64s8B56s", 164, *mask, folder, *triggers, bytes([MARK]) * 56)
    assert len(record) == 164
    return record


def wifi(channel, region, version):
    # size, channel, 8 reserved, region, version (39): 56
    record = struct.pack("<II8sB39s", 56, channel, bytes([MARK]) * 8, region, version)
    assert len(record) == 56
    return record


def switch(ip, mask, gateway, modes, mode):
    # size, three 4-byte addresses, 16 port modes, switch mode, 15 reserved: 48
    record = struct.pack("<I4s4s4s16sB15s", 48, bytes(ip), bytes(mask), bytes(gateway), bytes(modes), mode,
                         bytes([MARK]) * 15)
    assert len(record) == 48
    return record


def protocol(mask, sub_on, name, main_port, main_type, main_trans, main_path, sub_port, sub_type, sub_trans,
             sub_path):
    # size, mask, sub stream on, 3 reserved, name (16), main port, type,
    # transmission, 2 reserved, path (120), the same for the sub stream: 284
    mark2 = bytes([MARK]) * 2
    record = struct.pack("<IIB3s16sIBB2s120sIBB2s120s", 284, mask, sub_on, bytes([MARK]) * 3, name, main_port,
                         main_type, main_trans, mark2, main_path, sub_port, sub_type, sub_trans, mark2, sub_path)
    assert len(record) == 284
    return record


fixtures = {
    # A first key that fills its 64 bytes (no NUL) right before the second;
    # every channel in the channel word; reserved bytes marked.
    "storage": storage(b"K" * 64, b"key-1", b"secret-0", b"S" * 64, 1, 2, 1, 1, b"uploads", 0xFFFFFFFF, b"/cam/a",
                       [1, 2, 3, 4, 5, 6, 7, 0x80000000]),
    # The same after a set of {}: every field 0 or empty, reserved bytes kept.
    "storageCleared": storage(b"", b"", b"", b"", 0, 0, 0, 0, b"", 0, b"", [0] * 8),
    "email": email(b"smtp.example.test", b"cam@example.test", b"mail-pass", b"ops@example.test", 465, 1, 1),
    # A token that fills its 128 bytes (no NUL) right before the cloud switch.
    "cloudCommon": cloud_common(3, b"T" * 128, 1, 1, 1, 4, 1, 2, 30, 1, [0xF, 0, 0, 0, 0, 0, 0, 0x80000000]),
    "cloudChannel0": cloud_channel([1, 0, 0, 0, 0, 0, 0, 0], b"front", [1, 2, 0, 5, 1, 0, 1, 0]),
    "cloudChannel1": cloud_channel([2, 0, 0, 0, 0, 0, 0, 0], b"F" * 64, [0, 1, 1, 10, 0, 1, 0, 1]),
    # A version that fills its 39 bytes, the record's end.
    "wifi": wifi(11, 2, b"V" * 39),
    "switch": switch([192, 168, 1, 2], [255, 255, 255, 0], [192, 168, 1, 1], list(range(1, 17)), 3),
    "protocol0": protocol(1, 1, b"P" * 16, 554, 1, 2, b"/live/main", 8554, 0, 1, b"/live/sub"),
    "protocol1": protocol(2, 0, b"ONVIF", 80, 0, 0, b"", 0, 0, 0, b""),
}

print(json.dumps({name: record.hex() for name, record in fixtures.items()}, indent=1, sort_keys=True))
