// User-interface drawing primitives. Every primitive runs inside the UI
// orientation and clips what it draws to the UI area, so a long word, a long
// translation or a box placed near the edge never writes outside it.
#include "ui_draw.h"

#include "drawgfx.h"
#include "pixel.h"
#include "ui_font.h"
#include "ui_text.h"
#include "xobu.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

// Draws text, boxes, slider bars, menus and message windows from two base operations, draw_char
// and fill_rect, which take UI coordinates and add the area's origin. Menus and message windows
// work out their rows, draw a box, then hand a null-terminated display_text list to
// ui_display_text. The calls share the saved orientation with its nesting count, the font's pen
// table, the geometry in Machine and the current ui_message. The area must be set before
// ui_build_font, which picks a cell size from it; until Machine holds a font with a colour table,
// the drawing calls return at once.
ui_message_line ui_message;

namespace {

int nesting = 0;
// Valid only while nesting is above 0.
int saved_orientation = 0;
// Pen table that the built font's colortable points to: two colours of two pens each. fill_rect
// uses entries 0 and 1.
std::uint32_t font_colors[4];

// Enters the UI orientation for the lifetime of the object.
struct ui_orientation_scope {
    ui_orientation_scope() { switch_ui_orientation(); }
    ~ui_orientation_scope() { switch_true_orientation(); }
    // A copy would leave the orientation twice for one entry and unbalance the nesting count.
    ui_orientation_scope(const ui_orientation_scope &) = delete;
    ui_orientation_scope &operator=(const ui_orientation_scope &) = delete;
};

int fw() { return Machine->ui_font_width; }
int fh() { return Machine->ui_font_height; }
int ui_w() { return Machine->ui_width; }
int ui_h() { return Machine->ui_height; }
int text_len(const char *s) { return int(std::strlen(s)); }

// The UI area in bitmap coordinates. Both bounds are inclusive, hence the -1.
rectangle ui_area()
{
    return {Machine->ui_x, Machine->ui_x + Machine->ui_width - 1, Machine->ui_y,
            Machine->ui_y + Machine->ui_height - 1};
}

// Tested before a scope is opened, because switching the orientation already dereferences Machine.
bool can_draw() { return Machine && Machine->ui_font && Machine->ui_font->colortable; }

void draw_char(osd_bitmap *bitmap, unsigned char c, int color, int x, int y)
{
    const rectangle clip = ui_area();
    drawgfx(bitmap, Machine->ui_font, c, unsigned(color), 0, 0, x + Machine->ui_x, y + Machine->ui_y, &clip,
            TRANSPARENCY_NONE, 0);
}

// A filled rectangle in the font's pen (0 black, 1 white), UI coordinates,
// cut to the UI area.
void fill_rect(osd_bitmap *bitmap, int x, int y, int width, int height, int pen)
{
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    // x1 and y1 are exclusive. With x = -3 and width = 10, x0 is 0 and x1 is 7, so 7 columns
    // remain.
    int x1 = std::min(x + width, ui_w()), y1 = std::min(y + height, ui_h());
    // Also catches empty sizes, such as the interior of a box only 2 pixels wide.
    if (x1 <= x0 || y1 <= y0)
        return;
    plot_box(bitmap, x0 + Machine->ui_x, y0 + Machine->ui_y, x1 - x0, y1 - y0,
             Machine->ui_font->colortable[pen]);
}

// The line splitter shared by measuring and drawing: from p, the length of
// the next line and where the one after it starts.
struct text_line {
    const char *start;
    int length;
    const char *next;
};

// Breaks at a newline, at the last blank that fits, or inside a word longer than a line. With 4
// columns "AB CDE" gives "AB", since the blank and "CDE" would make 6, and next points at "CDE".
// The line's characters are contiguous from start, and next always moves forward while p < end,
// which the callers' loops rely on.
text_line split_line(const char *p, const char *end, int max_cols)
{
    // With 0 columns a line would be full before taking a character, and the callers would loop
    // forever.
    if (max_cols < 1)
        max_cols = 1;
    text_line line{p, 0, p};
    while (p < end) {
        if (line.length == max_cols) {
            // A full line swallows one following blank or newline, so "ABCD\nEF" at 4 columns
            // gives two lines without an empty one between them.
            if (*p == ' ' || *p == '\n')
                p++;
            break;
        }
        if (*p == '\n') {
            p++;
            break;
        }
        if (*p != ' ') {
            p++;
            line.length++;
            continue;
        }
        const char *word_end = p + 1;
        while (word_end < end && *word_end != ' ' && *word_end != '\n')
            word_end++;
        const int take = int(word_end - p);   // the blank and the word
        if (line.length + take <= max_cols) {
            line.length += take;
            p = word_end;
        } else if (line.length == 0) {
            // A leading blank with a word too long for the line: fill the line and leave the rest
            // of the word to the next. take exceeds max_cols here, so p stays within the text.
            line.length = max_cols;
            p += max_cols;
            break;
        } else {
            // The word moves to the next line; the blank before it is dropped.
            p++;
            break;
        }
    }
    line.next = p;
    return line;
}

} // namespace

