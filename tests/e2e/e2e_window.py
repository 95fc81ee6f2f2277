"""End-to-end runs of the window as a user meets it: keys tapped faster than
a frame, and the window destroyed from outside the program. These run under
a virtual X server like the show board's cases and report themselves
skipped without one."""
import ctypes
import ctypes.util
import os
import signal
import struct
import subprocess
import time

import e2e_show
from e2e_show import CaseSkipped, Show, check_picture, sh


def press_close_button(window):
    """Sends the window the window manager's close request (WM_DELETE_WINDOW),
    as its close button does; False when libX11 cannot be loaded."""
    name = ctypes.util.find_library("X11")
    if not name:
        return False
    x11 = ctypes.CDLL(name)
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        return False
    # A window already gone is an error the caller sees by the run going on;
    # Xlib's own handler would end this program.
    handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
    x11.XSetErrorHandler(handler)

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]

    event = ClientMessage()
    event.type = 33   # ClientMessage
    event.window = int(window)
    event.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.format = 32
    event.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(display, int(window), 0, 0, ctypes.byref(event))
    x11.XSync(display, 0)
    x11.XCloseDisplay(display)
    return True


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

    def pass_disclaimer_only(show):
        for name in ("o", "k"):
            time.sleep(0.3)
            show.key("keydown", name)
            time.sleep(0.15)
            show.key("keyup", name)

    def case_window_close_button_ends_the_run_from_every_screen(check):
        # The close button ends the run by its normal path wherever the user
        # is: in the game, on the information page before it, and in the
        # interface's own waits (the setup menu, the key that names a state,
        # the graphics viewer, the pause), whose keys would otherwise take
        # the request as one more key.
        skip_without_display()
        for where, keys in (("the game", ()), ("the information page", None), ("the setup menu", ("Tab",)),
                            ("a state key wait", ("F7",)), ("the graphics viewer", ("F4",)),
                            ("the pause", ("p",))):
            # The window of the run before must be gone first, or it would be
            # the one found.
            end = time.time() + 10
            while sh("xdotool search --name '^Xobu$'").split() and time.time() < end:
                time.sleep(0.2)
            show = Show(fixture, roms, workdirs, 100000, ("-soundcard", "0"))
            if keys is None:
                show.pass_startup_screens = lambda: pass_disclaimer_only(show)
            if not show.find_window():
                check(False, "%s: no window: %r" % (where, show.finish()))
                continue
            time.sleep(0.5)
            for key in keys or ():
                show.key("keydown", key)
                time.sleep(0.15)
                show.key("keyup", key)
            time.sleep(0.5)
            if not press_close_button(show.window):
                show.proc.kill()
                show.finish()
                raise CaseSkipped("no libX11 to send the close request")
            ended = finished(check, show, "the close button in %s" % where, 15)
            if not ended:
                continue
            status, out, err = ended
            ended_cleanly(check, status, err, "the close button in %s" % where)
            check(os.path.exists(os.path.join(show.dir, "CFG", "fixshow.cfg")),
                  "the close button in %s: input settings saved" % where)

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
            case_window_close_button_ends_the_run_from_every_screen,
            case_key_taps_shorter_than_a_frame_count_once,
            case_a_signal_ends_the_run_from_the_interfaces_waits]
