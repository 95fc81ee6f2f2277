; Z80 program for the nested daisy-chain test: interrupt mode 2 with a CTC
; (ports 00h-03h) and a PIO (port A data 10h, control 11h; port B data 12h,
; control 13h) in the chain, the CTC first. CTC channels 0 and 1 count the
; board's edges with a constant of 1, so every edge is one interrupt; both
; PIO ports are outputs whose strobes request. Every handler logs its number
; (CTC channels 0 and 1: 0 and 1; PIO ports A and B: 2 and 3), enables
; interrupts at once, runs for about 830 us, logs its number + 10h and
; returns with RETI, so a device of higher priority may interrupt it.

ctc:    equ 0x00
pioad:  equ 0x10
pioac:  equ 0x11
piobd:  equ 0x12
piobc:  equ 0x13
logptr: equ 0x8000
log:    equ 0x8010

        org 0
        di
        ld sp,0x9000
        ld hl,log
        ld (logptr),hl
        ld a,0x01               ; vector table page
        ld i,a
        im 2
        ld a,0x10               ; CTC vector: channel n at 0110h + 2n
        out (ctc),a
        ld a,0xc5               ; channels 0 and 1: interrupts, counter, constant next
        out (ctc),a
        out (ctc+1),a
        ld a,1
        out (ctc),a
        out (ctc+1),a
        ld a,0x20               ; PIO port A vector: 0120h
        out (pioac),a
        ld a,0x22               ; port B: 0122h
        out (piobc),a
        ld a,0x0f               ; output mode
        out (pioac),a
        out (piobc),a
        out (pioad),a           ; data out: ready goes high
        out (piobd),a
        ld a,0x87               ; interrupts on
        out (pioac),a
        out (piobc),a
        ei
idle:   halt
        jr idle

; Appends A to the log.
note:   push hl
        ld hl,(logptr)
        ld (hl),a
        inc hl
        ld (logptr),hl
        pop hl
        ret

; The body of every handler, A its number: logs A, enables interrupts, waits
; 128 x 26 cycles (832 us at 4 MHz) and logs A + 10h.
serve:  call note
        ei
        push af
        push bc
        ld bc,128
spin:   dec bc
        ld a,b
        or c
        jr nz,spin
        pop bc
        pop af
        add a,0x10
        jp note

isr0:   push af
        xor a
        call serve
        pop af
        reti

isr1:   push af
        ld a,1
        call serve
        pop af
        reti

; The PIO handlers write new data first: ready high, the request withdrawn.
ispa:   push af
        out (pioad),a
        ld a,2
        call serve
        pop af
        reti

ispb:   push af
        out (piobd),a
        ld a,3
        call serve
        pop af
        reti

bad:    di
        halt

        defs 0x110-$
        defw isr0,isr1,bad,bad
        defs 0x120-$
        defw ispa,ispb
