| Cases of the multiplications, divisions, CHK in bounds and the decimal
| operations (PACK and UNPK not among them: the emulator lacks them). The inputs keep every divisor non-zero, every CHK in bounds
| and the one signed division whose quotient leaves 32 bits out.
    .include "oracle.inc"

| Word multiplications and divisions.
    CASE muls_w_dreg
    muls.w %d1,%d0
    END_CASE
    CASE mulu_w_dreg
    mulu.w %d1,%d0
    END_CASE
    CASE muls_w_imm
    muls.w #-3,%d0
    END_CASE
    CASE mulu_w_ind
    mulu.w (%a0),%d0
    END_CASE
    CASE muls_w_predec_a7
    muls.w -(%a7),%d0
    END_CASE
    CASE divs_w_dreg
    divs.w %d1,%d0
    END_CASE
    CASE divu_w_dreg
    divu.w %d1,%d0
    END_CASE
    CASE divs_w_imm
    divs.w #-7,%d0
    END_CASE
    CASE divu_w_postinc
    divu.w (%a0)+,%d0
    END_CASE
    CASE divs_w_disp
    divs.w (6,%a0),%d0
    END_CASE

| Long multiplications: 32-bit product, 64-bit product, one register as
| both halves, memory and immediate sources.
    CASE muls_l_32
    muls.l %d1,%d0
    END_CASE
    CASE mulu_l_32
    mulu.l %d1,%d0
    END_CASE
    CASE muls_l_64
    muls.l %d1,%d2:%d0
    END_CASE
    CASE mulu_l_64
    mulu.l %d1,%d2:%d0
    END_CASE
    CASE muls_l_64_same
    muls.l %d1,%d0:%d0
    END_CASE
    CASE mulu_l_64_same
    mulu.l %d1,%d0:%d0
    END_CASE
    CASE mulu_l_imm
    mulu.l #0x10001,%d0
    END_CASE
    CASE muls_l_ind
    muls.l (%a0),%d2:%d0
    END_CASE
    CASE mulu_l_predec
    mulu.l -(%a1),%d3
    END_CASE

| Long divisions: 32-bit dividend with and without a remainder register,
| 64-bit dividend, one register as remainder and quotient.
    CASE divs_l_32
    divs.l %d1,%d0
    END_CASE
    CASE divu_l_32
    divu.l %d1,%d0
    END_CASE
    CASE divsl_l_32
    divsl.l %d1,%d2:%d0
    END_CASE
    CASE divul_l_32
    divul.l %d1,%d2:%d0
    END_CASE
    CASE divs_l_64
    divs.l %d1,%d2:%d0
    END_CASE
    CASE divu_l_64
    divu.l %d1,%d2:%d0
    END_CASE
    CASE divs_l_64_same
    divs.l %d1,%d0:%d0
    END_CASE
    CASE divu_l_64_same
    divu.l %d1,%d0:%d0
    END_CASE
    CASE divu_l_ind
    divu.l (%a0),%d2:%d0
    END_CASE
    CASE divs_l_imm
    divs.l #-3,%d2:%d0
    END_CASE

| CHK, in bounds only (out of bounds traps).
    CASE chk_w_dreg
    chk.w %d1,%d0
    END_CASE
    CASE chk_l_dreg
    chk.l %d1,%d0
    END_CASE
    CASE chk_w_ind
    chk.w (%a0),%d0
    END_CASE
    CASE chk_l_imm
    chk.l #0x7fffffff,%d0
    END_CASE

| Decimal arithmetic.
    CASE abcd_rr
    abcd %d1,%d0
    END_CASE
    CASE abcd_mm
    abcd -(%a1),-(%a0)
    END_CASE
    CASE abcd_mm_a7
    abcd -(%a7),-(%a7)
    END_CASE
    CASE sbcd_rr
    sbcd %d1,%d0
    END_CASE
    CASE sbcd_mm
    sbcd -(%a1),-(%a0)
    END_CASE
    CASE sbcd_mm_src_a7
    sbcd -(%a7),-(%a0)
    END_CASE
    CASE nbcd_dreg
    nbcd %d0
    END_CASE
    CASE nbcd_ind
    nbcd (%a0)
    END_CASE
    CASE nbcd_predec_a7
    nbcd -(%a7)
    END_CASE
