// The setup menu's pages: input assignment (general and this game), DIP
// switches, analog controls, joystick calibration, bookkeeping, game
// information and history. Each call draws the page and handles this
// frame's keys; the page state is selection + 1, with bit 12 set while a
// recording or a calibration step waits.
#include "ui_menu.h"

#include "chips/ticket.h"
#include "common.h"
#include "cpuintrf.h"
#include "datafile.h"
#include "osd_options.h"
#include "osd_system.h"
#include "osd_input.h"
#include "input.h"
#include "inptport.h"
#include "sndintrf.h"
#include "ui_draw.h"
#include "ui_text.h"
#include "xobu.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Each list page rebuilds its list from the live machine data every frame, draws it and then
// applies the keys, so an edit shows up in the next frame. The list pages share draw_list for
// display and common_keys for moving and leaving, the two input pages share key_page, and
// bookkeeping and game information share message_page. Edits go straight into the input tables,
// with no confirmation step. What must outlast a frame travels in the returned state or sits in
// statics: the recording mode, the calibration text and the loaded history.
constexpr int page_flag = 0x1000;
constexpr int sel_mask = 0xfff;

// "first" of the input pages' recordings: 1 replaces the sequence, 0 adds
// the new keys as an alternative.
int record_first = 1;

const char *ui(int index) { return ui_get_string(index); }

std::string format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char *fmt, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, fmt);
    // Longer output is cut to 255 characters plus the terminator.
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    return buffer;
}

// The centred last line of the message pages.
std::string return_line()
{
    return std::string(ui(UIS_MARK_LEFT)) + " " + ui(UIS_RETURN_TO_MAIN) + " " + ui(UIS_MARK_RIGHT);
}

bool cheat_hidden(std::uint32_t type) { return (type & IPF_CHEAT) && !options.cheat; }
// The low byte is the input type; the bits above it are flags such as IPF_CHEAT.
unsigned kind(std::uint32_t type) { return type & 0xff; }

// The common frame: moves the selection over total items (the last is the
// return item) and works out how the page is left: 0 back, -1 close,
// else the selection + 1. moved tells whether the selection changed.
int common_keys(int sel, int total, bool *moved = nullptr)
{
    const int old = sel;
    if (input_ui_pressed_repeat(IPT_UI_DOWN, 8))
        sel = (sel + 1) % total;
    // Adding total - 1 instead of subtracting 1 keeps the modulo positive: from 0 of 5 items it
    // gives 4.
    if (input_ui_pressed_repeat(IPT_UI_UP, 8))
        sel = (sel + total - 1) % total;
    if (moved)
        *moved = sel != old;
    // Tested after the move, so Select acts on the item the selection has just reached.
    if (sel == total - 1 && input_ui_pressed(IPT_UI_SELECT))
        sel = -1;
    if (input_ui_pressed(IPT_UI_CANCEL))
        sel = -1;
    // Tested last, so closing wins over going back. The -2 and -1 become -1 and 0 in the return
    // value.
    if (input_ui_pressed(IPT_UI_CONFIGURE))
        sel = -2;
    if (sel < 0)
        schedule_full_refresh();
    return sel + 1;
}

// A message page (bookkeeping, game information): the text with the return
// line; UI Select or UI Cancel back, Config Menu closes.
int message_page(osd_bitmap *bitmap, const std::string &text)
{
    // The tab makes the message window centre the return line.
    const std::string shown = text + "\n\t" + return_line();
    ui_display_message_window(bitmap, shown.c_str());
    // There is nothing to select, so the page stays open with state 1.
    int sel = 0;
    if (input_ui_pressed(IPT_UI_SELECT) || input_ui_pressed(IPT_UI_CANCEL))
        sel = -1;
    if (input_ui_pressed(IPT_UI_CONFIGURE))
        sel = -2;
    if (sel < 0)
        schedule_full_refresh();
    return sel + 1;
}

