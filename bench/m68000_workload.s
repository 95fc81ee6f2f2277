| The 68000 benchmark workload: a loop of what a game's main program runs
| most, moves through address registers, arithmetic, logic, shifts, compares,
| branches, a subroutine with MOVEM, on a table in ROM and work RAM.
        .text
base:
        .long   0x00ff8000              | initial stack pointer
        .long   start - base            | initial program counter
        .org    0x400
start:
        lea     0x00ff0000, %a5         | work RAM
outer:
        lea     table(%pc), %a0
        movea.l %a5, %a1
        moveq   #63, %d7
copy:
        move.l  (%a0)+, %d0
        add.l   %d0, %d1
        eor.w   %d1, %d2
        lsl.l   #2, %d0
        move.l  %d0, (%a1)+
        cmp.w   #0x100, %d2
        bcs.s   1f
        addq.w  #1, %d3
1:      move.w  %d3, 2(%a5)
        tst.b   (%a1)
        beq.s   2f
        andi.w  #0x7fff, %d2
2:      bsr.s   work
        dbf     %d7, copy
        bra.s   outer
work:
        movem.l %d0-%d2/%a0, -(%sp)
        move.w  (%a5), %d0
        mulu.w  #3, %d0
        swap    %d0
        ext.l   %d0
        asr.w   #1, %d0
        move.w  %d0, 4(%a5)
        btst    #3, %d0
        sne     6(%a5)
        movem.l (%sp)+, %d0-%d2/%a0
        rts
table:
        .rept   64
        .long   0x12345678
        .endr
