#!/usr/bin/env python3
"""End-to-end runs of xobu: each case starts the program the way a new user
would, in an empty temporary directory, with no input on stdin and sound off
(-soundcard 0), and checks its output, exit status and the files it leaves.

Usage: run_e2e.py [--list | --case NAME] FIXTURE_PROGRAM PRODUCT_PROGRAM [FIXTURE_ROMS]
With --list it prints the names of its cases, one a line; with --case it
runs that case alone (CTest runs each case as a test of its own, side by
side); with neither it runs them all in turn.
FIXTURE_PROGRAM is the program linked with the fixture games (fixpar, its
clone fixclone, and fixslow, whose frames take a millisecond each);
PRODUCT_PROGRAM is the product build with its own game list; FIXTURE_ROMS
is the folder of the show board's ROM set (its cases run only with it, and
only with a display: the harness runs under xvfb-run when it is there).
"""
import os
import re
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

import e2e_actions
import e2e_display
import e2e_show
import e2e_window

ARGS = sys.argv[1:]
MODE = ARGS.pop(0) if ARGS and ARGS[0] in ("--list", "--case") else None
ONLY = ARGS.pop(0) if MODE == "--case" else None
FIXTURE, PRODUCT = ARGS[0], ARGS[1]
FIXTURE_ROMS = ARGS[2] if len(ARGS) > 2 else None
HELP_USAGE = ("Usage:  XOBU gamename [options]\n\n"
              "        XOBU -list      for a brief list of supported games\n"
              "        XOBU -listfull  for a full list of supported games\n\n"
              "See readme.txt for a complete list of options.\n")


WORKDIRS = []


class Run:
    def __init__(self, workdir, proc):
        self.dir = workdir
        self.status = proc.returncode
        self.out = proc.stdout.decode("latin-1") if proc.stdout is not None else ""
        self.err = proc.stderr.decode("latin-1")

    def file(self, name, mode="r"):
        with open(os.path.join(self.dir, name), mode) as f:
            return f.read()

    def exists(self, name):
        return os.path.exists(os.path.join(self.dir, name))


def run(args, program=FIXTURE, files=None, sound_off=True, frames=3, timeout=60, env_extra=None, cwd_sub=None,
        file_size_limit=None, stdout=subprocess.PIPE):
    """Runs the program in a new empty directory holding only `files`. A run
    of the fixture program ends after `frames` frames (None: no limit).
    `env_extra` adds to the environment; with `cwd_sub` the program runs in
    that new folder of the directory; `file_size_limit` makes every write
    past that many bytes of a file fail, as on a full disk; `stdout`, an open
    file, takes the standard output in place of the pipe (the run's `out` is
    then empty)."""
    workdir = tempfile.mkdtemp(prefix="xobu_e2e_")
    WORKDIRS.append(workdir)
    for name, data in (files or {}).items():
        path = os.path.join(workdir, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb" if isinstance(data, bytes) else "w") as f:
            f.write(data)
    # The extra options go right after the game name, so that an option
    # given last in `args` stays last.
    extra = ["-soundcard", "0"] if sound_off else []
    if program == FIXTURE and frames is not None:
        extra += ["-testframes", str(frames)]
    argv = [program] + args[:1] + extra + args[1:]
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env.update(env_extra or {})
    cwd = workdir
    if cwd_sub:
        cwd = os.path.join(workdir, cwd_sub)
        os.makedirs(cwd, exist_ok=True)
    def limit_file_size():
        # Ignored, the signal of a file grown too large leaves the write to fail.
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, file_size_limit))
    proc = subprocess.run(argv, cwd=cwd, stdin=subprocess.DEVNULL,
                          stdout=stdout, stderr=subprocess.PIPE,
                          env=env, timeout=timeout,
                          preexec_fn=limit_file_size if file_size_limit is not None else None)
    return Run(workdir, proc)


def read_cfg(text):
    """An independent reader of the configuration file: sections of
    "key = value" lines; keys before any section go to section ""."""
    sections = {"": {}}
    current = ""
    for raw in text.splitlines():
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        if line.startswith("[") and line.endswith("]"):
            current = line[1:-1].strip()
            sections.setdefault(current, {})
            continue
        key, sep, value = line.partition("=")
        if sep:
            sections[current][key.strip()] = value.strip()
    return sections


