| Cases of program flow on the 68020: the long branches, DBcc forward and
| as a loop, Scc on registers and memory, EXTB.L, LINK.L and the TRAPcc
| forms whose condition does not hold (the inputs see to that: a trap
| would end the run).
    .include "oracle.inc"

| Bcc.L for each condition: D7 tells whether it branched.
    .irp cc, hi,ls,cc,cs,ne,eq,vc,vs,pl,mi,ge,lt,gt,le
    CASE b\cc\()_l
    b\cc\().l 1f
    moveq   #1,%d7
1:
    END_CASE
    .endr

    CASE bra_l_back
    bra.l   2f
1:  moveq   #2,%d6
    bra.l   3f
2:  moveq   #1,%d7
    bra.l   1b
3:
    END_CASE

| The return address lands in the scratch area under A7.
    CASE bsr_l
    bsr.l   1f
    moveq   #1,%d7
1:
    END_CASE

| DBcc forward: D7 tells whether it branched, D1 what the counter did.
    .irp cc, t,f,hi,ls,cc,cs,ne,eq,vc,vs,pl,mi,ge,lt,gt,le
    CASE db\cc
    db\cc   %d1,1f
    moveq   #1,%d7
1:
    END_CASE
    .endr

| A loop that runs the counter out (the inputs keep it short).
    CASE dbf_loop
1:  dbf     %d1,1b
    END_CASE

| Shifts until D2 is 0 or the counter runs out.
    CASE dbeq_loop
1:  lsr.l   #1,%d2
    dbeq    %d1,1b
    END_CASE

| Scc on a register for each condition.
    .irp cc, t,f,hi,ls,cc,cs,ne,eq,vc,vs,pl,mi,ge,lt,gt,le
    CASE s\cc\()_dreg
    s\cc    %d0
    END_CASE
    .endr

| Scc on memory: the A7 byte steps by 2, the others by 1.
    CASE shi_postinc
    shi     (%a0)+
    END_CASE

    CASE sne_predec_a7
    sne     -(%a7)
    END_CASE

    CASE slt_postinc_a7
    slt     (%a7)+
    END_CASE

    CASE sgt_disp
    sgt     (3,%a1)
    END_CASE

    CASE sle_index
    sle     (1,%a2,%d1.w*2)
    END_CASE

    CASE extb_l
    extb.l  %d0
    END_CASE

    CASE link_l
    link.l  %a6,#-0x10
    END_CASE

    CASE link_l_unlk
    link.l  %a5,#0x12
    unlk    %a5
    END_CASE

| TRAPcc whose condition does not hold, in its three forms.
    .irp cc, f,hi,ls,cc,cs,ne,eq,vc,vs,pl,mi,ge,lt,gt,le
    CASE trap\cc
    trap\cc
    END_CASE
    CASE trap\cc\()_w
    trap\cc\().w #0x1234
    END_CASE
    CASE trap\cc\()_l
    trap\cc\().l #0x12345678
    END_CASE
    .endr

| LINK on A7 pushes the decremented A7.
    CASE link_l_a7
    link.l  %a7,#-8
    END_CASE
