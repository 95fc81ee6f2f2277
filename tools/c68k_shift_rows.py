#!/usr/bin/env python3
"""Writes the opcode rows of the second 68000-family core's shift, rotate,
single-bit and bit-field families (src/cpu/m68000/m68k_shift_rows.inc):
every member's mask and match from the opcode layout and its cycles per
column (68000, 68010, 68EC020/68020). The output is checked in; run this
script after changing a rule:

    python3 tools/c68k_shift_rows.py > src/cpu/m68000/m68k_shift_rows.inc
"""

# Form: (mode, fixed register or None)
FORMS = {
    "dreg": (0, None), "ind": (2, None), "postinc": (3, None), "postinc_a7": (3, 7),
    "predec": (4, None), "predec_a7": (4, 7), "disp": (5, None), "index": (6, None), "absw": (7, 0),
    "absl": (7, 1), "pcdisp": (7, 2), "pcindex": (7, 3), "imm": (7, 4),
}


def ea_bits(form):
    mode, reg = FORMS[form]
    if reg is None:
        return mode << 3, 0xF1F8, 0xFFF8
    return mode << 3 | reg, 0xF1FF, 0xFFFF


rows = []


def row(name, mask, match, c0, c1, c2, family):
    rows.append(f"    X({name}, 0x{mask:04X}, 0x{match:04X}, {c0}, {c1}, {c2}, ({family}))")


# ---------------------------------------------------------------------------
# Shifts and rotates. Type (bits 4-3 of the register forms, 10-9 of the
# memory forms): 0 arithmetic, 1 logical, 2 rotate through X, 3 rotate.
SHIFTS = [("asr", 0, 0), ("asl", 0, 1), ("lsr", 1, 0), ("lsl", 1, 1),
          ("roxr", 2, 0), ("roxl", 2, 1), ("ror", 3, 0), ("rol", 3, 1)]
SIZES = [("b", 1, 0), ("w", 2, 1), ("l", 4, 2)]

# 68EC020/68020 cycles of the register forms, (immediate count, register count).
REG_020 = {"asr": (6, 6), "asl": (8, 8), "lsr": (4, 6), "lsl": (4, 6),
           "roxr": (12, 12), "roxl": (12, 12), "ror": (8, 8), "rol": (8, 8)}
# 68EC020/68020 cycles of the memory forms by form.
MEM_FORMS = ["ind", "postinc", "predec", "disp", "index", "absw", "absl"]
MEM_020_BASE = {"ind": 0, "postinc": 0, "predec": 1, "disp": 1, "index": 3, "absw": 0, "absl": 0}
MEM_020 = {"asr": 9, "asl": 10, "lsr": 9, "lsl": 9, "roxr": 9, "roxl": 9, "ror": 11, "rol": 11}
MEM_68000 = {"ind": 12, "postinc": 12, "predec": 14, "disp": 16, "index": 18, "absw": 16, "absl": 20}

for op, kind, left in SHIFTS:
    for sz, s, code in SIZES:
        base = 8 if s == 4 else 6
        for regcount in (False, True):
            match = 0xE000 | left << 8 | code << 6 | int(regcount) << 5 | kind << 3
            if op in ("asr", "asl", "lsr", "lsl"):
                name = f"{op}_{sz}_{'dreg' if regcount else 'imm'}_dreg"
                if op in ("lsr", "lsl") and not regcount:
                    name = f"{op}_{sz}_imm"
            else:
                name = f"{op}_{sz}_{'dreg' if regcount else 'imm'}"
            row(name, 0xF1F8, match, base, base, REG_020[op][int(regcount)],
                f"c68k::shift_dreg<{s}, c68k::sh::{op}, {str(regcount).lower()}>")
    for form in MEM_FORMS:
        bits, _, mask = ea_bits(form)
        match = 0xE0C0 | kind << 9 | left << 8 | bits
        c2 = MEM_020[op] + MEM_020_BASE[form]
        row(f"{op}_w_{form}", mask, match, MEM_68000[form], MEM_68000[form], c2,
            f"c68k::shift_mem<c68k::sh::{op}, c68k::ea::{form}>")

# ---------------------------------------------------------------------------
# Single-bit operations: 0 BTST, 1 BCHG, 2 BCLR, 3 BSET.
BITS = ["btst", "bchg", "bclr", "bset"]
BYTE_TIME = {"ind": 4, "postinc": 4, "postinc_a7": 4, "predec": 6, "predec_a7": 6, "disp": 8, "index": 10,
             "absw": 8, "absl": 12, "pcdisp": 8, "pcindex": 10, "imm": 4}
