| The show board's main program. Every vblank (level 2) it reads the
| player inputs at 0x800000 (active low: bit 0 right, 1 left, 4 button 1,
| 5 button 2), moves the box whose x it keeps at 0xff0000, and sends the
| sound program one command a change: 1 tone on, 2 tone off, 3 phrase;
| 0 on the frames between.
        .equ    BOX_X, 0xff0000
        .equ    HELD, 0xff0002
        .equ    INPUTS, 0x800000
        .equ    COMMAND, 0x800180

        .org    0
        .long   0x00fffff0
        .long   start
        .org    0x68
        .long   vblank

        .org    0x100
start:
        move.w  #184, BOX_X
        clr.w   HELD
        move.w  #0x2000, %sr
idle:
        bra.s   idle

vblank:
        movem.l %d0-%d2, -(%sp)
        move.w  INPUTS, %d0
        not.w   %d0
        btst    #0, %d0
        beq.s   no_right
        cmp.w   #352, BOX_X
        bcc.s   no_right
        addq.w  #4, BOX_X
no_right:
        btst    #1, %d0
        beq.s   no_left
        cmp.w   #4, BOX_X
        bcs.s   no_left
        subq.w  #4, BOX_X
no_left:
        moveq   #0, %d1
        move.w  HELD, %d2
        move.w  %d0, HELD
        eor.w   %d0, %d2
        btst    #4, %d2
        beq.s   no_tone
        moveq   #2, %d1
        btst    #4, %d0
        beq.s   no_tone
        moveq   #1, %d1
no_tone:
        btst    #5, %d2
        beq.s   send
        btst    #5, %d0
        beq.s   send
        moveq   #3, %d1
send:
        move.w  %d1, COMMAND
        movem.l (%sp)+, %d0-%d2
        rte