CONFIG_DEFAULTS = {
    "scanlines": "yes", "stretch": "yes", "artwork": "yes", "samples": "yes",
    "vsync": "no", "waitvsync": "no", "triplebuffer": "no", "tweak": "no",
    "vesamode": "vesa3", "mmx": "auto", "dirty": "auto", "antialias": "yes",
    "translucency": "yes", "vgafreq": "-1", "alwayssynced": "no",
    "depth": "auto", "skiplines": "0", "skipcolumns": "0",
    "beam": "1.000000", "flicker": "0.000000", "gamma": "1.000000",
    "frameskip": "auto", "norotate": "no", "ror": "no", "rol": "no",
    "flipx": "no", "flipy": "no", "soundcard": "-1", "ym3812opl": "no",
    "samplerate": "44100", "stereo": "yes", "volume": "0",
    "sampleratedetect": "yes", "resamplefilter": "yes", "mouse": "yes",
    "joystick": "none", "hotrod": "no", "hotrodse": "no", "cheat": "no",
    "cheatfile": "CHEAT.DAT", "historyfile": "HISTORY.DAT",
    "rorudovufile": "RORUDOVU.DAT", "resolution": "auto",
    "vectorres": "auto", "language": "english", "monitor": "standard",
    "centerx": "0", "centery": "0", "waitinterlace": "no",
}
DIRECTORY_DEFAULTS = {
    "rompath": ".;ROMS", "samplepath": ".;SAMPLES", "inp": "INP", "hi": "HI",
    "sta": "STA", "cheat": ".", "memcard": "MEMCARD", "nvram": "NVRAM",
    "artwork": "ARTWORK", "cfg": "CFG", "snap": "SNAP",
}
TWEAKED = [
    ("224x288", 95, 84), ("240x256", 103, 35), ("256x240", 85, 67),
    ("256x256", 108, 35), ("256x256_hor", 85, 96), ("288x224", 95, 12),
    ("240x320", 90, 140), ("320x240", 95, 12), ("336x240", 95, 12),
    ("384x224", 108, 12), ("384x240", 108, 12), ("384x256", 108, 35),
    ("224x288arc", 93, 56), ("288x224arc", 93, 9), ("256x240arc", 93, 9),
    ("256x256arc", 93, 23), ("320x240arc", 105, 9), ("320x256arc", 105, 23),
    ("352x240arc", 106, 9), ("352x256arc", 106, 23), ("368x224arc", 106, 9),
    ("368x240arc", 106, 9), ("368x256arc", 106, 23), ("512x224arc", 191, 9),
    ("512x256arc", 191, 23), ("512x448arc", 191, 9), ("512x512arc", 191, 23),
    ("640x480arc", 193, 9),
]


def fixrun_set():
    """The ROM files of fixrun, whose CRCs its ROM list names: a 68000
    program that enables interrupts and waits, counting each level-2
    (vblank) interrupt in the long word at 0xff0000; a Z80 program that
    disables interrupts and waits; graphics bytes."""
    rom = bytearray(0x8000)

    def put(addr, words):
        for i, w in enumerate(words):
            struct.pack_into(">H", rom, addr + 2 * i, w)
    put(0x000, [0x00FF, 0xFF00, 0x0000, 0x0100])   # stack pointer, start
    put(0x068, [0x0000, 0x0200])                   # level-2 autovector
    put(0x100, [0x46FC, 0x2000, 0x60FE])           # move #$2000,sr; bra.s *
    put(0x200, [0x52B9, 0x00FF, 0x0000, 0x4E73])   # addq.l #1,$ff0000; rte
    return {
        "fixrun/fr_main.u1": bytes(rom[0::2]),
        "fixrun/fr_main.u2": bytes(rom[1::2]),
        "fixrun/fr_snd.u3": bytes([0xF3, 0x18, 0xFE]) + bytes(0x4000 - 3),
        "fixrun/fr_gfx.u4": bytes((i * 7 + (i >> 8)) & 0xFF for i in range(0x8000)),
    }


# ---- the cases -----------------------------------------------------------

def case_help(check):
    for args in (["-help"], [], ["fixpar", "-?"]):
        r = run(args, sound_off=False)
        check(r.status == 0, "exit 0 for %s" % args)
        check(r.out.startswith("XOBU v") and r.out.endswith(HELP_USAGE), "help text for %s" % args)
        check(not r.exists("xobu.cfg"), "help writes no configuration")


def case_unknown_game(check):
    # The product carries no game: every name is unknown.
    r = run(["nosuchgame"], program=PRODUCT)
    check(r.status == 1, "exit 1, got %d" % r.status)
    check(r.out == 'Game "nosuchgame" not supported\n', "message: %r" % r.out)


def case_fuzzy_match(check):
    r = run(["parentclone"])
    check(r.out.startswith("fuzzy name compare, running fixclone\n"), "fuzzy line: %r" % r.out)
    r = run(["FIXPAR"])
    check("fuzzy" not in r.out, "exact name in any case: %r" % r.out)


def case_config_written_back(check):
    r = run(["fixpar"], sound_off=False)
    check(r.exists("xobu.cfg"), "xobu.cfg written")
    if not r.exists("xobu.cfg"):
        return
    cfg = read_cfg(r.file("xobu.cfg"))
    check(cfg[""].get("emulate_three") == "no", "emulate_three = no")
    expected = {"config": CONFIG_DEFAULTS, "directory": DIRECTORY_DEFAULTS,
                "tweaked": {}}
    for mode, h, v in TWEAKED:
        expected["tweaked"][mode + "_h"] = str(h)
        expected["tweaked"][mode + "_v"] = str(v)
    for section, keys in expected.items():
        got = cfg.get(section, {})
        check(got == keys, "[%s] differs: missing %s, wrong %s, extra %s" % (
            section, sorted(set(keys) - set(got)),
            sorted(k for k in keys if k in got and got[k] != keys[k]),
            sorted(set(got) - set(keys))))
    check(set(cfg) == {"", "config", "directory", "tweaked"}, "sections %s" % sorted(cfg))