void draw_list(osd_bitmap *bitmap, const std::vector<std::string> &names,
               const std::vector<std::string> *values, const std::vector<char> *flags, int sel, int arrows)
{
    std::vector<const char *> items, subitems;
    // The pointers refer to the caller's strings, which must stay unchanged until the menu is
    // drawn.
    for (const std::string &n : names)
        items.push_back(n.c_str());
    items.push_back(ui(UIS_RETURN_TO_MAIN));
    items.push_back(nullptr);
    if (values) {
        for (const std::string &v : *values)
            subitems.push_back(v.c_str());
        // Two nulls: the return item has no value, and the second matches the end of the item
        // list.
        subitems.push_back(nullptr);
        subitems.push_back(nullptr);
    }
    std::vector<char> f;
    if (flags) {
        f = *flags;
        // Adds zero flags for the return item and the terminator, which the caller's list does not
        // cover.
        f.resize(items.size(), 0);
    }
    ui_display_menu(bitmap, items.data(), values ? subitems.data() : nullptr, flags ? f.data() : nullptr, sel,
                    arrows);
}

std::string seq_text(const input_sequence *seq)
{
    char buffer[96];
    seq_to_text(seq, buffer, sizeof buffer);
    return buffer;
}

// The input pages share everything but their entries, the sequence shown
// and what an abandoned recording leaves.
struct key_entry {
    const char *name;
    input_sequence *seq;    // the sequence recorded into
    const input_sequence *shown;
    bool own;               // highlighted: a sequence of its own
};

// Draws the list, then either advances a recording by one step or handles the normal keys, never
// both in one frame. The game argument selects highlighting of inputs with their own sequence and
// decides what a recording without a result leaves behind.
int key_page(osd_bitmap *bitmap, int selected, std::vector<key_entry> &entries, bool game)
{
    const int total = int(entries.size()) + 1;
    int sel = selected - 1;
    // State 0x1003 becomes 0x1002 here: the flag says recording, and the rest selects entry 2.
    const bool recording = sel & page_flag;
    sel &= sel_mask;
    if (sel >= total)
        sel = 0;

    std::vector<std::string> names, values;
    std::vector<char> flags;
    for (const key_entry &e : entries) {
        names.push_back(e.name);
        values.push_back(seq_text(e.shown));
        flags.push_back(e.own ? 1 : 0);
    }
    int arrows = 0;
    if (recording) {
        // Blanks replace the old keys while new ones are awaited, with both arrows marking the
        // entry.
        values[sel] = "    ";
        arrows = UI_ARROW_DECREASE | UI_ARROW_INCREASE;
    }
    draw_list(bitmap, names, &values, game ? &flags : nullptr, sel, arrows);

    if (recording) {
        input_sequence *seq = entries[sel].seq;
        // Keep UI Select's press memory current, so that the first press
        // after the recording counts as new.
        input_ui_pressed(IPT_UI_SELECT);
        const int result = seq_record_step(seq, record_first);
        // Still recording: the flag goes back into the state, so the next frame takes another
        // step.
        if (result < 0)
            return (sel | page_flag) + 1;
        // Nothing usable was recorded. A game input returns to CODE_DEFAULT; leaving CODE_NONE
        // there would make setup_game_keys drop it from the list. A general input is simply
        // cleared.
        if (result > 0 || (*seq)[0] == CODE_NONE) {
            if (game)
                seq_set_single(seq, CODE_DEFAULT);
            else
                seq_clear(seq);
            record_first = 1;
        } else {
            // Recording again on the same entry now adds an alternative, until the selection moves
            // or a page is entered.
            record_first = 0;
        }
        schedule_full_refresh();
        return sel + 1;
    }

    // The return item is excluded because it has no sequence; common_keys handles Select on it.
    if (sel < total - 1 && input_ui_pressed(IPT_UI_SELECT)) {
        seq_record_start();
        schedule_full_refresh();
        return (sel | page_flag) + 1;
    }
    bool moved = false;
    const int result = common_keys(sel, total, &moved);
    // Another entry must begin with a replacing recording, not add to its existing keys.
    if (moved)
        record_first = 1;
    return result;
}

} // namespace

void setup_page_entered() { record_first = 1; }

int setup_default_keys(osd_bitmap *bitmap, int selection)
{
    std::vector<key_entry> entries;
    for (ik &row : default_input_table) {
        if (kind(row.type) == IPT_END)
            break;
        if (!row.name || kind(row.type) == IPT_UNKNOWN || (row.type & IPF_UNUSED) || cheat_hidden(row.type))
            continue;
        // Both pointers lead to the table row itself, so a recording changes the general default
        // directly.
        entries.push_back({row.name, &row.seq, &row.seq, false});
    }
    return key_page(bitmap, selection, entries, false);
}

