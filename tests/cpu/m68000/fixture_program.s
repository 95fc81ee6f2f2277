| The fixture machine's main program: it counts level-2 vblank interrupts,
| waits for ten of them with STOP, then sums a table twice, once read
| PC-relative and once through an address register, reads a long and a byte
| of it PC-relative, and leaves the results and a marker in work RAM:
|   $FF0000.w  vblank count      $FF0004.w  PC-relative sum
|   $FF0006.w  address sum       $FF0008.l  $600D600D when done
|   $FF000C.l  PC-relative long  $FF0010.b  PC-relative byte
        .text
base:
        .long   0x00fff000              | initial stack pointer
        .long   start - base            | initial program counter
        .org    0x68                    | vector 26: the level-2 autovector
        .long   vblank - base
        .org    0x100
start:
        lea     0x00ff0000, %a5
        clr.l   (%a5)
        move.w  #0x2000, %sr            | interrupts on
wait:
        stop    #0x2000
        cmpi.w  #10, (%a5)
        blt.s   wait
        move.w  #0x2700, %sr
        moveq   #0, %d0
        moveq   #0, %d1
        moveq   #0, %d2
        lea     table(%pc), %a0
        moveq   #7, %d7
sum:
        add.w   table(%pc,%d1.w), %d0
        add.w   (%a0)+, %d2
        addq.w  #2, %d1
        dbf     %d7, sum
        move.w  %d0, 4(%a5)
        move.w  %d2, 6(%a5)
        move.l  table+4(%pc), 12(%a5)
        moveq   #3, %d1
        move.b  table(%pc,%d1.w), 16(%a5)
        move.l  #0x600d600d, 8(%a5)
done:
        bra.s   done
vblank:
        addq.w  #1, (%a5)
        rte
        .balign 4
table:
        .word   0x1102, 0x2203, 0x3304, 0x4405, 0x5506, 0x6607, 0x7708, 0x8809
