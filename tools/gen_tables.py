#!/usr/bin/env python3
"""Builds the five code tables resources/tables/101.bin .. 105.bin.

Run by hand after the mapping data changes:

    python3 tools/gen_tables.py [--data DIR] [--out DIR]

DIR defaults to ../shared/data/codetables beside the repository (the mapping
data is not kept in the repository; the generated tables and their NOTICE are).
Standard library only: the code page 936 and 950 look-ups are done here from
the data files, so the tables do not depend on the program's own codecs.

Every table is a headerless run of big-endian 16-bit entries. GBK-indexed
tables (101, 104, 105) have 23940 entries, one per lead 0x81-0xFE and trail
0x40-0x7E / 0x80-0xFE; BIG5-indexed tables (102, 103) have 14758, one per lead
0xA1-0xFE and trail 0x40-0x7E / 0xA1-0xFE. 0x2020 marks a code whose
character the target code type cannot hold. 103 is stored twice in a row;
the program reads only the first copy.
"""

import argparse
import os
import struct
import sys

BLANK = 0x2020
GBK_ENTRIES = 23940
BIG5_ENTRIES = 14758


# ---------------------------------------------------------------- indexes

def gbk_codes():
    """All GBK double-byte positions, in GbkIndex order."""
    for lead in range(0x81, 0xFF):
        for trail in range(0x40, 0xFF):
            if trail != 0x7F:
                yield (lead << 8) | trail


def big5_codes():
    """All BIG5 double-byte positions, in Big5Index order."""
    for lead in range(0xA1, 0xFF):
        for trail in list(range(0x40, 0x7F)) + list(range(0xA1, 0xFF)):
            yield (lead << 8) | trail


def gbk_index(code):
    lead, trail = code >> 8, code & 0xFF
    return (lead - 0x81) * 190 + (trail - 0x40) - (1 if trail >= 0x80 else 0)


def big5_index(code):
    lead, trail = code >> 8, code & 0xFF
    if 0x40 <= trail <= 0x7E:
        return (lead - 0xA1) * 157 + (trail - 0x40)
    return (lead - 0xA1) * 157 + 63 + (trail - 0xA1)


# ---------------------------------------------------------------- data files

