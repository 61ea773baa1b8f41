#!/usr/bin/env python3
# Writes the hand-made records of tst_hikvendor_devsim.cpp from the record
# tables: run it and paste its lines into the test.
import struct

# Alarm message 0x4000 (268 bytes): alarm type 3 (motion) at 0, channel
# flags (64 bytes) at 168 with flags 1 and 32 set.
alarm = bytearray(268)
struct.pack_into('<I', alarm, 0, 3)
alarm[168 + 1] = 1
alarm[168 + 32] = 1
print('motion alarm 0x4000:', alarm.hex())

# Find condition (160 bytes): device channel 1 at 0, file type 255 at 4,
# start 2024-02-01 00:00:00 at 48, stop 2024-02-01 23:59:59 at 72.
condition = bytearray(160)
struct.pack_into('<iI', condition, 0, 1, 255)
struct.pack_into('<6I', condition, 48, 2024, 2, 1, 0, 0, 0)
struct.pack_into('<6I', condition, 72, 2024, 2, 1, 23, 59, 59)
print('find condition:', condition.hex())
