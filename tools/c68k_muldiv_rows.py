#!/usr/bin/env python3
"""Writes the opcode rows of the second 68000-family core's multiply, divide,
CHK and decimal families (src/cpu/m68000/m68k_muldiv_rows.inc): every
member's mask and match from the opcode layout and its cycles per column
(68000, 68010, 68EC020/68020). The output is checked in; run this script
after changing a rule:

    python3 tools/c68k_muldiv_rows.py > src/cpu/m68000/m68k_muldiv_rows.inc
"""

# Form: (mode, fixed register or None)
FORMS = {
    "dreg": (0, None), "ind": (2, None), "postinc": (3, None), "postinc_a7": (3, 7),
    "predec": (4, None), "predec_a7": (4, 7), "disp": (5, None), "index": (6, None), "absw": (7, 0),
    "absl": (7, 1), "pcdisp": (7, 2), "pcindex": (7, 3), "imm": (7, 4),
}
SOURCES = ["dreg", "ind", "postinc", "predec", "disp", "index", "absw", "absl", "pcdisp", "pcindex", "imm"]


def ea_bits(form, line4=False):
    """Low opcode bits and mask; line4: bits 9-11 are part of the opcode."""
    mode, reg = FORMS[form]
    if reg is None:
        return mode << 3, 0xFFF8 if line4 else 0xF1F8
    return mode << 3 | reg, 0xFFFF if line4 else 0xF1FF


# Address time of a source operand: word on the 68000 and 68010, and on the
# 68EC020/68020 word and long alike but for the immediate.
TIME_000 = {"dreg": 0, "ind": 4, "postinc": 4, "predec": 6, "disp": 8, "index": 10, "absw": 8, "absl": 12,
            "pcdisp": 8, "pcindex": 10, "imm": 4}
TIME_020 = {"dreg": 0, "ind": 4, "postinc": 4, "predec": 5, "disp": 5, "index": 7, "absw": 4, "absl": 4,
            "pcdisp": 5, "pcindex": 7, "imm": 2}

rows = []


def row(name, mask, match, c0, c1, c2, family):
    rows.append(f"    X({name}, 0x{mask:04X}, 0x{match:04X}, {c0}, {c1}, {c2}, ({family}))")


def ea(form):
    return f"ea::{form}"


# MULS.W, MULU.W, DIVS.W, DIVU.W: the Dn row's cycles plus the word operand's time.
for name, base, cyc, family in [("muls_w", 0xC1C0, (54, 32, 27), "mul_w<true, {}>"),
                                ("mulu_w", 0xC0C0, (54, 30, 27), "mul_w<false, {}>"),
                                ("divs_w", 0x81C0, (158, 122, 56), "div_w<true, {}>"),
                                ("divu_w", 0x80C0, (140, 108, 44), "div_w<false, {}>")]:
    for f in SOURCES:
        bits, mask = ea_bits(f)
        row(f"{name}_{f}", mask, base | bits, cyc[0] + TIME_000[f], cyc[1] + TIME_000[f], cyc[2] + TIME_020[f],
            family.format(ea(f)))

# MULL and DIVL (68020): the Dn row's cycles plus the long operand's time.
for name, base, c2, family in [("mull_l", 0x4C00, 43, "mull<{}>"), ("divl_l", 0x4C40, 84, "divl<{}>")]:
    for f in SOURCES:
        bits, mask = ea_bits(f, line4=True)
        t = 4 if f == "imm" else TIME_020[f]
        row(f"{name}_{f}", mask, base | bits, 0, 0, c2 + t, family.format(ea(f)))

# CHK.W (every model) and CHK.L (68020).
CHK = {"dreg": ((10, 8, 8), 8), "ind": ((14, 12, 12), 12), "postinc": ((14, 12, 12), 12),
       "predec": ((16, 14, 13), 13), "disp": ((18, 16, 13), 13), "index": ((20, 18, 15), 15),
       "absw": ((18, 16, 12), 12), "absl": ((22, 20, 12), 12), "pcdisp": ((18, 16, 13), 13),
       "pcindex": ((20, 18, 15), 15), "imm": ((14, 12, 10), 12)}
for f in SOURCES:
    bits, mask = ea_bits(f)
    w, l = CHK[f]
    row(f"chk_w_{f}", mask, 0x4180 | bits, *w, f"chk<2, {ea(f)}>")
for f in SOURCES:
    bits, mask = ea_bits(f)
    row(f"chk_l_{f}", mask, 0x4100 | bits, 0, 0, CHK[f][1], f"chk<4, {ea(f)}>")

# NBCD.
NBCD = {"dreg": (6, 6, 6), "ind": (12, 12, 10), "postinc": (12, 12, 10), "postinc_a7": (12, 12, 10),
        "predec": (14, 14, 11), "predec_a7": (14, 14, 11), "disp": (16, 16, 11), "index": (18, 18, 13),
        "absw": (16, 16, 10), "absl": (20, 20, 10)}
for f, c in NBCD.items():
    bits, mask = ea_bits(f, line4=True)
    row(f"nbcd_{f}", mask, 0x4800 | bits, *c, f"nbcd<{ea(f)}>")

# ABCD, SBCD, PACK, UNPK: the register pair and the memory pairs, with A7 as
# source (bits 2-0 fixed), destination (bits 9-11 fixed) or both.
PAIRS = [("abcd", 0xC100, (6, 6, 4), (18, 18, 16), "bcd_rr<bcd::add>", "bcd_mm<bcd::add, {}, {}>"),
         ("sbcd", 0x8100, (6, 6, 4), (18, 18, 16), "bcd_rr<bcd::sub>", "bcd_mm<bcd::sub, {}, {}>"),
         ("pack", 0x8140, (0, 0, 6), (0, 0, 13), "pack_rr", "pack_mm<{}, {}>"),
         ("unpk", 0x8180, (0, 0, 8), (0, 0, 13), "unpk_rr", "unpk_mm<{}, {}>")]
for name, base, rr, mm, frr, fmm in PAIRS:
    row(f"{name}_rr", 0xF1F8, base, *rr, frr)
    for suffix, src7, dst7 in [("mm", False, False), ("mm_src_a7", True, False), ("mm_dst_a7", False, True),
                               ("mm_both_a7", True, True)]:
        mask = 0xF1F8 | (7 if src7 else 0) | (0x0E00 if dst7 else 0)
        match = base | 8 | (7 if src7 else 0) | (0x0E00 if dst7 else 0)
        src = "ea::predec_a7" if src7 else "ea::predec"
        dst = "ea::predec_a7" if dst7 else "ea::predec"
        row(f"{name}_{suffix}", mask, match, *mm, fmm.format(src, dst))

print("// Written by tools/c68k_muldiv_rows.py from the group's rules; do not edit.")
print("// One row per handler: X(name, mask, match, cycles 68000, 68010, 68020, family).")
print()
print("#define C68K_MULDIV_ROWS(X) \\")
print(" \\\n".join(rows))