// ---- font and orientation --------------------------------------------------

gfx_element *ui_build_font()
{
    // The font is returned, not stored in Machine; only the cell size is recorded there, and only
    // after decoding succeeded.
    ui_orientation_scope scope;
    const gfx_layout *layout;
    const machine_driver *drv = Machine->drv;
    // Pixels of ratio 1:2 take a cell stretched the other way, chosen by whether the game swaps
    // its axes. Otherwise both sides must reach 420 for the large cell: 640x480 gets 12x16, while
    // 640x400 gets 6x8.
    if ((drv->video_attributes & 0x60) == VIDEO_PIXEL_ASPECT_RATIO_1_2) {
        if (Machine->gamedrv && (Machine->gamedrv->flags & ORIENTATION_SWAP_XY))
            layout = &ui_font_layout_6x16;
        else
            layout = &ui_font_layout_12x8;
    } else if (Machine->ui_width < 420 || Machine->ui_height < 420) {
        layout = &ui_font_layout_6x8;
    } else {
        layout = &ui_font_layout_12x16;
    }
    gfx_element *font = decode_gfx(ui_font_cells.data(), ui_font_cells.size(), layout);
    if (!font)
        return nullptr;
    Machine->ui_font_width = layout->width;
    Machine->ui_font_height = layout->height;
    std::fill(std::begin(font_colors), std::end(font_colors), 0u);
    font->colortable = font_colors;
    font->total_colors = 2;
    return font;
}

void switch_ui_orientation()
{
    // Only the outermost entry saves and switches. Saving again further in would record the UI
    // orientation as the true one.
    if (nesting == 0) {
        saved_orientation = Machine->orientation;
        Machine->orientation = Machine->ui_orientation;
        // The pixel functions depend on the orientation, so they are chosen again after each
        // change.
        set_pixel_functions();
    }
    nesting++;
}

void switch_true_orientation()
{
    // An unmatched leave is ignored, so the count cannot go negative.
    if (nesting == 0)
        return;
    if (--nesting == 0) {
        Machine->orientation = saved_orientation;
        set_pixel_functions();
    }
}

int ui_orientation_nesting() { return nesting; }

// Drops every open level at once. A scope object still alive afterwards finds nesting at 0 and
// does nothing when it ends.
void ui_reset_orientation_nesting()
{
    if (nesting > 0 && Machine) {
        Machine->orientation = saved_orientation;
        set_pixel_functions();
    }
    nesting = 0;
}

// ---- text ------------------------------------------------------------------

