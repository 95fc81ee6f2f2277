#!/usr/bin/env python3
"""Writes the opcode rows of the second 68000-family core's MOVE and MOVEA
families (src/cpu/m68000/m68k_move_rows.inc) from the family rule: every
legal pairing of a source form with a destination form, its mask and match
from the opcode layout, and its cycles as base + source time + destination
time per cycle column. The output is checked in; run this script after
changing the rule:

    python3 tools/c68k_move_rows.py > src/cpu/m68000/m68k_move_rows.inc
"""

# Form: (name, mode, fixed register or None)
FORMS = {
    "dreg": (0, None), "areg": (1, None), "ind": (2, None), "postinc": (3, None), "postinc_a7": (3, 7),
    "predec": (4, None), "predec_a7": (4, 7), "disp": (5, None), "index": (6, None), "absw": (7, 0),
    "absl": (7, 1), "pcdisp": (7, 2), "pcindex": (7, 3), "imm": (7, 4),
}

SOURCES = {
    1: ["dreg", "ind", "postinc", "postinc_a7", "predec", "predec_a7", "disp", "index", "absw", "absl",
        "pcdisp", "pcindex", "imm"],
    2: ["dreg", "areg", "ind", "postinc", "predec", "disp", "index", "absw", "absl", "pcdisp", "pcindex", "imm"],
}
SOURCES[4] = SOURCES[2]
DESTINATIONS = {
    1: ["dreg", "ind", "postinc", "postinc_a7", "predec", "predec_a7", "disp", "index", "absw", "absl"],
    2: ["dreg", "ind", "postinc", "predec", "disp", "index", "absw", "absl"],
}
DESTINATIONS[4] = DESTINATIONS[2]


def kind(form):
    """The cycle-table key of a form: the A7 byte forms cost as the general ones."""
    return form.replace("_a7", "").replace("areg", "dreg")


# Source and destination times by size and column (68000, 68010, 68020).
SRC_SHORT = {"dreg": 0, "ind": 4, "postinc": 4, "predec": 6, "disp": 8, "index": 10, "absw": 8, "absl": 12,
             "pcdisp": 8, "pcindex": 10, "imm": 4}
SRC_020 = {"dreg": 0, "ind": 4, "postinc": 4, "predec": 5, "disp": 5, "index": 7, "absw": 4, "absl": 4,
           "pcdisp": 5, "pcindex": 7, "imm": 2}
DST_SHORT = {"dreg": 0, "ind": 4, "postinc": 4, "predec": 4, "disp": 8, "index": 10, "absw": 8, "absl": 12}
DST_020 = {"dreg": 0, "ind": 2, "postinc": 2, "predec": 3, "disp": 3, "index": 5, "absw": 2, "absl": 4}


def src_time(size, form, col):
    k = kind(form)
    if col == 2:
        return 4 if (k == "imm" and size == 4) else SRC_020[k]
    t = SRC_SHORT[k]
    return t + 4 if size == 4 and k != "dreg" else t


def dst_time(size, form, col):
    k = kind(form)
    if col == 2:
        return DST_020[k]
    t = DST_SHORT[k]
    if size == 4 and k != "dreg":
        t += 4
        if col == 1 and k == "predec":
            t += 2
    return t


SIZE_BITS = {1: 0x1000, 2: 0x3000, 4: 0x2000}
SIZE_NAME = {1: "b", 2: "w", 4: "l"}


def fields(form):
    mode, reg = FORMS[form]
    return mode, (reg if reg is not None else 0), reg is not None


def move_rows():
    for size in (1, 2, 4):
        for dst in DESTINATIONS[size]:
            for src in SOURCES[size]:
                smode, sreg, sfixed = fields(src)
                dmode, dreg, dfixed = fields(dst)
                mask = 0xF1F8 | (0x0E00 if dfixed else 0) | (0x0007 if sfixed else 0)
                match = SIZE_BITS[size] | dreg << 9 | dmode << 6 | smode << 3 | sreg
                base = (4, 4, 2)
                cycles = [base[c] + src_time(size, src, c) + dst_time(size, dst, c) for c in range(3)]
                name = f"move_{SIZE_NAME[size]}_{src}_{dst}"
                family = f"(move<{size}, ea::{src}, ea::{dst}>)"
                yield name, mask, match, cycles, family


def movea_rows():
    for size in (2, 4):
        for src in SOURCES[size]:
            smode, sreg, sfixed = fields(src)
            mask = 0xF1F8 | (0x0007 if sfixed else 0)
            match = SIZE_BITS[size] | 1 << 6 | smode << 3 | sreg
            base = (4, 4, 2)
            cycles = [base[c] + src_time(size, src, c) for c in range(3)]
            name = f"movea_{SIZE_NAME[size]}_{src}"
            family = f"(movea<{size}, ea::{src}>)"
            yield name, mask, match, cycles, family


def emit(macro, rows):
    print(f"#define {macro}(X) \\")
    rows = list(rows)
    for i, (name, mask, match, c, family) in enumerate(rows):
        end = " \\" if i + 1 < len(rows) else ""
        print(f"    X({name}, 0x{mask:04X}, 0x{match:04X}, {c[0]}, {c[1]}, {c[2]}, {family}){end}")
    print()


print("// Written by tools/c68k_move_rows.py from the MOVE and MOVEA family rule; do not edit.")
print("// One row per handler: X(name, mask, match, cycles 68000, 68010, 68020, family).")
print()
emit("C68K_MOVE_ROWS", move_rows())
emit("C68K_MOVEA_ROWS", movea_rows())
