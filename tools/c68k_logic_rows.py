#!/usr/bin/env python3
"""Writes the opcode rows of the second 68000-family core's logic group
(src/cpu/m68000/m68k_logic_rows.inc): AND, OR and EOR in all their register,
memory and immediate forms, TST and TAS, and the moves to and from SR and
CCR. Each row's mask and match come from the opcode layout and its cycles
from the per-form times of each cycle column (68000, 68010, 68EC020/68020).
The output is checked in; run this script after changing a rule:

    python3 tools/c68k_logic_rows.py > src/cpu/m68000/m68k_logic_rows.inc
"""

# Form: (mode, fixed register or None)
FORMS = {
    "dreg": (0, None), "areg": (1, None), "ind": (2, None), "postinc": (3, None), "postinc_a7": (3, 7),
    "predec": (4, None), "predec_a7": (4, 7), "disp": (5, None), "index": (6, None), "absw": (7, 0),
    "absl": (7, 1), "pcdisp": (7, 2), "pcindex": (7, 3), "imm": (7, 4),
}

MEMORY_ALTERABLE = ["ind", "postinc", "predec", "disp", "index", "absw", "absl"]
DATA_ALTERABLE = ["dreg"] + MEMORY_ALTERABLE
DATA = DATA_ALTERABLE + ["pcdisp", "pcindex", "imm"]

SIZE_NAME = {1: "b", 2: "w", 4: "l"}
SIZE_BITS = {1: 0x00, 2: 0x40, 4: 0x80}


def kind(form):
    """The cycle key of a form: the A7 byte forms cost as the general ones."""
    return form.replace("_a7", "")


def with_a7(size, forms):
    """The byte forms on A7 get rows of their own right after the general ones."""
    out = []
    for f in forms:
        out.append(f)
        if size == 1 and f in ("postinc", "predec"):
            out.append(f + "_a7")
    return out


def fields(form):
    mode, reg = FORMS[form]
    return mode, (reg if reg is not None else 0), reg is not None


# Effective-address times of a byte or word operand on the 68000 and 68010
# (a long memory operand costs 4 more), and the 68020's times of a source.
EA_SHORT = {"dreg": 0, "areg": 0, "ind": 4, "postinc": 4, "predec": 6, "disp": 8, "index": 10, "absw": 8,
            "absl": 12, "pcdisp": 8, "pcindex": 10, "imm": 4}
SRC_020 = {"dreg": 2, "areg": 2, "ind": 6, "postinc": 6, "predec": 7, "disp": 7, "index": 9, "absw": 6,
           "absl": 6, "pcdisp": 7, "pcindex": 9, "imm": 4}
# The 68020's times of a read-modify-write memory destination, every size.
RMW_020 = {"dreg": 2, "ind": 8, "postinc": 8, "predec": 9, "disp": 9, "index": 11, "absw": 8, "absl": 8}


def to_reg_cycles(size, form):
    """OR and AND <ea>,Dn."""
    k = kind(form)
    if k == "dreg":
        short = 6 if size == 4 else 4
        return short, short, 2
    t = 4 + EA_SHORT[k] + (4 if size == 4 else 0)
    if size == 4:
        t += 2
    c020 = 6 if (k == "imm" and size == 4) else SRC_020[k]
    if k == "imm":   # the 68000 spends 2 more on an immediate source
        return t + 2, t, c020
    return t, t, c020


def to_ea_cycles(size, form):
    """OR, AND and EOR Dn,<ea> on memory."""
    k = kind(form)
    t = 8 + EA_SHORT[k] + (8 if size == 4 else 0)
    return t, t, RMW_020[k]


def eor_dreg_cycles(size):
    return (8, 6, 2) if size == 4 else (4, 4, 2)


def imm_cycles(op, size, form):
    """ANDI, ORI and EORI #imm,<ea>."""
    k = kind(form)
    if k == "dreg":
        if size == 4:
            return (14, 14, 2) if op == "and" else (16, 14, 2)
        return 8, 8, 2
    t = 12 + EA_SHORT[k] + (12 if size == 4 else 0)
    return t, t, RMW_020[k]


OPS = {"and": 0xC000, "or": 0x8000, "eor": 0xB000}
IMM_BASE = {"and": 0x0200, "or": 0x0000, "eor": 0x0A00}