void ui_display_text(osd_bitmap *bitmap, const display_text *list)
{
    if (!can_draw())
        return;
    ui_orientation_scope scope;
    const rectangle area = ui_area();
    // The hook may be null. The whole UI area is marked, however little text follows.
    if (flag_dirty)
        flag_dirty(area.min_x, area.min_y, area.max_x, area.max_y);
    for (; list->text; list++) {
        int x = list->x, y = list->y;
        for (const char *c = list->text; *c; c++) {
            if (*c == '\n') {
                x = list->x;
                y += fh() + 1;
                continue;
            }
            // Wrapping is decided at a blank, by looking ahead over the next word. In a 60-pixel
            // area with 6-pixel cells, a blank at x = 36 followed by 3 letters ends at 60 and
            // stays; 4 letters wrap. The blank is then dropped and the row restarts at the entry's
            // own x. A blank at the start of a row is drawn, and a word too long for a row is
            // clipped.
            if (*c == ' ' && x != list->x) {
                int word = 0;
                while (c[1 + word] && c[1 + word] != ' ' && c[1 + word] != '\n')
                    word++;
                if (x + fw() + word * fw() > ui_w()) {
                    x = list->x;
                    y += fh() + 1;
                    continue;
                }
            }
            draw_char(bitmap, static_cast<unsigned char>(*c), list->color, x, y);
            x += fw();
        }
    }
}

// One row in colour 0, without wrapping; a newline gets no special treatment.
void ui_text_at(osd_bitmap *bitmap, const char *text, int x, int y)
{
    if (!can_draw())
        return;
    ui_orientation_scope scope;
    for (; *text; text++, x += fw())
        draw_char(bitmap, static_cast<unsigned char>(*text), 0, x, y);
}

// ---- boxes and bars --------------------------------------------------------

void ui_draw_box(osd_bitmap *bitmap, int x, int y, int width, int height)
{
    if (!can_draw())
        return;
    ui_orientation_scope scope;
    // A negative position shifts the box rather than narrowing it: x = -5 with width 20 covers 0
    // to 19. What still reaches past the right or bottom edge is cut by fill_rect.
    x = std::max(x, 0);
    y = std::max(y, 0);
    width = std::min(width, ui_w());
    height = std::min(height, ui_h());
    fill_rect(bitmap, x, y, width, 1, 1);
    fill_rect(bitmap, x, y + height - 1, width, 1, 1);
    fill_rect(bitmap, x, y, 1, height, 1);
    fill_rect(bitmap, x + width - 1, y, 1, height, 1);
    fill_rect(bitmap, x + 1, y + 1, width - 2, height - 2, 0);
}

void ui_draw_slider_bar(osd_bitmap *bitmap, int x, int y, int width, int height, int percent,
                        int default_percent)
{
    if (!can_draw())
        return;
    ui_orientation_scope scope;
    x = std::max(x, 0);
    y = std::max(y, 0);
    width = std::min(width, ui_w());
    height = std::min(height, ui_h());
    // The top and bottom eighths hold the notches that mark the default value. With height 16, t
    // is 2 and the bar takes the 12 rows between them; below height 8 the notches vanish.
    const int t = height / 8;
    const int dx = x + default_percent * (width - 1) / 100;
    fill_rect(bitmap, dx, y, 1, t, 1);
    fill_rect(bitmap, x, y + t, width, 1, 1);
    // The + 1 keeps one column visible at 0 percent. With width 101, 50 percent fills 51 columns
    // and 100 percent all 101.
    fill_rect(bitmap, x, y + t, percent * (width - 1) / 100 + 1, height - 2 * t, 1);
    fill_rect(bitmap, x, y + height - t - 1, width, 1, 1);
    fill_rect(bitmap, dx, y + height - t, 1, t, 1);
}

// ---- wrapped text ----------------------------------------------------------

void ui_measure_multiline(int *width, int *height, const char *begin, const char *end, int max_cols)
{
    // Uses the same splitter as ui_draw_multiline, so the size matches the drawing only when both
    // get the same max_cols.
    int lines = 0, longest = 0;
    while (begin < end) {
        const text_line line = split_line(begin, end, max_cols);
        longest = std::max(longest, line.length);
        lines++;
        begin = line.next;
    }
    // An empty text measures as one empty line.
    lines = std::max(lines, 1);
    // Lines are 1.5 cells apart, with half a cell of margin on each side. With a 6x8 font, 3 lines
    // of at most 10 characters measure 66 by 40.
    const int f_w = Machine->ui_font_width, f_h = Machine->ui_font_height;
    *width = (longest + 1) * f_w;
    *height = 2 * f_h + (lines - 1) * 3 * f_h / 2;
}

