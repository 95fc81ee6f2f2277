; Z80 program for the daisy-chain test: interrupt mode 2 with a CTC (ports
; 00h-03h) and a PIO (port A data 10h, control 11h) in the chain. CTC channel
; 0 ticks every 400 us, channel 1 every 640 us; the board strobes PIO port A
; once. Each handler counts its interrupt, appends its number (0, 1, or 2 for
; the PIO) to a log in RAM and returns with RETI. After eight interrupts the
; program stops both channels and halts.

ctc:    equ 0x00
pioad:  equ 0x10
pioac:  equ 0x11
cnt0:   equ 0x8000
cnt1:   equ 0x8001
cntp:   equ 0x8002
total:  equ 0x8003
logptr: equ 0x8004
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
        ld a,0x85               ; channel 0: interrupts, timer, prescaler 16, constant next
        out (ctc),a
        ld a,100
        out (ctc),a
        ld a,0xa5               ; channel 1: the same with prescaler 256
        out (ctc+1),a
        ld a,10
        out (ctc+1),a
        ld a,0x20               ; PIO port A vector: 0120h
        out (pioac),a
        ld a,0x0f               ; output mode
        out (pioac),a
        out (pioad),a           ; data out: ready goes high
        ld a,0x87               ; interrupts on
        out (pioac),a
        ei
wait:   halt
        ld a,(total)
        cp 8
        jr c,wait
        di
        ld a,0x03               ; software reset of both channels
        out (ctc),a
        out (ctc+1),a
        halt

; A: the handler's number. Appends it to the log and counts it.
note:   push hl
        ld hl,(logptr)
        ld (hl),a
        inc hl
        ld (logptr),hl
        ld hl,total
        inc (hl)
        pop hl
        ret

isr0:   push af
        push hl
        ld hl,cnt0
        inc (hl)
        xor a
        call note
        pop hl
        pop af
        ei
        reti

isr1:   push af
        push hl
        ld hl,cnt1
        inc (hl)
        ld a,1
        call note
        pop hl
        pop af
        ei
        reti

isrp:   push af
        push hl
        ld hl,cntp
        inc (hl)
        ld a,2
        call note
        out (pioad),a           ; new data: ready high, the request withdrawn
        pop hl
        pop af
        ei
        reti

bad:    di
        halt

        defs 0x110-$
        defw isr0,isr1,bad,bad
        defs 0x120-$
        defw isrp
