#!/usr/bin/env python3
"""Record fixtures of the automatic upgrade (556), restore of defaults (521)
and report server (810) pages, written by hand from their record layouts;
tst_upkeeppages reads the output, upkeepfixtures.json. Run from this folder
to write it again:

    python3 upkeepfixtures.py > upkeepfixtures.json
"""
import json
import struct


def auto_upgrade(enable, prompt, device_type, version, reserved=b"\x00" * 10):
    # size, upgrade on, prompt, 10 reserved, device type (36), version (36): 88
    record = struct.pack("<IBB10s36s36s", 88, enable, prompt, reserved, device_type, version)
    assert len(record) == 88
    return record


def restore(flags):
    # size, nine flag bytes, 11 reserved: 24
    record = struct.pack("<I9B11s", 24, *flags, b"\x00" * 11)
    assert len(record) == 24
    return record


def report(addr1, addr2, port1, port2, type_mask, report_type, period, enable, reserved=b"\x00" * 10):
    # size, two 64-byte addresses, two ports, offered types, type, period,
    # switch (signed), 10 reserved: 160
    record = struct.pack("<I64s64sIIIIBb10s", 160, addr1, addr2, port1, port2, type_mask, report_type,
                         period, enable, reserved)
    assert len(record) == 160
    return record


fixtures = {
    # Upgrade on, no prompt; a device type that fills its 36 bytes (no NUL)
    # right before the version; reserved bytes marked.
    "autoUpgradeFull": auto_upgrade(1, 0, b"T" * 36, b"V2.4.1_build7", reserved=bytes(range(0xA0, 0xAA))),
    # Only the network flag.
    "restoreNetwork": restore([0, 0, 1, 0, 0, 0, 0, 0, 0]),
    # Every flag.
    "restoreAll": restore([1] * 9),
    # A first address of the full 64 bytes (no NUL), a second one short;
    # reports on as the signed byte -1; offered types 0x15.
    "reportFull": report(b"r" * 64, b"192.0.2.10", 9000, 4294967295, 0x15, 2, 30, -1,
                         reserved=bytes(range(0xB0, 0xBA))),
}

print(json.dumps({name: record.hex() for name, record in fixtures.items()}, indent=1, sort_keys=True))