// x and y place the first character itself; a caller that draws a box around the text adds the
// half-cell margin.
void ui_draw_multiline(osd_bitmap *bitmap, const char *begin, const char *end, int max_cols, int x, int y,
                       int color)
{
    if (!can_draw())
        return;
    ui_orientation_scope scope;
    while (begin < end) {
        const text_line line = split_line(begin, end, max_cols);
        for (int i = 0; i < line.length; i++)
            draw_char(bitmap, static_cast<unsigned char>(line.start[i]), color, x + i * fw(), y);
        y += 3 * fh() / 2;
        begin = line.next;
    }
}

// ---- menus and messages ----------------------------------------------------

void ui_display_menu(osd_bitmap *bitmap, const char **items, const char **subitems, const char *flags,
                     int selected, int arrows)
{
    if (!can_draw())
        return;
    ui_orientation_scope scope;
    const int W = ui_w(), H = ui_h(), f_w = fw(), f_h = fh();

    // Widths are counted in columns: 3 around the item, and 2 more plus the value's length when it
    // has a subitem. The item array ends with a null pointer.
    int count = 0, longest = 0;
    for (; items[count]; count++) {
        int len = 3 + text_len(items[count]);
        if (subitems && subitems[count])
            len += 2 + text_len(subitems[count]);
        longest = std::max(longest, len);
    }
    const int M = std::min(longest, W / f_w);

    // Rows that fit at 1.5 cells each, less one for the margins: 240 lines with an 8-line font
    // give 19.
    const int R = std::max(1, H / (3 * f_h / 2) - 1);
    int rows, first;
    if (count < R) {
        rows = count;
        first = 0;
    } else {
        rows = R;
        // Keeps the selection near the middle and stops at both ends of the list. With 30 items,
        // 19 rows and item 15 selected, first is min(11, 6) = 6.
        first = std::min(count - R, std::max(0, selected - R / 2));
    }

    const int left = (W - M * f_w) / 2;
    const int box_height = (3 * rows + 1) * f_h / 2;
    const int top = (H - box_height) / 2;
    ui_draw_box(bitmap, left, top, M * f_w, box_height);

    const int value_end = left + (M - 1) * f_w - f_w / 2;   // where right-aligned values end
    std::vector<display_text> list;
    // At most two entries per row, plus three marks and the terminator.
    list.reserve(std::size_t(2 * rows + 4));
    auto centred = [&](const char *text) { return (W - f_w * text_len(text)) / 2; };
    bool popup = false;
    int shown_value_len = 0;
    for (int r = 0; r < rows; r++) {
        const int i = first + r;
        const int y = top + (3 * r + 1) * f_h / 2;
        // When the list is scrolled, the first and last rows give way to the "more" texts in place
        // of their items.
        if (r == 0 && i > 0) {
            list.push_back({ui_get_string(UIS_MORE_ABOVE), 0, centred(ui_get_string(UIS_MORE_ABOVE)), y});
        } else if (r == rows - 1 && i < count - 1) {
            list.push_back({ui_get_string(UIS_MORE_BELOW), 0, centred(ui_get_string(UIS_MORE_BELOW)), y});
        } else if (subitems && subitems[i]) {
            list.push_back({items[i], 0, left + 3 * f_w / 2, y});
            const char *value = subitems[i];
            // Fails only if M was cut to the screen's width, since longest had counted these 5
            // columns. At M = 40 an item of 10 characters leaves 25 for its value. A longer value
            // shows as dots, and the selected one is then written out in the popup below.
            if (text_len(value) > M - 5 - text_len(items[i])) {
                value = "...";
                if (i == selected)
                    popup = true;
            }
            const int len = text_len(value);
            // The left arrow is placed from the length actually shown, which is 3 for the dots.
            if (i == selected)
                shown_value_len = len;
            list.push_back({value, flags && flags[i] ? 1 : 0, value_end - len * f_w, y});
        } else {
            list.push_back({items[i], 0, centred(items[i]), y});
        }
    }

    const int sel_row = selected - first;
    // A selection outside the visible rows gets no marks.
    if (sel_row >= 0 && sel_row < rows && selected < count) {
        const int y = top + (3 * sel_row + 1) * f_h / 2;
        // The arrows stand on either side of the value: the left one a cell and a pixel before it,
        // the right one at value_end. Without arrows the plain mark takes the right-hand place.
        if (subitems && subitems[selected] && arrows) {
            if (arrows & UI_ARROW_DECREASE)
                list.push_back({ui_get_string(UIS_ARROW_LEFT), 0,
                                left + (M - 2 - shown_value_len) * f_w - f_w / 2 - 1, y});
            if (arrows & UI_ARROW_INCREASE)
                list.push_back({ui_get_string(UIS_ARROW_RIGHT), 0, value_end, y});
        } else {
            list.push_back({ui_get_string(UIS_MARK_RIGHT), 0, value_end, y});
        }
        list.push_back({ui_get_string(UIS_MARK_LEFT), 0, left + f_w / 2, y});
    }
    list.push_back({nullptr, 0, 0, 0});
    ui_display_text(bitmap, list.data());

    if (popup) {
        const char *value = subitems[selected];
        const char *end = value + text_len(value);
        const int cols = W / f_w - 2;
        int w, h;
        ui_measure_multiline(&w, &h, value, end, cols);
        const int x = W - w;
        // The popup opens just under the selected row, or above it when it would pass the bottom
        // of the area.
        int y = top + (sel_row + 1) * 3 * f_h / 2;
        if (y + h > H)
            y = top + sel_row * 3 * f_h / 2 - h;
        ui_draw_box(bitmap, x, y, w, h);
        ui_draw_multiline(bitmap, value, end, cols, x + f_w / 2, y + f_h / 2, 0);
    }
}

