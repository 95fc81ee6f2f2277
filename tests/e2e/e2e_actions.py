"""End-to-end cases of the front-end actions: the listings, the ROM set
audits and the identification of loose files, run against the fixture games
"fixaud" (a parent whose ROM list names real CRC-32s) and its clone
"fixaudc", and against the product, which carries no games.

The ROM files are made here from a fixed generator; their CRC-32s, computed
by zlib, must be the ones the fixture ROM lists name. Files with a chosen
CRC-32 are forged by appending four bytes; ZIP archives are made by Info-ZIP
zip. `cases(run, product)` gives the case functions for run_e2e.py.
"""
import os
import re
import shutil
import subprocess
import tempfile
import zlib

import e2e_show


def content(seed, length):
    """Fixed bytes for a seed: a linear congruential generator's high bytes."""
    x = seed
    out = bytearray()
    for _ in range(length):
        x = (x * 1103515245 + 12345) & 0x7fffffff
        out.append((x >> 16) & 0xff)
    return bytes(out)


PARENT_FILES = {
    "au_main.u1": content(1, 0x400), "au_main.u2": content(2, 0x400),
    "au_snd.u3": content(3, 0x400), "au_gfx.u4": content(4, 0x800),
}
CLONE_FILES = {"auj_main.u1": content(5, 0x400), "auj_main.u2": content(6, 0x400)}
# The CRC-32s that the ROM lists of fixaud and fixaudc name.
CRCS = {
    "au_main.u1": 0x6a191f4e, "au_main.u2": 0x6f01f69b, "au_snd.u3": 0xe2adbbad,
    "au_gfx.u4": 0x7089b9aa, "auj_main.u1": 0xcde122c3, "auj_main.u2": 0xd5fb075d,
}

_TABLE = []
for _n in range(256):
    _c = _n
    for _ in range(8):
        _c = (_c >> 1) ^ 0xedb88320 if _c & 1 else _c >> 1
    _TABLE.append(_c)
_BY_TOP_BYTE = {entry >> 24: index for index, entry in enumerate(_TABLE)}


def forge(data, crc):
    """The bytes with four appended so that their CRC-32 is `crc`."""
    register = crc ^ 0xffffffff
    for _ in range(4):
        index = _BY_TOP_BYTE[register >> 24]
        register = (((register ^ _TABLE[index]) << 8) & 0xffffffff) | index
    patch = register ^ (zlib.crc32(data) ^ 0xffffffff)
    out = data + patch.to_bytes(4, "little")
    assert zlib.crc32(out) == crc
    return out


def make_zip(members):
    """A ZIP archive made by Info-ZIP zip from {member name: bytes}."""
    folder = tempfile.mkdtemp(prefix="xobu_zip_")
    try:
        for name, data in members.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        subprocess.run(["zip", "-q", "-9", "-X", "set.zip"] + sorted(members), cwd=folder, check=True)
        with open(os.path.join(folder, "set.zip"), "rb") as f:
            return f.read()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def in_folder(folder, files):
    return {folder + "/" + name: data for name, data in files.items()}


