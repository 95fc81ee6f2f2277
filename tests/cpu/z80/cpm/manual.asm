; CP/M program that checks the Z80 against the worked examples of the Zilog
; Z80 CPU user manual, then prints "ALL PASSED" (or "FAIL nn" for each
; example that went wrong). Assembled with z80asm at build time and run by
; the CP/M runner.

bdos:   equ 0x0005
cf:     equ 0x01
zf:     equ 0x40

        org 0x100
        ld sp,stack
        ld c,9
        ld de,title
        call bdos

; 01: ADD A,n then DAA: 15 + 27 is BCD 42
        ld a,0x15
        add a,0x27
        daa
        ld b,0x01
        cp 0x42
        call nz,failed

; 02: NEG of 98h is 68h
        ld a,0x98
        neg
        ld b,0x02
        cp 0x68
        call nz,failed

; 03, 04: RLD with (HL) = 31h, A = 7Ah gives A = 73h, (HL) = 1Ah
        ld hl,buf
        ld (hl),0x31
        ld a,0x7a
        rld
        ld b,0x03
        cp 0x73
        call nz,failed
        ld a,(hl)
        ld b,0x04
        cp 0x1a
        call nz,failed

; 05, 06: RRD with (HL) = 20h, A = 84h gives A = 80h, (HL) = 42h
        ld (hl),0x20
        ld a,0x84
        rrd
        ld b,0x05
        cp 0x80
        call nz,failed
        ld a,(hl)
        ld b,0x06
        cp 0x42
        call nz,failed

; 07-09: LDIR moves three bytes; HL, DE end past them, BC is 0
        ld hl,src
        ld de,buf
        ld bc,3
        ldir
        ld a,(buf+2)
        ld b,0x07
        cp 0xa5
        call nz,failed
        ld a,e
        ld b,0x08
        cp buf+3 & 0xff
        call nz,failed
        ld a,c
        ld b,0x09
        cp 0
        call nz,failed

; 0A-0C: CPIR finds F3h at the third byte: HL past it, BC 7 - 3, Z set
        ld hl,cpdata
        ld bc,7
        ld a,0xf3
        cpir
        push af
        ld a,l
        ld b,0x0a
        cp cpdata+3 & 0xff
        call nz,failed
        ld a,c
        ld b,0x0b
        cp 4
        call nz,failed
        pop bc
        ld a,c
        and zf
        ld b,0x0c
        cp zf
        call nz,failed

; 0D, 0E: SBC HL,DE: 9999h - 1111h - carry = 8887h; ADC HL,BC: 5437h + 2222h + carry = 765Ah
        ld hl,0x9999
        ld de,0x1111
        scf
        sbc hl,de
        ld a,h
        xor 0x88
        ld b,a
        ld a,l
        xor 0x87
        or b
        ld b,0x0d
        call nz,failed
        ld hl,0x5437
        ld bc,0x2222
        scf
        adc hl,bc
        ld a,h
        xor 0x76
        ld b,a
        ld a,l
        xor 0x5a
        or b
        ld b,0x0e
        call nz,failed

; 0F-12: accumulator rotates
        ld a,0x88               ; RLCA: 10001000 -> 00010001, carry 1
        rlca
        ld b,0x0f
        cp 0x11
        call nz,failed
        or a                    ; RLA with carry 1: 01110110 -> 11101101
        ld a,0x76
        scf
        rla
        ld b,0x10
        cp 0xed
        call nz,failed
        or a                    ; RRA with carry 0: 11100001 -> 01110000
        ld a,0xe1
        rra
        ld b,0x11
        cp 0x70
        call nz,failed
        ld a,0x11               ; RRCA: 00010001 -> 10001000
        rrca
        ld b,0x12
        cp 0x88
        call nz,failed

; 13-16: CB rotates and shifts on memory, registers and (IX+d)
        ld hl,buf
        ld (hl),0x8f            ; RL (HL) with carry 0: 10001111 -> 00011110
        or a
        rl (hl)
        ld a,(hl)
        ld b,0x13
        cp 0x1e
        call nz,failed
        ld ix,buf
        ld (ix+3),0xb8          ; SRA (IX+3): 10111000 -> 11011100
        sra (ix+3)
        ld a,(ix+3)
        ld b,0x14
        cp 0xdc
        call nz,failed
        ld l,0xb1               ; SLA L: 10110001 -> 01100010
        sla l
        ld a,l
        ld b,0x15
        cp 0x62
        call nz,failed
        ld d,0x8f               ; SRL D: 10001111 -> 01000111
        srl d
        ld a,d
        ld b,0x16
        cp 0x47
        call nz,failed

; 17, 18: EX (SP),HL with HL = 7012h and 2211h on the stack
        ld hl,0x2211
        push hl
        ld hl,0x7012
        ex (sp),hl
        ld a,h
        xor 0x22
        ld b,a
        ld a,l
        xor 0x11
        or b
        ld b,0x17
        call nz,failed
        pop hl
        ld a,h
        xor 0x70
        ld b,a
        ld a,l
        xor 0x12
        or b
        ld b,0x18
        call nz,failed

; 19: DJNZ runs a loop 5 times
        ld b,5
        xor a
loop:   inc a
        djnz loop
        ld b,0x19
        cp 5
        call nz,failed

; 1A: BIT 2,B on 0 sets Z
        ld b,0
        bit 2,b
        push af
        pop bc
        ld a,c
        and zf
        ld b,0x1a
        cp zf
        call nz,failed

; 1B: CPL of 10110100 is 01001011
        ld a,0xb4
        cpl
        ld b,0x1b
        cp 0x4b
        call nz,failed

; 1C: ADD A,(IY+d) after INC (IY+d)
        ld iy,buf
        ld (iy+1),0x41
        inc (iy+1)
        ld a,1
        add a,(iy+1)
        ld b,0x1c
        cp 0x43
        call nz,failed

; 1D: EXX swaps the pairs back and forth
        ld hl,0x1234
        exx
        ld hl,0x5678
        exx
        ld a,h
        ld b,0x1d
        cp 0x12
        call nz,failed

; 1E: LDDR moves three bytes downwards
        ld hl,src+2
        ld de,buf+2
        ld bc,3
        lddr
        ld a,(buf)
        ld b,0x1e
        cp 0x88
        call nz,failed

; 1F: SUB sets carry on a borrow
        ld a,0x10
        sub 0x20
        push af
        pop bc
        ld a,c
        and cf
        ld b,0x1f
        cp cf
        call nz,failed

        ld a,(errors)
        or a
        jr nz,done
        ld c,9
        ld de,passed
        call bdos
done:   rst 0

; Prints "FAIL nn" with the example's number in B.
failed: push af
        push bc
        ld a,1
        ld (errors),a
        push bc
        ld c,9
        ld de,failmsg
        call bdos
        pop bc
        ld a,b
        rrca
        rrca
        rrca
        rrca
        call hexdig
        pop bc
        push bc
        ld a,b
        call hexdig
        ld c,2
        ld e,13
        call bdos
        ld c,2
        ld e,10
        call bdos
        pop bc
        pop af
        ret

hexdig: and 0x0f
        add a,0x90
        daa
        adc a,0x40
        daa
        ld e,a
        ld c,2
        jp bdos

title:   db "Z80 manual examples", 13, 10, "$"
passed:  db "ALL PASSED", 13, 10, "$"
failmsg: db "FAIL $"
src:     db 0x88, 0x36, 0xa5
cpdata:  db 0x52, 0x00, 0xf3, 0x00, 0x00, 0x00, 0x00
errors:  db 0
buf:     ds 8
         ds 64
stack:
