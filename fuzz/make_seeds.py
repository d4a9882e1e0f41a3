#!/usr/bin/env python3
"""Writes the seed corpora of the font, resource and sample file fuzz targets: small fonts
made here from scratch (TrueType, OpenType with CFF outlines, collections, WOFF, Windows .fnt
and .fon), each with broken variants (cut short, lengths and offsets past the end, counts
that lie), resource files and sample files.

    fuzz/make_seeds.py    # rewrites fuzz/corpus/{fontresource,fontview_*,samplefile}/

No font file from elsewhere goes into the repository: every byte is made by this script,
and the same script gives the same bytes.
"""

import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def u8(v):
    return struct.pack(">B", v)


def u16(v):
    return struct.pack(">H", v & 0xFFFF)


def i16(v):
    return struct.pack(">h", v)


def u32(v):
    return struct.pack(">I", v & 0xFFFFFFFF)


def pad4(data):
    return data + b"\0" * (-len(data) % 4)


def checksum(data):
    data = pad4(data)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


# ---------------------------------------------------------------------------------------
# sfnt tables

UNITS_PER_EM = 1000


def head_table(index_to_loc=0):
    return (u32(0x00010000) + u32(0x00010000) + u32(0) + u32(0x5F0F3CF5) + u16(0x000B) +
            u16(UNITS_PER_EM) + b"\0" * 16 + i16(0) + i16(-200) + i16(1000) + i16(800) +
            u16(0) + u16(8) + i16(2) + i16(index_to_loc) + i16(0))


def hhea_table(num_hmetrics):
    return (u32(0x00010000) + i16(800) + i16(-200) + i16(90) + u16(1000) + i16(0) + i16(0) +
            i16(1000) + i16(1) + i16(0) + i16(0) + b"\0" * 8 + i16(0) + u16(num_hmetrics))


def maxp_table(num_glyphs, truetype=True):
    if not truetype:
        return u32(0x00005000) + u16(num_glyphs)
    return (u32(0x00010000) + u16(num_glyphs) + u16(16) + u16(2) + u16(16) + u16(2) + u16(2) +
            u16(4) + u16(4) + u16(2) + u16(0) + u16(64) + u16(16) + u16(2) + u16(1))


def os2_table():
    panose = bytes([2, 11, 5, 3, 3, 4, 3, 2, 2, 4])
    return (u16(4) + i16(500) + u16(400) + u16(5) + u16(0) + i16(650) + i16(600) + i16(0) +
            i16(75) + i16(650) + i16(600) + i16(0) + i16(350) + i16(50) + i16(250) + i16(0) +
            panose + u32(1) + u32(0) + u32(0) + u32(0) + b"GLYV" + u16(0x40) + u16(0x20) +
            u16(0x7A) + i16(800) + i16(-200) + i16(90) + u16(800) + u16(200) + u32(1) + u32(0) +
            i16(500) + i16(700) + u16(0) + u16(0x20) + u16(1))


def name_table(family, style, version="Version 1.000", copyright_="Made by make_seeds.py",
               full_name=True):
    names = [(0, copyright_), (1, family), (2, style), (3, family + " " + style + " seed"),
             (4, family + " " + style), (5, version), (6, (family + "-" + style).replace(" ", ""))]
    if not full_name:
        names = [n for n in names if n[0] != 4]
    records = []
    strings = b""
    # Macintosh Roman, English: the family only, as old fonts carry it.
    for name_id, text in names:
        if name_id in (1, 2):
            data = text.encode("latin-1")
            records.append((1, 0, 0, name_id, len(data), len(strings)))
            strings += data
    for name_id, text in names:
        data = text.encode("utf-16-be")
        records.append((3, 1, 0x0409, name_id, len(data), len(strings)))
        strings += data
    records.sort()
    out = u16(0) + u16(len(records)) + u16(6 + 12 * len(records))
    for platform, encoding, language, name_id, length, offset in records:
        out += u16(platform) + u16(encoding) + u16(language) + u16(name_id) + u16(length) + \
            u16(offset)
    return out + strings