def case_sections_and_command_line(check):
    cfg = ("[config]\njoystick = standard\ncheatfile = global.dat\n\n"
           "[directory]\ncheat = globaldir\n\n"
           "[fixpar]\njoystick = dual\ncheatfile = par.dat\n")
    r = run(["fixpar", "-log"], files={"xobu.cfg": cfg})
    log = r.file("error.log") if r.exists("error.log") else ""
    check("using joystick dual = 32504144\n" in log, "game section wins over [config]")
    check("cheatfile = par.dat - cheatdir = globaldir\n" in log, "cheatfile/cheatdir: %r" % log[:300])
    r = run(["fixclone", "-log"], files={"xobu.cfg": cfg})
    log = r.file("error.log") if r.exists("error.log") else ""
    check("using joystick standard = 53544420\n" in log, "another game keeps [config]")
    r = run(["fixpar", "-log", "-joy", "4button", "-cf", "cmd.dat", "-cheat", "cmddir"],
            files={"xobu.cfg": cfg})
    log = r.file("error.log") if r.exists("error.log") else ""
    check("using joystick 4button = 34425554\n" in log, "command line wins")
    check("cheatfile = cmd.dat - cheatdir = cmddir\n" in log, "command-line cheat file and directory")
    kept = read_cfg(r.file("xobu.cfg"))
    check(kept["fixpar"] == {"joystick": "dual", "cheatfile": "par.dat"}, "game section untouched")
    check(kept["config"]["joystick"] == "standard", "present keys are not rewritten")


def case_ignorecfg(check):
    # Nothing is written to the file, whatever it holds.
    for text in (b"[config]\nvolume = -5\n", b"[config]\r\nvolume=-5  \r\n[fixp", b""):
        r = run(["fixpar", "-ignorecfg"], files={"xobu.cfg": text} if text else None)
        if text:
            check(r.file("xobu.cfg", "rb") == text, "file left as it was: %r" % r.file("xobu.cfg", "rb")[:80])
        else:
            check(not r.exists("xobu.cfg"), "no file made")


def cfg_lines(text):
    """The lines of a settings file as the program reads them: ends at
    "\r\n", "\r" or "\n"."""
    return re.split("\r\n|\r|\n", text)


def cfg_counts(text):
    """{(section, key): how often it is set with a value}, section and key in
    lower case; "" is the part before the first section."""
    counts = {}
    section = ""
    for raw in cfg_lines(text):
        line = raw.strip(" \t")
        if not line or line.startswith("#"):
            continue
        if line.startswith("["):
            if "]" in line:
                section = line[1:line.index("]")].strip(" \t").lower()
            continue
        key, sep, value = line.partition("=")
        if sep and key.strip(" \t") and value.strip(" \t"):
            k = (section, key.strip(" \t").lower())
            counts[k] = counts.get(k, 0) + 1
    return counts


def case_config_reaches_a_fixed_point(check):
    # Whatever the file holds, the first run adds each missing key once, in
    # its own section, keeping every line the user wrote; the second run
    # leaves the file byte for byte as the first left it.
    wanted = {("", "emulate_three")}
    wanted |= {("config", k) for k in CONFIG_DEFAULTS}
    wanted |= {("directory", k) for k in DIRECTORY_DEFAULTS}
    wanted |= {("tweaked", "%s_%s" % (m, a)) for m, _, _ in TWEAKED for a in "hv"}
    garbage = bytes((i * 37 + (i >> 3) * 11) & 0xff for i in range(600))
    starts = {
        "no blank lines": b"[config]\nscanlines = no\nvolume = -5\n[directory]\nrompath = roms\n"
                          b"[fixpar]\njoystick = dual\n[fixclone]\nstereo = no\n",
        "CRLF": b"# mine\r\n[config]\r\nscanlines = no\r\n\r\n[fixpar]\r\nvolume = -5\r\n",
        "truncated mid-line": b"[config]\nscanlines = no\n\n[directory]\nrompath = ro",
        "truncated in a header": b"[config]\nscanlines = no\n[direc",
        "garbage": garbage + b"\n[config]\x00\n" + garbage[:100],
        "comments only": b"# my settings\n# to come\n",
        "valid": b"",   # made by the first run itself
    }
    for name, text in starts.items():
        files = {"xobu.cfg": text} if text else None
        first = run(["fixpar"], files=files)
        if not first.exists("xobu.cfg"):
            check(False, "%s: no file" % name)
            continue
        once = first.file("xobu.cfg", "rb")
        if name == "valid":
            text = once
            once = run(["fixpar"], files={"xobu.cfg": text}).file("xobu.cfg", "rb")
        second = run(["fixpar"], files={"xobu.cfg": once}).file("xobu.cfg", "rb")
        check(second == once, "%s: the second run changed the file (%d to %d bytes)" % (name, len(once), len(second)))
        before, after = cfg_counts(text.decode("latin-1")), cfg_counts(once.decode("latin-1"))
        for key in sorted(wanted):
            expected = before.get(key, 1)
            if after.get(key, 0) != expected:
                check(False, "%s: %s set %d times, not %d" % (name, key, after.get(key, 0), expected))
        extra = sorted(k for k in after if k not in wanted and after[k] != before.get(k))
        check(not extra, "%s: keys added outside their sections: %s" % (name, extra[:5]))
        # Every line the user wrote is there, in order, unchanged (the last
        # one may have got its end).
        new_lines = iter(re.split(b"(?<=\r\n)|(?<=\n)(?<!\r\n)|(?<=\r)(?!\n)", once))
        kept = True
        for old in re.split(b"(?<=\r\n)|(?<=\n)(?<!\r\n)|(?<=\r)(?!\n)", text):
            if old and not any(new == old or (not old.endswith((b"\n", b"\r")) and new.rstrip(b"\r\n") == old)
                               for new in new_lines):
                kept = False
        check(kept, "%s: a line of the user's changed or went missing" % name)
        if name == "CRLF":
            check(once.count(b"\n") == once.count(b"\r\n"), "CRLF: added lines end as the file's do")


