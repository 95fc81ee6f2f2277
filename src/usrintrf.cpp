// Provisional user interface: no menus are drawn, the start-up screens count
// as confirmed, the user never quits from here, and messages go to the log.
// The user interface replaces these bodies.
#include "usrintrf.h"

#include "dos/log.h"
#include "xobu.h"

#include <cstdarg>
#include <cstdio>

int handle_user_interface(osd_bitmap *) { return 0; }
void ui_init() {}
int ui_show_disclaimer(osd_bitmap *) { return 0; }
int ui_show_game_warnings(osd_bitmap *) { return 0; }

void ui_show_message(const char *fmt, ...)
{
    char text[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    log_printf("message: %s\n", text);
}

gfx_element *ui_build_font() { return nullptr; }

// The area is the machine's UI rectangle (provisional: no layout yet).
void set_ui_visible_area(int min_x, int min_y, int max_x, int max_y)
{
    if (!Machine)
        return;
    Machine->ui_x = min_x;
    Machine->ui_y = min_y;
    Machine->ui_width = max_x - min_x + 1;
    Machine->ui_height = max_y - min_y + 1;
}
// Provisional: draws nothing until the font drawing is built.
void ui_text_at(osd_bitmap *, const char *, int, int) {}
void switch_ui_orientation() {}
void switch_true_orientation() {}
