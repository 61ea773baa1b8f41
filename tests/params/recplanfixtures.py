#!/usr/bin/env python3
"""Record fixtures of the recording schedule pages: the record plan (520)
that the schedule page and the reduced schedule page both edit, and the
smart recording schedule (585), written by hand from their record layouts;
tst_recplanpages reads the output, recplanfixtures.json. Run from this
folder to write it again:

    python3 recplanfixtures.py > recplanfixtures.json
"""
import json
import struct


def marked(length, first):
    """Reserved bytes filled with a recognisable run."""
    return bytes((first + i) & 0xFF for i in range(length))


def record_plan(smart_enable, mode, slot_byte, slot_cell):
    """2268 bytes. size; 132 reserved; SmartScheduleEnable, ScheduleMode,
    onlySDexit, PageBit; SmartNormalResolution[7], 1 reserved;
    SmartAlarmResolution[7], 1 reserved; SmartNormalHour[7] (int32), 4
    reserved; SmartAlarmHour[7], 4 reserved; SubNormalHour[7], 4 reserved;
    SubMotionHour[7]; 68 reserved; slot bytes (8 x 48 from 348); slot cells
    (8 x 48 unsigned 32-bit words from 732)."""
    record = struct.pack("<I132sBBBB", 2268, marked(132, 0x10), smart_enable, mode, 1, 0x0B)
    record += struct.pack("<7BB", *[10 + d for d in range(7)], 0xEE)
    record += struct.pack("<7BB", *[20 + d for d in range(7)], 0xEF)
    record += struct.pack("<7i4s", *[100 + d for d in range(7)], marked(4, 0x50))
    record += struct.pack("<7i4s", *[200 + d for d in range(7)], marked(4, 0x60))
    record += struct.pack("<7i4s", *[300 + d for d in range(7)], marked(4, 0x70))
    record += struct.pack("<7i", *[-(400 + d) for d in range(7)])
    record += marked(68, 0x80)
    assert len(record) == 348
    record += bytes(slot_byte(r, s) for r in range(8) for s in range(48))
    record += b"".join(struct.pack("<I", slot_cell(r, s)) for r in range(8) for s in range(48))
    assert len(record) == 2268
    return record


def plan_byte(row, slot):
    """Row 7 the device's own 0x5A; days: normal in the morning (slots 0 to
    23), motion from slot 12 on, alarm on even slots, PIR at slot 47, and the
    bits nobody writes here (3 to 6) in every cell."""
    if row == 7:
        return 0x5A
    cell = 0x78
    if slot < 24:
        cell |= 0x01
    if slot >= 12:
        cell |= 0x02
    if slot % 2 == 0:
        cell |= 0x04
    if slot == 47:
        cell |= 0x80
    return cell


def plan_cell(row, slot):
    """Row 7 the device's own 0xA5A5A5A5; days: intelligent (bit 0) on day 1
    only, sound (bit 6) on slots 32 to 47, the AI bits 1 to 3 everywhere."""
    if row == 7:
        return 0xA5A5A5A5
    cell = 0x0E
    if row == 1:
        cell |= 0x01
    if slot >= 32:
        cell |= 0x40
    return cell


def smart_plan(slot_byte):
    # size, 4 reserved, slot bytes (8 x 48 from 8): 392
    record = struct.pack("<I4s", 392, marked(4, 0x90))
    record += bytes(slot_byte(r, s) for r in range(8) for s in range(48))
    assert len(record) == 392
    return record


def smart_byte(row, slot):
    """Row 7 0xC3; days: slots 8 to 15 hold bit 0 alone, slots 16 to 19 the
    other smart bits without bit 0, slots 40 to 47 bits 0 and 6."""
    if row == 7:
        return 0xC3
    if 8 <= slot < 16:
        return 0x01
    if 16 <= slot < 20:
        return 0x3E
    if slot >= 40:
        return 0x41
    return 0


def config_device(mode, pack, pre, redundant):
    # size, RecordMode, PackTime, PreRecordTime, RedundanceRec: 8
    return struct.pack("<IBBBB", 8, mode, pack, pre, redundant)


