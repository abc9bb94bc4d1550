#!/usr/bin/env python3
"""Writes a demo folder for running the updater against the emulated tool:
firmware images under bin/, the tool's stored records and feedback area,
and the scenario that attaches one KR210 with that flash."""

import hashlib
import os
import struct
import sys

PAGE = 4096
FLASH_SIZE = 0x1000000
RECORD_PAGES = 30
FEEDBACK_PAGES = 32

# Image files the updater looks for, with sizes that end mid-page.
IMAGES = {
    os.path.join("bin", "McuCode.bin"): 20000,
    os.path.join("bin", "KR210", "McuCode.bin"): 24 * 1024 + 321,
    os.path.join("bin", "KR530", "McuCode.bin"): 30000,
    os.path.join("bin", "KR210XS", "McuCode.bin"): 18000,
    os.path.join("bin", "ExtFlashDat.bin"): 100000,
}

# (page in the record area, sort key, VIN, [(code bytes, text)])
RECORDS = [
    (0, 3, b"WVWZZZ1JZXW000001", [(b"\x03\x01", b"Cylinder 1 Misfire Detected"),
                                  (b"\x01\x71", b"System Too Lean (Bank 1)")]),
    (2, 1, b"JTDBR32E720012345", [(b"\x40\x35", b"Left Front Wheel Speed Sensor Circuit")]),
    (5, 2, b"1HGCM82633A004352", [(b"\x90\x00", b"ECU Malfunction"),
                                  (b"\xC1\x00", b"Lost Communication With ECM/PCM A"),
                                  (b"\x04\x20", b"Catalyst System Efficiency Below Threshold")]),
    (9, 1, b"VF1RFB00X56789012", []),
]

TEXTS_AT = 0x140


def filler(label, length):
    """Bytes that look like firmware: a readable label, then a hash stream."""
    data = bytearray(label.encode("ascii"))
    counter = 0
    while len(data) < length:
        data += hashlib.sha256(f"{label}:{counter}".encode("ascii")).digest()
        counter += 1
    return bytes(data[:length])


def record_page(sort_key, vin, codes):
    page = bytearray(b"\xFF" * PAGE)
    page[0:8] = b"VELMORAX"
    page[8] = 0
    page[9:13] = struct.pack("<I", sort_key)
    page[13:30] = vin
    page[30] = len(codes)
    page[31] = 0
    text_offset = TEXTS_AT
    for index, (code, text) in enumerate(codes):
        entry = 32 + 8 * index
        # Offset in 12 bits, size counting a terminating zero, code high byte first.
        page[entry:entry + 8] = (struct.pack("<H", text_offset) + struct.pack("<H", len(text) + 1)
                                 + code + b"\x00\x00")
        page[text_offset:text_offset + len(text) + 1] = text + b"\x00"
        text_offset += len(text) + 1
    return bytes(page)


def record_area():
    area = bytearray(b"\xFF" * (RECORD_PAGES * PAGE))
    for page, sort_key, vin, codes in RECORDS:
        area[page * PAGE:(page + 1) * PAGE] = record_page(sort_key, vin, codes)
    return bytes(area)


def feedback_area():
    lines = b"".join(b"RZ481 event log %04d: engine scan completed\r\n" % n for n in range(2000))
    return (lines + b"\xFF" * (FEEDBACK_PAGES * PAGE))[:FEEDBACK_PAGES * PAGE]


SCENARIO = f"""# One KR210 with 16 MiB of flash holding stored records and a feedback area.
tool model=0x5265 flash={FLASH_SIZE:#x}
flash tool=0 address={FLASH_SIZE - 0x30000:#x} file=flash-records.bin
flash tool=0 address={FLASH_SIZE - 0x50000:#x} file=flash-feedback.bin
# Every call the updater makes, and the images it downloads.
trace file=scantool-trace.txt
downloads folder=received
"""


def write(folder, name, data):
    path = os.path.join(folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as file:
        file.write(data)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_demo.py DEMO_FOLDER")
    folder = sys.argv[1]
    for name, length in IMAGES.items():
        write(folder, name, filler(name.replace(os.sep, "/"), length))
    write(folder, "flash-records.bin", record_area())
    write(folder, "flash-feedback.bin", feedback_area())
    write(folder, "scantool.scenario", SCENARIO.encode("ascii"))
    os.makedirs(os.path.join(folder, "received"), exist_ok=True)


if __name__ == "__main__":
    main()