def data_lines(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if line and not line.startswith("#"):
                yield line


def read_code_page(path):
    """Double-byte codes of a code page file: {code: unicode}."""
    decode = {}
    for line in data_lines(path):
        fields = line.split()
        code, uni = int(fields[0], 16), int(fields[1], 16)
        if code > 0xFF:
            decode[code] = uni
    return decode


def read_preferences(path):
    prefs = {}
    for line in data_lines(path):
        fields = line.split("#", 1)[0].split()
        if len(fields) >= 2:
            prefs[int(fields[0], 16)] = int(fields[1], 16)
    return prefs


def read_dictionary(path):
    """OpenCC character dictionary: {char: [values]}, first value preferred.
    Only entries mapping one character to one character are of use here."""
    table = {}
    for line in data_lines(path):
        if "\t" not in line:
            continue
        key, values = line.split("\t", 1)
        values = values.split()
        if len(key) == 1 and values and len(values[0]) == 1:
            table[key] = values
    return table


def build_encoder(decode, prefs, name):
    """Inverse of a decode map; a Unicode value two codes decode to must have
    a preferred code listed."""
    encode = {}
    twice = set()
    for code in sorted(decode):
        uni = decode[code]
        if uni in encode:
            twice.add(uni)
        else:
            encode[uni] = code
    for uni in twice:
        if uni not in prefs:
            sys.exit(f"{name}: U+{uni:04X} is decoded from two codes and has no preferred code")
    for uni, code in prefs.items():
        if decode.get(code) != uni:
            sys.exit(f"{name}: preferred code {code:04X} does not decode to U+{uni:04X}")
        encode[uni] = code
    return encode


# ---------------------------------------------------------------- tables

class Tables:
    def __init__(self, data_dir):
        p = lambda name: os.path.join(data_dir, name)
        self.dec936 = read_code_page(p("cp936_ext.txt"))
        self.dec950 = read_code_page(p("cp950_ext.txt"))
        if len(self.dec936) != GBK_ENTRIES:
            sys.exit(f"cp936_ext.txt: {len(self.dec936)} double-byte codes, expected {GBK_ENTRIES}")
        # The euro sign is 0x80 in code page 936, a single byte: it has no
        # double-byte code, so BIG5's euro (A3E1) has no GBK counterpart.
        self.enc936 = build_encoder(self.dec936, {}, "cp936")
        self.enc936.pop(0x20AC, None)
        self.enc950 = build_encoder(self.dec950, read_preferences(p("cp950_encode_preference.txt")), "cp950")
        self.st = read_dictionary(p("STCharacters.txt"))
        self.ts = read_dictionary(p("TSCharacters.txt"))
        self.tw = read_dictionary(p("TWVariants.txt"))

    def traditional(self, ch):
        t = self.st.get(ch, [ch])[0]
        if t != ch and t in self.tw:
            t = self.tw[t][0]
        return t

    def simplified(self, ch):
        return self.ts.get(ch, [ch])[0]

    def gbk_of(self, ch):
        return self.enc936.get(ord(ch))

    def big5_of(self, ch):
        return self.enc950.get(ord(ch))

    def table101(self):
        out = []
        for code in gbk_codes():
            ch = chr(self.dec936[code])
            tries = [self.traditional(ch), ch]
            if ch in self.tw:
                tries.append(self.tw[ch][0])
            out.append(next((self.big5_of(c) for c in tries if self.big5_of(c) is not None), BLANK))
        return out

    def big5_to_gbk(self, forms):
        out = []
        for code in big5_codes():
            value = BLANK
            uni = self.dec950.get(code)
            if uni is not None:
                ch = chr(uni)
                value = next((self.gbk_of(c) for c in forms(ch) if self.gbk_of(c) is not None), BLANK)
            out.append(value)
        return out

    def table102(self):
        return self.big5_to_gbk(lambda ch: [self.simplified(ch), ch])

    def table103(self):
        return self.big5_to_gbk(lambda ch: [ch])

    def gbk_to_gbk(self, form):
        out = []
        for code in gbk_codes():
            target = self.gbk_of(form(chr(self.dec936[code])))
            out.append(code if target is None else target)
        return out

    def table104(self):
        return self.gbk_to_gbk(self.simplified)

    def table105(self):
        return self.gbk_to_gbk(self.traditional)


# ---------------------------------------------------------------- checks

def is_big5(code):
    trail = code & 0xFF
    return 0x81 <= code >> 8 <= 0xFE and (0x40 <= trail <= 0x7E or 0xA1 <= trail <= 0xFE)


def is_gbk(code):
    trail = code & 0xFF
    return 0x81 <= code >> 8 <= 0xFE and 0x40 <= trail <= 0xFE and trail != 0x7F


def check(tables):
    t101, t102, t103, t104, t105 = (tables[n] for n in (101, 102, 103, 104, 105))
    problems = []
    for number, table in tables.items():
        for k, v in enumerate(table):
            if (v >> 8) < 0x20 or (v & 0xFF) < 0x20:
                problems.append(f"{number}: entry {k} is {v:04X}")
    problems += [f"101: entry {k} = {v:04X} is no BIG5 code"
                 for k, v in enumerate(t101) if v != BLANK and not is_big5(v)]
    for number in (102, 103, 104, 105):
        problems += [f"{number}: entry {k} = {v:04X} is no GBK code"
                     for k, v in enumerate(tables[number]) if v != BLANK and not is_gbk(v)]

    g, b = gbk_index, big5_index
    expected = [
        (101, t101, g(0xB9FA), 0xB0EA), (101, t101, g(0x87F8), 0xB0EA),
        (101, t101, g(0xD6D0), 0xA4A4), (101, t101, g(0xCCE5), 0xC5E9),
        (101, t101, g(0x8140), BLANK),
        (102, t102, b(0xB0EA), 0xB9FA), (102, t102, b(0xC5E9), 0xCCE5), (102, t102, b(0xA4A4), 0xD6D0),
        (103, t103, b(0xB0EA), 0x87F8), (103, t103, b(0xC5E9), 0xF377), (103, t103, b(0xA4A4), 0xD6D0),
        (105, t105, g(0xB9FA), 0x87F8), (105, t105, g(0xCCE5), 0xF377), (105, t105, g(0xD6D0), 0xD6D0),
        (104, t104, g(0x87F8), 0xB9FA), (104, t104, g(0xF377), 0xCCE5), (104, t104, g(0xB9FA), 0xB9FA),
    ]
    expected += [(101, t101, k, v) for k, v in enumerate(
        [BLANK, BLANK, BLANK, BLANK, 0xC94D, BLANK, BLANK, 0xA5E1])]
    expected += [(102, t102, k, v) for k, v in enumerate(
        [0xA1A1, 0xA3AC, 0xA1A2, 0xA1A3, 0xA3AE, BLANK, 0xA3BB, 0xA3BA])]
    problems += [f"{n}: entry {k} is {t[k]:04X}, expected {v:04X}"
                 for n, t, k, v in expected if t[k] != v]
    return problems


def report(tables):
    """Prints each count of the built tables beside the reference count it is
    checked against. 2149 and 475 are fixed by the code pages alone and must
    be equal; the others depend on OpenCC's character lists."""
    t101, t102, t103, t104, t105 = (tables[n] for n in (101, 102, 103, 104, 105))
    uda = sum(1 for v in t101 if v != BLANK and (0x8E <= v >> 8 <= 0xA0 or 0xFA <= v >> 8 <= 0xFE))
    codes = list(gbk_codes())
    rows = [
        ("101 blank", t101.count(BLANK), 5952),
        ("101 in BIG5 user-defined ranges", uda, 2149),
        ("102 blank", t102.count(BLANK), 475),
        ("103 blank", t103.count(BLANK), 475),
        ("102 differs from 103", sum(1 for x, y in zip(t102, t103) if x != y), 2730),
        ("104 self-mapped", sum(1 for c, v in zip(codes, t104) if c == v), 20910),
        ("105 self-mapped", sum(1 for c, v in zip(codes, t105) if c == v), 21380),
    ]
    print(f"{'count':34} {'built':>6} {'reference':>9}")
    for name, built, reference in rows:
        print(f"{name:34} {built:6} {reference:9}")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(here)
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--data", default=os.path.join(root, "..", "shared", "data", "codetables"))
    parser.add_argument("--out", default=os.path.join(root, "resources", "tables"))
    args = parser.parse_args()

    t = Tables(args.data)
    tables = {101: t.table101(), 102: t.table102(), 103: t.table103(),
              104: t.table104(), 105: t.table105()}
    problems = check(tables)
    report(tables)
    if problems:
        print("\n".join(problems[:50]), file=sys.stderr)
        sys.exit(f"{len(problems)} problem(s); tables not written")

    os.makedirs(args.out, exist_ok=True)
    for number, table in tables.items():
        if number == 103:
            table = table + table
        with open(os.path.join(args.out, f"{number}.bin"), "wb") as f:
            f.write(struct.pack(f">{len(table)}H", *table))
    print(f"wrote {args.out}/101.bin .. 105.bin")


if __name__ == "__main__":
    main()
