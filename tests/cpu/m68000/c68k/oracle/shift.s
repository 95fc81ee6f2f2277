| Cases of the shifts and rotates, the single-bit and the bit-field
| operations.
    .include "oracle.inc"

    CASE lsl_l_dreg
    lsl.l   %d1,%d0
    END_CASE