def logic_rows():
    for op in ("and", "or", "eor"):
        for size in (1, 2, 4):
            sz = SIZE_NAME[size]
            if op != "eor":
                for form in with_a7(size, DATA):
                    mode, reg, fixed = fields(form)
                    mask = 0xF1FF if fixed else 0xF1F8
                    match = OPS[op] | SIZE_BITS[size] | mode << 3 | reg
                    yield (f"{op}_{sz}_to_reg_{form}", mask, match, to_reg_cycles(size, form),
                           f"(logic_to_reg<op::{op}_, {size}, ea::{form}>)")
            for form in with_a7(size, DATA_ALTERABLE if op == "eor" else MEMORY_ALTERABLE):
                mode, reg, fixed = fields(form)
                mask = 0xF1FF if fixed else 0xF1F8
                match = OPS[op] | 0x100 | SIZE_BITS[size] | mode << 3 | reg
                cycles = eor_dreg_cycles(size) if form == "dreg" else to_ea_cycles(size, form)
                name = f"eor_{sz}_{form}" if op == "eor" else f"{op}_{sz}_to_ea_{form}"
                yield name, mask, match, cycles, f"(logic_to_ea<op::{op}_, {size}, ea::{form}>)"
            for form in with_a7(size, DATA_ALTERABLE):
                mode, reg, fixed = fields(form)
                mask = 0xFFFF if fixed else 0xFFF8
                match = IMM_BASE[op] | SIZE_BITS[size] | mode << 3 | reg
                yield (f"{op}i_{sz}_{form}", mask, match, imm_cycles(op, size, form),
                       f"(logic_imm<op::{op}_, {size}, ea::{form}>)")
        yield f"{op}i_to_ccr", 0xFFFF, IMM_BASE[op] | 0x3C, (20, 16, 12), f"(logic_to_ccr<op::{op}_>)"
        yield f"{op}i_to_sr", 0xFFFF, IMM_BASE[op] | 0x7C, (20, 16, 12), f"(logic_to_sr<op::{op}_>)"


def tst_cycles(size, form):
    k = kind(form)
    if k in ("areg", "pcdisp", "pcindex", "imm"):   # the 68020 alone
        return 0, 0, SRC_020[k] if k != "imm" else 6
    if k == "dreg":
        return 4, 4, 2
    t = 4 + EA_SHORT[k] + (4 if size == 4 else 0)
    return t, t, SRC_020[k]


TAS_CYCLES = {"dreg": (4, 4, 4), "ind": (18, 18, 16), "postinc": (18, 18, 16), "predec": (20, 20, 17),
              "disp": (22, 22, 17), "index": (24, 24, 19), "absw": (22, 22, 16), "absl": (26, 26, 16)}


def test_rows():
    for size in (1, 2, 4):
        forms = DATA if size == 1 else ["dreg", "areg"] + DATA[1:]
        for form in with_a7(size, forms):
            mode, reg, fixed = fields(form)
            mask = 0xFFFF if fixed else 0xFFF8
            match = 0x4A00 | SIZE_BITS[size] | mode << 3 | reg
            yield f"tst_{SIZE_NAME[size]}_{form}", mask, match, tst_cycles(size, form), f"(tst<{size}, ea::{form}>)"
    for form in with_a7(1, DATA_ALTERABLE):
        mode, reg, fixed = fields(form)
        mask = 0xFFFF if fixed else 0xFFF8
        yield f"tas_{form}", mask, 0x4AC0 | mode << 3 | reg, TAS_CYCLES[kind(form)], f"(tas<ea::{form}>)"


# Moves of SR and CCR: base + effective-address time, per column.
SR_EA_SHORT = EA_SHORT
SR_EA_020 = {"dreg": 0, "ind": 4, "postinc": 4, "predec": 5, "disp": 5, "index": 7, "absw": 4, "absl": 4,
             "pcdisp": 5, "pcindex": 7, "imm": 2}


def sr_cycles(instr, form):
    e, e20 = SR_EA_SHORT[form], SR_EA_020[form]
    if instr == "move_from_sr":
        return (6 if form == "dreg" else 8 + e), (4 if form == "dreg" else 8 + e), 8 + e20
    if instr == "move_from_ccr":
        return 0, (4 if form == "dreg" else 8 + e), 4 + e20
    if instr == "move_to_ccr":
        return 12 + e, 12 + e, 4 + e20
    return 12 + e, 12 + e, 8 + e20


SR_BASE = {"move_from_sr": 0x40C0, "move_from_ccr": 0x42C0, "move_to_ccr": 0x44C0, "move_to_sr": 0x46C0}


def sr_rows():
    for instr in ("move_from_sr", "move_from_ccr", "move_to_ccr", "move_to_sr"):
        forms = DATA_ALTERABLE if instr.startswith("move_from") else DATA
        for form in forms:
            if instr == "move_to_ccr" and form in ("dreg", "ind", "postinc", "predec"):
                continue   # the short forms live with MOVE
            mode, reg, fixed = fields(form)
            mask = 0xFFFF if fixed else 0xFFF8
            yield (f"{instr}_{form}", mask, SR_BASE[instr] | mode << 3 | reg, sr_cycles(instr, form),
                   f"({instr}<ea::{form}>)")
    yield "move_to_usp", 0xFFF8, 0x4E60, (4, 6, 2), "move_to_usp"
    yield "move_from_usp", 0xFFF8, 0x4E68, (4, 6, 2), "move_from_usp"


def emit(macro, rows):
    print(f"#define {macro}(X) \\")
    rows = list(rows)
    for i, (name, mask, match, c, family) in enumerate(rows):
        end = " \\" if i + 1 < len(rows) else ""
        print(f"    X({name}, 0x{mask:04X}, 0x{match:04X}, {c[0]}, {c[1]}, {c[2]}, {family}){end}")
    print()


print("// Written by tools/c68k_logic_rows.py from the logic group's rules; do not edit.")
print("// One row per handler: X(name, mask, match, cycles 68000, 68010, 68020, family).")
print()
emit("C68K_LOGIC_ROWS", logic_rows())
emit("C68K_TEST_ROWS", test_rows())
emit("C68K_SR_ROWS", sr_rows())