def cases(run, product):
    def act(args, files=None, program=None, **more):
        # No sound and frame options: their values would be taken for the
        # game pattern.
        if program is None:
            return run(args, files=files, sound_off=False, frames=None, **more)
        return run(args, program=program, files=files, sound_off=False, frames=None, **more)

    def expect(check, r, out, status, what):
        check(r.status == status, "%s: exit %d, expected %d" % (what, r.status, status))
        check(r.out == out, "%s: output\n%r\nexpected\n%r" % (what, r.out, out))

    def case_fixture_files_carry_the_listed_crcs(check):
        for name, data in list(PARENT_FILES.items()) + list(CLONE_FILES.items()):
            check(zlib.crc32(data) == CRCS[name], "%s: %08x" % (name, zlib.crc32(data)))

    def case_short_list_and_patterns(check):
        head = "\nXOBU currently supports the following games:\n\n"
        expect(check, act(["fixaud*", "-list"]), head + "fixaud    fixaudc   \n\n"
               "Total ROM sets displayed:    2 - Total ROM sets supported:    7\n", 0, "fixaud* -list")
        # "?" facing the end of the name ends the pattern there.
        expect(check, act(["fixaud?", "-list"]), head + "fixaud    fixaudc   \n\n"
               "Total ROM sets displayed:    2 - Total ROM sets supported:    7\n", 0, "fixaud? -list")
        # The pattern ends at its first "." and after 8 characters.
        expect(check, act(["fixaud.zip", "-list"]), head + "fixaud    \n\n"
               "Total ROM sets displayed:    1 - Total ROM sets supported:    7\n", 0, "fixaud.zip -list")
        expect(check, act(["fixaudcXYZ", "-list"]), head + "\n"
               "Total ROM sets displayed:    0 - Total ROM sets supported:    7\n", 0, "long pattern")
        expect(check, act(["-list", "-noclones"]), head + "fixpar    fixslow   fixrun    fixaud    fixshow   \n\n"
               "Total ROM sets displayed:    5 - Total ROM sets supported:    7\n", 0, "-noclones")
        whole = head + "fixpar    fixclone  fixslow   fixrun    fixaud    fixaudc   fixshow   \n\nTotal ROM sets supported:    7\n"
        expect(check, act(["-list"]), whole, 0, "-list")
        expect(check, act(["/LIST"]), whole, 0, "/LIST")

    def case_title_listings(check):
        expect(check, act(["fixaud*", "-listfull"]), 'Name:     Description:\n'
               'fixaud    "Audit Board, The (World)"\nfixaudc   "Audit Board, The (Japan)"\n', 0, "-listfull")
        expect(check, act(["fixaud*", "-listfull", "-noclones"]),
               'Name:     Description:\nfixaud    "Audit Board, The"\n', 0, "-listfull -noclones")
        expect(check, act(["The*", "-listgames"]),
               "1993 Xobu Test                            Audit Board, The (World)\n"
               "199? Xobu Test                            Audit Board, The (Japan)\n", 0, "-listgames")
        expect(check, act(["fixaud*", "-gamelist"]),
               "| Audit Board, The (World)         |  Yes  | Close |  Yes  |   No  | fixaud   |\n"
               "| Audit Board, The (Japan)         | No(1) |  Yes  |  Yes  |  Yes  | fixaudc  |\n", 0, "-gamelist")
        rule = "+----------------------------------+-------+-------+-------+-------+----------+\n"
        r = act(["-gamelistheader", "-noclones"])
        check(r.status == 0 and r.out.startswith("This is the complete list of games supported by XOBU "),
              "-gamelistheader: %r" % r.out[:80])
        check("you can use the -listclones command\n" in r.out, "-noclones note")
        check("100% accurate" in r.out, "%% prints one %")
        check(r.out.endswith(rule + "|                                  |       |Correct|       |Screen | Internal |\n"
                             "| Game Name                        |Working|Colors | Sound | Flip  |   Name   |\n"
                             + rule), "table head: %r" % r.out[-400:])
        check("-listclones command" not in act(["-gamelistheader"]).out, "clones listed: no note")
        expect(check, act(["-gamelistfooter"]), rule + "\n(1) There are variants of the game "
               "(usually bootlegs) that work correctly\n", 0, "-gamelistfooter")

    def case_clone_and_rom_listings(check):
        clones = "Name:    Clone of:\nfixaudc  fixaud  \n"
        expect(check, act(["fixaud", "-listclones"]), clones, 0, "-listclones by parent")
        expect(check, act(["fixaudc", "-listclones", "-noclones"]), clones, 0, "-listclones by clone")
        expect(check, act(["fixaudc", "-listroms"]),
               'This is the list of the ROMs required for driver "fixaudc".\n'
               "Name              Size       Checksum\n"
               "auj_main.u1      1024 bytes  cde122c3\nauj_main.u2      1024 bytes  d5fb075d\n"
               "au_snd.u3        1024 bytes  e2adbbad\nauj_gfx.u4       2048 bytes  7089b9aa\n", 0, "-listroms")
        expect(check, act(["fixaud*", "-listroms"]), 'Game "fixaud*" not supported!\n', 1, "-listroms by pattern")
        expect(check, act(["FIXAUD", "-listsamples"]), "", 0, "-listsamples")
        expect(check, act(["nosuch", "-listsamples"]), 'Game "nosuch" not supported!\n', 1, "-listsamples unknown")
        r = act(["-listroms"])   # not recognised without a game: the help
        check(r.status == 0 and r.out.startswith("XOBU v") and "Usage:" in r.out, "-listroms alone: %r" % r.out[:60])
        expect(check, act(["fixaud*", "-sourcefile", "-noclones"]),
               "fixaud   src/drivers/e2e.cpp\nfixaudc  e2e.cpp\n", 0, "-sourcefile")
        expect(check, act(["-listsamdir"]), "Name:     Samples dir:\n", 0, "-listsamdir")

    def case_crc_listings(check):
        r = act(["-listcrc"])
        audit_lines = [l for l in r.out.splitlines(True) if "Audit Board" in l]
        check(audit_lines == [
            "6a191f4e au_main.u1   The Audit Board (World)\n", "6f01f69b au_main.u2   The Audit Board (World)\n",
            "e2adbbad au_snd.u3    The Audit Board (World)\n", "7089b9aa au_gfx.u4    The Audit Board (World)\n",
            "cde122c3 auj_main.u1  The Audit Board (Japan)\n", "d5fb075d auj_main.u2  The Audit Board (Japan)\n",
            "e2adbbad au_snd.u3    The Audit Board (Japan)\n", "7089b9aa auj_gfx.u4   The Audit Board (Japan)\n"],
            "-listcrc: %r" % audit_lines)
        check(r.out.count("\n") == 28, "-listcrc: one line per ROM file of the 7 games")
        # The graphics ROM is shared under another name; the sound ROM under
        # its own name, which is no wrong merge.
        same = "7089b9aa au_gfx.u4    fixaud   <-> auj_gfx.u4   fixaudc \n"
        expect(check, act(["-listdupcrc"]), same, 0, "-listdupcrc")
        expect(check, act(["-listwrongmerge"]), same, 0, "-listwrongmerge")
        r = act(["-listromsize"])
        check("fixaud  \t1993 \t5120\n" in r.out and "fixaudc" not in r.out, "-listromsize: %r" % r.out)

    def case_hardware_listings(check):
        expect(check, act(["-wrongorientation"]), "fixaud 256x256\n", 0, "-wrongorientation")
        expect(check, act(["-wrongfps"]), "fixaud 256x256 59.637405Hz\n", 0, "-wrongfps")
        r = act(["-listcpu"])
        rows = [line.split("\t") for line in r.out.splitlines()]
        check(len(rows) == 17 and [row[0] for row in rows[1:]] == [str(y) for y in range(1980, 1996)],
              "-listcpu rows: %r" % r.out)
        if len(rows) == 17 and "68000" in rows[0]:
            column = rows[0].index("68000")
            counts = {row[0]: row[column] for row in rows[1:]}
            # Parent sets only; the clone's year "199?" is none of them.
            check(counts["1990"] == "1" and counts["1993"] == "2" and counts["1991"] == "0", "-listcpu: %r" % r.out)
        r = act(["fixaud?", "-listdetails"])
        lines = r.out.splitlines(True)
        check(lines[0] == " romname driver     " + "".join("cpu %d    " % n for n in range(1, 9))
              + "".join("sound %d     " % n for n in range(1, 6)) + "name\n", "-listdetails head: %r" % lines[0])
        check(lines[1] == "-------- ---------- " + "-------- " * 8 + "----------- " * 5 + "-" * 26 + "\n",
              "-listdetails rule")
        slots = "68000    [Z80   ] " + " " * 9 * 6 + " " * 12 * 5
        check(lines[2:] == ["fixaud   e2e.cpp    " + slots + "The Audit Board (World)\n",
                            "fixaudc  e2e.cpp    " + slots + "The Audit Board (Japan)\n"],
              "-listdetails games: %r" % lines[2:])

    def case_game_information(check):
        r = act(["-listinfo"])
        check(r.status == 0 and r.out.count("game (\n") == 7 and r.out.endswith(")\n\n"), "-listinfo records")
        start = r.out.find("game (\n\tname fixaud\n")
        end = r.out.find("game (\n\tname fixshow\n")   # the show board's record comes last
        check(start >= 0 and r.out[start:end] == (
            "game (\n\tname fixaud\n\tdescription \"The Audit Board (World)\"\n\tyear 1993\n"
            "\tmanufacturer \"Xobu Test\"\n"
            "\trom ( name au_main.u1 size 1024 crc 6a191f4e region cpu1 flags 0x5 offs 0 )\n"
            "\trom ( name au_main.u2 size 1024 crc 6f01f69b region cpu1 flags 0x5 offs 1 )\n"
            "\trom ( name au_snd.u3 size 1024 crc e2adbbad region cpu2 offs 0 )\n"
            "\trom ( name au_gfx.u4 size 2048 crc 7089b9aa region gfx1 flags dispose offs 0 )\n"
            "\tchip ( type cpu name 68000 clock 10000000 )\n"
            "\tchip ( type cpu flags audio name Z80 clock 3579545 )\n"
            "\tvideo ( screen raster orientation horizontal x 256 y 256 colors 4096 freq 59.637405 )\n"
            "\tsound ( channels 1 )\n"
            "\tinput ( players 1 control dial buttons 2 coins 1 )\n"
            "\tdipswitch ( name \"Lives\" entry \"3\" entry \"4\" entry \"5\" entry \"6\" default \"3\" )\n"
            "\tdriver ( status good color imperfect sound good colordeep 8 )\n"
            ")\n\n"
            "game (\n\tname fixaudc\n\tdescription \"The Audit Board (Japan)\"\n"
            "\tmanufacturer \"Xobu Test\"\n\tcloneof fixaud\n\tromof fixaud\n"
            "\trom ( name auj_main.u1 size 1024 crc cde122c3 region cpu1 flags 0x5 offs 0 )\n"
            "\trom ( name auj_main.u2 size 1024 crc d5fb075d region cpu1 flags 0x5 offs 1 )\n"
            "\trom ( name au_snd.u3 merge au_snd.u3 size 1024 crc e2adbbad region cpu2 offs 0 )\n"
            "\trom ( name auj_gfx.u4 merge au_gfx.u4 size 2048 crc 7089b9aa region gfx1 flags dispose offs 0 )\n"
            "\tchip ( type cpu name 68000 clock 10000000 )\n"
            "\tchip ( type cpu flags audio name Z80 clock 3579545 )\n"
            "\tvideo ( screen raster orientation horizontal x 256 y 256 colors 4096 freq 59.637405 )\n"
            "\tsound ( channels 1 )\n"
            "\tinput ( players 1 control dial buttons 2 coins 1 )\n"
            "\tdipswitch ( name \"Lives\" entry \"3\" entry \"4\" entry \"5\" entry \"6\" default \"3\" )\n"
            "\tdriver ( status preliminary color good sound good colordeep 8 )\n"
            ")\n\n"), "-listinfo of fixaud and fixaudc: %r" % r.out[start:end])

    def case_game_history_in_the_information_listing(check):
        # The history of a game, and of its clone through the parent, from
        # "history.dat" in the working folder; the information file adds
        # its text after it.
        files = {"history.dat": "$info=fixaud,fixaudc\r\n$bio\r\n\r\nMade for \"tests\", 1993.\r\n"
                                "Second line\r\n\r\n$end\r\n",
                 "rorudovu.dat": "$info=fixaud\n$xobu\n\nNo notes\n\n$end\n"}
        r = act(["-listinfo"], files=files)
        line = '\thistory "\\nMade for \\"tests\\", 1993. Second line \\n\\nNo notes \\n"\n'
        check(r.status == 0 and r.out.count(line) == 2, "-listinfo history: %r" % r.out[:600])
        check(r.out.count("\thistory ") == 2, "only fixaud and fixaudc have a history")

    def case_audit_verdicts(check):
        good_dir = in_folder("fixaud", PARENT_FILES)
        # Archive members are found by CRC whatever their names.
        renamed = {"m%d.bin" % i: data for i, data in enumerate(PARENT_FILES.values())}
        good_zip = {"fixaud.zip": make_zip(renamed)}
        ok1 = "1 romsets found, 1 were OK.\n"
        for form, files in (("folder", good_dir), ("zip", good_zip)):
            r = act(["fixaud", "-verifyroms"], files=files)
            expect(check, r, ok1, 0, "good set in a %s" % form)
            check(r.err.endswith("100%\r"), "progress: %r" % r.err[-20:])
            expect(check, act(["fixaud", "-verifysets"], files=files), "romset fixaud is good\n" + ok1, 0,
                   "-verifysets, good set in a %s" % form)

        wrong = content(99, 0x400)
        bad_lines = [
            ("one wrong CRC", {"au_main.u2": wrong}, 2,
             "fixaud  : au_main.u2      1024 bytes 6f01f69b INCORRECT CHECKSUM: %08x\n" % zlib.crc32(wrong),
             "is bad\n1 romsets found, 0 were OK.\n"),
            ("a complemented CRC", {"au_gfx.u4": forge(content(7, 0x7fc), CRCS["au_gfx.u4"] ^ 0xffffffff)}, 0,
             "fixaud  : au_gfx.u4       2048 bytes ROM NEEDS REDUMP\n",
             "is best available\n1 romsets found, 1 were OK.\n"),
            ("a wrong length", {"au_snd.u3": PARENT_FILES["au_snd.u3"][:0x200]}, 2,
             "fixaud  : au_snd.u3       1024 bytes e2adbbad INCORRECT LENGTH:      512\n",
             "is bad\n1 romsets found, 0 were OK.\n"),
            ("a missing file", {"au_main.u1": None}, 2,
             "fixaud  : au_main.u1      1024 bytes 6a191f4e NOT FOUND\n",
             "is bad\n1 romsets found, 0 were OK.\n"),
        ]
        for what, replace, status, detail, verdict in bad_lines:
            files = dict(PARENT_FILES)
            for name, data in replace.items():
                if data is None:
                    del files[name]
                else:
                    files[name] = data
            for form, given in (("folder", in_folder("fixaud", files)), ("zip", {"fixaud.zip": make_zip(files)})):
                expect(check, act(["fixaud", "-verifyroms"], files=given), detail + "romset fixaud " + verdict,
                       status, "%s in a %s" % (what, form))
                # -verifysets names every set but keeps the file lines silent.
                expect(check, act(["fixaud", "-verifysets"], files=given), "romset fixaud " + verdict, status,
                       "-verifysets, %s in a %s" % (what, form))

    def case_audit_of_clones_and_missing_sets(check):
        parent_zip = {"fixaud.zip": make_zip(PARENT_FILES)}
        both = dict(parent_zip, **{"fixaudc.zip": make_zip(CLONE_FILES)})
        # The clone's graphics ROM has another name: found in the parent's
        # archive by its CRC.
        expect(check, act(["fixaudc", "-verifysets"], files=both),
               "romset fixaudc [fixaud] is good\n1 romsets found, 1 were OK.\n", 0, "clone with its parent")
        expect(check, act(["fixaud*", "-vset"], files=both),
               "romset fixaud is good\nromset fixaudc [fixaud] is good\n2 romsets found, 2 were OK.\n", 0,
               "parent and clone")
        # Only the parent's set: the clone's own files are missing.
        expect(check, act(["fixaudc", "-verifyroms"], files=parent_zip), 'romset "fixaudc" not found!\n', 1,
               "clone without its own files")
        expect(check, act(["fixaud*", "-verifyroms"], files=parent_zip), "1 romsets found, 1 were OK.\n", 0,
               "parent found, clone not")
        expect(check, act(["fixaud", "-verifyroms"]), 'romset "fixaud" not found!\n', 1, "missing set")
        expect(check, act(["fixaud", "-verifysets"]), 'romset "fixaud" not found!\n', 1, "missing set, -verifysets")
        expect(check, act(["nosuch", "-verifyroms"]), 'romset "nosuch" not supported!\n', 1, "unknown game")
        expect(check, act(["fixaud", "-verifysamples"], files=both), 'sampleset "fixaud" not supported!\n', 1,
               "no sample audit")
        r = act(["fixaud", "-verifyroms"], files={"fixaud.zip": b"PK\x03\x04 this is no archive" * 8})
        check(r.status == 1 and "The zipfile seems to be corrupt" in r.out
              and r.out.endswith('romset "fixaud" not found!\n'), "junk ZIP: %d %r" % (r.status, r.out))

    def case_audit_with_an_absolute_rom_path(check):
        # "-rompath /..." stays a path: only action keys take "/" for "-".
        roms = tempfile.mkdtemp(prefix="xobu_roms_")
        try:
            with open(os.path.join(roms, "fixaud.zip"), "wb") as f:
                f.write(make_zip(PARENT_FILES))
            expect(check, act(["fixaud", "-rompath", roms, "/verifysets"]),
                   "romset fixaud is good\n1 romsets found, 1 were OK.\n", 0, "-rompath " + roms)
        finally:
            shutil.rmtree(roms, ignore_errors=True)

    def case_identify_files(check):
        forged = forge(content(20, 0xffc), CRCS["au_main.u1"])
        files = {
            "short.bin": content(10, 100),
            "random.bin": content(11, 0x400),
            "forged.bin": forged,
            "shared.bin": forge(content(21, 0x1fc), CRCS["au_snd.u3"]),
            "badgfx.bin": forge(content(22, 0x3fc), CRCS["au_gfx.u4"] ^ 0xffffffff),
            "empty.bin": b"",
        }
        single = [
            ("short.bin", "short.bin    NOT A ROM\n", "ERROR     short.bin\n"),
            ("random.bin", "random.bin   NO MATCH\n", "UNKNOWN   random.bin\n"),
            ("forged.bin", "forged.bin   = au_main.u1    The Audit Board (World)\n", "KNOWN     forged.bin\n"),
            ("shared.bin", "shared.bin   = au_snd.u3     The Audit Board (World)\n"
                           "             = au_snd.u3     The Audit Board (Japan)\n", "KNOWN     shared.bin\n"),
            ("badgfx.bin", "badgfx.bin   = (BAD) au_gfx.u4     The Audit Board (World)\n"
                           "             = (BAD) auj_gfx.u4    The Audit Board (Japan)\n", "KNOWN     badgfx.bin\n"),
            ("empty.bin", "", "ERROR     empty.bin\n"),
            ("missing.bin", "missing.bin: No such file or directory\n",
             "missing.bin: No such file or directory\nERROR     missing.bin\n"),
        ]
        for name, romident, isknown in single:
            expect(check, act(["-romident", name], files=files), romident, 1 if name == "missing.bin" else 0,
                   "-romident " + name)
            expect(check, act([name, "-isknown"], files=files), isknown, 0, "-isknown " + name)

        # An absolute path keeps its "/".
        folder = tempfile.mkdtemp(prefix="xobu_ident_")
        try:
            with open(os.path.join(folder, "forged.bin"), "wb") as f:
                f.write(forged)
            path = os.path.join(folder, "forged.bin")
            expect(check, act(["-romident", path]), "forged.bin   = au_main.u1    The Audit Board (World)\n", 0,
                   "-romident " + path)
        finally:
            shutil.rmtree(folder, ignore_errors=True)
        # So do paths beginning "./" and "../" (not cut at their dots).
        line = "forged.bin   = au_main.u1    The Audit Board (World)\n"
        expect(check, act(["-romident", "./forged.bin"], files={"forged.bin": forged}), line, 0, "-romident ./")
        r = run(["-romident", "../forged.bin"], files={"forged.bin": forged}, sound_off=False, frames=None,
                cwd_sub="sub")
        expect(check, r, line, 0, "-romident ../")
        expect(check, act(["./forged.bin", "-isknown"], files={"forged.bin": forged}), "KNOWN     ./forged.bin\n", 0,
               "-isknown ./")

    def case_identify_archives_and_folders(check):
        archive = make_zip({"x.rom": PARENT_FILES["au_main.u2"], "noise.bin": content(30, 0x800),
                            "empty.bin": b""})
        expect(check, act(["-romident", "set.zip"], files={"set.zip": archive}),
               "noise.bin    NO MATCH\nx.rom        = au_main.u2    The Audit Board (World)\n", 0, "-romident ZIP")
        expect(check, act(["-isknown", "SET.ZIP"], files={"SET.ZIP": archive}), "PARTKNOWN SET.ZIP\n", 0,
               "-isknown ZIP")
        expect(check, act(["-isknown", "known.zip"], files={"known.zip": make_zip(CLONE_FILES)}),
               "KNOWN     known.zip\n", 0, "-isknown ZIP of known files")
        expect(check, act(["-romident", "junk.zip"], files={"junk.zip": b"no archive at all"}),
               "Error in zipfile junk.zip\nThe zipfile seems to be corrupt, please check it\n", 0, "junk ZIP")

        # A folder: its files and archives, not its subfolders or hidden files.
        files = {
            "scan/known.bin": PARENT_FILES["au_main.u1"],
            "scan/other.bin": content(31, 0x100),
            "scan/set.zip": make_zip({"clone.u1": CLONE_FILES["auj_main.u1"]}),
            "scan/.hidden": PARENT_FILES["au_main.u2"],
            "scan/sub/deep.bin": CLONE_FILES["auj_main.u2"],
        }
        r = act(["-romident", "scan"], files=files)
        check(r.status == 0 and sorted(r.out.splitlines()) == [
            "clone.u1     = auj_main.u1   The Audit Board (Japan)",
            "known.bin    = au_main.u1    The Audit Board (World)",
            "other.bin    NO MATCH"], "-romident folder: %r" % r.out)
        expect(check, act(["scan", "-isknown"], files=files), "PARTKNOWN scan\n", 0, "-isknown folder")

    def case_listings_on_a_full_disk(check):
        # Standard output on a full disk: every action that prints there
        # ends with one line naming the failure on standard error and status
        # 1; to a pipe the same actions end as they always did.
        if not os.path.exists("/dev/full"):
            raise e2e_show.CaseSkipped("no /dev/full here")
        parent_set = in_folder("fixaud", PARENT_FILES)
        actions = [(["-list"], None, 0), (["-listfull"], None, 0), (["-listinfo"], None, 0),
                   (["fixaud", "-listroms"], None, 0), (["nosuch", "-listroms"], None, 1),
                   (["fixaud", "-verifyroms"], parent_set, 0), (["-help"], None, 0)]
        for args, files, status in actions:
            r = act(args, files=files)
            check(r.status == status and r.out and "Error writing" not in r.err,
                  "%s to a pipe: exit %d, expected %d: %r" % (args, r.status, status, r.err))
            with open("/dev/full", "wb") as full:
                r = act(args, files=files, stdout=full)
            check(r.status == 1, "%s to a full disk: exit %d, expected 1" % (args, r.status))
            # The audit's progress ("100%\r") goes to standard error too.
            err = re.sub(r"\d+%\r", "", r.err)
            check(err == "Error writing the listing: No space left on device\n",
                  "%s to a full disk: %r" % (args, r.err))

    def case_product_lists_no_games(check):
        expect(check, act(["-list"], program=product),
               "\nXOBU currently supports the following games:\n\n\nTotal ROM sets supported:    0\n", 0,
               "product -list")
        expect(check, act(["-listfull"], program=product), "Name:     Description:\n", 0, "product -listfull")
        expect(check, act(["-listinfo"], program=product), "", 0, "product -listinfo")
        expect(check, act(["sf2", "-listroms"], program=product), 'Game "sf2" not supported!\n', 1,
               "product -listroms")
        expect(check, act(["sf2", "-verifyroms"], program=product), 'romset "sf2" not supported!\n', 1,
               "product -verifyroms")
        expect(check, act(["sf2"], program=product), 'Game "sf2" not supported\n', 1, "product, unknown game")

    return [
        case_fixture_files_carry_the_listed_crcs,
        case_short_list_and_patterns,
        case_title_listings,
        case_clone_and_rom_listings,
        case_crc_listings,
        case_hardware_listings,
        case_game_information,
        case_audit_verdicts,
        case_audit_of_clones_and_missing_sets,
        case_audit_with_an_absolute_rom_path,
        case_identify_files,
        case_identify_archives_and_folders,
        case_listings_on_a_full_disk,
        case_product_lists_no_games,
        case_game_history_in_the_information_listing,
    ]
