; The show board's sound program. Timer A of the FM chip interrupts at
; 60 Hz and paces it. After reset it plays a half-second chime at 440 Hz
; (key code 0x4A), then follows the command latch at 0xf008: 1 sounds
; 880 Hz (key code 0x5A) until 2, and 3 starts the ADPCM chip's phrase 1.
ym_reg:  equ 0xf000
ym_data: equ 0xf001
oki:     equ 0xf002
latch:   equ 0xf008
ticks:   equ 0xd000
last:    equ 0xd001

        org 0
        di
        ld sp, 0xd800
        im 1
        jp main

        defs 0x38-$
        push af
        ld a, 0x14              ; clear timer A's flag, keep it running
        ld (ym_reg), a
        ld a, 0x15
        ld (ym_data), a
        ld a, (ticks)
        inc a
        ld (ticks), a
        pop af
        ei
        reti

main:
        xor a
        ld (ticks), a
        ld (last), a
        ld hl, setup
setup_loop:
        ld a, (hl)
        cp 0xff
        jr z, setup_done
        ld (ym_reg), a
        inc hl
        ld a, (hl)
        ld (ym_data), a
        inc hl
        jr setup_loop
setup_done:
        ei
        ld b, 0x4a
        call key_on
chime:
        halt
        ld a, (ticks)
        cp 30
        jr c, chime
        call key_off

follow:
        halt
        ld a, (latch)
        ld hl, last
        cp (hl)
        jr z, follow
        ld (hl), a
        cp 1
        jr z, tone_on
        cp 2
        jr z, tone_off
        cp 3
        jr z, phrase
        jr follow
tone_on:
        ld b, 0x5a
        call key_on
        jr follow
tone_off:
        call key_off
        jr follow
phrase:
        ld a, 0x81              ; phrase 1
        ld (oki), a
        ld a, 0x10              ; on voice 1, full volume
        ld (oki), a
        jr follow

; Key code b on channel 0, operator M1 keyed.
key_on:
        ld a, 0x28
        ld (ym_reg), a
        ld a, b
        ld (ym_data), a
        ld a, 0x08
        ld (ym_reg), a
        ld a, 0x08
        ld (ym_data), a
        ret
key_off:
        ld a, 0x08
        ld (ym_reg), a
        xor a
        ld (ym_data), a
        ret

; Register, value pairs: channel 0 as one sine carrier (connection 7,
; only M1 audible), both sides; timer A at 1024 - 92 = 932 periods of 64
; clocks (60 Hz), loaded with its interrupt on.
setup:
        defb 0x01, 0x00, 0x0f, 0x00, 0x18, 0x00, 0x1b, 0x00
        defb 0x20, 0xc7, 0x38, 0x00, 0x30, 0x00
        defb 0x40, 0x01, 0x48, 0x01, 0x50, 0x01, 0x58, 0x01
        defb 0x60, 0x00, 0x68, 0x7f, 0x70, 0x7f, 0x78, 0x7f
        defb 0x80, 0x1f, 0x88, 0x1f, 0x90, 0x1f, 0x98, 0x1f
        defb 0xa0, 0x00, 0xa8, 0x00, 0xb0, 0x00, 0xb8, 0x00
        defb 0xc0, 0x00, 0xc8, 0x00, 0xd0, 0x00, 0xd8, 0x00
        defb 0xe0, 0x0f, 0xe8, 0x0f, 0xf0, 0x0f, 0xf8, 0x0f
        defb 0x10, 23, 0x11, 0x00, 0x14, 0x15
        defb 0xff