BIT_020 = {"dreg": 4, "ind": 8, "postinc": 8, "postinc_a7": 8, "absw": 8, "absl": 8, "predec": 9,
           "predec_a7": 9, "disp": 9, "pcdisp": 9, "index": 11, "pcindex": 11, "imm": 6}
DYN_FORMS = ["dreg", "ind", "postinc", "postinc_a7", "predec", "predec_a7", "disp", "index", "absw", "absl",
             "pcdisp", "pcindex", "imm"]
IMM_FORMS = ["dreg", "ind", "postinc", "postinc_a7", "predec", "predec_a7", "disp", "index", "absw", "absl",
             "pcdisp", "pcindex"]
SHORT_DYN = {"dreg", "ind", "postinc", "postinc_a7", "predec", "predec_a7"}
DREG_DYN = {"btst": 6, "bchg": 8, "bclr": 10, "bset": 8}
DREG_IMM = {"btst": 10, "bchg": 12, "bclr": 14, "bset": 12}

for k, op in enumerate(BITS):
    for form in DYN_FORMS:
        if op != "btst" and form in ("pcdisp", "pcindex", "imm"):
            continue
        bits, mask, _ = ea_bits(form)
        match = 0x0100 | k << 6 | bits
        if form == "dreg":
            c0 = c1 = DREG_DYN[op]
        else:
            c0 = (4 if op == "btst" else 8) + BYTE_TIME[form]
            c1 = c0 + (2 if op == "bclr" else 0)
        size = "l" if form == "dreg" else "b"
        name = f"{op}_dreg_{form}" if form in SHORT_DYN else f"{op}_{size}_dreg_{form}"
        family = (f"c68k::bit_dreg<c68k::bop::{op[1:]}, false>" if form == "dreg"
                  else f"c68k::bit_mem<c68k::bop::{op[1:]}, false, c68k::ea::{form}>")
        row(name, mask, match, c0, c1, BIT_020[form], family)
    for form in IMM_FORMS:
        if op != "btst" and form in ("pcdisp", "pcindex"):
            continue
        bits, _, mask = ea_bits(form)
        match = 0x0800 | k << 6 | bits
        if form == "dreg":
            c0 = c1 = DREG_IMM[op]
        else:
            c0 = c1 = (8 if op == "btst" else 12) + BYTE_TIME[form]
        size = "l" if form == "dreg" else "b"
        family = (f"c68k::bit_dreg<c68k::bop::{op[1:]}, true>" if form == "dreg"
                  else f"c68k::bit_mem<c68k::bop::{op[1:]}, true, c68k::ea::{form}>")
        row(f"{op}_{size}_imm_{form}", mask, match, c0, c1, BIT_020[form], family)

# ---------------------------------------------------------------------------
# Bit fields (68020): k 0 BFTST, 1 BFEXTU, 2 BFCHG, 3 BFEXTS, 4 BFCLR,
# 5 BFFFO, 6 BFSET, 7 BFINS; 68020 cycles by form.
BF_FORMS = ["dreg", "ind", "disp", "index", "absw", "absl", "pcdisp", "pcindex"]
BF_BASE = {"dreg": None, "ind": 0, "disp": 1, "index": 3, "absw": 0, "absl": 0, "pcdisp": 1, "pcindex": 3}
BF = [("bftst", 6, 17), ("bfextu", 8, 19), ("bfchg", 12, 24), ("bfexts", 8, 19),
      ("bfclr", 12, 24), ("bfffo", 18, 32), ("bfset", 12, 24), ("bfins", 10, 21)]
for k, (op, reg_cycles, mem_cycles) in enumerate(BF):
    writes = op in ("bfchg", "bfclr", "bfset", "bfins")
    for form in BF_FORMS:
        if writes and form in ("pcdisp", "pcindex"):
            continue
        bits, _, mask = ea_bits(form)
        c2 = reg_cycles if form == "dreg" else mem_cycles + BF_BASE[form]
        family = (f"c68k::bitfield_dreg<c68k::bf::{op[2:]}>" if form == "dreg"
                  else f"c68k::bitfield_mem<c68k::bf::{op[2:]}, c68k::ea::{form}>")
        row(f"{op}_{form}", mask, 0xE8C0 | k << 8 | bits, 0, 0, c2, family)

print("// Written by tools/c68k_shift_rows.py from the shift, rotate, bit and bit-field rules; do not edit.")
print("// One row per handler: X(name, mask, match, cycles 68000, 68010, 68020, family).")
print()
print("#define C68K_SHIFT_ROWS(X) \\")
print(" \\\n".join(rows))