def cmap_format4(mapping):
    """mapping: list of (first, last, glyph ids) ranges; a single id maps the whole range
    to it through the glyph id array, a list gives one id per code."""
    segments = []
    glyph_ids = []
    for first, last, glyphs in mapping:
        segments.append((first, last, glyphs))
    segments.append((0xFFFF, 0xFFFF, None))
    seg_count = len(segments)
    ends = b"".join(u16(s[1]) for s in segments)
    starts = b"".join(u16(s[0]) for s in segments)
    deltas = b""
    range_offsets = b""
    for i, (first, last, glyphs) in enumerate(segments):
        if glyphs is None:
            deltas += u16(1)
            range_offsets += u16(0)
            continue
        if isinstance(glyphs, int):
            glyphs = [glyphs] * (last - first + 1)
        # idRangeOffset counts bytes from its own place to the glyph's entry.
        offset = 2 * (seg_count - i) + 2 * len(glyph_ids)
        deltas += u16(0)
        range_offsets += u16(offset)
        glyph_ids.extend(glyphs)
    search = 1
    while search * 2 <= seg_count:
        search *= 2
    body = (u16(seg_count * 2) + u16(search * 2) + u16(search.bit_length() - 1) +
            u16(2 * seg_count - 2 * search) + ends + u16(0) + starts + deltas + range_offsets +
            b"".join(u16(g) for g in glyph_ids))
    return u16(4) + u16(6 + len(body)) + u16(0) + body


def cmap_format0(mapping):
    table = bytearray(256)
    for first, last, glyphs in mapping:
        for code in range(first, min(last, 255) + 1):
            table[code] = glyphs if isinstance(glyphs, int) else glyphs[code - first]
    return u16(0) + u16(262) + u16(0) + bytes(table)


def cmap_format12(mapping):
    groups = b""
    count = 0
    for first, last, glyphs in mapping:
        for code in range(first, last + 1):
            glyph = glyphs if isinstance(glyphs, int) else glyphs[code - first]
            groups += u32(code) + u32(code) + u32(glyph)
            count += 1
    return u16(12) + u16(0) + u32(16 + len(groups)) + u32(0) + u32(count) + groups


def cmap_table(mapping, formats=(4, 0, 12)):
    subtables = []
    if 0 in formats:
        subtables.append((1, 0, cmap_format0(mapping)))
    if 4 in formats:
        subtables.append((3, 1, cmap_format4(mapping)))
    if 12 in formats:
        subtables.append((3, 10, cmap_format12(mapping)))
    out = u16(0) + u16(len(subtables))
    offset = 4 + 8 * len(subtables)
    data = b""
    for platform, encoding, sub in subtables:
        out += u16(platform) + u16(encoding) + u32(offset + len(data))
        data += sub
    return out + data


def post_table(glyph_names=None):
    if glyph_names is None:
        return u32(0x00030000) + u32(0) + i16(-75) + i16(50) + u32(0) + b"\0" * 16
    out = u32(0x00020000) + u32(0) + i16(-75) + i16(50) + u32(0) + b"\0" * 16
    out += u16(len(glyph_names))
    extra = b""
    count = 0
    for name in glyph_names:
        if name == ".notdef":
            out += u16(0)
        else:
            out += u16(258 + count)
            extra += u8(len(name)) + name.encode("ascii")
            count += 1
    return out + extra


# TrueType glyphs --------------------------------------------------------------------------

def simple_glyph(contours, instructions=b""):
    """contours: lists of (x, y, on_curve)."""
    points = [p for c in contours for p in c]
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    out = i16(len(contours)) + i16(min(xs)) + i16(min(ys)) + i16(max(xs)) + i16(max(ys))
    end = -1
    for c in contours:
        end += len(c)
        out += u16(end)
    out += u16(len(instructions)) + instructions
    flags = b""
    xdata = b""
    ydata = b""
    px = py = 0
    for x, y, on in points:
        flag = 1 if on else 0
        dx, dy = x - px, y - py
        if dx == 0:
            flag |= 0x10
        elif -255 <= dx <= 255:
            flag |= 0x02 | (0x10 if dx > 0 else 0)
            xdata += u8(abs(dx))
        else:
            xdata += i16(dx)
        if dy == 0:
            flag |= 0x20
        elif -255 <= dy <= 255:
            flag |= 0x04 | (0x20 if dy > 0 else 0)
            ydata += u8(abs(dy))
        else:
            ydata += i16(dy)
        flags += u8(flag)
        px, py = x, y
    return out + flags + xdata + ydata


def composite_glyph(parts, bbox):
    """parts: (glyph index, dx, dy, scale or None)."""
    out = i16(-1) + b"".join(i16(v) for v in bbox)
    for n, (glyph, dx, dy, scale) in enumerate(parts):
        flags = 0x0001 | 0x0002 | (0x0020 if n + 1 < len(parts) else 0)
        if scale is not None:
            flags |= 0x0008
        out += u16(flags) + u16(glyph) + i16(dx) + i16(dy)
        if scale is not None:
            out += i16(int(scale * 16384))
    return out


def box(x0, y0, x1, y1):
    return [(x0, y0, True), (x0, y1, True), (x1, y1, True), (x1, y0, True)]


