#include "pc/window.h"

#include <allegro.h>
#include <atomic>
#include <cstdio>

namespace pc {

static bool open_now = false;
static int open_w = 0, open_h = 0;
static bool said_headless = false;
static std::atomic<bool> close_pressed{false};

static void on_close_button() { close_pressed = true; }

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
    if (open_now && open_w == w && open_h == h)
        return true;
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
    set_close_button_callback(nullptr);
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    open_now = false;
}

bool window_is_open() { return open_now; }

void window_show(const std::uint32_t *rgb, int w, int h)
{
    if (!open_now || w <= 0 || h <= 0)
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
        acquire_screen();
        stretch_blit(source, ::screen, 0, 0, w, h, 0, 0, SCREEN_W, SCREEN_H);
        release_screen();
    }
    if (converted)
        destroy_bitmap(converted);
    destroy_bitmap(picture);
}

bool window_close_requested() { return close_pressed; }
void window_clear_close_request() { close_pressed = false; }

}  // namespace pc
