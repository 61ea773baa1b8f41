#!/usr/bin/env python3
"""Writes the record-file fixtures of tst_recordfile by hand from the layout
table in platform/ktrecfile/include/ktrecfile/recordfileformat.h.

    python3 make_fixture.py <folder>

fixture.alkt: a closed file of five records (H.264 160x90, channel 2, sub
stream, 25 fps, G.711 A-law): key 1.000 s, audio 1.020 s, delta 1.040 s,
key 3.000 s, delta 3.040 s, and its index of two key frames.
Records start at 128, 200, 416, 480, 552; the index at 616; 660 bytes.
protected.alkt: the same file whose protection block names method 1.
"""
import os
import struct
import sys
import zlib

H264, G711A = 1, 16
KEY, DELTA, AUDIO = 0, 1, 2


def media_frame(codec, kind, ts, width, height, seq, payload):
    return struct.pack('<4sBBHqHHIIBBH', b'ZMF1', codec, kind, 0, ts, width, height, seq,
                       len(payload), 1, 0, 2) + payload


def record(codec, kind, ts, frame):
    fields = struct.pack('<BBHqI', kind, codec, 0, ts, len(frame))
    return b'FREC' + fields + struct.pack('<I', zlib.crc32(fields + frame)) + frame


def header(index_offset, first, last):
    head = struct.pack('<8sHHIBBHHHBBHIQqqI', b'ALKTFile', 1, 64, 0, H264, G711A, 160, 90, 2, 1, 0,
                       25, 0, index_offset, first, last, 0)
    return head + struct.pack('<I', zlib.crc32(head))


def protection(method):
    block = b'PROT' + struct.pack('<I', method) + bytes(52)
    return block + struct.pack('<I', zlib.crc32(block))


def build(method):
    frames = [
        (H264, KEY, 1000000, media_frame(H264, KEY, 1000000, 160, 90, 0, b'\x00\x00\x00\x01\x65' + bytes(11))),
        (G711A, AUDIO, 1020000, media_frame(G711A, AUDIO, 1020000, 0, 0, 1, b'\xd5' * 160)),
        (H264, DELTA, 1040000, media_frame(H264, DELTA, 1040000, 160, 90, 2, b'\x00\x00\x01\x41' + bytes(4))),
        (H264, KEY, 3000000, media_frame(H264, KEY, 3000000, 160, 90, 3, b'\x00\x00\x00\x01\x65' + b'\x11' * 11)),
        (H264, DELTA, 3040000, media_frame(H264, DELTA, 3040000, 160, 90, 4, b'\x00\x00\x01\x41' + b'\x22' * 4)),
    ]
    body = b''
    keys = []
    offset = 128
    for codec, kind, ts, frame in frames:
        rec = record(codec, kind, ts, frame)
        if kind == KEY:
            keys.append((ts, offset))
        body += rec
        offset += len(rec)
    entries = struct.pack('<I', len(keys)) + b''.join(struct.pack('<qQ', ts, off) for ts, off in keys)
    index = b'KIDX' + entries + struct.pack('<I', zlib.crc32(entries))
    return header(offset, 1000000, 3040000) + protection(method) + body + index


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(folder, 'fixture.alkt'), 'wb') as out:
        out.write(build(0))
    with open(os.path.join(folder, 'protected.alkt'), 'wb') as out:
        out.write(build(1))


if __name__ == '__main__':
    main()