int setup_game_keys(osd_bitmap *bitmap, int selection)
{
    std::vector<key_entry> entries;
    if (InputPort *in = Machine->input_ports) {
        for (; kind(in->type) != IPT_END; in++) {
            const char *name = input_port_name(in);
            // Inputs whose sequence starts with CODE_NONE are not offered for assignment.
            if (!name || in->seq[0] == CODE_NONE || kind(in->type) == IPT_UNKNOWN)
                continue;
            // Recording goes into the port's own sequence, while the display uses what
            // input_port_seq returns for it. An entry still on CODE_DEFAULT is not highlighted.
            entries.push_back({name, &in->seq, input_port_seq(in), in->seq[0] != CODE_DEFAULT});
        }
    }
    return key_page(bitmap, selection, entries, true);
}

int setup_dip_switches(osd_bitmap *bitmap, int selection)
{
    std::vector<InputPort *> switches;
    if (InputPort *in = Machine->input_ports) {
        for (; kind(in->type) != IPT_END; in++)
            if (kind(in->type) == IPT_DIPSWITCH_NAME && input_port_name(in) && !(in->type & IPF_UNUSED) &&
                !cheat_hidden(in->type))
                switches.push_back(in);
    }
    // Without switches the page goes straight back to the main list and draws nothing.
    if (switches.empty())
        return 0;

    const int total = int(switches.size()) + 1;
    int sel = (selection - 1) & sel_mask;
    if (sel >= total)
        sel = 0;

    // The settings of a switch follow it; the one matching its value.
    auto setting_of = [](InputPort *sw) -> InputPort * {
        // The setting entries directly follow their switch, so the first entry of another kind
        // ends the search.
        for (InputPort *s = sw + 1; kind(s->type) == IPT_DIPSWITCH_SETTING; s++)
            if (s->default_value == sw->default_value)
                return s;
        return nullptr;
    };
    auto offered = [](InputPort *s) { return kind(s->type) == IPT_DIPSWITCH_SETTING && !cheat_hidden(s->type); };

    std::vector<std::string> names, values;
    for (InputPort *sw : switches) {
        names.push_back(input_port_name(sw));
        const InputPort *s = setting_of(sw);
        // A value that matches none of the settings is shown as invalid.
        values.push_back(s ? input_port_name(s) : ui(UIS_INVALID));
    }

    // The neighbours the selected switch may move to.
    InputPort *prev = nullptr, *next = nullptr;
    if (sel < total - 1) {
        InputPort *sw = switches[sel];
        if (InputPort *s = setting_of(sw)) {
            // The entry before the first setting is the switch itself, so there is no previous
            // choice there. A cheat-only neighbour is not stepped over; it ends the movement while
            // cheats are off.
            if (s - 1 > sw && offered(s - 1))
                prev = s - 1;
            if (offered(s + 1))
                next = s + 1;
        } else if (offered(sw + 1)) {
            // From an unmatched value the only way on is to the first setting.
            next = sw + 1;
        }
    }
    draw_list(bitmap, names, &values, nullptr, sel,
              (prev ? UI_ARROW_DECREASE : 0) | (next ? UI_ARROW_INCREASE : 0));

    // The switch entry's default_value is its current value. The mask limits what is stored to the
    // bits that belong to this switch.
    if (input_ui_pressed_repeat(IPT_UI_RIGHT, 8) && next)
        switches[sel]->default_value = next->default_value & switches[sel]->mask;
    if (input_ui_pressed_repeat(IPT_UI_LEFT, 8) && prev)
        switches[sel]->default_value = prev->default_value & switches[sel]->mask;
    return common_keys(sel, total);
}