void ui_display_message_window(osd_bitmap *bitmap, const char *text)
{
    if (!can_draw())
        return;
    ui_orientation_scope scope;
    const int W = ui_w(), H = ui_h(), f_w = fw(), f_h = fh();
    // One column is given up to the two half-cell margins. At least 1 column is needed for the
    // loop below to advance.
    const int cols = std::max(1, W / f_w - 1);
    // The largest row count whose box, (3 * rows + 1) * f_h / 2 high, still fits H: 240 lines with
    // an 8-line font give 19 rows, 232 high. Further text is left out.
    const int max_rows = (2 * H - f_h) / (3 * f_h);

    // The lines go into a work buffer of 2,048 characters, each ended by a
    // terminator; copying stops when the buffer is full.
    constexpr int work_size = 2048;
    char work[work_size];
    std::vector<int> starts;
    int used = 0, longest = 0;
    const char *s = text;
    while (*s && int(starts.size()) < max_rows && used < work_size - 1) {
        const char *line = s;
        int len = 0;
        while (*s && *s != '\n' && len < cols)
            s++, len++;
        // The line is full in mid-text. At 10 columns "HELLO WORLDS" stops after "WORL", goes back
        // to the blank at 5 and keeps "HELLO"; the next line starts at "WORLDS". Without a blank
        // the word is cut where it stands.
        if (len == cols && *s && *s != '\n') {
            if (*s == ' ') {
                s++;
            } else {
                int blank = len - 1;
                while (blank >= 0 && line[blank] != ' ')
                    blank--;
                if (blank >= 0) {
                    len = blank;
                    s = line + blank + 1;
                }
            }
        } else if (*s == '\n') {
            s++;
        }
        // Leaves one byte for the terminator.
        len = std::min(len, work_size - 1 - used);
        starts.push_back(used);
        std::memcpy(work + used, line, std::size_t(len));
        used += len;
        work[used++] = '\0';
        longest = std::max(longest, len);
        if (used >= work_size)
            break;
    }
    const int lines = int(starts.size());

    const int width = (longest + 1) * f_w;
    const int left = std::max(0, (W - width) / 2);
    const int height = (3 * lines + 1) * f_h / 2;
    const int top = (H - height) / 2;
    ui_draw_box(bitmap, left, top, width, height);

    std::vector<display_text> list;
    for (int i = 0; i < lines; i++) {
        const char *line = work + starts[std::size_t(i)];
        const int y = top + (3 * i + 1) * f_h / 2;
        // A leading tab centres the line and is not drawn itself.
        if (line[0] == '\t')
            list.push_back({line + 1, 0, (W - text_len(line + 1) * f_w) / 2, y});
        else
            list.push_back({line, 0, left + f_w / 2, y});
    }
    list.push_back({nullptr, 0, 0, 0});
    // The list points into work, so it must be drawn before this function returns.
    ui_display_text(bitmap, list.data());
}