def config_channel():
    """116 bytes. size; 4 reserved; ChnCloseOrOpen 1, RecordStreamMode 2,
    PreRecSwitch 3, RecordAudioEnable 4; eight range entries of 12 bytes
    (FrameRateMin, FrameRateMax, 2 reserved, ResolutionWidth,
    ResolutionHight, BitrateRange); Num 8, ResolutionIndex 5, 1 reserved,
    OffLineRecSwitch 6, Audio 7, EncTypeList 0x0B, EncTypeVal 9, pageBit
    0x0C."""
    record = struct.pack("<I4sBBBB", 116, marked(4, 0x20), 1, 2, 3, 4)
    for e in range(8):
        record += struct.pack("<BB2sHHI", e + 1, 25 + e, marked(2, 0x30 + 2 * e), 640 + e, 360 + e,
                              4000000000 + e)
    record += struct.pack("<BBBBBBBB", 8, 5, 0xDD, 6, 7, 0x0B, 9, 0x0C)
    assert len(record) == 116
    return record


def info(present):
    """32 bytes. 4 unused; presence word; RecStatus 1, RecType 2, Fps 25, 1
    unused; Bitrate 3000000000; width 2560, height 1440; RecStreamMode 1,
    RecordSwitch 1; 10 unused."""
    record = struct.pack("<4siBBB1sIHHBB10s", marked(4, 0x40), present, 1, 2, 25, b"\xAA", 3000000000, 2560, 1440,
                         1, 1, marked(10, 0x50))
    assert len(record) == 32
    return record


def ftp_plan():
    """456 bytes. size; 4 reserved; slot bytes (8 x 48 from 8): row 7 0x99,
    days: normal (bit 0) slots 0 to 15, motion (1) odd slots, alarm (2)
    slot 20, PIR (3) slots 40 to 47, intelligent (4) on day 6 only, and
    bits 5 to 7 (0xE0) in every cell; PageBit 0x1F; 63 reserved."""
    def cell(row, slot):
        if row == 7:
            return 0x99
        value = 0xE0
        if slot < 16:
            value |= 0x01
        if slot % 2 == 1:
            value |= 0x02
        if slot == 20:
            value |= 0x04
        if slot >= 40:
            value |= 0x08
        if row == 6:
            value |= 0x10
        return value
    record = struct.pack("<I4s", 456, marked(4, 0x30))
    record += bytes(cell(r, s) for r in range(8) for s in range(48))
    record += struct.pack("<B63s", 0x1F, marked(63, 0x40))
    assert len(record) == 456
    return record


def sound_alarm():
    """664 bytes. size; 4 reserved; the fourteen switch bytes 1 to 14
    ("AudioAlarmSwitch" 1 ... "BuzzerMooTime" 14); sendToFTP 15, Snapshot
    16; slot bytes (8 x 48 from 24): row 7 0x77, days 0xFE (bit 0 clear)
    except slots 0 to 3 of day 2, 0x03; RecordChannel 8 words 0x80000001 +
    i; ShowMessage 17, FullScreen 18; AlarmOutManager 17 bytes 0xA0 + i;
    FtpVideoLink 19, CloudPicUpload 20, CloudVideoUpload 21; 202
    reserved."""
    record = struct.pack("<I4s", 664, marked(4, 0x60)) + bytes(range(1, 17))
    record += bytes(0x77 if r == 7 else (0x03 if (r == 2 and s < 4) else 0xFE)
                    for r in range(8) for s in range(48))
    record += struct.pack("<8I", *[0x80000001 + i for i in range(8)])
    record += struct.pack("<BB", 17, 18) + bytes(0xA0 + i for i in range(17))
    record += struct.pack("<BBB202s", 19, 20, 21, marked(202, 0x70))
    assert len(record) == 664
    return record


print(json.dumps({
    "planSmart": record_plan(1, 1, plan_byte, plan_cell).hex(),
    "planPlain": record_plan(0, 1, plan_byte, plan_cell).hex(),
    "smartPlan": smart_plan(smart_byte).hex(),
    "configDevice": config_device(1, 2, 10, 1).hex(),
    "configChannel": config_channel().hex(),
    "infoPresent": info(-1).hex(),
    "infoAbsent": info(0).hex(),
    "ftpPlan": ftp_plan().hex(),
    "soundAlarm": sound_alarm().hex(),
}, indent=1))
