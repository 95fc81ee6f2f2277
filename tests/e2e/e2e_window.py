"""End-to-end runs of the window as a user meets it: keys tapped faster than
a frame, and the window destroyed from outside the program. These run under
a virtual X server like the show board's cases and report themselves
skipped without one."""
import os
import signal
import struct
import subprocess
import time

import e2e_show
from e2e_show import CaseSkipped, Show, check_picture, sh


def cases(fixture, roms, workdirs, fixrun_set):
    def skip_without_display():
        reason = e2e_show.missing()
        if reason:
            raise CaseSkipped("window: %s" % reason)

    def finished(check, show, what, timeout):
        """The run's (status, out, err), or None (a failure) when it did not
        end within timeout seconds."""
        try:
            return show.finish(timeout=timeout)
        except Exception:
            show.proc.kill()
            check(False, "%s: the run did not end" % what)
            return None

    def ended_cleanly(check, status, err, what):
        check(status == 0, "%s: exit %d: %s" % (what, status, err[-400:]))
        for fault in ("X Error", "AddressSanitizer", "runtime error"):
            check(fault not in err, "%s: %r on stderr: %s" % (what, fault, err[-600:]))

    def own_server():
        """A virtual X server of the run's own, to be ended under it: its
        process and its display name (None without Xvfb)."""
        read, write = os.pipe()
        try:
            server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                                       "-nolisten", "tcp"], pass_fds=(write,),
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except OSError:
            return None
        finally:
            os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            got = os.read(read, 16)
            if not got:
                break
            number += got
        os.close(read)
        return server, ":" + number.decode().strip()

    def case_window_destroyed_from_outside_ends_the_run_by_its_normal_path(check):
        # The show board, recording: the window goes while frames are drawn,
        # destroyed (windowclose) or with the program's whole connection to
        # the X server cut (xkill, or the server itself ended); the run ends
        # at the frame's end, its settings and its recording of whole frames
        # saved. fixrun counts its frames into NVRAM from the count saved, so
        # its NVRAM shows the normal end too.
        skip_without_display()
        seeded = 1000
        fixrun_files = dict(fixrun_set())
        fixrun_files["NVRAM/fixrun.nv"] = struct.pack(">I", seeded)
        for game, rompath, files, how in (("fixshow", roms, None, "xdotool windowclose"),
                                          ("fixrun", ".", fixrun_files, "xdotool windowclose"),
                                          ("fixshow", roms, None, "xkill -id"),
                                          ("fixrun", ".", fixrun_files, "xkill -id"),
                                          ("fixrun", ".", fixrun_files, "the X server ended")):
            what = "%s, %s" % (game, how)
            server = None
            display = os.environ["DISPLAY"]
            if how == "the X server ended":
                server = own_server()
                if not server:
                    check(False, "%s: no X server of its own" % what)
                    continue
                os.environ["DISPLAY"] = server[1]
            try:
                show = Show(fixture, rompath, workdirs, 100000, ("-soundcard", "0", "-record", "take"), files=files,
                            game=game)
                found = show.find_window()
            finally:
                os.environ["DISPLAY"] = display
            if not found:
                check(False, "%s: no window: %r" % (what, show.finish()))
                if server:
                    server[0].kill()
                continue
            time.sleep(1.0)
            if server:
                server[0].terminate()
                server[0].wait()
            else:
                sh("%s %s" % (how, show.window))
            ended = finished(check, show, what + ", its window gone", 30)
            if not ended:
                continue
            status, out, err = ended
            ended_cleanly(check, status, err, what)
            check("xobu: the window is gone" in err, "%s: the loss is said: %r" % (what, err[-300:]))
            check(os.path.exists(os.path.join(show.dir, "CFG", game + ".cfg")), "%s: input settings saved" % what)
            inp = os.path.join(show.dir, "INP", "take.inp")
            size = os.path.getsize(inp) if os.path.exists(inp) else 0
            check(size > 32 and (size - 32) % 40 == 0, "%s: recording of whole frames: %d bytes" % (what, size))
            if game == "fixrun":
                with open(os.path.join(show.dir, "NVRAM", "fixrun.nv"), "rb") as f:
                    count = struct.unpack(">I", f.read())[0]
                check(count > seeded, "%s: NVRAM holds the last count: %d" % (what, count))

    def case_key_taps_shorter_than_a_frame_count_once(check):
        # xdotool's tap presses and lets go within a millisecond or so: each
        # counts once as pressed in the next frame, so five taps of Right
        # move the box five 4-column steps, and a tap of Escape ends the run.
        skip_without_display()
        show = Show(fixture, roms, workdirs, 100000, ("-soundcard", "0"))
        if not show.find_window():
            check(False, "no window: %r" % (show.finish(),))
            return
        time.sleep(1.0)
        before = check_picture(check, show.capture("before"), "before the taps")
        for _ in range(5):
            sh("xdotool key Right")
            time.sleep(0.25)
        time.sleep(0.3)
        after = check_picture(check, show.capture("after"), "after five taps")
        check(before is not None and after == before + 5 * 4, "five taps, five steps: %s -> %s" % (before, after))
        sh("xdotool key Escape")
        ended = finished(check, show, "a tap of Escape", 20)
        if not ended:
            return
        status, out, err = ended
        ended_cleanly(check, status, err, "Escape")

    def case_a_signal_ends_the_run_from_the_interfaces_waits(check):
        # The graphics viewer and the pause wait in loops of their own, with
        # no emulated frame: a terminate sent there still ends the run by its
        # normal path (fixrun's NVRAM count and the input settings saved),
        # and so does the end of the run's frame limit.
        skip_without_display()
        seeded = 1000
        for key, how in (("F4", "signal"), ("p", "signal"), ("F4", "frames")):
            what = "%s, ended by %s" % (key, how)
            files = dict(fixrun_set())
            files["NVRAM/fixrun.nv"] = struct.pack(">I", seeded)
            frames = 100000 if how == "signal" else 200
            show = Show(fixture, ".", workdirs, frames, ("-soundcard", "0"), files=files, game="fixrun")
            if not show.find_window():
                check(False, "%s: no window: %r" % (what, show.finish()))
                continue
            show.key("keydown", key)
            time.sleep(0.15)
            show.key("keyup", key)
            time.sleep(0.5)
            if how == "signal":
                show.proc.send_signal(signal.SIGTERM)
            ended = finished(check, show, what, 30)
            if not ended:
                continue
            status, out, err = ended
            want = -signal.SIGTERM if how == "signal" else 0
            check(status == want, "%s: status %s: %s" % (what, status, err[-300:]))
            with open(os.path.join(show.dir, "NVRAM", "fixrun.nv"), "rb") as f:
                count = struct.unpack(">I", f.read())[0]
            check(count > seeded, "%s: NVRAM holds the last count: %d" % (what, count))
            check(os.path.exists(os.path.join(show.dir, "CFG", "fixrun.cfg")), "%s: input settings saved" % what)

    return [case_window_destroyed_from_outside_ends_the_run_by_its_normal_path,
            case_key_taps_shorter_than_a_frame_count_once,
            case_a_signal_ends_the_run_from_the_interfaces_waits]
