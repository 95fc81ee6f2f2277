"""End-to-end runs of the show board in the display modes a user picks by
option: the 15.75 kHz SVGA mode of an arcade monitor, the tweaked modes'
centring values and forced dirty updates, each checked in the window's
picture or in the log."""
import os
import time

from e2e_show import BARS, CaseSkipped, Show, check_picture, is_grey, missing, runs

BAR_COLUMNS, BOX_SIZE, BOX_Y, BOX_X, LINES = 48, 16, 104, 184, 224


def check_whole_picture(check, image, what):
    """Every bar at one width with room for the black one at the left, the
    white one ending inside the window, and the whole box where the board
    keeps it at reset, its size in the bars' scale."""
    if image is None:
        check(False, "%s: no window captured" % what)
        return
    w, h, at = image
    lit = [y for y in range(h) if any(at(x, y) != (0, 0, 0) for x in range(0, w, 3))]
    if not lit:
        check(False, "%s: an empty picture" % what)
        return
    top, bottom = lit[0], lit[-1]
    y = top + (bottom - top) * 50 // LINES
    while y < bottom and all(at(x, y) == (0, 0, 0) for x in range(0, w, 3)):
        y += 1
    seq = runs(image, y) + [[None, w]]
    bars = [(c, x, seq[i + 1][1]) for i, (c, x) in enumerate(seq[:-1]) if c != (0, 0, 0)]
    check([c for c, _, _ in bars] == BARS[1:], "%s: the seven lit bars in order: %s" % (what, bars))
    if len(bars) != 7:
        return
    width = bars[1][1] - bars[0][1]
    check(all(abs((end - x) - width) <= 1 for _, x, end in bars),
          "%s: the bars (white one too) %d pixels wide: %s" % (what, width, bars))
    check(bars[-1][2] < w, "%s: the white bar ends inside the window: %s" % (what, bars[-1]))
    left = bars[0][1] - width
    check(left >= 0, "%s: room for the black bar at the left: %d" % (what, left))
    scale = width / BAR_COLUMNS
    grey = [(x, yy) for yy in range(top, bottom + 1) for x in range(max(left, 0), w) if is_grey(at(x, yy))]
    if not grey:
        check(False, "%s: no grey box" % what)
        return
    xs, ys = [x for x, _ in grey], [yy for _, yy in grey]
    vscale = (bottom - top + 1) / LINES
    for name, got, want, tolerance in (("left", min(xs), left + BOX_X * scale, 2),
                                       ("width", max(xs) - min(xs) + 1, BOX_SIZE * scale, 2),
                                       ("top", min(ys), top + BOX_Y * vscale, 3),
                                       ("height", max(ys) - min(ys) + 1, BOX_SIZE * vscale, 3)):
        check(abs(got - want) <= tolerance, "%s: the box's %s %d, not %.1f" % (what, name, got, want))


def cases(fixture, roms, workdirs):
    def window_run(check, args, what, frames=300):
        reason = missing()
        if reason:
            raise CaseSkipped("%s: %s" % (what, reason))
        show = Show(fixture, roms, workdirs, frames, ("-soundcard", "3", "-log") + tuple(args))
        if not show.find_window():
            check(False, "%s: no window: %r" % (what, show.finish()))
            return None, None, None
        time.sleep(1.5)
        image = show.capture("picture")
        status, out, err = show.finish()
        check(status == 0, "%s: exit %d: %s" % (what, status, err[-300:]))
        return show, image, out

    def log_of(show):
        with open(os.path.join(show.dir, "error.log"), encoding="latin-1") as f:
            return f.read()

    def case_display_15khz_svga_shows_the_whole_picture(check):
        # The generic driver lays the picture out over a line twice the
        # mode's width; all of it must reach the monitor.
        for args in (("-monitor", "arcade", "-depth", "16"), ("-monitor", "ntsc", "-depth", "16", "-nostretch")):
            what = " ".join(args)
            show, image, out = window_run(check, args, what)
            if show is None:
                continue
            log = log_of(show)
            check("Using Generic 15.75KHz SVGA driver\n" in log, "%s: the generic driver: %r" % (what, log[-400:]))
            check_whole_picture(check, image, what)

    def case_display_centring_values_are_used_as_given(check):
        # 384x224 is an unchained tweaked mode: its horizontal total is the
        # first CRTC entry of the list the log shows.
        for h, warned in ((None, False), (100, False), (0, True)):
            files = {"xobu.cfg": "[tweaked]\n384x224_h = %d\n" % h} if h is not None else None
            show = Show(fixture, roms, workdirs, 5, ("-soundcard", "0", "-tweak", "-depth", "8", "-log"),
                        display=False, files=files)
            status, out, err = show.finish()
            log = log_of(show)
            want = 108 if h is None else h
            what = "384x224_h = %s" % h
            said = [line for line in log.splitlines() if "leaves no room" in line or "0x3d4, 0x00," in line]
            check(status == 0, "%s: exit %d" % (what, status))
            check("{ 0x3d4, 0x00, 0x%02x}," % want in log, "%s: the total written is %d: %r" % (what, want, said))
            check(("384x224_h = %d leaves no room for blank and retrace\n" % want in log) == warned
                  and log.count("leaves no room") == int(warned), "%s: warned %s: %r" % (what, warned, said))

    def case_display_dirty_refused_for_a_game_without_it(check):
        show, image, out = window_run(check, ("-dirty",), "-dirty")
        if show is None:
            return
        line = "-dirty option cannot be used with this game: drawing whole frames"
        check(out.count(line + "\n") == 1, "-dirty: one line on the console: %r" % out[-300:])
        check(line + "\n" in log_of(show), "-dirty: the line in the log")
        check(check_picture(check, image, "-dirty") == BOX_X, "-dirty: the box at its reset column")

    return [case_display_15khz_svga_shows_the_whole_picture, case_display_centring_values_are_used_as_given,
            case_display_dirty_refused_for_a_game_without_it]
