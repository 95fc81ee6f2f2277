| Cases of the shifts and rotates, the single-bit and the bit-field
| operations.
    .include "oracle.inc"

| Shifts and rotates of D0: by D1, by #1, #3 and #8; a memory word by one.
    .macro SHIFT_CASES op, sz
    CASE \op\()_\sz\()_dreg
    \op\().\sz %d1,%d0
    END_CASE
    CASE \op\()_\sz\()_imm1
    \op\().\sz #1,%d0
    END_CASE
    CASE \op\()_\sz\()_imm3
    \op\().\sz #3,%d0
    END_CASE
    CASE \op\()_\sz\()_imm8
    \op\().\sz #8,%d0
    END_CASE
    .endm

    .irp op,asr,asl,lsr,lsl,roxr,roxl,ror,rol
    SHIFT_CASES \op,b
    SHIFT_CASES \op,w
    SHIFT_CASES \op,l
    CASE \op\()_w_ind
    \op\().w (%a0)
    END_CASE
    CASE \op\()_w_predec_a7
    \op\().w -(%a7)
    END_CASE
    CASE \op\()_w_index
    \op\().w (2,%a0,%d1.w*4)
    END_CASE
    CASE \op\()_w_postinc
    \op\().w (%a0)+
    END_CASE
    CASE \op\()_w_absl
    \op\().w (scratch+100).l
    END_CASE
    .endr

| A shift by itself: the count is the register's old value.
    CASE lsr_l_self
    lsr.l   %d0,%d0
    END_CASE

| Single-bit operations.
    .irp op,btst,bchg,bclr,bset
    CASE \op\()_dreg_dreg
    \op     %d1,%d0
    END_CASE
    CASE \op\()_imm_dreg
    \op     #33,%d0
    END_CASE
    CASE \op\()_dreg_ind
    \op     %d1,(%a0)
    END_CASE
    CASE \op\()_imm_postinc
    \op     #9,(%a0)+
    END_CASE
    CASE \op\()_dreg_postinc_a7
    \op     %d1,(%a7)+
    END_CASE
    CASE \op\()_imm_predec_a7
    \op     #3,-(%a7)
    END_CASE
    CASE \op\()_dreg_disp
    \op     %d1,(-3,%a0)
    END_CASE
    .endr
    CASE btst_dreg_pcdisp
    btst    %d1,(bit_pc_byte,%pc)
    END_CASE
    CASE btst_dreg_pcindex
    btst    %d1,(bit_pc_byte,%pc,%d4.w)
    END_CASE
    CASE btst_dreg_imm
    btst    %d1,#0x80
    END_CASE
    CASE btst_dreg_imm_word
    .word   0x033c, 0x0180              | btst %d1,#0x0180: the high byte is not part of it
    END_CASE
bit_pc_byte:
    .byte   0xa5, 0

| Bit fields: in D0 with offset and width from D1 and D2, and fixed ones;
| in memory at A0 with offset and width from D1 and D2.
    .irp op,bftst,bfchg,bfclr,bfset
    CASE \op\()_dreg
    \op     %d0{%d1:%d2}
    END_CASE
    CASE \op\()_dreg_wrap
    \op     %d0{#28:#8}
    END_CASE
    CASE \op\()_ind
    \op     (%a0){%d1:%d2}
    END_CASE
    CASE \op\()_disp_fixed
    \op     (3,%a0){#7:#0}
    END_CASE
    CASE \op\()_index
    \op     (4,%a0,%d4.w*2){%d1:%d2}
    END_CASE
    CASE \op\()_absl
    \op     (scratch+128).l{%d1:%d2}
    END_CASE
    .endr
    .irp op,bfextu,bfexts,bfffo
    CASE \op\()_dreg
    \op     %d0{%d1:%d2},%d3
    END_CASE
    CASE \op\()_dreg_wrap
    \op     %d0{#28:#8},%d3
    END_CASE
    CASE \op\()_ind
    \op     (%a0){%d1:%d2},%d3
    END_CASE
    CASE \op\()_disp_fixed
    \op     (3,%a0){#7:#0},%d3
    END_CASE
    CASE \op\()_index
    \op     (4,%a0,%d4.w*2){%d1:%d2},%d3
    END_CASE
    CASE \op\()_absl
    \op     (scratch+128).l{%d1:%d2},%d3
    END_CASE
    CASE \op\()_pcdisp
    \op     (bf_pc_data,%pc){%d1:%d2},%d3
    END_CASE
    .endr
    CASE bfins_dreg
    bfins   %d3,%d0{%d1:%d2}
    END_CASE
    CASE bfins_dreg_wrap
    bfins   %d3,%d0{#28:#8}
    END_CASE
    CASE bfins_ind
    bfins   %d3,(%a0){%d1:%d2}
    END_CASE
    CASE bfins_disp_fixed
    bfins   %d3,(3,%a0){#7:#0}
    END_CASE
    CASE bfins_index
    bfins   %d3,(4,%a0,%d4.w*2){%d1:%d2}
    END_CASE
    CASE bfins_absl
    bfins   %d3,(scratch+128).l{%d1:%d2}
    END_CASE
    CASE bfins_self
    bfins   %d0,%d0{%d1:%d2}
    END_CASE
bf_pc_data:
    .long   0x12345678, 0x9abcdef0, 0x0f1e2d3c, 0x4b5a6978, 0x8796a5b4, 0xc3d2e1f0
    .long   0x00000000, 0xffffffff, 0x80000001, 0x01000080, 0x55aa55aa, 0xdeadbeef
