// Provisional user interface: no menus are drawn, the start-up screens count
// as confirmed, the user never quits from here, and messages go to the log.
// The user interface replaces these bodies.
#include "usrintrf.h"

#include "dos/log.h"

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
void switch_ui_orientation() {}
void switch_true_orientation() {}