# A few instructions: push two values, set the vectors to y, drop the values.
GLYPH_INSTRUCTIONS = bytes([0xB1, 0x01, 0x00, 0x00, 0x21, 0x21])
FPGM = bytes([0xB0, 0x00, 0x2C, 0xB0, 0x01, 0x21, 0x2D])  # FDEF 0: push 1, pop; ENDF
PREP = bytes([0xB0, 0x00, 0x2B, 0xB8, 0x01, 0xFF, 0x21])  # CALL 0; push 511; pop
CVT = i16(0) + i16(700) + i16(-200)

# Glyphs: 0 .notdef, 1 a box, 2 a quadratic curve, 3 a composite of 1 and 2, 4 empty.
GLYPHS = [
    simple_glyph([box(50, 0, 450, 700), list(reversed(box(100, 50, 400, 650)))]),
    simple_glyph([box(60, 0, 540, 700)], GLYPH_INSTRUCTIONS),
    simple_glyph([[(50, 0, True), (50, 500, False), (300, 500, True), (550, 500, False),
                   (550, 0, True)]]),
    composite_glyph([(1, 0, 0, None), (2, 100, 100, 0.5)], (60, 0, 540, 700)),
    b"",
]
GLYPH_NAMES = [".notdef", "box", "arch", "boxarch", "space"]
ADVANCES = [500, 600, 600, 600, 250]
# Space, digits, capitals, small letters, and "©" (U+00A9, in Unicode and Latin-1).
MAPPING = [(0x20, 0x20, 4), (0x30, 0x39, 1), (0x41, 0x5A, 1), (0x61, 0x7A, [2, 3] * 13),
           (0xA9, 0xA9, 3)]


def assemble_sfnt(tables, version=0x00010000):
    """tables: dict tag -> bytes. Returns the font with its directory in tag order."""
    tags = sorted(tables)
    num = len(tags)
    search = 1
    while search * 2 <= num:
        search *= 2
    out = u32(version) + u16(num) + u16(search * 16) + u16(search.bit_length() - 1) + \
        u16(num * 16 - search * 16)
    offset = 12 + 16 * num
    body = b""
    for tag in tags:
        data = tables[tag]
        out += tag.encode("latin-1") + u32(checksum(data)) + u32(offset + len(body)) + \
            u32(len(data))
        body += pad4(data)
    font = bytearray(out + body)
    if "head" in tables:
        # checkSumAdjustment, as a font editor writes it.
        head_at = struct.unpack(">I", font[12 + 16 * tags.index("head") + 8:][:4])[0]
        font[head_at + 8:head_at + 12] = u32(0xB1B0AFBA - checksum(bytes(font)))
    return bytes(font)


