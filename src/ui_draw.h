// User-interface drawing: the font, the switch into the user-interface
// orientation, and the primitives every menu and message is made of (text
// lists, boxes, slider bars, word-wrapped text, menus, message windows, the
// message line). Positions are relative to the UI area of the machine
// record; everything drawn is clipped to that area.
#pragma once
#include "osd_bitmap.h"

struct gfx_element;

// One item of a text list; a null text ends the list.
struct display_text {
    const char *text;
    int color;   // 0 normal (white on black), 1 highlighted (inverted)
    int x, y;
};

// The font for the current machine, decoded in the UI orientation: 6x8 on a
// UI area below 420 pixels either way, else 12x16; 12x8 (or 6x16 for a game
// that swaps x and y) on a wide-pixel screen. Its four pens start 0 and are
// filled by the display. Null when memory runs out.
gfx_element *ui_build_font();

// Entering and leaving UI drawing; the calls nest. The outermost entry sets
// the machine orientation to the UI orientation, the matching leave puts
// the game's back.
void switch_ui_orientation();
void switch_true_orientation();
int ui_orientation_nesting();     // 0 outside every pair
void ui_reset_orientation_nesting();

// Draws the list, wrapping items at blanks where a word would pass the UI
// width; marks the UI area dirty.
void ui_display_text(osd_bitmap *bitmap, const display_text *list);
// One line of text, no wrapping and no dirty marking.
void ui_text_at(osd_bitmap *bitmap, const char *text, int x, int y);
// A filled box with a 1-pixel white frame.
void ui_draw_box(osd_bitmap *bitmap, int x, int y, int width, int height);
// A slider bar filled to percent, with ticks at the default percent.
void ui_draw_slider_bar(osd_bitmap *bitmap, int x, int y, int width, int height, int percent,
                        int default_percent);
// The size in pixels of [begin, end) wrapped at max_cols characters, and the
// text drawn so wrapped, lines 1.5 font heights apart.
void ui_measure_multiline(int *width, int *height, const char *begin, const char *end, int max_cols);
void ui_draw_multiline(osd_bitmap *bitmap, const char *begin, const char *end, int max_cols, int x,
                       int y, int color);

// A centred, boxed menu of the null-terminated items. subitems (or null)
// gives each item a value text or null; flags (or null) one byte per item,
// non-zero drawing the value highlighted; arrows for the selected value:
// bit 0 it can decrease, bit 1 it can increase.
enum : int { UI_ARROW_DECREASE = 1, UI_ARROW_INCREASE = 2 };
void ui_display_menu(osd_bitmap *bitmap, const char **items, const char **subitems, const char *flags,
                     int selected, int arrows);
// A centred box with the text wrapped into it; a line starting with a tab is
// centred.
void ui_display_message_window(osd_bitmap *bitmap, const char *text);
// A one-line box near the bottom; a text wider than the UI area becomes a
// message window.
void ui_display_message_line(osd_bitmap *bitmap, const char *text);

// The timed message line: text (at most 79 characters) and the frames it
// stays up; the per-frame handler draws and counts it down.
struct ui_message_line {
    char text[80];
    int frames;   // 0: no message
};
extern ui_message_line ui_message;
// Shows the formatted text for 2 seconds' worth of frames, or for seconds.
void ui_show_message(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void ui_show_message_for(int seconds, const char *fmt, ...) __attribute__((format(printf, 2, 3)));

// The UI area from the game's shown rectangle in bitmap coordinates
// (inclusive), turned into the UI orientation.
void set_ui_visible_area(int min_x, int min_y, int max_x, int max_y);
