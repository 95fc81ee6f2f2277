| Cases of the indexed addressing forms, through MOVE: brief index words
| with scaled indexes, full-format words with base displacements and the
| memory-indirect forms, PC-relative indexes.
    .include "oracle.inc"

    CASE index_brief_l4
    move.l  (4,%a0,%d1.l*4),%d2
    END_CASE

    CASE index_brief_w8_store
    move.w  %d2,(-6,%a0,%d1.w*8)
    END_CASE

    CASE index_brief_areg2
    move.b  (%a0,%a1.l*2),%d3
    END_CASE

    CASE index_full_bdw
    move.l  (0x1000,%a0,%d1.w*2),%d2
    END_CASE

    CASE index_full_bdl
    move.l  (0x12345678,%a0,%d1.l*1),%d2
    END_CASE

    CASE index_full_noindex
    move.w  (0x180,%a0,%za1),%d2
    END_CASE

    CASE index_postindexed
    move.l  ([%a0],%d1.l*4,8),%d2
    END_CASE

    CASE index_preindexed
    move.l  ([8,%a0,%d1.w*2],4),%d2
    END_CASE

    CASE index_pc_brief
    move.w  (index_pc_table,%pc,%d1.w*2),%d2
    END_CASE
index_pc_table:
    .word   0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666, 0x7777, 0x8888