def case_settings_file_kept_when_it_cannot_be_written_whole(check):
    # The completed file is larger than the disk takes: the write fails, is
    # reported, and the user's file stays as the last whole write left it
    # (the recording folder's setting, added first, fits), every line of it.
    mine = ("# my settings\n[config]\nscanlines = no\n" + "".join("# note %d\n" % i for i in range(100)) +
            "[fixpar]\nvolume = -7\n").encode()
    r = run(["fixpar"], files={"xobu.cfg": mine}, file_size_limit=len(mine) + 400)
    check(r.status == 0, "the run goes on: exit %d" % r.status)
    check(r.err.count("xobu.cfg: cannot be written (") == 1, "reported once: %r" % r.err)
    kept = r.file("xobu.cfg", "rb")
    check(kept.startswith(mine) and kept.endswith(b"\n") and len(kept) < len(mine) + 400,
          "the file as it was: %r" % kept[-80:])
    check(sorted(os.listdir(r.dir)) == ["CFG", "xobu.cfg"], "nothing left beside it: %s" % sorted(os.listdir(r.dir)))
    # Written whole, it replaces the old one and keeps its permissions.
    path = os.path.join(r.dir, "xobu.cfg")
    os.chmod(path, 0o600)

    def again():
        subprocess.run([FIXTURE, "fixpar", "-soundcard", "0", "-testframes", "1"], cwd=r.dir,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       env={k: v for k, v in os.environ.items() if k != "DISPLAY"}, timeout=60)
    again()
    now = r.file("xobu.cfg", "rb")
    check(b"[fixpar]\nvolume = -7\n" in now and b"\nsamplerate = 44100\n" in now, "completed: %d bytes" % len(now))
    check(os.stat(path).st_mode & 0o777 == 0o600, "permissions kept: %o" % (os.stat(path).st_mode & 0o777))
    # A link stays a link: the file it names takes the settings, made first
    # when the link names none yet.
    for existing in (True, False):
        target = "linked-%d.cfg" % existing
        if existing:
            with open(os.path.join(r.dir, target), "wb") as f:
                f.write(mine)
        os.remove(path)
        os.symlink(target, path)
        again()
        check(os.path.islink(path), "the link kept (target existing: %s)" % existing)
        made = r.file(target, "rb") if os.path.exists(os.path.join(r.dir, target)) else b""
        check(b"\nsamplerate = 44100\n" in made, "%s completed: %d bytes" % (target, len(made)))


def case_missing_roms(check):
    r = run(["fixrun"])
    check(r.status == 1, "exit 1, got %d" % r.status)
    for name in ("fr_main.u1", "fr_main.u2", "fr_snd.u3", "fr_gfx.u4"):
        check("%-12s NOT FOUND\n" % name in r.out, "%s reported: %r" % (name, r.out))
    check(r.out.endswith("NOT FOUND\nERROR: required files are missing, the game cannot be run.\n"),
          "the report is the last console output: %r" % r.out[-200:])
    check("Unable to" not in r.out, "no second console message: %r" % r.out[-200:])


def case_complete_set_runs(check):
    # Each run's interrupt count goes to NVRAM/fixrun.nv and comes back at
    # the next start, so the second run ends with twice the first count.
    files = fixrun_set()
    r = run(["fixrun"], files=files, frames=10)
    check(r.status == 0, "exit 0, got %d: %r" % (r.status, r.out[-300:]))
    check("WARNING" not in r.out and "ERROR" not in r.out and "Unable" not in r.out,
          "clean start: %r" % r.out[-300:])
    check(r.exists("NVRAM/fixrun.nv"), "NVRAM written")
    if not r.exists("NVRAM/fixrun.nv"):
        return
    first = struct.unpack(">I", r.file("NVRAM/fixrun.nv", "rb"))[0]
    check(first == 10, "one vblank interrupt taken per frame: %d in 10 frames" % first)
    files["NVRAM/fixrun.nv"] = r.file("NVRAM/fixrun.nv", "rb")
    r = run(["fixrun"], files=files, frames=10)
    check(r.status == 0, "second run exit 0, got %d" % r.status)
    if r.exists("NVRAM/fixrun.nv"):
        second = struct.unpack(">I", r.file("NVRAM/fixrun.nv", "rb"))[0]
        check(second == 2 * first, "NVRAM loaded and saved again: %d after %d" % (second, first))


def case_record_header(check):
    r = run(["fixclone", "-record", "take1"])
    check(r.exists("INP/take1.inp"), "recording INP/take1.inp written")
    if r.exists("INP/take1.inp"):
        data = r.file("INP/take1.inp", "rb")
        check(data[:32] == b"fixclone" + bytes(24), "header: %r" % data[:32])
        # Then the 20 port values of every input update (no analog reads here).
        check(len(data) > 32 and (len(data) - 32) % 40 == 0, "port values: %d bytes" % len(data))
        r = run(["fixpar", "-playback", "take1"], files={"INP/take1.inp": data})
        check(r.status == 0 and r.out.startswith("Playing back previously recorded game fixclone"),
              "the recording plays back its own game: %d %r" % (r.status, r.out[:120]))
    r = run(["fixpar", "-record"])   # no file name: ignored
    check(not os.path.exists(os.path.join(r.dir, "INP")) or not os.listdir(os.path.join(r.dir, "INP")),
          "-record without a name writes nothing")


