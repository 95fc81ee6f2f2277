"""End-to-end runs of the show board "fixshow": its picture captured from the
window, its sound through the WAV writer, and keys sent to the window by
the X server. These run in real time under a virtual X server (the harness
runs under xvfb-run when it is there); without a display they report
themselves skipped, never passed."""
import os
import re
import shutil
import subprocess
import tempfile
import time
import wave

BARS = [(0, 0, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (255, 0, 255), (0, 255, 255),
        (255, 255, 255)]


def is_grey(c):
    """The box's grey (128, 128, 128) as the depth shows it: 6-bit DAC steps
    at 8 bits, 5 and 6 bits at 16."""
    return all(abs(v - 128) <= 6 for v in c)

TOOLS = ("xdotool", "xwd", "xwdtopnm", "pnmtopng", "pngcheck", "sox")


def missing():
    if not os.environ.get("DISPLAY"):
        return "no display"
    for tool in TOOLS:
        if shutil.which(tool) is None:
            return tool + " missing"
    return None


def sh(command):
    return subprocess.run(command, shell=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.decode()


class CaseSkipped(Exception):
    """A case that cannot check anything here (a tool or the display is
    missing): the harness reports it, and the whole run, as skipped."""


class Show:
    """One run of fixshow in a new empty directory (HOME too), in the
    background, for `frames` frames."""

    def __init__(self, fixture, roms, workdirs, frames, args=(), display=True, files=None, stdin=subprocess.DEVNULL,
                 game="fixshow"):
        self.dir = tempfile.mkdtemp(prefix="xobu_show_")
        workdirs.append(self.dir)
        for name, data in (files or {}).items():
            path = os.path.join(self.dir, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb" if isinstance(data, bytes) else "w") as f:
                f.write(data)
        env = dict(os.environ)
        if not display:
            env.pop("DISPLAY", None)
        env["HOME"] = self.dir
        env["XOBU_WAV"] = os.path.join(self.dir, "show.wav")
        env["ASAN_OPTIONS"] = "detect_leaks=0"   # the X driver keeps some allocations
        argv = [fixture, game, "-rompath", roms, "-testframes", str(frames)] + list(args)
        self.proc = subprocess.Popen(argv, cwd=self.dir, env=env, stdin=stdin,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.window = None

    def find_window(self, timeout=20):
        end = time.time() + timeout
        while time.time() < end and self.proc.poll() is None:
            ids = sh("xdotool search --name '^Xobu$'").split()
            if ids:
                self.window = ids[0]
                sh("xdotool windowfocus --sync %s" % self.window)
                self.pass_startup_screens()
                return True
            time.sleep(0.1)
        return False

    def pass_startup_screens(self):
        """A new run with a keyboard shows the disclaimer (O then K) and the
        game's information page (any key) before the game; each key is held
        for a few frames so that a frame's poll sees it."""
        for name in ("o", "k", "space"):
            time.sleep(0.3)
            self.key("keydown", name)
            time.sleep(0.15)
            self.key("keyup", name)
        time.sleep(0.3)

    def key(self, action, name):
        sh("xdotool %s --window %s %s" % (action, self.window, name))

    def capture(self, name):
        base = os.path.join(self.dir, name)
        ok = sh("xwd -silent -id %s > %s.xwd && xwdtopnm %s.xwd > %s.ppm 2>/dev/null && "
                "pnmtopng %s.ppm > %s.png 2>/dev/null && pngcheck -q %s.png && echo ok"
                % ((self.window,) + (base,) * 6))
        if "ok" not in ok:
            return None
        with open(base + ".ppm", "rb") as f:
            data = f.read()
        m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
        if not m or m.group(3) != b"255":
            return None
        w, h = int(m.group(1)), int(m.group(2))
        pixels = data[m.end():]
        return w, h, lambda x, y: tuple(pixels[(y * w + x) * 3:(y * w + x) * 3 + 3])

    def finish(self, timeout=60):
        out, err = self.proc.communicate(timeout=timeout)
        return self.proc.returncode, out.decode("latin-1"), err.decode("latin-1")


def runs(image, y):
    """The colours along line y, left to right, each run once."""
    w, _, at = image
    seq = []
    for x in range(w):
        c = at(x, y)
        if not seq or seq[-1][0] != c:
            seq.append([c, x])
    return seq


def check_picture(check, image, what):
    """The bars in order across a line above the box, the grey box on the
    box's middle line; returns the box's left edge in the image."""
    if image is None:
        check(False, "%s: no window captured" % what)
        return None
    w, h, at = image
    lit = [y for y in range(h) if any(at(x, y) != (0, 0, 0) for x in range(0, w, 7))]
    if not lit:
        check(False, "%s: an empty picture" % what)
        return None
    top, bottom = lit[0], lit[-1]
    # The picture's line 50 of 224, on a drawn line (scanlines leave lines black).
    y = top + (bottom - top) * 50 // 224
    while y < bottom and all(at(x, y) == (0, 0, 0) for x in range(0, w, 7)):
        y += 1
    bars = [(c, x) for c, x in runs(image, y) if c != (0, 0, 0)]
    colours = [c for c, _ in bars]
    check(colours == BARS[1:], "%s: bars across line %d: %s" % (what, y, colours))
    # The mode's factor and the image's left edge, from the bars' 48 columns.
    factor = (bars[1][1] - bars[0][1]) // 48 if len(bars) > 1 else 0
    left = bars[0][1] - 48 * factor if bars else 0
    check(factor >= 1 and all(x == left + 48 * factor * (i + 1) for i, (_, x) in enumerate(bars)),
          "%s: bars %d columns wide from %d: %s" % (what, 48 * factor, left, bars))
    y = top + (bottom - top) * 112 // 224
    while y < bottom and all(at(x, y) == (0, 0, 0) for x in range(0, w, 7)):
        y += 1
    grey = [x for c, x in runs(image, y) if is_grey(c)]
    check(len(grey) == 1, "%s: one grey box on line %d: %s" % (what, y, runs(image, y)))
    if not grey or factor < 1:
        return None
    # Back in the board's columns: where the 68000 keeps the box.
    if (grey[0] - left) % factor:
        check(False, "%s: the box starts between columns: %d" % (what, grey[0]))
    return (grey[0] - left) // factor


def wav_stretches(path):
    """The sound's stretches: (start, end) seconds of 50 ms windows with sound."""
    with wave.open(path, "rb") as f:
        rate, channels, n = f.getframerate(), f.getnchannels(), f.getnframes()
        data = f.readframes(n)
    samples = memoryview(data).cast("h")[::channels]
    step = rate // 20
    loud = []
    for i in range(0, len(samples) - step, step):
        window = samples[i:i + step]
        loud.append(max(abs(min(window)), abs(max(window))) > 300)
    stretches = []
    for i, on in enumerate(loud):
        if on and (i == 0 or not loud[i - 1]):
            stretches.append([i * step / rate, None])
        if not on and i > 0 and loud[i - 1]:
            stretches[-1][1] = i * step / rate
    if stretches and stretches[-1][1] is None:
        stretches[-1][1] = len(loud) * step / rate
    return stretches


def peak_frequency(path, start, length):
    """sox's dominant frequency of the stretch: the bin of most power."""
    out = subprocess.run(["sox", path, "-n", "remix", "1", "trim", "%.3f" % start, "%.3f" % length, "stat", "-freq"],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE).stderr.decode()
    best, best_power = None, -1.0
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 2:
            try:
                f, p = float(parts[0]), float(parts[1])
            except ValueError:
                continue
            if p > best_power:
                best, best_power = f, p
    return best


def cases(fixture, roms, workdirs):
    def skipped(check):
        reason = missing()
        if reason:
            raise CaseSkipped("show board: %s" % reason)
        return False

    def case_show_picture_and_keys(check):
        if skipped(check):
            return
        for args, what in (((), "default depth"), (("-depth", "16"), "depth 16")):
            show = Show(fixture, roms, workdirs, 300, ("-soundcard", "3") + args)
            if not show.find_window():
                check(False, "%s: no window: %r" % (what, show.finish()))
                continue
            time.sleep(1.5)
            before = check_picture(check, show.capture("before"), what)
            check(before == 184, "%s: the box at its reset column 184: %s" % (what, before))
            show.key("keydown", "Right")
            time.sleep(0.5)
            show.key("keyup", "Right")
            time.sleep(0.3)
            after = check_picture(check, show.capture("after"), what + " after Right")
            if before is not None and after is not None:
                check(after > before and (after - before) % 4 == 0,
                      "%s: the box moved right by whole 4-column steps: %d -> %d" % (what, before, after))
            status, out, err = show.finish()
            check(status == 0, "%s: exit %d: %s" % (what, status, err[-300:]))

    def case_show_sound_and_keys(check):
        if skipped(check):
            return
        show = Show(fixture, roms, workdirs, 480, ("-soundcard", "2"))
        if not show.find_window():
            check(False, "no window: %r" % (show.finish(),))
            return
        time.sleep(2.0)
        show.key("keydown", "Control_L")
        time.sleep(1.0)
        show.key("keyup", "Control_L")
        time.sleep(0.8)
        show.key("keydown", "Alt_L")
        time.sleep(0.2)
        show.key("keyup", "Alt_L")
        status, out, err = show.finish()
        check(status == 0, "exit %d: %s" % (status, err[-300:]))
        path = os.path.join(show.dir, "show.wav")
        if not os.path.exists(path):
            check(False, "no WAV written")
            return
        stretches = wav_stretches(path)
        check(len(stretches) == 3, "three stretches of sound (chime, tone, phrase): %s" % stretches)
        if len(stretches) < 3:
            return
        (c0, c1), (t0, t1), (p0, p1) = stretches[:3]
        # Lengths in whole windows (a sum of 50 ms steps is not exact in
        # binary): a half-second chime with its release touches 11 or 12.
        chime, tone = round(c1 - c0, 3), round(t1 - t0, 3)
        check(0.4 <= chime <= 0.6, "the chime lasts half a second: %.2f" % chime)
        check(0.8 <= tone <= 1.2, "the tone lasts as long as the hold: %.2f" % tone)
        for (a, b), want, what in (((c0, c1), 440, "chime"), ((t0, t1), 880, "tone"), ((p0, p1), 1000, "phrase")):
            f = peak_frequency(path, a + 0.05, max(0.1, b - a - 0.1))
            check(f is not None and abs(f - want) <= want * 0.03, "%s peaks at %s Hz, not %d" % (what, f, want))

    def case_show_allegro_sound(check):
        if skipped(check):
            return
        home = tempfile.mkdtemp(prefix="xobu_show_")
        workdirs.append(home)
        raw = os.path.join(home, "alsa.raw")
        asoundrc = ('pcm.!default {\n  type file\n  slave.pcm "null"\n  file "%s"\n  format "raw"\n}\n' % raw)
        show = Show(fixture, roms, workdirs, 90, ("-soundcard", "1"), files={".asoundrc": asoundrc})
        check(show.find_window(), "Allegro sound: no window")
        status, out, err = show.finish()
        check(status == 0 and "using Silent" not in err, "Allegro sound: exit %d, %r" % (status, err[-300:]))
        if not os.path.exists(raw) or os.path.getsize(raw) < 44100:
            check(False, "Allegro sound: no capture written")
            return
        # ALSA's file plugin writes what Allegro plays: unsigned 16-bit stereo
        # at the mixer's rate.
        wav = os.path.join(home, "alsa.wav")
        subprocess.run(["sox", "-t", "raw", "-r", "44100", "-e", "unsigned", "-b", "16", "-c", "2", raw, wav],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        stretches = wav_stretches(wav) if os.path.exists(wav) else []
        check(len(stretches) >= 1, "Allegro sound: the chime is in the capture: %s" % stretches)
        if stretches:
            a, b = stretches[0]
            f = peak_frequency(wav, a + 0.05, max(0.1, min(0.4, b - a - 0.1)))
            check(f is not None and abs(f - 440) <= 440 * 0.03, "Allegro sound: the chime peaks at %s Hz" % f)

    def case_show_allegro_sound_without_a_device(check):
        # ALSA's default device on a card that is not there (ALSA names the
        # card in a line of its own on standard error): the library's
        # complaints stay off the terminal; the program's one line says the
        # run goes on in timed silence.
        if skipped(check):
            return
        show = Show(fixture, roms, workdirs, 30, ("-soundcard", "1"),
                    files={".asoundrc": 'pcm.!default {\n  type hw\n  card "nosuchcard"\n}\n'})
        check(show.find_window(), "Allegro sound without a device: no window")
        status, out, err = show.finish()
        check(status == 0 and err.splitlines() == ["Allegro digital output: Allegro found no sound card; "
                                                   "using Silent (timed)"],
              "Allegro sound without a device: exit %d, %r" % (status, err[-600:]))

    def case_show_without_display(check):
        if shutil.which("sox") is None:
            raise CaseSkipped("show board without display: sox missing")
        show = Show(fixture, roms, workdirs, 60, ("-soundcard", "2"), display=False)
        status, out, err = show.finish()
        check(status == 0, "no display: exit %d" % status)
        check(err.splitlines() == ["xobu: no display; the display runs without a window"],
              "no display: one line on stderr: %r" % err)
        path = os.path.join(show.dir, "show.wav")
        stretches = wav_stretches(path) if os.path.exists(path) else []
        check(len(stretches) >= 1, "no display: the WAV holds the chime: %s" % stretches)
        if stretches:
            a, b = stretches[0]
            f = peak_frequency(path, a + 0.05, max(0.1, min(0.4, b - a - 0.1)))
            check(f is not None and abs(f - 440) <= 440 * 0.03, "no display: the chime peaks at %s Hz" % f)
        status, out, err = Show(fixture, roms, workdirs, 10, ("-soundcard", "1"), display=False).finish()
        check(status == 0 and "Allegro digital output: Allegro runs without a display system; using Silent (timed)"
              in err, "no display, Allegro sound: exit %d, %r" % (status, err))

    def case_show_bad_input(check):
        for args, stdin, what, text in (
                (("-soundcard", "-1"), subprocess.DEVNULL, "menu without an answer",
                 "audio initialization failed\nno audio device chosen: the game runs without sound\n"),
                (("-soundcard", "9"), subprocess.DEVNULL, "-soundcard 9",
                 "audio initialization failed\nno audio device 9: the game runs without sound\n")):
            status, out, err = Show(fixture, roms, workdirs, 5, args, display=False, stdin=stdin).finish()
            check(status == 0 and text in out, "%s: exit %d, %r" % (what, status, out))
        status, out, err = Show(fixture, roms, workdirs, 5, ("-soundcard", "0", "-1234x567"), display=False).finish()
        check(status != 0 and "No 8-bit 1234x567 VESA mode available." in out,
              "a mode the card lacks: exit %d, %r" % (status, out[-300:]))

    return [case_show_picture_and_keys, case_show_sound_and_keys, case_show_allegro_sound,
            case_show_allegro_sound_without_a_device, case_show_without_display, case_show_bad_input]
