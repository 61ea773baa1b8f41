#!/usr/bin/env python3
"""Record fixtures of the weekly schedule pages (716, 599, 578), written by
hand from their record layouts; tst_schedulepages reads the output,
schedulefixtures.json. Run from this folder to write it again:

    python3 schedulefixtures.py > schedulefixtures.json
"""
import json
import struct

SLOTS = 7 * 48


def slot_bytes(byte_of):
    """The 336 slot bytes, byte_of(day, slot) each."""
    return bytes(byte_of(d, s) for d in range(7) for s in range(48))


def alarm_plan(slots, reserved4=b"\x00" * 4, reserved344=b"\x00" * 48):
    # size, reserved word, 7 x 48 slot bytes, 48 reserved bytes: 392
    record = struct.pack("<I4s336s48s", 392, reserved4, slots, reserved344)
    assert len(record) == 392
    return record


def capture(slots, channel, page_bits, reserved344=b"\x00" * 48):
    # size, channel bits, slot bytes, 48 reserved, page bits, 3 reserved: 396
    record = struct.pack("<II336s48sB3s", 396, 1 << channel, slots, reserved344, page_bits, b"\x00" * 3)
    assert len(record) == 396
    return record


def email_channel(slots, channel):
    # size, channel bits, slot bytes, 48 reserved: 392
    record = struct.pack("<II336s48s", 392, 1 << channel, slots, b"\x00" * 48)
    assert len(record) == 392
    return record


def email_device(event_slots, reserved):
    # size, 7 x 48 event bytes (0 or 1), 1584 reserved: 1924
    record = struct.pack("<I336s1584s", 1924, event_slots, reserved)
    assert len(record) == 1924
    return record


fixtures = {
    # Type 3 (bit 2) armed only in slot 47 of day 6; reserved bytes marked.
    "alarmType3Day6Slot47": alarm_plan(
        slot_bytes(lambda d, s: 0x04 if (d, s) == (6, 47) else 0),
        reserved4=b"\x11\x22\x33\x44",
        reserved344=bytes(0xA0 + i % 16 for i in range(48))),
    # Every type armed everywhere.
    "alarmAllArmed": alarm_plan(slot_bytes(lambda d, s: 0xFF)),
    # A byte pattern over the whole week: each slot byte distinct per day and slot.
    "alarmPattern": alarm_plan(
        slot_bytes(lambda d, s: (d * 48 + s * 5) & 0xFB),
        reserved4=b"\x5a\x5a\x5a\x5a",
        reserved344=bytes(range(48))),
    # Every bit of every slot byte, bits 4 to 6 included; page bits 0x8f.
    "captureAllBits": capture(slot_bytes(lambda d, s: 0xFF), 0, 0x8F,
                              reserved344=bytes(0x30 + i for i in range(48))),
    # PIR (bit 5) in day 0 only, motion (bit 0) in slot 10 of day 3.
    "emailPirDay0": email_channel(
        slot_bytes(lambda d, s: 0x20 if d == 0 else (0x01 if (d, s) == (3, 10) else 0)), 0),
    "emailEmpty1": email_channel(slot_bytes(lambda d, s: 0), 1),
    # Device-wide events in slots 0 and 47 of day 1; reserved bytes marked.
    "emailDevice": email_device(
        slot_bytes(lambda d, s: 1 if d == 1 and s in (0, 47) else 0),
        bytes((i * 7) & 0xFF for i in range(1584))),
}

print(json.dumps({name: record.hex() for name, record in fixtures.items()}, indent=1, sort_keys=True))
