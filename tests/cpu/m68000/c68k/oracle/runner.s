| The oracle runner. Reads case records from standard input until its end,
| runs each case and writes each result record to standard output; every
| record is
|     long case index, long D0-D7 and A0-A7, long CCR, SCRATCH_SIZE bytes
| and the result record holds the same fields after the case. The scratch
| area is copied in before the case and out after it. The header after the
| first branch tells a host where the case table, the scratch area and the
| return point are.

    .include "oracle.inc"
    .set    RECORD_SIZE, 4 + 64 + 4 + SCRATCH_SIZE

    .text
    .globl  _start
    .globl  case_return
    .globl  scratch
_start:
    bra.w   start
    .long   0x4f52434c                  | marker
    .long   __start_oracle_cases        | case table: 16 bytes a case
    .long   __stop_oracle_cases
    .long   scratch
    .long   SCRATCH_SIZE

start:
    move.l  %sp,saved_sp
next:
    lea     record,%a3
    move.l  #RECORD_SIZE,%d4
1:  moveq   #3,%d0                      | read(0, a3, d4)
    moveq   #0,%d1
    move.l  %a3,%d2
    move.l  %d4,%d3
    trap    #0
    tst.l   %d0
    ble     done
    add.l   %d0,%a3
    sub.l   %d0,%d4
    bne     1b

    lea     record+72,%a0
    lea     scratch,%a1
    move.w  #SCRATCH_SIZE/4-1,%d0
2:  move.l  (%a0)+,(%a1)+
    dbra    %d0,2b
    move.l  record,%d0
    lsl.l   #4,%d0
    lea     __start_oracle_cases,%a0
    move.l  (%a0,%d0.l),case_addr
    move.w  record+70,%ccr
    movem.l record+4,%d0-%d7/%a0-%a7
    jmp     ([case_addr])

case_return:
    move.w  %ccr,record+70
    movem.l %d0-%d7/%a0-%a7,record+4
    movea.l saved_sp,%sp
    lea     scratch,%a0
    lea     record+72,%a1
    move.w  #SCRATCH_SIZE/4-1,%d0
3:  move.l  (%a0)+,(%a1)+
    dbra    %d0,3b
    moveq   #4,%d0                      | write(1, record, RECORD_SIZE)
    moveq   #1,%d1
    move.l  #record,%d2
    move.l  #RECORD_SIZE,%d3
    trap    #0
    cmp.l   #RECORD_SIZE,%d0
    beq     next
done:
    moveq   #1,%d0                      | exit(0)
    moveq   #0,%d1
    trap    #0

    .data
    .balign 4
scratch:
    .space  SCRATCH_SIZE
record:
    .space  RECORD_SIZE
saved_sp:
    .long   0
case_addr:
    .long   0