def case_playback_header(check):
    header = b"fixclone" + bytes(24)
    r = run(["fixpar", "-playback", "take1"], files={"INP/take1.inp": header + bytes(40)})
    check(r.out.startswith("Playing back previously recorded game fixclone (Fixture Parent (clone set))"
                           " [press return]\n"), "playback line: %r" % r.out[:120])
    # A header name is compared within its 32 bytes: one without a zero
    # names no game, and the command line decides.
    r = run(["fixpar", "-playback", "long"], files={"INP/long.inp": b"fixclone" + b"x" * 24 + bytes(8)})
    check("Playing back" not in r.out, "unterminated header names no game: %r" % r.out[:120])
    r = run(["fixpar", "-playback", "raw"], files={"INP/raw.inp": bytes(64)})
    check("Playing back" not in r.out and r.status == 0, "headerless recording: %r" % r.out[:120])


def case_recordings_are_never_overwritten(check):
    take = b"fixclone" + bytes(24) + bytes(range(40))
    # Recording over the file being played back is refused, the file intact,
    # also when the names differ in letter case only.
    for record in ("take", "TAKE"):
        r = run(["fixpar", "-playback", "take", "-record", record], files={"INP/take.inp": take})
        check(r.status == 1, "-record %s over the playback: exit 1, got %d" % (record, r.status))
        check(r.out.count("\n") == 1 and "-record %s" % record in r.out and "INP/" in r.out,
              "one line naming the recording: %r" % r.out)
        check(r.file("INP/take.inp", "rb") == take, "the played-back file is intact")
    # Another name plays one back while recording the other.
    r = run(["fixpar", "-playback", "take", "-record", "again"], files={"INP/take.inp": take})
    check(r.status == 0 and r.exists("INP/again.inp"), "playing back while recording another: %d %r" % (r.status, r.out[-100:]))
    # A recording keeps the name given, whatever -romdir names.
    r = run(["fixpar", "-record", "mine", "-romdir", "other"])
    check(r.exists("INP/mine.inp") and not r.exists("INP/other.inp"),
          "-romdir leaves the recording's name: %s" % sorted(os.listdir(os.path.join(r.dir, "INP")))
          if r.exists("INP") else "no INP folder")
    # A recording to play back that is not there, or is a folder, ends the
    # run with one line.
    for what, files in (("missing", None), ("a folder", {"INP/nothere.inp/take.inp": take})):
        r = run(["fixpar", "-playback", "nothere"], files=files)
        check(r.status == 1, "%s playback file: exit 1, got %d" % (what, r.status))
        check(r.out == "Recording to play back not found: INP/nothere.inp\n", "%s: says so: %r" % (what, r.out))


def case_unusable_folders_are_reported(check):
    # A folder that is a file (or a file that is a folder) cannot take what
    # is written there: one line names the path and the reason, nothing is
    # written anywhere else, and the rest is saved as usual.
    cases = [
        ("INP is a file", {"INP": b"not a folder"}, "INP/take.inp"),
        ("CFG is a file", {"CFG": b"not a folder"}, "CFG/fixrun.cfg"),
        ("NVRAM is a file", {"NVRAM": b"not a folder"}, "NVRAM/fixrun.nv"),
        ("the NVRAM file is a folder", {"NVRAM/fixrun.nv/x": b""}, "NVRAM/fixrun.nv"),
        ("the settings file is a folder", {"xobu.cfg/x": b""}, "xobu.cfg"),
    ]
    for name, blocked, path in cases:
        files = dict(fixrun_set())
        files.update(blocked)
        r = run(["fixrun", "-record", "take"], files=files, frames=5)
        check(r.status == 0, "%s: the run goes on, exit %d" % (name, r.status))
        lines = [l for l in r.err.splitlines() if path in l]
        check(len(lines) == 1 and "cannot be written" in lines[0] and "(" in lines[0],
              "%s: one line with the path and the reason: %r" % (name, r.err))
        invented = [d for d in os.listdir(r.dir) if d.lower().endswith((".zip", ".zif"))]
        check(not invented, "%s: folders made elsewhere: %s" % (name, invented))
        for other in ("INP/take.inp", "CFG/fixrun.cfg", "NVRAM/fixrun.nv"):
            if other != path:
                check(r.exists(other) and os.path.isfile(os.path.join(r.dir, other)),
                      "%s: %s still saved" % (name, other))


def case_unknown_options_are_named(check):
    # Each unknown option, and an option without its value, gets one warning
    # line on standard error; the run goes on as before.
    # The runs have no display: the display's own one-line notice of that is
    # not an option warning.
    def warnings(err):
        return "".join(l for l in err.splitlines(True) if "no display" not in l)
    r = run(["fixpar", "-nosuchoption", "-volume", "-5", "-noscanlines", "-record"])
    check(r.status == 0, "the run goes on: exit %d" % r.status)
    check(warnings(r.err) == "Warning: unknown option -nosuchoption, ignored\n"
                   "Warning: option -record is missing its value, ignored\n", "warnings: %r" % r.err)
    r = run(["fixpar", "-volume", "-5", "-640x480", "-nomouse", "-cf", "x.dat"])
    check(warnings(r.err) == "", "known options pass without a word: %r" % r.err)


