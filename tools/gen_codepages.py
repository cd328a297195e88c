#!/usr/bin/env python3
"""Writes the binary tables of the code page 936 and 950 codecs.

Run by hand when the mapping data changes; the output is committed and embedded
into the program (codepage/Tables.cpp), so the build needs neither this script
nor the mapping data.

    tools/gen_codepages.py [--data DIR] [--out DIR]

DIR defaults: --data ../shared/data/codetables (next to the project folder),
--out resources/codepages.

Output, for NNN in 936 and 950 (all entries 16-bit little-endian):

  cpNNN_decode.bin   24322 entries (48644 bytes)
      [0, 256)        the character of each byte standing alone: 0x00-0x7F
                      ASCII, 0x80 the euro in 936, every other byte the
                      reserved stray-byte code point U+F880 + (byte - 0x80).
      [256, 24322)    the double-byte codes, indexed by
                      256 + (lead - 0x81) * 191 + (trail - 0x40) for lead
                      0x81-0xFE and trail 0x40-0xFE; 0 where the pair is not
                      a character of the code page.
  cpNNN_encode.bin   65536 entries (131072 bytes), indexed by the UTF-16 unit:
                      0 = no bytes (encoded as "?"), 0x01-0xFF one byte,
                      0x8140 and above a double-byte code, lead byte first
                      (high byte = lead). Entries for 0x00-0x7F hold the byte
                      itself (U+0000's entry is 0: the codec treats ASCII
                      before looking at the table). Surrogates have 0.

Choices made for the encoder where a character has more than one code:
  - a single byte wins over a double-byte code (the euro of 936: 0x80);
  - otherwise the code named in cp950_encode_preference.txt (code page 950);
  - any other doubled character is an error of the data and stops the script.
The stray-byte code points U+F880..U+F8FF encode back to their byte.
"""

import argparse
import struct
import sys
from pathlib import Path

STRAY_BASE = 0xF880
LEAD_FIRST, LEAD_LAST = 0x81, 0xFE
TRAIL_FIRST, TRAIL_LAST = 0x40, 0xFE
TRAILS = TRAIL_LAST - TRAIL_FIRST + 1            # 191
PAIR_ENTRIES = (LEAD_LAST - LEAD_FIRST + 1) * TRAILS  # 126 * 191 = 24066


def fail(message):
    sys.exit("gen_codepages: " + message)


def read_pairs(path):
    """Yields (code text, code, unicode) for every mapping line of a data file."""
    for number, raw in enumerate(path.read_text(encoding="ascii").splitlines(), 1):
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        fields = line.split()
        if len(fields) != 2:
            fail(f"{path.name}:{number}: expected two fields: {raw!r}")
        try:
            code, uni = int(fields[0], 16), int(fields[1], 16)
        except ValueError:
            fail(f"{path.name}:{number}: not hexadecimal: {raw!r}")
        yield fields[0], code, uni, f"{path.name}:{number}"


def check_character(uni, where):
    if uni == 0 or uni > 0xFFFF:
        fail(f"{where}: U+{uni:04X} is not a BMP character")
    if 0xD800 <= uni <= 0xDFFF:
        fail(f"{where}: U+{uni:04X} is a surrogate")
    if STRAY_BASE <= uni < STRAY_BASE + 0x80:
        fail(f"{where}: U+{uni:04X} collides with the stray-byte code points")


def pair_index(code):
    lead, trail = code >> 8, code & 0xFF
    if not (LEAD_FIRST <= lead <= LEAD_LAST and TRAIL_FIRST <= trail <= TRAIL_LAST):
        return None
    return (lead - LEAD_FIRST) * TRAILS + (trail - TRAIL_FIRST)


def load_code_page(path, valid_trail):
    """Returns (single[256], pairs[PAIR_ENTRIES], {code: unicode} of double bytes)."""
    single = [None] * 256
    pairs = [0] * PAIR_ENTRIES
    double = {}
    for text, code, uni, where in read_pairs(path):
        digits = len(text) - 2
        if digits == 2:
            if single[code] is not None:
                fail(f"{where}: byte 0x{code:02X} listed twice")
            if code < 0x80 and uni != code:
                fail(f"{where}: byte 0x{code:02X} is not ASCII")
            if code >= 0x80:
                check_character(uni, where)
            single[code] = uni
        elif digits == 4:
            index = pair_index(code)
            if index is None or not valid_trail(code & 0xFF):
                fail(f"{where}: 0x{code:04X} is outside the double-byte grid")
            if code in double:
                fail(f"{where}: 0x{code:04X} listed twice")
            check_character(uni, where)
            double[code] = uni
            pairs[index] = uni
        else:
            fail(f"{where}: unexpected code {text}")
    for b in range(0x80):          # ASCII holds even where a file lists no single bytes
        if single[b] is None:
            single[b] = b
    for b in range(0x80, 0x100):   # every other byte standing alone is a stray byte
        if single[b] is None:
            single[b] = STRAY_BASE + (b - 0x80)
    return single, pairs, double


