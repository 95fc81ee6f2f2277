#include "pc/window.h"

#include <allegro.h>
#include <atomic>
#include <cstdio>

#include <X11/Xlib.h>
#include <xalleg.h>

namespace pc {

static std::atomic<bool> open_now{false};   // read by the X error handler too
static int open_w = 0, open_h = 0;
static bool said_headless = false;
static std::atomic<bool> close_pressed{false};

static std::atomic<bool> window_gone{false};
static std::atomic<bool> connection_lost{false};

static void on_close_button() { close_pressed = true; }

// The X library's own handler of a failed request prints it and ends the
// process from inside the library (on the library's event thread), freeing
// what the run loop is still drawing into. Ours only notes that the window
// is gone: a request fails on the open window when it was destroyed from
// outside. The run then ends at the frame's end, and nothing more is drawn.
static int on_x_error(Display *, XErrorEvent *event)
{
    if (open_now && !window_gone.exchange(true))
        std::fprintf(stderr, "xobu: the window is gone (X error %d, request %d); the run ends\n",
                     int(event->error_code), int(event->request_code));
    return 0;
}

// The connection to the X server itself lost (the server gone, or the
// client killed by xkill): the library's own handler ends the process from
// inside the library, on whichever thread met the loss, saving nothing.
// Ours notes that the window is gone, and the exit handler returns as well:
// the library then marks the connection dead and returns to its caller. The
// dead connection is not safe to use on and on (requests pile up unsent),
// so nothing more is asked of it: the graphics library's event thread stops
// polling it, and the window is neither drawn nor closed. The run ends at
// the frame's end.
static void no_x_input() {}

static int on_x_connection_lost(Display *)
{
    connection_lost = true;
    _xwin_input_handler = no_x_input;
    if (!window_gone.exchange(true))
        std::fprintf(stderr, "xobu: the window is gone (the connection to the X server is lost); the run ends\n");
    return 0;
}

// Before the handlers, the library takes the display's user lock for the
// thread that met the loss (so that exit's own handlers run alone), and it
// does not give it back when the exit handler returns: every other thread's
// next call would wait for it for ever, the graphics library's event thread
// while it holds the library's own lock. So it is given back here.
static void on_x_connection_lost_exit(Display *display, void *)
{
    XUnlockDisplay(display);
}

static void take_x_errors()
{
    static bool taken = false;
    if (taken)
        return;
    taken = true;
    XSetErrorHandler(on_x_error);
    XSetIOErrorHandler(on_x_connection_lost);
    if (_xwin.display)
        XSetIOErrorExitHandler(_xwin.display, on_x_connection_lost_exit, nullptr);
}

static bool headless(const char *why)
{
    if (!said_headless) {
        said_headless = true;
        std::fprintf(stderr, "xobu: %s; the display runs without a window\n", why);
    }
    return false;
}

bool window_open(int w, int h)
{
    // Only a started library with a real system driver can open a window.
    if (system_driver == nullptr || system_driver->id == SYSTEM_NONE)
        return headless("no display");
    if (window_gone)
        return false;
    if (open_now && open_w == w && open_h == h)
        return true;
    take_x_errors();
    int depth = desktop_color_depth();
    set_color_depth(depth > 0 ? depth : 32);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, w, h, 0, 0) != 0) {
        open_now = false;
        return headless(allegro_error[0] ? allegro_error : "no window");
    }
    set_window_title(window_title);
    set_close_button_callback(on_close_button);
    clear_to_color(::screen, makecol(0, 0, 0));
    open_now = true;
    open_w = w;
    open_h = h;
    return true;
}

void window_close()
{
    if (!open_now)
        return;
    open_now = false;
    if (connection_lost)
        return;
    set_close_button_callback(nullptr);
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
}

bool window_is_open() { return open_now; }

// The X driver's lock, as the driver itself takes it.
static void lock_x_driver()
{
    if (_xwin.mutex)
        _unix_lock_mutex(_xwin.mutex);
    _xwin.lock_count = _xwin.lock_count + 1;
}

static void unlock_x_driver()
{
    if (_xwin.mutex)
        _unix_unlock_mutex(_xwin.mutex);
    _xwin.lock_count = _xwin.lock_count - 1;
}

void window_show(const std::uint32_t *rgb, int w, int h)
{
    if (!open_now || window_gone || w <= 0 || h <= 0)
        return;
    // The library's own pixel layout at 32 bits, then its own conversion to
    // the window's depth.
    BITMAP *picture = create_bitmap_ex(32, w, h);
    if (!picture)
        return;
    for (int y = 0; y < h; y++) {
        auto *line = reinterpret_cast<std::uint32_t *>(picture->line[y]);
        for (int x = 0; x < w; x++) {
            std::uint32_t c = rgb[std::size_t(y) * w + x];
            line[x] = std::uint32_t(makecol32(int(c >> 16), int((c >> 8) & 0xFF), int(c & 0xFF)));
        }
    }
    BITMAP *source = picture;
    BITMAP *converted = nullptr;
    if (bitmap_color_depth(::screen) != 32) {
        converted = create_bitmap(w, h);
        if (converted) {
            blit(picture, converted, 0, 0, 0, 0, w, h);
            source = converted;
        }
    }
    if (bitmap_color_depth(source) == bitmap_color_depth(::screen)) {
        // Under the X driver's lock, which its event thread holds while it
        // polls the connection: a loss met there is seen here before any
        // drawing.
        lock_x_driver();
        if (!window_gone) {
            acquire_screen();
            stretch_blit(source, ::screen, 0, 0, w, h, 0, 0, SCREEN_W, SCREEN_H);
            release_screen();
        }
        unlock_x_driver();
    }
    if (converted)
        destroy_bitmap(converted);
    destroy_bitmap(picture);
}

bool window_close_requested() { return close_pressed || window_gone; }
void window_clear_close_request() { close_pressed = false; }

}  // namespace pc