def case_saved_files_kept_when_they_cannot_be_written_whole(check):
    # The game's NVRAM and input settings of an earlier run, then a run on a
    # disk that takes no more than 2 bytes of a file: each save fails, is
    # reported once, and leaves the earlier file as it was.
    first = run(["fixrun"], files=fixrun_set(), frames=5)
    saved = {name: first.file(name, "rb") for name in ("NVRAM/fixrun.nv", "CFG/fixrun.cfg", "CFG/default.cfg")
             if first.exists(name)}
    check(len(saved) == 3, "the first run saved %s" % sorted(saved))
    files = dict(fixrun_set())
    files.update(saved)
    r = run(["fixrun", "-ignorecfg"], files=files, frames=5, file_size_limit=2)
    check(r.status == 0, "the run goes on: exit %d" % r.status)
    for name, data in saved.items():
        check(r.err.count("%s: cannot be written (" % name) == 1, "%s reported once: %r" % (name, r.err))
        check(r.file(name, "rb") == data, "%s as it was: %r" % (name, r.file(name, "rb")[:16]))
        folder = os.path.dirname(name)
        beside = sorted(os.path.basename(n) for n in saved if os.path.dirname(n) == folder)
        check(sorted(os.listdir(os.path.join(r.dir, folder))) == beside,
              "nothing left beside %s: %s" % (name, sorted(os.listdir(os.path.join(r.dir, folder)))))


