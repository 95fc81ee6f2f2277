#!/usr/bin/env python3
"""Writes the opcode rows of the second 68000-family core's arithmetic group
(src/cpu/m68000/m68k_arith_rows.inc): ADD, ADDA, ADDI, ADDQ, ADDX, SUB, SUBA,
SUBI, SUBQ, SUBX, CLR, CMP, CMPA, CMPI, CMPM, NEG, NEGX and NOT. Each row's
mask and match come from the opcode layout, its family call from the
instruction and form, its cycles from base + address time per cycle column
with the few rows the instruction tables set apart. The output is checked in;
run this script after changing a rule:

    python3 tools/c68k_arith_rows.py > src/cpu/m68000/m68k_arith_rows.inc
"""

# Form: (low six bits of the opcode, register field fixed)
FORMS = {
    "dreg": (0x00, False), "areg": (0x08, False), "ind": (0x10, False), "postinc": (0x18, False),
    "postinc_a7": (0x1f, True), "predec": (0x20, False), "predec_a7": (0x27, True), "disp": (0x28, False),
    "index": (0x30, False), "absw": (0x38, True), "absl": (0x39, True), "pcdisp": (0x3a, True),
    "pcindex": (0x3b, True), "imm": (0x3c, True),
}

# Address time by operand size, per column (68000, 68010, 68020).
EA_SHORT = {
    "dreg": (0, 0, 0), "areg": (0, 0, 0), "ind": (4, 4, 4), "postinc": (4, 4, 4), "predec": (6, 6, 5),
    "disp": (8, 8, 5), "pcdisp": (8, 8, 5), "index": (10, 10, 7), "pcindex": (10, 10, 7),
    "absw": (8, 8, 4), "absl": (12, 12, 4), "imm": (4, 4, 2),
}
EA_LONG = {
    "dreg": (0, 0, 0), "areg": (0, 0, 0), "ind": (8, 8, 4), "postinc": (8, 8, 4), "predec": (10, 10, 5),
    "disp": (12, 12, 5), "pcdisp": (12, 12, 5), "index": (14, 14, 7), "pcindex": (14, 14, 7),
    "absw": (12, 12, 4), "absl": (16, 16, 4), "imm": (8, 8, 4),
}

SIZES = {1: "b", 2: "w", 4: "l"}
SIZE_BITS = {1: 0x00, 2: 0x40, 4: 0x80}

DATA_ALTERABLE = ["dreg", "ind", "postinc", "postinc_a7", "predec", "predec_a7", "disp", "index", "absw", "absl"]
MEMORY_ALTERABLE = DATA_ALTERABLE[1:]
ALL_SOURCES = ["dreg", "areg", "ind", "postinc", "postinc_a7", "predec", "predec_a7", "disp", "index", "absw",
               "absl", "pcdisp", "pcindex", "imm"]


def forms_for(size, forms):
    """The A7 forms are byte rows only; An is no byte operand."""
    return [f for f in forms if not (size != 1 and f.endswith("_a7")) and not (size == 1 and f == "areg")]


def ea_time(size, form):
    return (EA_LONG if size == 4 else EA_SHORT)[form.replace("_a7", "")]


def plus(a, b):
    return tuple(x + y for x, y in zip(a, b))


rows = []


def row(name, mask, match, cycles, family):
    rows.append((name, mask, match, cycles, family))


def ea_row(mnemonic, size, form, base, wide_mask, family, cycles, tag=""):
    low, fixed = FORMS[form]
    free = 0xf1ff if wide_mask else 0xffff   # wide: bits 9-11 hold a register or the quick data
    mask = free if fixed else free & ~7
    name = f"{mnemonic}_{SIZES[size]}_{tag}{form}"
    row(name, mask, base | SIZE_BITS[size] | low, cycles, family)


def ea_cast(form):
    return "ea::" + form


