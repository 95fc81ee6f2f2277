#!/usr/bin/env python3
"""Lays out the show board's ROM set from its assembled programs and its
ADPCM phrase: fs_main.u1 / fs_main.u2 (the 68000 program's even and odd
bytes, 0x4000 each), fs_snd.u3 (the Z80 program, 0x4000) and fs_voice.u4
(0x8000: the phrase table, phrase 1 from 0x400 to its end, then the
phrase's nibbles), and a header of their CRC-32s for the board's ROM list.

Usage: fixshow_roms.py MAIN_BIN SOUND_BIN PHRASE_VOX OUT_DIR CRC_HEADER"""
import os
import sys
import zlib


def padded(data, size, what):
    if len(data) > size:
        sys.exit("%s: %d bytes, more than %d" % (what, len(data), size))
    return data + bytes(size - len(data))


def main():
    main_bin, sound_bin, vox, out, header = sys.argv[1:6]
    with open(main_bin, "rb") as f:
        program = padded(f.read(), 0x8000, main_bin)
    with open(sound_bin, "rb") as f:
        sound = padded(f.read(), 0x4000, sound_bin)
    with open(vox, "rb") as f:
        phrase = f.read()
    start, end = 0x400, 0x400 + len(phrase) - 1
    table = bytearray(0x400)
    table[8:14] = bytes([start >> 16, (start >> 8) & 0xff, start & 0xff, end >> 16, (end >> 8) & 0xff, end & 0xff])
    voice = padded(bytes(table) + phrase, 0x8000, vox)
    os.makedirs(out, exist_ok=True)
    lines = ["// Written by fixshow_roms.py: the CRC-32s of the show board's ROM files.", "#pragma once"]
    for name, data in (("fs_main.u1", program[0::2]), ("fs_main.u2", program[1::2]),
                       ("fs_snd.u3", sound), ("fs_voice.u4", voice)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
        lines.append("inline constexpr unsigned crc_%s = 0x%08x;" % (name.replace(".", "_"), zlib.crc32(data)))
    with open(header, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