int setup_analog(osd_bitmap *bitmap, int selection)
{
    std::vector<InputPort *> inputs;
    if (InputPort *in = Machine->input_ports) {
        for (; kind(in->type) != IPT_END; in++)
            if (kind(in->type) >= IPT_ANALOG_START && kind(in->type) <= IPT_ANALOG_END && !cheat_hidden(in->type))
                inputs.push_back(in);
    }
    // Three items per input and the return item: two inputs make 7, and selection 4 is input 4 / 3
    // = 1, item 4 % 3 = 1, its reverse setting.
    const int total = 3 * int(inputs.size()) + 1;
    int sel = (selection - 1) & sel_mask;
    if (sel >= total)
        sel = 0;

    std::vector<std::string> names, values;
    for (InputPort *in : inputs) {
        const std::string name = input_port_name(in) ? input_port_name(in) : "";
        // The entry after an analog input holds its settings in its type field: speed in bits
        // 16-23, sensitivity in bits 8-15. A type of 0x00146400 reads as speed 20 and sensitivity
        // 100%.
        const std::uint32_t ext = (in + 1)->type;
        names.push_back(name + " " + ui(UIS_KEYJOY_SPEED));
        values.push_back(format("%d", int((ext >> 16) & 0xff)));
        names.push_back(name + " " + ui(UIS_REVERSE));
        values.push_back(ui((in->type & IPF_REVERSE) ? UIS_ON : UIS_OFF));
        names.push_back(name + " " + ui(UIS_SENSITIVITY));
        values.push_back(format("%3d%%", int((ext >> 8) & 0xff)));
    }
    const bool on_item = sel < total - 1;
    draw_list(bitmap, names, &values, nullptr, sel, on_item ? UI_ARROW_DECREASE | UI_ARROW_INCREASE : 0);

    if (on_item) {
        InputPort *in = inputs[sel / 3];
        const int item = sel % 3;
        int step = 0;
        if (input_ui_pressed_repeat(IPT_UI_LEFT, 8))
            step = -1;
        if (input_ui_pressed_repeat(IPT_UI_RIGHT, 8))
            step = 1;
        if (step != 0) {
            // Reverse is a single flag, so either direction toggles it.
            if (item == 1) {
                in->type ^= IPF_REVERSE;
            } else {
                const int shift = item == 0 ? 16 : 8;
                std::uint32_t &ext = (in + 1)->type;
                int value = int((ext >> shift) & 0xff) + step;
                // Staying within 1 to 255 keeps the value off zero and inside its byte, so it
                // cannot spill into the neighbouring setting.
                value = value < 1 ? 1 : value > 255 ? 255 : value;
                // Clears and refills just the chosen byte; the other bits of the entry stay as
                // they were.
                ext = (ext & ~(0xffu << shift)) | (std::uint32_t(value) << shift);
            }
        }
    }
    return common_keys(sel, total);
}

int calibrate_joysticks(osd_bitmap *bitmap, int selection)
{
    // Static because the prompt is fetched once per step but drawn on each frame that waits for a
    // key.
    static std::string step_text;
    const int sel = selection - 1;

    // Asks for the next step: its text, or the end when none is left.
    auto ask = []() -> int {
        const char *text = osd_joystick_calibrate_next();
        // No further text means the last step is done: calibration is ended and the page returns
        // to the main list.
        if (!text) {
            osd_joystick_end_calibration();
            schedule_full_refresh();
            return 0;
        }
        step_text = text;
        schedule_full_refresh();
        return page_flag + 1;
    };

    // Without the flag the page has just been entered, so calibration starts here once. Later
    // frames carry the flag and skip this.
    if (!(sel & page_flag)) {
        osd_joystick_start_calibration();
        const int result = ask();
        if (result == 0)
            return 0;
    }
    ui_display_message_window(bitmap, step_text.c_str());
    // Select carries out the step on display, then fetches the next prompt, which is drawn from
    // the next frame on.
    if (input_ui_pressed(IPT_UI_SELECT)) {
        osd_joystick_calibrate();
        return ask();
    }
    if (input_ui_pressed(IPT_UI_CANCEL)) {
        schedule_full_refresh();
        return 0;
    }
    if (input_ui_pressed(IPT_UI_CONFIGURE)) {
        schedule_full_refresh();
        return -1;
    }
    return page_flag + 1;
}

int setup_bookkeeping(osd_bitmap *bitmap, int)
{
    std::string text;
    // The ticket line is left out while the count is zero.
    if (dispensed_tickets)
        text += format("%s: %d\n\n", ui(UIS_TICKETS), dispensed_tickets);
    for (int i = 0; i < COIN_COUNTERS; i++) {
        text += format("%s %c: ", ui(UIS_COIN), 'A' + i);
        // A counter at zero shows the not-available text instead of 0.
        text += coin_count[i] ? format("%d", coin_count[i]) : std::string(ui(UIS_NA));
        if (coin_lockedout[i])
            text += std::string(" ") + ui(UIS_LOCKED);
        text += "\n";
    }
    return message_page(bitmap, text);
}