# ADD and SUB in both directions, ADDA and SUBA, CMP and CMPA.
for op, mnem, base in (("add", "add", 0xd000), ("sub", "sub", 0x9000)):
    for size in (1, 2, 4):
        for form in forms_for(size, ALL_SOURCES):
            t = plus((4, 4, 2) if size != 4 else (6, 6, 2), ea_time(size, form))
            if form == "imm":
                t = plus(t, (2, 0, 0))
            ea_row(mnem, size, form, base, True, f"(to_reg<alu::{op}, {size}, {ea_cast(form)}>)", t, "to_reg_")
        for form in forms_for(size, MEMORY_ALTERABLE):
            t = plus((8, 8, 4) if size != 4 else (12, 12, 4), ea_time(size, form))
            ea_row(mnem, size, form, base | 0x100, True, f"(to_ea<alu::{op}, {size}, {ea_cast(form)}>)", t, "to_ea_")
    for size in (2, 4):
        for form in forms_for(size, ALL_SOURCES):
            t = plus((8, 8, 2) if size == 2 else (6, 6, 2), ea_time(size, form))
            if form == "imm":
                t = plus(t, (2, 0, 0))
            # address forms carry no size field: bits 6-8 are 011 (word) or 111 (long)
            low, fixed = FORMS[form]
            match = base | (0x0c0 if size == 2 else 0x1c0) | low
            row(f"{mnem}a_{SIZES[size]}_{form}", 0xf1ff if fixed else 0xf1f8, match,
                t, f"(to_areg<alu::{op}, {size}, {ea_cast(form)}>)")

for size in (1, 2, 4):
    for form in forms_for(size, ALL_SOURCES):
        t = plus((4, 4, 2) if size != 4 else (6, 6, 2), ea_time(size, form))
        ea_row("cmp", size, form, 0xb000, True, f"(to_reg<alu::cmp, {size}, {ea_cast(form)}>)", t)
for size in (2, 4):
    for form in forms_for(size, ALL_SOURCES):
        low, fixed = FORMS[form]
        match = 0xb000 | (0x0c0 if size == 2 else 0x1c0) | low
        row(f"cmpa_{SIZES[size]}_{form}", 0xf1ff if fixed else 0xf1f8, match,
            plus((6, 6, 4), ea_time(size, form)), f"(to_areg<alu::cmp, {size}, {ea_cast(form)}>)")

# ADDI, SUBI, CMPI: the immediate before the destination's extension words.
for op, mnem, base in (("add", "addi", 0x0600), ("sub", "subi", 0x0400), ("cmp", "cmpi", 0x0c00)):
    for size in (1, 2, 4):
        forms = DATA_ALTERABLE + (["pcdisp", "pcindex"] if op == "cmp" else [])
        for form in forms_for(size, forms):
            if op == "cmp":
                reg, mem = ((8, 8, 2), (8, 8, 2)) if size != 4 else ((14, 12, 2), (12, 12, 2))
            else:
                reg, mem = ((8, 8, 2), (12, 12, 4)) if size != 4 else ((16, 14, 2), (20, 20, 4))
            t = reg if form == "dreg" else plus(mem, ea_time(size, form))
            if form.startswith("pc"):
                t = (0, 0, t[2])   # the 68000 and 68010 take these as illegal
            ea_row(mnem, size, form, base, False, f"(imm_to_ea<alu::{op}, {size}, {ea_cast(form)}>)", t)

# ADDQ, SUBQ: the quick data in bits 9-11; to An the whole register.
for op, mnem, base in (("add", "addq", 0x5000), ("sub", "subq", 0x5100)):
    for size in (1, 2, 4):
        for form in forms_for(size, ["dreg", "areg"] + MEMORY_ALTERABLE):
            if form == "dreg":
                t = (4, 4, 2) if size != 4 else (8, 8, 2)
            elif form == "areg":
                t = (8, 8, 2) if size == 4 else (4, 4, 2) if op == "add" else (8, 4, 2)
            else:
                t = plus((8, 8, 4) if size != 4 else (12, 12, 4), ea_time(size, form))
            ea_row(mnem, size, form, base, True, f"(quick<alu::{op}, {size}, {ea_cast(form)}>)", t)