def run_as_user(workdir, argv):
    """Runs argv in workdir, without a display, as a user bound by file
    permissions: the superuser may read and write anything, so as root the
    folder is handed to "nobody" and the run is made as "nobody" (the case
    is skipped where that cannot be done)."""
    if os.geteuid() == 0:
        setpriv = shutil.which("setpriv")
        if not setpriv:
            raise e2e_show.CaseSkipped("running as root without setpriv")
        for folder, dirs, files in os.walk(workdir):
            for entry in [folder] + [os.path.join(folder, n) for n in files]:
                os.chown(entry, 65534, 65534)
        argv = [setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"] + argv
        # The build may lie in a folder that "nobody" cannot enter.
        probe = subprocess.run(argv[:4] + [FIXTURE, "-help"], cwd=workdir, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        if probe.returncode != 0:
            raise e2e_show.CaseSkipped("the fixture program cannot be run as nobody here")
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    return subprocess.run(argv, cwd=workdir, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, env=env, timeout=60)


def case_read_only_files_are_not_replaced(check):
    # Files the user made read-only (settings, input settings, NVRAM) keep
    # their bytes and their permissions; each refusal is reported once.
    first = run(["fixrun"], files=fixrun_set(), frames=5)
    names = ("xobu.cfg", "NVRAM/fixrun.nv", "CFG/fixrun.cfg", "CFG/default.cfg")
    saved = {name: first.file(name, "rb") for name in names if first.exists(name)}
    check(len(saved) == len(names), "the first run saved %s" % sorted(saved))
    saved["xobu.cfg"] = b"[fixrun]\nvolume = -7\n"   # lacks settings: the run would add them
    workdir = tempfile.mkdtemp(prefix="xobu_e2e_")
    WORKDIRS.append(workdir)
    for name, data in list(fixrun_set().items()) + list(saved.items()):
        path = os.path.join(workdir, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    for name in saved:
        os.chmod(os.path.join(workdir, name), 0o444)
    proc = run_as_user(workdir, [FIXTURE, "fixrun", "-soundcard", "0", "-testframes", "5"])
    err = proc.stderr.decode("latin-1")
    check(proc.returncode == 0, "the run goes on: exit %d" % proc.returncode)
    for name, data in saved.items():
        path = os.path.join(workdir, name)
        with open(path, "rb") as f:
            check(f.read() == data, "%s kept its bytes" % name)
        check(os.stat(path).st_mode & 0o777 == 0o444, "%s kept its permissions" % name)
        check(err.count("%s: cannot be written (Permission denied)" % name) == 1, "%s reported once: %r" % (name, err))


def case_unreadable_settings_file_is_not_replaced(check):
    # A settings file that may be written but not read: the run goes on with
    # the defaults, and the user's settings, which it could not see, are not
    # written over; the refusal is reported once.
    mine = b"# mine\n[config]\nscanlines = no\n"
    workdir = tempfile.mkdtemp(prefix="xobu_e2e_")
    WORKDIRS.append(workdir)
    path = os.path.join(workdir, "xobu.cfg")
    with open(path, "wb") as f:
        f.write(mine)
    os.chmod(path, 0o200)
    proc = run_as_user(workdir, [FIXTURE, "fixpar", "-soundcard", "0", "-testframes", "3"])
    err = proc.stderr.decode("latin-1")
    check(proc.returncode == 0, "the run goes on: exit %d" % proc.returncode)
    check(err.count("xobu.cfg: cannot be written (Permission denied)\n") == 1, "reported once: %r" % err)
    check(os.stat(path).st_mode & 0o777 == 0o200, "kept its permissions: %o" % (os.stat(path).st_mode & 0o777))
    os.chmod(path, 0o600)
    with open(path, "rb") as f:
        kept = f.read()
    check(kept == mine, "kept its bytes: %r" % kept[:80])
    check(not os.path.exists(path + ".new"), "nothing left beside it")


def zip_members(data):
    """{member name: (central entry offset, local header offset)} of an
    archive's bytes, read from its end record and central directory."""
    ecd = data.rfind(b"PK\x05\x06")
    count, size, at = struct.unpack_from("<HII", data, ecd + 10)
    members = {}
    for _ in range(count):
        n, m, k = struct.unpack_from("<HHH", data, at + 28)
        local = struct.unpack_from("<I", data, at + 42)[0]
        members[data[at + 46:at + 46 + n].decode()] = (at, local)
        at += 46 + n + m + k
    return members, ecd


def dd_patch(path, offset, data):
    subprocess.run(["dd", "of=" + path, "bs=1", "seek=%d" % offset, "conv=notrunc", "status=none"],
                   input=data, check=True)


def case_damaged_archives(check):
    # fixrun's set in one archive made by zip, then damaged with dd. Each
    # failure is told once ("Error in zipfile" and its second line), no
    # size in the archive makes the reader take more memory than the archive
    # can hold (the sanitizers' allocator refuses more than 256 MB here), and
    # the run ends as for a missing file.
    folder = tempfile.mkdtemp(prefix="xobu_zip_")
    WORKDIRS.append(folder)
    for name, data in fixrun_set().items():
        os.makedirs(os.path.join(folder, os.path.dirname(name)), exist_ok=True)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    subprocess.run(["zip", "-q", "-9", "-X", "-j", "good.zip"] + sorted(fixrun_set()), cwd=folder, check=True)
    subprocess.run(["zip", "-q", "-9", "-X", "-r", "withdir.zip", "fixrun"], cwd=folder, check=True)
    good = os.path.join(folder, "good.zip")
    with open(good, "rb") as f:
        base = f.read()
    members, ecd = zip_members(base)
    entry, local = members["fr_gfx.u4"]
    name_len, extra_len = struct.unpack_from("<HH", base, local + 26)
    u32 = lambda v: struct.pack("<I", v)
    damages = [
        ("length said to be 4 GB", entry + 24, u32(0xFFFFFFF0), "fr_gfx.u4"),
        ("stored bytes said to be 2 GB", entry + 20, u32(0x7FFFFFF0), "fr_gfx.u4"),
        ("local header past the end", entry + 42, u32(0x7FFFFFF0), "fr_gfx.u4"),
        ("directory said to be 4 GB", ecd + 12, u32(0xFFFFFF00), None),
        ("directory past the end", ecd + 16, u32(0xFFFFFF00), None),
        ("member data garbled", local + 30 + name_len + extra_len + 100, b"\xff" * 64, "fr_gfx.u4"),
        ("truncated", None, len(base) // 2, None),
        ("zero bytes", None, 0, None),
    ]
    env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":max_allocation_size_mb=256:allocator_may_return_null=1"}
    for what, offset, patch, member in damages:
        path = os.path.join(folder, "damaged.zip")
        if offset is None:
            subprocess.run(["dd", "if=" + good, "of=" + path, "bs=1", "count=%d" % patch, "status=none"], check=True)
        else:
            shutil.copyfile(good, path)
            dd_patch(path, offset, patch)
        with open(path, "rb") as f:
            damaged = f.read()
        r = run(["fixrun"], files={"fixrun.zip": damaged}, env_extra=env)
        told = r.out.count("Error in zipfile ./fixrun.zip\n")
        check(told == 1 and r.out.count("The zipfile seems to be corrupt, please check it\n") == 1,
              "%s: told %d times: %r" % (what, told, r.out[-300:]))
        check(r.status == 1 and "Unable to allocate" not in r.out,
              "%s: ends as for a missing file, status %d" % (what, r.status))
        missing = [m for m in ("fr_main.u1", "fr_main.u2", "fr_snd.u3", "fr_gfx.u4") if "%-12s NOT FOUND" % m in r.out]
        check(missing == ([member] if member else ["fr_main.u1", "fr_main.u2", "fr_snd.u3", "fr_gfx.u4"]),
              "%s: missing %s" % (what, missing))
        r = run(["-romident", "fixrun.zip"], files={"fixrun.zip": damaged}, env_extra=env)
        check(r.out.count("Error in zipfile") <= 1 and r.status >= 0,
              "%s: -romident tells at most once: %r" % (what, r.out[-200:]))
    # A directory member is no damage: the set loads from its folder inside.
    with open(os.path.join(folder, "withdir.zip"), "rb") as f:
        withdir = f.read()
    check(b"fixrun/\x00" not in withdir and "fixrun/" in zip_members(withdir)[0], "the archive holds a directory member")
    r = run(["fixrun"], files={"fixrun.zip": withdir}, env_extra=env)
    check(r.status == 0 and "Error in zipfile" not in r.out and "NOT FOUND" not in r.out,
          "a directory member: %d %r" % (r.status, r.out[-200:]))


def run_until_signal(args, sig, files=None):
    """Starts the fixture program in a new directory holding `files`, sends
    `sig` once the machine runs (its reset is in the log) and waits for the
    end. Returns (status, stdout, directory)."""
    workdir = tempfile.mkdtemp(prefix="xobu_e2e_")
    WORKDIRS.append(workdir)
    for name, data in (files or {}).items():
        path = os.path.join(workdir, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    proc = subprocess.Popen([FIXTURE] + args[:1] + ["-soundcard", "0", "-log"] + args[1:], cwd=workdir,
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, env=env)
    log = os.path.join(workdir, "error.log")
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline and proc.poll() is None:
        try:
            with open(log, "rb") as f:
                if b"Machine reset" in f.read():
                    break
        except OSError:
            pass
        time.sleep(0.05)
    time.sleep(0.2)
    proc.send_signal(sig)
    try:
        out, err = proc.communicate(timeout=30)
    except subprocess.TimeoutExpired:
        proc.kill()
        out, err = proc.communicate()
    return proc.returncode, out.decode("latin-1"), workdir


def case_interrupt_dumps_registers(check):
    status, text, _ = run_until_signal(["fixslow"], signal.SIGINT)
    check(status == -signal.SIGINT, "ended by the signal, status %s" % status)
    check("CPU #0 [68000]\nPC:" in text and "CPU #1 [Z80]\nPC:" in text,
          "every CPU's registers: %r" % text[-400:])


def case_signals_end_the_run_by_its_normal_path(check):
    # fixrun counts its frames into NVRAM, starting from the saved count. An
    # interrupt or terminate ends the run at the next frame: the count and the
    # input settings are saved, the recording is closed whole. A fatal
    # signal still ends the program at once, saving nothing.
    seeded = 1000
    for sig, saves in ((signal.SIGINT, True), (signal.SIGTERM, True), (signal.SIGABRT, False)):
        files = dict(fixrun_set())
        files["NVRAM/fixrun.nv"] = struct.pack(">I", seeded)
        status, text, workdir = run_until_signal(["fixrun", "-record", "take"], sig, files)
        name = signal.Signals(sig).name
        check(status == -sig, "%s: ended by the signal, status %s" % (name, status))
        with open(os.path.join(workdir, "NVRAM/fixrun.nv"), "rb") as f:
            count = struct.unpack(">I", f.read())[0]
        inp = os.path.getsize(os.path.join(workdir, "INP/take.inp"))
        cfg = os.path.exists(os.path.join(workdir, "CFG/fixrun.cfg"))
        if saves:
            check(count > seeded, "%s: NVRAM holds the last count: %d" % (name, count))
            check(cfg, "%s: input settings saved" % name)
            check(inp > 32 and (inp - 32) % 40 == 0, "%s: recording of whole frames: %d bytes" % (name, inp))
        else:
            check(count == seeded, "%s: nothing saved: %d" % (name, count))
            check(not cfg, "%s: no input settings written" % name)
        check(("CPU #0 [68000]\nPC:" in text) == (sig == signal.SIGINT),
              "%s: registers shown for Ctrl-C only: %r" % (name, text[-200:]))


CASES = [
    case_help,
    case_unknown_game,
    case_fuzzy_match,
    case_missing_roms,
    case_complete_set_runs,
    case_config_written_back,
    case_sections_and_command_line,
    case_ignorecfg,
    case_config_reaches_a_fixed_point,
    case_settings_file_kept_when_it_cannot_be_written_whole,
    case_record_header,
    case_playback_header,
    case_recordings_are_never_overwritten,
    case_unusable_folders_are_reported,
    case_saved_files_kept_when_they_cannot_be_written_whole,
    case_read_only_files_are_not_replaced,
    case_unreadable_settings_file_is_not_replaced,
    case_damaged_archives,
    case_unknown_options_are_named,
    case_interrupt_dumps_registers,
    case_signals_end_the_run_by_its_normal_path,
]
CASES += e2e_actions.cases(run, PRODUCT)
if FIXTURE_ROMS:
    CASES += e2e_show.cases(FIXTURE, FIXTURE_ROMS, WORKDIRS)
    CASES += e2e_display.cases(FIXTURE, FIXTURE_ROMS, WORKDIRS)
    CASES += e2e_window.cases(FIXTURE, FIXTURE_ROMS, WORKDIRS, fixrun_set)


def case_name(case):
    return case.__name__[len("case_"):]


def main():
    if MODE == "--list":
        for case in CASES:
            print(case_name(case))
        return 0
    cases = [c for c in CASES if ONLY is None or case_name(c) == ONLY]
    if not cases:
        print("no case named %s" % ONLY)
        return 1
    passed = failed = skipped = 0
    for case in cases:
        problems = []

        def check(ok, what):
            if not ok:
                problems.append(what)
        try:
            case(check)
        except e2e_show.CaseSkipped as e:
            skipped += 1
            print("SKIPPED %s: %s" % (case_name(case), e))
            continue
        except Exception as e:   # a crash or a hang is a failure of that case
            problems.append("%s: %s" % (type(e).__name__, e))
        name = case_name(case)
        if problems:
            failed += 1
            print("FAIL %s" % name)
            for p in problems:
                print("     %s" % p)
        else:
            passed += 1
            print("ok   %s" % name)
    for d in WORKDIRS:
        shutil.rmtree(d, ignore_errors=True)
    print("%d passed, %d failed, %d skipped" % (passed, failed, skipped))
    # A run that could not check every case says so to CTest (SKIP_RETURN_CODE).
    return 1 if failed else 77 if skipped else 0


if __name__ == "__main__":
    sys.exit(main())