std::string game_info_text()
{
    const game_driver *game = Machine->gamedrv;
    const machine_driver *drv = Machine->drv;
    auto clock = [](int hz) {
        // The remainder is padded with zeros so the decimals stay right: 3579545 gives 3.579545
        // MHz, and 500050 gives 500.050 kHz.
        return hz >= 1000000 ? format("%d.%06d MHz", hz / 1000000, hz % 1000000)
                             : format("%d.%03d kHz", hz / 1000, hz % 1000);
    };

    std::string text = std::string(game->description) + "\n" + game->year + " " + game->manufacturer + "\n\n" +
                       ui(UIS_CPU) + ":\n";
    // The first slot with type 0 ends the list, even if a later slot is in use.
    for (int i = 0; i < MAX_CPU && i < 8 && drv->cpu[i].cpu_type; i++) {
        const machine_cpu &cpu = drv->cpu[i];
        text += std::string(cpu_type_name(cpu.cpu_type)) + " " + clock(cpu.cpu_clock);
        if (cpu.cpu_type & CPU_AUDIO_CPU)
            text += std::string(" (") + ui(UIS_SOUND_LOWER) + ")";
        text += "\n";
    }

    text += std::string("\n") + ui(UIS_SOUND);
    if (drv->sound_attributes & SOUND_SUPPORTS_STEREO)
        text += std::string(" (") + ui(UIS_STEREO) + ")";
    text += ":\n";
    for (int i = 0; i < MAX_SOUND && i < 5 && drv->sound[i].sound_type; i++) {
        const machine_sound *sound = &drv->sound[i];
        // A count of zero prints the chip's name without a multiplier; likewise a zero clock is
        // left out.
        if (const int count = sound_chip_count(sound))
            text += format("%dx", count);
        text += sound_chip_name(sound);
        if (const int hz = sound_chip_clock(sound))
            text += " " + clock(hz);
        text += "\n";
    }

    if (drv->video_attributes & VIDEO_TYPE_VECTOR) {
        text += std::string("\n") + ui(UIS_VECTOR_GAME) + "\n";
    } else {
        const rectangle &v = Machine->visible_area;
        text += std::string("\n") + ui(UIS_SCREEN_RESOLUTION) + ":\n";
        // The visible area is inclusive, hence the + 1: columns 0 to 255 are 256 pixels.
        text += format("%d x %d (%s) %f Hz\n", v.max_x - v.min_x + 1, v.max_y - v.min_y + 1,
                       (game->flags & ORIENTATION_SWAP_XY) ? "V" : "H", double(drv->frames_per_second));
    }
    return text;
}

int ui_game_info(osd_bitmap *bitmap, int) { return message_page(bitmap, game_info_text()); }

int ui_game_info_startup(osd_bitmap *bitmap)
{
    const std::string text = game_info_text() + "\n\t" + ui(UIS_PRODUCT) + " " + xobu_version + "\n\t" +
                             ui(UIS_PRESS_ANY_KEY);
    // The full-size box goes first, because the message window is drawn on top of it.
    ui_draw_box(bitmap, 0, 0, Machine->ui_width, Machine->ui_height);
    ui_display_message_window(bitmap, text.c_str());
    return code_read_any() != CODE_NONE;
}

void ui_scroll_text(osd_bitmap *bitmap, int *scroll, int columns, int rows, const char *text)
{
    const int W = Machine->ui_width, H = Machine->ui_height;
    const int fw = Machine->ui_font_width, fh = Machine->ui_font_height;

    std::vector<std::string> lines;
    // Splits at line feeds. Empty lines in between are kept, but a line feed at the very end adds
    // no further line.
    for (const char *p = text; *p;) {
        const char *end = p;
        while (*end && *end != '\n')
            end++;
        lines.emplace_back(p, end);
        p = *end ? end + 1 : end;
    }
    const int count = int(lines.size());

    // Rows are 1.5 font heights apart with half a height of margin: 10 rows of an 8-pixel font
    // need 31 * 8 / 2 = 124 pixels.
    const int box_w = (columns + 1) * fw, box_h = (3 * rows + 1) * fh / 2;
    const int left = (W - box_w) / 2, top = (H - box_h) / 2;
    ui_draw_box(bitmap, left, top, box_w, box_h);

    if (count > rows) {
        if (*scroll > count - rows + 1)
            *scroll = count - rows + 1;
    } else {
        *scroll = 0;
    }
    if (*scroll < 0)
        *scroll = 0;

    // The shown lines and glyphs, drawn as one list (which marks the UI
    // area dirty); a line without a blank is never broken by it.
    std::vector<display_text> list;
    auto row_y = [&](int row) { return top + (3 * row + 1) * fh / 2; };
    auto glyph = [&](int row, int index) { list.push_back({ui(index), 0, (W - fw) / 2, row_y(row)}); };

    int row = 0, line = *scroll;
    // When scrolled, the glyph uses up row 0 and the text starts at row 1.
    if (*scroll > 0)
        glyph(row++, UIS_MORE_ABOVE);
    for (; row < rows && line < count; row++, line++) {
        // The last row becomes a glyph only if more than one line is left; a single remaining line
        // is shown there instead.
        if (row == rows - 1 && line < count - 1) {
            glyph(row, UIS_MORE_BELOW);
            break;
        }
        const std::string &s = lines[line];
        // The tab itself is neither drawn nor counted in the width used for centring.
        if (!s.empty() && s[0] == '\t')
            list.push_back({s.c_str() + 1, 0, (W - int(s.size() - 1) * fw) / 2, row_y(row)});
        else
            list.push_back({s.c_str(), 0, left + fw / 2, row_y(row)});
    }
    // The null text ends the list. Its other pointers refer to strings in lines, which must not
    // change before the draw.
    list.push_back({nullptr, 0, 0, 0});
    ui_display_text(bitmap, list.data());
}