# ADDX, SUBX: register pairs and pre-decremented memory pairs (A7 bytes apart).
for op, mnem, base in (("add", "addx", 0xd100), ("sub", "subx", 0x9100)):
    for size in (1, 2, 4):
        s = SIZES[size]
        row(f"{mnem}_{s}_rr", 0xf1f8, base | SIZE_BITS[size], (4, 4, 2) if size != 4 else (8, 6, 2),
            f"(extend_rr<alu::{op}, {size}>)")
        mm = (18, 18, 12) if size != 4 else (30, 30, 12)
        row(f"{mnem}_{s}_mm", 0xf1f8, base | SIZE_BITS[size] | 0x08, mm,
            f"(extend_mm<alu::{op}, {size}, ea::predec, ea::predec>)")
        if size == 1:
            row(f"{mnem}_b_mm_src_a7", 0xf1ff, base | 0x0f, mm, f"(extend_mm<alu::{op}, 1, ea::predec_a7, ea::predec>)")
            row(f"{mnem}_b_mm_dst_a7", 0xfff8, base | 0x0e08, mm, f"(extend_mm<alu::{op}, 1, ea::predec, ea::predec_a7>)")
            row(f"{mnem}_b_mm_both_a7", 0xffff, base | 0x0e0f, mm,
                f"(extend_mm<alu::{op}, 1, ea::predec_a7, ea::predec_a7>)")

# CMPM: (Ay)+ then (Ax)+.
row("cmpm_b", 0xf1f8, 0xb108, (12, 12, 9), "(cmpm<1, ea::postinc, ea::postinc>)")
row("cmpm_b_postinc_a7_postinc", 0xf1ff, 0xb10f, (12, 12, 9), "(cmpm<1, ea::postinc_a7, ea::postinc>)")
row("cmpm_b_postinc_postinc_a7", 0xfff8, 0xbf08, (12, 12, 9), "(cmpm<1, ea::postinc, ea::postinc_a7>)")
row("cmpm_b_postinc_a7_postinc_a7", 0xffff, 0xbf0f, (12, 12, 9), "(cmpm<1, ea::postinc_a7, ea::postinc_a7>)")
row("cmpm_w", 0xf1f8, 0xb148, (12, 12, 9), "(cmpm<2, ea::postinc, ea::postinc>)")
row("cmpm_l", 0xf1f8, 0xb188, (20, 20, 9), "(cmpm<4, ea::postinc, ea::postinc>)")

# CLR (never reads), NEG, NEGX, NOT.
for mnem, base, family in (("clr", 0x4200, "clr"), ("neg", 0x4400, "negate<unary::neg"),
                           ("negx", 0x4000, "negate<unary::negx"), ("not", 0x4600, "negate<unary::not_")):
    for size in (1, 2, 4):
        for form in forms_for(size, DATA_ALTERABLE):
            if mnem == "clr":
                reg, mem = ((4, 4, 2), (8, 4, 4)) if size != 4 else ((6, 6, 2), (12, 4, 4))
            else:
                reg, mem = ((4, 4, 2), (8, 8, 4)) if size != 4 else ((6, 6, 2), (12, 12, 4))
            t = reg if form == "dreg" else plus(mem, ea_time(size, form))
            if mnem == "clr" and ((size != 4 and form == "absl") or (size == 4 and form == "index")):
                t = (t[0], 14 if size != 4 else 20, t[2])
            call = f"({family}<{size}, {ea_cast(form)}>)" if mnem == "clr" else f"({family}, {size}, {ea_cast(form)}>)"
            ea_row(mnem, size, form, base, False, call, t)

print("// Written by tools/c68k_arith_rows.py from the arithmetic group's rules; do not edit.")
print("// One row per handler: X(name, mask, match, cycles 68000, 68010, 68020, family).")
print()
print("#define C68K_ARITH_ROWS(X) \\")
for i, (name, mask, match, (c0, c1, c2), family) in enumerate(rows):
    end = " \\" if i + 1 < len(rows) else ""
    print(f"    X({name}, 0x{mask:04X}, 0x{match:04X}, {c0}, {c1}, {c2}, {family}){end}")