def truetype_tables(family="Glyvarin Seed", style="Regular", loca_long=False, full_name=True):
    glyf = b""
    loca = []
    for glyph in GLYPHS:
        loca.append(len(glyf))
        glyf += glyph + b"\0" * (len(glyph) % 2)
    loca.append(len(glyf))
    if loca_long:
        loca_data = b"".join(u32(v) for v in loca)
    else:
        loca_data = b"".join(u16(v // 2) for v in loca)
    hmtx = b"".join(u16(a) + i16(50) for a in ADVANCES[:-1]) + i16(0)
    return {
        "head": head_table(1 if loca_long else 0),
        "hhea": hhea_table(len(ADVANCES) - 1),
        "maxp": maxp_table(len(GLYPHS)),
        "OS/2": os2_table(),
        "name": name_table(family, style, full_name=full_name),
        "cmap": cmap_table(MAPPING),
        "glyf": glyf,
        "loca": loca_data,
        "hmtx": hmtx,
        "post": post_table(GLYPH_NAMES),
        "fpgm": FPGM,
        "prep": PREP,
        "cvt ": CVT,
    }


# CFF ------------------------------------------------------------------------------------

def cff_index(items):
    if not items:
        return u16(0)
    offsets = [1]
    for item in items:
        offsets.append(offsets[-1] + len(item))
    size = 1 if offsets[-1] < 0x100 else 2 if offsets[-1] < 0x10000 else 4
    pack = {1: u8, 2: u16, 4: u32}[size]
    return u16(len(items)) + u8(size) + b"".join(pack(o) for o in offsets) + b"".join(items)


def dict_int(v):
    if -107 <= v <= 107:
        return u8(v + 139)
    return b"\x1d" + struct.pack(">i", v)  # 29: a 32-bit integer, fixed size for offsets


def dict_int32(v):
    return b"\x1d" + struct.pack(">i", v)


def cs_num(v):
    if -107 <= v <= 107:
        return u8(v + 139)
    return b"\x1c" + i16(v)


def charstring(*items):
    out = b""
    for item in items:
        out += cs_num(item) if isinstance(item, int) else item
    return out


RMOVETO, RLINETO, HLINETO, VLINETO, RRCURVETO = b"\x15", b"\x05", b"\x06", b"\x07", b"\x08"
ENDCHAR, CALLSUBR, RETURN, HSTEM = b"\x0e", b"\x0a", b"\x0b", b"\x01"


def cff_table(family):
    strings = ["001.000", "Made by make_seeds.py", family + " Regular", family, "box", "arch",
               "boxarch"]
    sid = {s: 391 + i for i, s in enumerate(strings)}
    charstrings = [
        charstring(500, 50, 0, RMOVETO, 400, 700, -400, HLINETO, ENDCHAR),
        # A stem hint, then a box drawn through local subroutine 0 (bias 107).
        charstring(600, 0, 700, HSTEM, 60, 0, RMOVETO, -107, CALLSUBR, ENDCHAR),
        charstring(600, 50, 0, RMOVETO, 0, 300, 150, 200, 200, 0, RRCURVETO, 150, -200, 150,
                   -300, 100, -300, RRCURVETO, ENDCHAR),
        charstring(600, 60, 0, RMOVETO, -107, CALLSUBR, 200, 200, RMOVETO, 100, 100, RLINETO,
                   ENDCHAR),
        charstring(250, ENDCHAR),
    ]
    subrs = [charstring(480, 700, -480, HLINETO, RETURN)]
    charset = u8(0) + u16(sid["box"]) + u16(sid["arch"]) + u16(sid["boxarch"]) + u16(1)

    private = dict_int(0) + b"\x14" + dict_int(0) + b"\x15" + dict_int32(0) + b"\x13"
    # The Top DICT's size does not depend on the offsets it holds (32-bit operands).

    def top_dict(charset_at, charstrings_at, private_size, private_at):
        return (dict_int(sid["001.000"]) + b"\x00" + dict_int(sid["Made by make_seeds.py"]) +
                b"\x01" + dict_int(sid[family + " Regular"]) + b"\x02" + dict_int(sid[family]) +
                b"\x03" + dict_int32(charset_at) + b"\x0f" + dict_int32(charstrings_at) +
                b"\x11" + dict_int32(private_size) + dict_int32(private_at) + b"\x12")

    header = u8(1) + u8(0) + u8(4) + u8(4)
    name_index = cff_index([(family.replace(" ", "") + "-Regular").encode("ascii")])
    string_index = cff_index([s.encode("ascii") for s in strings])
    gsubr_index = cff_index([])
    top_size = len(cff_index([top_dict(0, 0, 0, 0)]))
    charset_at = len(header) + len(name_index) + top_size + len(string_index) + len(gsubr_index)
    charstrings_at = charset_at + len(charset)
    charstrings_index = cff_index(charstrings)
    private_at = charstrings_at + len(charstrings_index)
    # Local subroutines follow the Private DICT; their offset counts from its start.
    private = dict_int(0) + b"\x14" + dict_int(0) + b"\x15" + dict_int32(len(private)) + b"\x13"
    top_index = cff_index([top_dict(charset_at, charstrings_at, len(private), private_at)])
    assert len(top_index) == top_size
    return (header + name_index + top_index + string_index + gsubr_index + charset +
            charstrings_index + private + cff_index(subrs))


def opentype_cff_tables(family="Glyvarin Seed CFF"):
    hmtx = b"".join(u16(a) + i16(50) for a in ADVANCES)
    return {
        "CFF ": cff_table(family),
        "head": head_table(),
        "hhea": hhea_table(len(ADVANCES)),
        "maxp": maxp_table(len(ADVANCES), truetype=False),
        "OS/2": os2_table(),
        "name": name_table(family, "Regular"),
        "cmap": cmap_table(MAPPING, formats=(4,)),
        "hmtx": hmtx,
        "post": post_table(),
    }


# Collections and WOFF -------------------------------------------------------------------

def collection(fonts, version=1):
    header_size = 12 + 4 * len(fonts) + (12 if version == 2 else 0)
    directories = sum(12 + 16 * struct.unpack(">H", f[4:6])[0] for f in fonts)
    out = bytearray(header_size + directories)
    out[0:4] = b"ttcf"
    out[4:8] = u16(version) + u16(0)
    out[8:12] = u32(len(fonts))
    at = header_size
    for n, font in enumerate(fonts):
        out[12 + 4 * n:16 + 4 * n] = u32(at)
        num = struct.unpack(">H", font[4:6])[0]
        out[at:at + 12] = font[:12]
        for t in range(num):
            record = 12 + 16 * t
            offset, length = struct.unpack(">II", font[record + 8:record + 16])
            out += b"\0" * (-len(out) % 4)
            new_offset = len(out)
            out += font[offset:offset + length]
            out[at + record:at + record + 8] = font[record:record + 8]
            out[at + record + 8:at + record + 16] = u32(new_offset) + u32(length)
        at += 12 + 16 * num
    return bytes(out)


def woff(font):
    flavor, num = struct.unpack(">IH", font[:6])
    entries = []
    for t in range(num):
        tag, check, offset, length = struct.unpack(">4sIII", font[12 + 16 * t:28 + 16 * t])
        data = font[offset:offset + length]
        packed = zlib.compress(data, 9)
        entries.append((tag, check, data if len(packed) >= len(data) else packed, length))
    total_sfnt = 12 + 16 * num + sum(len(pad4(b"\0" * e[3])) for e in entries)
    directory = b""
    body = b""
    offset = 44 + 20 * num
    for tag, check, data, length in entries:
        directory += tag + u32(offset + len(body)) + u32(len(data)) + u32(length) + u32(check)
        body += pad4(data)
    size = 44 + len(directory) + len(body)
    header = (b"wOFF" + u32(flavor) + u32(size) + u16(num) + u16(0) + u32(total_sfnt) + u16(1) +
              u16(0) + u32(0) + u32(0) + u32(0) + u32(0) + u32(0))
    return header + directory + body


# sfnt variants --------------------------------------------------------------------------

def table_record(font, tag):
    num = struct.unpack(">H", font[4:6])[0]
    for t in range(num):
        record = 12 + 16 * t
        if font[record:record + 4] == tag:
            return record
    raise KeyError(tag)


def with_field(font, at, value, size=4):
    font = bytearray(font)
    font[at:at + size] = u32(value) if size == 4 else u16(value)
    return bytes(font)


def with_table_bytes(font, tag, at, data):
    record = table_record(font, tag)
    offset = struct.unpack(">I", font[record + 8:record + 12])[0]
    font = bytearray(font)
    font[offset + at:offset + at + len(data)] = data
    return bytes(font)


def sfnt_variants(font, prefix):
    out = {}
    out[prefix + "-cut-directory"] = font[:40]
    out[prefix + "-cut-half"] = font[:len(font) // 2]
    out[prefix + "-cut-last-byte"] = font[:-1]
    out[prefix + "-many-tables"] = with_field(font, 4, 0xFFFF, 2)
    out[prefix + "-no-tables"] = with_field(font, 4, 0, 2)
    rec = table_record(font, b"head")
    out[prefix + "-head-length-huge"] = with_field(font, rec + 12, 0xFFFFFFF0)
    out[prefix + "-head-offset-past-end"] = with_field(font, rec + 8, len(font) + 4)
    rec = table_record(font, b"cmap")
    out[prefix + "-cmap-short"] = with_field(font, rec + 12, 6)
    out[prefix + "-cmap-subtable-offset-huge"] = with_table_bytes(font, b"cmap", 8, u32(0x7FFFFFF0))
    out[prefix + "-name-offsets-huge"] = with_table_bytes(font, b"name", 4, u16(0xFFF0))
    out[prefix + "-name-count-huge"] = with_table_bytes(font, b"name", 2, u16(0xFFFF))
    out[prefix + "-units-per-em-zero"] = with_table_bytes(font, b"head", 18, u16(0))
    out[prefix + "-units-per-em-huge"] = with_table_bytes(font, b"head", 18, u16(0xFFFF))
    # Outlines drawn for an em of 1000 units on an em of 16: glyphs 44 ems tall, beyond what
    # a font rewritten to an em of 2048 can hold.
    out[prefix + "-units-per-em-16"] = with_table_bytes(font, b"head", 18, u16(16))
    out[prefix + "-num-glyphs-huge"] = with_table_bytes(font, b"maxp", 4, u16(0xFFFF))
    out[prefix + "-hmetrics-huge"] = with_table_bytes(font, b"hhea", 34, u16(0xFFFF))
    return out


def truetype_variants(font):
    out = sfnt_variants(font, "ttf")
    # loca entries past the end of glyf, falling, and a composite that uses itself.
    rec = table_record(font, b"loca")
    loca_at = struct.unpack(">I", font[rec + 8:rec + 12])[0]
    out["ttf-loca-past-glyf"] = with_field(font, loca_at + 4, 0xFFF0, 2)
    out["ttf-loca-falling"] = with_field(font, loca_at + 6, 1, 2)
    glyf_rec = table_record(font, b"glyf")
    glyf_at = struct.unpack(">I", font[glyf_rec + 8:glyf_rec + 12])[0]
    composite_at = glyf_at + 2 * struct.unpack(">H", font[loca_at + 6:loca_at + 8])[0]
    out["ttf-composite-uses-itself"] = with_field(font, composite_at + 12, 3, 2)
    out["ttf-contours-huge"] = with_field(font, glyf_at + 2 * struct.unpack(
        ">H", font[loca_at + 2:loca_at + 4])[0], 0x7FFF, 2)
    out["ttf-glyph-coordinates-huge"] = with_table_bytes(font, b"glyf", 2, i16(-32768) +
                                                         i16(-32768) + i16(32767) + i16(32767))
    rec = table_record(font, b"prep")
    prep_at = struct.unpack(">I", font[rec + 8:rec + 12])[0]
    out["ttf-prep-jumps-back"] = with_field(font, prep_at, 0xB8FF, 2)  # PUSHW -256, then ...
    out["ttf-prep-loops"] = bytes(font[:prep_at]) + bytes([0xB0, 0xF9, 0x1C]) + \
        bytes(font[prep_at + 3:])  # PUSHB -7; JMPR: jumps back into itself
    return out


# Windows bitmap fonts ---------------------------------------------------------------------

def fnt(face=b"Glyvarin Seed", height=10, first=0x20, last=0x7E, version=0x300, points=9,
        copyright_=b"Made by make_seeds.py"):
    """A Windows .fnt: every character a box the width of its code's parity."""
    widths = [(6 if c % 2 else 5) for c in range(first, last + 1)] + [4]  # + the default
    header_size = 148 if version == 0x300 else 118
    entry = 6 if version == 0x300 else 4
    table_size = entry * (len(widths) + 1)  # + the sentinel
    bits_at = header_size + table_size
    table = b""
    bits = b""
    for w in widths:
        table += struct.pack("<H", w) + struct.pack("<I" if entry == 6 else "<H",
                                                   bits_at + len(bits))
        for column in range((w + 7) // 8):
            for row in range(height):
                edge = row in (0, height - 1)
                left = 0x80 if column == 0 else 0
                right = (0x80 >> ((w - 1) % 8)) if column == (w - 1) // 8 else 0
                bits += u8(0xFF if edge else left | right)
    table += struct.pack("<H", 0) + struct.pack("<I" if entry == 6 else "<H", 0)
    face_at = bits_at + len(bits)
    size = face_at + len(face) + 1
    header = struct.pack("<HI60sHHHHHHHBBBHBHHBHHBBBBHIIIIB", version, size, copyright_, 0,
                         points, 96, 96, height - 2, 2, 0, 0, 0, 0, 400, 0, 0, height, 0x31, 5,
                         6, first, last, max(0x3F - first, 0), max(0x20 - first, 0), 0, 0, face_at, 0, 0, 0)
    assert len(header) == 118
    if version == 0x300:
        header += struct.pack("<IHHHI16s", 0x10, 0, 0, 0, 0, b"")
    assert len(header) == header_size
    return header + table + bits + face + b"\0"


def fon(fonts, name=b"GLYVSEED"):
    """A 16-bit Windows executable (MZ, then NE) whose resources are the given .fnt fonts."""
    shift = 4
    mz = bytearray(64)
    mz[0:2] = b"MZ"
    mz[0x3C:0x40] = struct.pack("<I", 64)
    ne_at = 64
    resource_at = 64  # from the NE header
    # Resource table: the shift, then FONT (0x8008) entries, then the end, then names.
    resources_size = 2 + 8 + 12 * len(fonts) + 2 + 1 + len(name) + 1
    data_at = ne_at + resource_at + resources_size
    data_at += -data_at % (1 << shift)
    table = struct.pack("<H", shift) + struct.pack("<HHI", 0x8008, len(fonts), 0)
    body = b""
    for n, f in enumerate(fonts):
        f = f + b"\0" * (-len(f) % (1 << shift))
        table += struct.pack("<HHHHHH", (data_at + len(body)) >> shift, len(f) >> shift, 0x1C30,
                             0x8001 + n, 0, 0)
        body += f
    table += struct.pack("<H", 0) + u8(len(name)) + name + u8(0)
    ne = bytearray(64)
    ne[0:2] = b"NE"
    ne[2] = 5  # linker version
    ne[0x0C:0x0E] = struct.pack("<H", 0x8000)  # a library
    ne[0x24:0x26] = struct.pack("<H", resource_at)
    ne[0x26:0x28] = struct.pack("<H", resource_at + resources_size - 2 - len(name))
    ne[0x36] = 2  # Windows
    out = bytes(mz) + bytes(ne) + table
    out += b"\0" * (data_at - len(out))
    return out + body


def le_field(data, at, value, size):
    data = bytearray(data)
    data[at:at + size] = value.to_bytes(size, "little")
    return bytes(data)


def bitmap_seeds():
    out = {}
    small = fnt()
    v2 = fnt(version=0x200, height=13, points=10, face=b"Glyvarin Seed Two")
    out["fnt-v3"] = small
    out["fnt-v2"] = v2
    out["fnt-one-char"] = fnt(first=0x41, last=0x41, height=8)
    out["fnt-latin1"] = fnt(first=0x20, last=0xFF, height=7)
    out["fon-one"] = fon([small])
    out["fon-two-sizes"] = fon([fnt(height=8, points=6), fnt(height=16, points=12)])
    out["fnt-cut-header"] = small[:100]
    out["fnt-cut-table"] = small[:200]
    out["fnt-cut-bits"] = small[:len(small) - 40]
    out["fnt-size-huge"] = le_field(small, 2, 0x7FFFFFFF, 4)
    out["fnt-height-huge"] = le_field(small, 88, 0xFFFF, 2)
    out["fnt-height-zero"] = le_field(small, 88, 0, 2)
    out["fnt-width-bytes-huge"] = le_field(small, 99, 0xFFFF, 2)
    out["fnt-last-before-first"] = le_field(small, 96, 0x10, 1)
    out["fnt-face-past-end"] = le_field(small, 105, 0xFFFFFF, 4)
    out["fnt-face-unterminated"] = small[:-1]
    out["fnt-glyph-offset-past-end"] = le_field(small, 148 + 2, 0xFFFFFF, 4)
    out["fnt-glyph-width-huge"] = le_field(small, 148, 0xFFFF, 2)
    out["fnt-vector"] = le_field(small, 66, 1, 2)
    out["fnt-version-1"] = le_field(small, 0, 0x100, 2)
    out["fnt-v2-offset-past-end"] = le_field(v2, 118 + 2, 0xFFFF, 2)
    one = fon([small])
    out["fon-lfanew-past-end"] = le_field(one, 0x3C, 0x7FFFFFF0, 4)
    out["fon-lfanew-zero"] = le_field(one, 0x3C, 0, 4)
    out["fon-resources-past-end"] = le_field(one, 64 + 0x24, 0xFFF0, 2)
    out["fon-font-offset-past-end"] = le_field(one, 128 + 10, 0xFFFF, 2)
    out["fon-font-length-huge"] = le_field(one, 128 + 12, 0xFFFF, 2)
    out["fon-count-huge"] = le_field(one, 128 + 4, 0xFFFF, 2)
    out["fon-shift-huge"] = le_field(one, 128, 0xFF, 2)
    out["fon-cut"] = one[:150]
    out["fon-pe-signature"] = le_field(one, 64, 0x4550, 2) + b"\0" * 64
    return out


def truetype_seeds():
    out = {}
    ttf = assemble_sfnt(truetype_tables())
    out["ttf"] = ttf
    out["ttf-long-loca"] = assemble_sfnt(truetype_tables("Glyvarin Seed Long", "Bold", True))
    otf = assemble_sfnt(opentype_cff_tables(), version=0x4F54544F)  # "OTTO"
    out["otf"] = otf
    apple = dict(truetype_tables("Glyvarin Seed Mac"))
    out["ttf-apple"] = assemble_sfnt(apple, version=0x74727565)  # "true"
    # No full name, and a style that starts with a tab: fontconfig then makes the full name
    # itself, moving the style's text over the white space that its own trimming (of spaces
    # only) left.
    out["ttf-style-tab-no-full-name"] = assemble_sfnt(
        truetype_tables("Glyvarin Seed Tab", "\tBold", full_name=False))
    second = assemble_sfnt(truetype_tables("Glyvarin Seed", "Italic"))
    out["ttc"] = collection([ttf, second])
    out["ttc-v2"] = collection([ttf, otf], version=2)
    out["woff"] = woff(ttf)
    out["woff-otf"] = woff(otf)
    out.update(truetype_variants(ttf))
    cff = sfnt_variants(otf, "otf")
    rec = table_record(otf, b"CFF ")
    cff_at = struct.unpack(">I", otf[rec + 8:rec + 12])[0]
    cff["otf-cff-offsize-bad"] = with_field(otf, cff_at + 3, 9 << 8, 2)
    cff["otf-cff-cut"] = with_field(otf, rec + 12, 40)
    out.update(cff)
    ttc = out["ttc"]
    out["ttc-font-offset-past-end"] = with_field(ttc, 12, 0xFFFFFF00)
    out["ttc-fonts-huge"] = with_field(ttc, 8, 0xFFFFFFFF)
    out["ttc-same-font-twice"] = with_field(ttc, 16, struct.unpack(">I", ttc[12:16])[0])
    w = out["woff"]
    out["woff-length-wrong"] = with_field(w, 8, len(w) + 100)
    out["woff-sfnt-size-huge"] = with_field(w, 16, 0x7FFFFFFF)
    out["woff-table-length-huge"] = with_field(w, 44 + 12, 0x7FFFFFFF)
    out["woff-cut"] = w[:len(w) // 2]
    return out


# Font resource files ---------------------------------------------------------------------

def resource_seeds(ttf):
    out = {
        "resource": b"GlyvarinFontResource 1\nhidden 0\nfont /usr/share/fonts/a.ttf\n",
        "resource-hidden-crlf": b"GlyvarinFontResource 1\r\nhidden 1\r\nfont /x%20y/%C3%A9.ttf\r\n",
        "resource-escaped": b"GlyvarinFontResource 1\nfont /a%0Ab%FF%25%2f\nextra key\n",
        "resource-version-2": b"GlyvarinFontResource 2\nfont /a.ttf\n",
        "resource-no-version": b"GlyvarinFontResource \nfont /a.ttf\n",
        "resource-no-newline": b"GlyvarinFontResource 1\nfont /a.ttf",
        "resource-bad-escape": b"GlyvarinFontResource 1\nfont /a%4\n",
        "resource-relative": b"GlyvarinFontResource 1\nfont a.ttf\n",
        "resource-two-fonts": b"GlyvarinFontResource 1\nfont /a.ttf\nfont /b.ttf\n",
        "resource-hidden-2": b"GlyvarinFontResource 1\nhidden 2\nfont /a.ttf\n",
        "resource-nul": b"GlyvarinFontResource 1\nfont /a%00b\n",
        "resource-no-font": b"GlyvarinFontResource 1\nhidden 1\n",
    }
    # The content check of CreateScalableFontResourceA sees the same bytes.
    out["sfnt-ttf"] = ttf
    out["sfnt-ttc"] = collection([ttf])
    out["sfnt-cut"] = ttf[:60]
    return out


# Sample files ----------------------------------------------------------------------------

def sample_seeds():
    def record(*cells):
        return b"\t".join(cells) + b"\r\n"
    good = (record(b"Arial", b"12", b"0", b"0", b"0", b"3", b"The quick brown fox") +
            record(b"Courier New", b"10.5", b"-1", b"0", b"-1", b"17", b"Caf\xe9 \x80 \x9f") +
            record(b"Times", b"72", b"0", b"-1", b"0", b"0", b"tab\tin\tsample") + b"\r\n")
    return {
        "three": good,
        "lf-only": good.replace(b"\r\n", b"\n"),
        "cr-only": good.replace(b"\r\n", b"\r"),
        "no-terminator": good[:-4],
        "few-tabs": b"Arial\t12\r\nno tabs at all\r\n\tempty face\t\t\t\t\tx\r\n",
        "free-row-between": record(b"A", b"1", b"0", b"0", b"0", b"0", b"a") + b"\r\n" +
        record(b"B", b"2", b"0", b"0", b"0", b"0", b"b"),
        "forty-rows": b"".join(record(b"Face %d" % n, b"%d" % n, b"0", b"0", b"0", b"%d" % n,
                                      b"row %d" % n) for n in range(40)),
        "all-bytes": bytes(range(256)) + b"\r\n" + bytes(range(255, -1, -1)),
        "empty": b"",
        "crlf-split": b"A\t1\t0\t0\t0\t0\tx\r",
    }


def write(folder, seeds):
    path = os.path.join(HERE, "corpus", folder)
    os.makedirs(path, exist_ok=True)
    for name in os.listdir(path):
        os.remove(os.path.join(path, name))
    for name, data in sorted(seeds.items()):
        assert len(data) < 64 * 1024, name
        with open(os.path.join(path, name), "wb") as f:
            f.write(data)
    print("%s: %d seeds" % (folder, len(seeds)))


def main():
    if len(sys.argv) > 1:
        sys.exit(__doc__)
    truetype = truetype_seeds()
    write("fontview_truetype", truetype)
    write("fontview_bitmap", bitmap_seeds())
    write("fontresource", resource_seeds(truetype["ttf"]))
    write("samplefile", sample_seeds())


if __name__ == "__main__":
    main()