int ui_game_history(osd_bitmap *bitmap, int)
{
    // The reader runs once per visit of the page, not every frame.
    static bool tried = false, loaded = false;
    static std::string history;
    static int scroll = 0;
    const int W = Machine->ui_width, H = Machine->ui_height;
    const int fw = Machine->ui_font_width, fh = Machine->ui_font_height;

    if (!tried) {
        // Set before reading, so a missing history is not looked for again on each frame.
        tried = true;
        std::vector<char> buffer(8192, 0);
        history.clear();
        scroll = 0;
        if (datafile_load_history(Machine->gamedrv, buffer.data(), buffer.size()) == 0) {
            // Guarantees a terminator, which limits the history to 8191 characters.
            buffer.back() = 0;
            history = buffer.data();
            loaded = true;
        }
    }

    if (loaded) {
        // Wrap in place: a line that passes the columns breaks at its last
        // blank; a line without a blank stays as it is.
        const int columns = W / fw - 3;
        // Wrapping works on a copy, so the loaded text keeps its original blanks.
        std::string text = history;
        int col = 0;
        std::size_t blank = std::string::npos;
        for (std::size_t i = 0; i < text.size(); i++) {
            if (text[i] == '\n') {
                col = 0;
                blank = std::string::npos;
                continue;
            }
            if (text[i] == ' ')
                blank = i;
            // With 10 columns, "hello big world" passes the limit at the w, and the blank at index
            // 9 becomes the line break.
            if (++col > columns && blank != std::string::npos) {
                text[blank] = '\n';
                // The characters after the break already belong to the new line; in that example
                // the count restarts at 10 - 9 = 1.
                col = int(i - blank);
                blank = std::string::npos;
            }
        }
        text += "\n\t" + return_line() + "\n";
        // A UI height of 224 with an 8-pixel font has room for 440 / 24 = 18 rows, of which 10 are
        // used.
        int rows = (2 * H - fh) / (3 * fh) - 8;
        // Three rows leave at least one line of text between the two glyphs.
        if (rows < 3)
            rows = 3;
        ui_scroll_text(bitmap, &scroll, columns, rows, text.c_str());
    } else {
        const std::string text = std::string("\t") + ui(UIS_HISTORY_MISSING) + "\n\n\t" + return_line();
        ui_display_message_window(bitmap, text.c_str());
    }

    if (input_ui_pressed_repeat(IPT_UI_DOWN, 4))
        scroll = scroll == 0 ? 2 : scroll + 1;
    if (input_ui_pressed_repeat(IPT_UI_UP, 4)) {
        if (scroll > 0)
            scroll--;
        // Skips position 1 on the way up as well, so 2 leads directly to 0.
        if (scroll == 1)
            scroll = 0;
    }

    int sel = 0;
    if (input_ui_pressed(IPT_UI_SELECT) || input_ui_pressed(IPT_UI_CANCEL))
        sel = -1;
    if (input_ui_pressed(IPT_UI_CONFIGURE))
        sel = -2;
    if (sel < 0) {
        // Forgetting everything on leaving makes the next visit read the history again and start
        // at its top.
        tried = loaded = false;
        history.clear();
        scroll = 0;
        schedule_full_refresh();
    }
    return sel + 1;
}