void ui_display_message_line(osd_bitmap *bitmap, const char *text)
{
    if (!can_draw())
        return;
    ui_orientation_scope scope;
    const int W = ui_w(), H = ui_h(), f_w = fw(), f_h = fh();
    const int len = text_len(text);
    // At 320 pixels and 6-pixel cells, 53 characters stay on one line and 54 go to the window.
    if (len * f_w > W) {
        ui_display_message_window(bitmap, text);
        return;
    }
    // The box is one column wider than the text on each side and ends one cell above the bottom.
    // For 53 characters it works out as x = -5 and width 330, which ui_draw_box turns into 0 and
    // 320.
    ui_draw_box(bitmap, (W - (len + 2) * f_w) / 2, H - 3 * f_h, (len + 2) * f_w, 2 * f_h);
    const display_text list[2] = {{text, 0, (W - len * f_w) / 2, H - 5 * f_h / 2}, {nullptr, 0, 0, 0}};
    ui_display_text(bitmap, list);
}

namespace {

void set_message(double seconds, const char *fmt, va_list ap)
{
    // Replaces any earlier message; text too long for the buffer is truncated.
    std::vsnprintf(ui_message.text, sizeof ui_message.text, fmt, ap);
    const double fps = Machine && Machine->drv ? Machine->drv->frames_per_second : 0.0;
    // The fraction is dropped: 2 seconds at 60 frames per second give 120 frames. Without a driver
    // the count is 0.
    ui_message.frames = int(seconds * fps);
}

} // namespace

// fmt is a printf format, so text that may contain a percent sign has to be passed through "%s".
void ui_show_message(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    set_message(2, fmt, ap);
    va_end(ap);
}

void ui_show_message_for(int seconds, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    set_message(seconds, fmt, ap);
    va_end(ap);
}

// ---- UI area -----------------------------------------------------------------

void set_ui_visible_area(int min_x, int min_y, int max_x, int max_y)
{
    if (!Machine || !Machine->drv)
        return;
    const machine_driver *drv = Machine->drv;
    const int ui_o = Machine->ui_orientation;
    // Vector games only have their axes swapped here; the flips apply to raster screens.
    if (drv->video_attributes & VIDEO_TYPE_VECTOR) {
        if (ui_o & ORIENTATION_SWAP_XY) {
            std::swap(min_x, min_y);
            std::swap(max_x, max_y);
        }
    } else {
        int extent_x = drv->screen_width, extent_y = drv->screen_height;
        // The driver gives the screen size unrotated, so the extents are swapped to match the
        // machine's orientation before mirroring.
        if (Machine->orientation & ORIENTATION_SWAP_XY)
            std::swap(extent_x, extent_y);
        if (ui_o & ORIENTATION_FLIP_X) {
            // Mirroring exchanges the two bounds, so the new minimum is kept aside until the old
            // one has been used. With an extent of 256, 0 to 239 becomes 16 to 255.
            const int t = extent_x - max_x - 1;
            max_x = extent_x - min_x - 1;
            min_x = t;
        }
        if (ui_o & ORIENTATION_FLIP_Y) {
            const int t = extent_y - max_y - 1;
            max_y = extent_y - min_y - 1;
            min_y = t;
        }
        // The swap comes after the flips, which work on the unswapped axes and their extents.
        if (ui_o & ORIENTATION_SWAP_XY) {
            std::swap(min_x, min_y);
            std::swap(max_x, max_y);
        }
    }
    // The bounds are inclusive, hence the + 1 in the sizes. Clipping, wrapping and centring all
    // follow from these four values.
    Machine->ui_x = min_x;
    Machine->ui_y = min_y;
    Machine->ui_width = max_x - min_x + 1;
    Machine->ui_height = max_y - min_y + 1;
}