def load_preferences(path):
    prefs = {}
    for _, uni, code, where in read_pairs(path):
        if uni in prefs:
            fail(f"{where}: U+{uni:04X} listed twice")
        prefs[uni] = code
    return prefs


def build_encoder(single, double, prefs, name):
    encode = [0] * 0x10000
    owners = {}
    for code, uni in sorted(double.items()):
        owners.setdefault(uni, []).append(code)
    for uni, codes in owners.items():
        if len(codes) == 1:
            encode[uni] = codes[0]
        elif uni in prefs:
            if prefs[uni] not in codes:
                fail(f"{name}: preferred 0x{prefs[uni]:04X} does not decode to U+{uni:04X}")
            encode[uni] = prefs[uni]
        else:
            fail(f"{name}: U+{uni:04X} has codes {[hex(c) for c in codes]} and no preference")
    unused = set(prefs) - {u for u, c in owners.items() if len(c) > 1}
    if unused:
        fail(f"{name}: preferences for characters with one code: {sorted(map(hex, unused))}")
    # A single byte wins over a double-byte code of the same character (the
    # euro of 936). Bytes that form no character are reached only through their
    # stray-byte code points; that of 0x80 gives 0x80 in 936 too.
    for b in range(1, 0x100):
        if single[b] < STRAY_BASE or single[b] >= STRAY_BASE + 0x80:
            encode[single[b]] = b
    for b in range(0x80, 0x100):
        encode[STRAY_BASE + (b - 0x80)] = b
    return encode


def verify(single, pairs, double, encode, name):
    """Decoding what the encoder gives returns the character, for every entry
    but the stray-byte code points, which give back their byte."""
    for uni, code in enumerate(encode):
        if STRAY_BASE <= uni < STRAY_BASE + 0x80:
            if code != 0x80 + (uni - STRAY_BASE):
                fail(f"{name}: stray-byte code point U+{uni:04X} encodes to 0x{code:X}")
            continue
        if code == 0:
            continue
        if code < 0x100:
            back = single[code]
        else:
            index = pair_index(code)
            back = pairs[index] if index is not None else None
        if back != uni:
            fail(f"{name}: U+{uni:04X} encodes to 0x{code:X}, which decodes to {back!r}")
    for code, uni in double.items():
        if encode[uni] == 0:
            fail(f"{name}: U+{uni:04X} of 0x{code:04X} has no encoding")


def write_u16(path, values):
    path.write_bytes(struct.pack(f"<{len(values)}H", *values))


def main():
    root = Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", type=Path, default=root.parent / "shared" / "data" / "codetables")
    parser.add_argument("--out", type=Path, default=root / "resources" / "codepages")
    args = parser.parse_args()

    pages = {
        936: (args.data / "cp936_ext.txt", None,
              lambda t: 0x40 <= t <= 0x7E or 0x80 <= t <= 0xFE, 23940),
        950: (args.data / "cp950_ext.txt", args.data / "cp950_encode_preference.txt",
              lambda t: 0x40 <= t <= 0x7E or 0xA1 <= t <= 0xFE, 19720),
    }
    args.out.mkdir(parents=True, exist_ok=True)
    for number, (mapping, preference, valid_trail, expected) in pages.items():
        name = f"cp{number}"
        single, pairs, double = load_code_page(mapping, valid_trail)
        if len(double) != expected:
            fail(f"{name}: {len(double)} double-byte codes, expected {expected}")
        prefs = load_preferences(preference) if preference else {}
        encode = build_encoder(single, double, prefs, name)
        verify(single, pairs, double, encode, name)
        write_u16(args.out / f"{name}_decode.bin", single + pairs)
        write_u16(args.out / f"{name}_encode.bin", encode)
        print(f"{name}: {len(double)} double-byte codes, "
              f"{sum(1 for e in encode if e)} encodable units -> {args.out}")


if __name__ == "__main__":
    main()
