| Cases of compare and swap: CAS on each kind of address (the A7 byte step
| included) and CAS2 on address and data registers.
    .include "oracle.inc"

    CASE cas_b_ind
    cas.b   %d1,%d2,(%a0)
    END_CASE

    CASE cas_w_postinc
    cas.w   %d1,%d2,(%a0)+
    END_CASE

    CASE cas_l_predec
    cas.l   %d1,%d2,-(%a0)
    END_CASE

    CASE cas_b_postinc_a7
    cas.b   %d1,%d2,(%a7)+
    END_CASE

    CASE cas_b_predec_a6
    cas.b   %d1,%d2,-(%a6)
    END_CASE

    CASE cas_w_disp
    cas.w   %d1,%d2,8(%a0)
    END_CASE

    CASE cas_l_index
    cas.l   %d1,%d2,(4,%a0,%d3.w)
    END_CASE

    CASE cas2_w
    cas2.w  %d1:%d2,%d3:%d4,(%a0):(%a1)
    END_CASE

    CASE cas2_l
    cas2.l  %d1:%d2,%d3:%d4,(%a0):(%d5)
    END_CASE
