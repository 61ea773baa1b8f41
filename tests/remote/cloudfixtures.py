#!/usr/bin/env python3
"""Cloud certificate records (command 216, sub-command 824), written by hand
from the record layout: size at 0 (int32), 12 zero bytes, the end point at 16
(64 bytes), the certificate at 80 (4096), the private key at 4176 (4096), the
thing name at 8272 (32); 8304 bytes, zero where no text is. Each case holds the
page's certificate object and the record it must give. tst_webpageremote reads
the output, cloudfixtures.json. Run from this folder to write it again:

    python3 cloudfixtures.py > cloudfixtures.json
"""
import json
import struct

SIZE = 8304


def record(end_point=b"", certificate=b"", key=b"", thing=b""):
    out = bytearray(SIZE)
    struct.pack_into("<i", out, 0, SIZE)
    # each text cut to its field; a full field keeps no terminator
    out[16:16 + len(end_point[:64])] = end_point[:64]
    out[80:80 + len(certificate[:4096])] = certificate[:4096]
    out[4176:4176 + len(key[:4096])] = key[:4096]
    out[8272:8272 + len(thing[:32])] = thing[:32]
    assert len(out) == SIZE
    return out.hex()


CERT = "-----BEGIN CERTIFICATE-----\nMIIBszCCAVmgAwIBAgIU\n-----END CERTIFICATE-----\n"
KEY = "-----BEGIN PRIVATE KEY-----\nMC4CAQAwBQYDK2VwBCIEI\n-----END PRIVATE KEY-----\n"

cases = [
    {"name": "short texts",
     "certificate": {"EndPoint": "a1b2c3.iot.example", "CertPem": CERT, "PrivateKey": KEY,
                     "ThingName": "camera-7"},
     "hex": record(b"a1b2c3.iot.example", CERT.encode(), KEY.encode(), b"camera-7")},
    {"name": "texts that fill their fields have no terminator",
     "certificate": {"EndPoint": "e" * 64, "CertPem": "c" * 4096, "PrivateKey": "k" * 4096,
                     "ThingName": "t" * 32},
     "hex": record(b"e" * 64, b"c" * 4096, b"k" * 4096, b"t" * 32)},
    {"name": "longer texts are cut to their fields",
     "certificate": {"EndPoint": "E" * 64 + "beyond", "CertPem": "C" * 4100, "PrivateKey": "K" * 5000,
                     "ThingName": "T" * 32 + "beyond"},
     "hex": record(b"E" * 64, b"C" * 4096, b"K" * 4096, b"T" * 32)},
    {"name": "missing texts and other kinds leave zeros",
     "certificate": {"EndPoint": 5, "PrivateKey": ["x"], "ThingName": "cam"},
     "hex": record(thing=b"cam")},
    {"name": "utf-8 text is copied byte for byte",
     "certificate": {"ThingName": "kamera-\u00fc\u00df"},
     "hex": record(thing="kamera-\u00fc\u00df".encode("utf-8"))},
]

print(json.dumps(cases, indent=1))
