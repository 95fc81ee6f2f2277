// The cheat engine: cheat files, the cheat list, the per-frame cheats and
// the cheat menu's pages.
#include "cheat.h"

#include "cpuexec.h"
#include "cpuintrf.h"
#include "osd_file.h"
#include "osd_log.h"
#include "osd_input.h"
#include "inptport.h"
#include "memory.h"
#include "input.h"
#include "ui_draw.h"
#include "ui_text.h"
#include "xobu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// Set to 1 when a cheat is switched on; neither cheat_init nor cheat_exit resets it.
int cheat_used = 0;
// File names separated by ";", which cheat_init loads one after another into the same list.
std::string cheatfile = "CHEAT.DAT";

// Entries 0 to cheat_count - 1 are in use, without gaps. Deleting or clearing resets the freed
// slots, so they hold no old text or flags.
cheat_entry cheat_list[MAX_CHEATS];
int cheat_count = 0;
// Has to equal the number of entries with CHEAT_ACTIVE set, as cheat_update skips the whole list
// when it is 0. Code that changes the flag or removes an entry must adjust it.
int cheat_active_count = 0;
// Governs more than display: while it is 0, cheat_update applies no cheat, though the entries keep
// their active flags.
int cheat_display_on = 1;
int watch_display_on = 1;
// A flag, not a count: 1 when some watch shows at least one byte, kept up to date by
// recount_watches.
int watches_in_use = 0;

// Five parallel tables: index i is the same memory range in each of them. Tables 0 and 1 receive
// the bytes read, table 2 the match marks (0 for no match), and tables 3 and 4 copies of 1 and 2.
search_table search_tables[5];
int search_cpu = 0;
int search_start_value = 0;
// 1 until a search has been started, then 2; search_restore picks its message by it.
int search_restore_state = 1;
watch watches[MAX_WATCHES];

namespace {

constexpr int line_max = 2048;      // longest line of a cheat file
constexpr int file_name_max = 255;  // longest name in the ";" list

// ---- loading ---------------------------------------------------------------

// The delay, remembered values and flags a cheat's type asks for, set when
// its line is read.
void type_setup(cheat_entry &c, subcheat &s)
{
    const float fps = Machine->drv->frames_per_second;
    s.frames = 0;
    switch (s.code) {
    // The last digit of the code selects one, two or five seconds, counted in frames. At 60 frames
    // per second code 23 gets 120. A fraction is cut off.
    case 2: case 5: case 22: case 42: s.frames = int(fps * 1); break;
    case 3: case 6: case 23: case 43: s.frames = int(fps * 2); break;
    case 4: case 7: case 24: case 44: s.frames = int(fps * 5); break;
    case 998:
        s.data = 0;
        c.flags |= CHEAT_998;
        break;
    case 999:
        s.address = 0;
        s.data = 0;
        // The flag marks an entry that is text only: cheat_set_active refuses it and the edit list
        // leaves it out.
        c.flags |= CHEAT_NOTE;
        break;
    default: break;
    }
    s.bcd = (s.code == 62 || s.code == 65 || s.code == 72 || s.code == 75) ? 1 : 0;
    // For these codes the value from the file becomes the upper limit, and the value itself starts
    // at 0.
    if (s.code >= 60 && s.code <= 75) {
        s.max = s.data;
        s.data = 0;
    } else {
        s.max = 255;
    }
}

// A number field: at least one digit after optional blanks and sign.
bool parse_number(const std::string &field, int base, long &value)
{
    const char *begin = field.c_str();
    char *end = nullptr;
    value = std::strtol(begin, &end, base);
    // strtol leaves the end at the beginning when it found no digits. Characters after the number
    // are accepted, so "12x" reads as 12.
    return end != begin;
}

// Splits the line at ":".
std::vector<std::string> split_fields(const std::string &line)
{
    std::vector<std::string> fields;
    std::size_t from = 0;
    // Empty fields are kept, so "a::b" gives three and a trailing ":" adds an empty one. The
    // result has at least one field, even for an empty line.
    for (;;) {
        const std::size_t at = line.find(':', from);
        fields.push_back(line.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            return fields;
        from = at + 1;
    }
}

// One line of the running game; false when it is skipped.
bool read_line(const std::string &line)
{
    // The fields are game name, CPU, address, value, type, cheat name and comment. The caller has
    // matched the name already and ensures that a slot is free, since the list's limit is not
    // tested here.
    const std::vector<std::string> f = split_fields(line);
    // Five fields are enough for a linked line, which needs no name; a line that starts a cheat is
    // tested for its sixth further down.
    if (f.size() < 5)
        return false;
    long cpu, address, data, type;
    if (!parse_number(f[1], 10, cpu) || !parse_number(f[4], 10, type))
        return false;
    // The address and value are hexadecimal, without sign.
    const char *a = f[2].c_str();
    char *end = nullptr;
    // Read as unsigned so that an address with its top bit set also fits where long has 32 bits.
    const unsigned long uaddress = std::strtoul(a, &end, 16);
    if (end == a || !parse_number(f[3], 16, data))
        return false;
    // Must come before the address mask, which is asked for by CPU number.
    if (cpu < 0 || cpu >= cpu_get_total())
        return false;
    address = long(uaddress & cpu_address_mask(int(cpu)));

    subcheat s{};
    s.cpu = int(cpu);
    s.address = int(address);
    // Only the low byte is kept: 1FF in the file becomes FF.
    s.data = std::uint8_t(data);
    s.code = int(type);
    try {
        // Types 500 to 599 add a further action to the cheat read last, with 500 taken off: 505
        // becomes code 5. Line order in the file therefore matters, and without an earlier cheat
        // there is nothing to attach to.
        if (type >= 500 && type <= 599) {
            if (cheat_count == 0)
                return false;
            cheat_entry &c = cheat_list[cheat_count - 1];
            s.code -= 500;
            type_setup(c, s);
            c.subcheats.push_back(s);
            return true;
        }
        if (f.size() < 6)
            return false;
        // The entry is filled in the first free slot, and cheat_count grows only after everything
        // has succeeded. Until then the list does not contain it.
        cheat_entry &c = cheat_list[cheat_count];
        c = cheat_entry{};
        c.name = f[5];
        if (f.size() >= 7) {
            // Fields after this one are ignored, so a comment ends at its next ":".
            c.comment = f[6];
            c.has_comment = true;
        }
        type_setup(c, s);
        c.subcheats.push_back(s);
        cheat_count++;
        return true;
    } catch (const std::bad_alloc &) {
        // A new cheat may be half filled, so its slot is emptied again. A linked line leaves the
        // slot alone, because its cheat was complete before.
        if (!(type >= 500 && type <= 599))
            cheat_list[cheat_count] = cheat_entry{};
        return false;
    }
}

// One line of the file into line: false at the end of the file. A line
// longer than line_max bytes comes back empty.
bool next_line(FakeFileHandle *file, std::string &line)
{
    const text_line got = read_text_line(file, line, line_max);
    // An overlong line is emptied so that its beginning is not read as a complete cheat; the
    // caller skips empty lines.
    if (got == text_line::cut)
        line.clear();
    // Removes the carriage return that files with CR LF line ends leave behind.
    while (!line.empty() && line.back() == '\r')
        line.pop_back();
    return got != text_line::end;
}

// ---- per frame -------------------------------------------------------------

int mem(const subcheat &s) { return cpu_memory_read_byte(s.cpu, offs_t(s.address)) & 0xff; }
// The value may lie outside a byte after arithmetic, so it is cut to 8 bits.
void put(const subcheat &s, int value) { cpu_memory_write_byte(s.cpu, offs_t(s.address), value & 0xff); }

// Counts calls of apply, not time, so the delay runs only while cheats are being applied.
void wait(subcheat &s, int frames) { s.frame_count = frames; }

// Runs one action for one frame, choosing by ranges of its code. What has to last between frames
// is kept in frame_count, backup and subflags, which cheat_set_active clears. Codes outside the
// ranges write nothing.
void apply(subcheat &s)
{
    const int code = s.code;
    // Code 0 writes on every frame and has no delay, so it is settled before the counter is looked
    // at.
    if (code == 0) {
        put(s, s.data);
        return;
    }
    if (code == 1 || (code >= 70 && code <= 75)) {
        put(s, s.data);
        // Marks a one-time action as finished; cheat_update then stops calling it until
        // cheat_set_active clears the flag.
        s.subflags |= SUBCHEAT_DONE;
        return;
    }
    // While a delay runs, nothing else happens. The call that takes the counter to 0 returns as
    // well, so the action resumes on the following one.
    if (s.frame_count > 0) {
        s.frame_count--;
        return;
    }
    // Writes, then pauses: with 60 in frames the next 60 calls only count down, and the 61st
    // writes again.
    if (code >= 2 && code <= 4) {
        put(s, s.data);
        wait(s, s.frames);
    } else if (code >= 5 && code <= 7) {
        // Entered with the flag set once the delay is over: the value is then written without
        // comparing again. Without the flag, a byte that differs from the value starts the delay.
        if (s.subflags & SUBCHEAT_WAITING) {
            put(s, s.data);
            s.subflags &= std::uint8_t(~SUBCHEAT_WAITING);
        } else if (mem(s) != s.data) {
            wait(s, s.frames);
            s.subflags |= SUBCHEAT_WAITING;
        }
    } else if (code >= 8 && code <= 11) {
        // Takes the byte, lets one call pass, then checks how it changed. The expected change is
        // code - 9, so code 8 expects one less, 9 the same, 10 one more and 11 two more. With 5
        // remembered and code 8, a 4 is left alone and any other byte is overwritten.
        if (s.subflags & SUBCHEAT_WAITING) {
            if (mem(s) != s.backup + code - 9)
                put(s, s.data);
            s.subflags &= std::uint8_t(~SUBCHEAT_WAITING);
        } else {
            s.backup = std::uint8_t(mem(s));
            wait(s, 1);
            s.subflags |= SUBCHEAT_WAITING;
        }
    } else if (code >= 20 && code <= 24) {
        // Sets the bits of the value and keeps the others: 0x12 with 0x81 becomes 0x93. Code 20
        // repeats on every frame, 21 acts once, and 22 to 24 pause between writes.
        put(s, mem(s) | s.data);
        if (code == 21)
            s.subflags |= SUBCHEAT_DONE;
        else if (code >= 22)
            wait(s, s.frames);
    } else if (code >= 40 && code <= 44) {
        // The counterpart of the range above: clears the bits of the value, with the same split
        // into repeated, single and delayed.
        put(s, mem(s) & ~s.data);
        if (code == 41)
            s.subflags |= SUBCHEAT_DONE;
        else if (code >= 42)
            wait(s, s.frames);
    } else if (code >= 60 && code <= 65) {
        // The waiting flag marks that the first frame's value is remembered.
        if (!(s.subflags & SUBCHEAT_WAITING)) {
            // The first call only remembers the byte. The write waits for the first later call
            // that finds a different one, and happens once.
            s.backup = std::uint8_t(mem(s));
            s.subflags |= SUBCHEAT_WAITING;
        } else if (mem(s) != s.backup) {
            put(s, s.data);
            s.subflags |= SUBCHEAT_DONE;
        }
    }
}

// ---- menus -----------------------------------------------------------------

int shift_held() { return code_pressed(KEYCODE_LSHIFT) || code_pressed(KEYCODE_RSHIFT); }

// Up and Down over n items.
int move_selection(int sel, int n)
{
    // Wraps at both ends. n must be above 0, which the callers ensure by counting their return
    // line.
    if (input_ui_pressed_repeat(IPT_UI_DOWN, 8))
        sel = (sel + 1) % n;
    if (input_ui_pressed_repeat(IPT_UI_UP, 8))
        sel = (sel + n - 1) % n;
    return sel;
}

// Back (-1) on the last item's Select or on Cancel, Config Menu (-2);
// else the selection unchanged. Leaving redraws the whole screen.
int leave_keys(int sel, int n, bool select_pressed)
{
    // The last item is taken to be the return line. The tests go from weakest to strongest, so the
    // Config Menu key wins when it arrives together with Cancel.
    if (select_pressed && sel == n - 1)
        sel = -1;
    if (input_ui_pressed(IPT_UI_CANCEL))
        sel = -1;
    if (input_ui_pressed(IPT_UI_CONFIGURE))
        sel = -2;
    if (sel < 0)
        schedule_full_refresh();
    return sel;
}

// The state a page returns for its selection (-1 back, -2 Config Menu).
int page_result(int sel) { return sel == -2 ? -1 : sel + 1; }

// The next or previous CPU, skipping an audio CPU when there is no sound.
int step_cpu(int cpu, int step)
{
    const int total = cpu_get_total();
    // Guards the remainder below, which would otherwise divide by 0.
    if (total <= 0)
        return 0;
    // Stops after one full round, so the loop ends even when every CPU would be skipped.
    for (int tries = 0; tries < total; tries++) {
        // Adding total keeps the result from going negative: from CPU 0, a step of -1 reaches the
        // last one.
        cpu = (cpu + step + total) % total;
        const bool audio = (Machine->drv->cpu[cpu].cpu_type & CPU_AUDIO_CPU) != 0;
        if (!(audio && Machine->sample_rate == 0))
            break;
    }
    return cpu;
}

// Waits until UI Select is let go, then empties the key buffer.
void wait_select_release()
{
    // Blocks inside the page, so video and sound are kept going here; a pending quit ends the wait
    // even with the key still held.
    const input_sequence *seq = input_type_default_seq(IPT_UI_SELECT);
    while (seq_pressed(seq) && !cpu_quit_pending())
        update_video_and_audio();
    osd_read_key(1);
}

const char *str(int id) { return ui_get_string(id); }

// Each page's sub-page state: 0 while its own list shows, else what the open
// sub-page returned (its selection + 1, which may pass 127).
int menu_page_state = 0;           // the cheat menu's open sub-page
int enable_page_state = 0;         // the enable page's More Info window
int edit_list_page_state = 0;      // the edit list's cheat editor
// An index into the list, checked again on use because the list can change in the meantime.
int info_cheat = 0;                // the cheat the More Info window shows
int edit_cheat = 0;                // the cheat the edit page edits
// While set, the edit page appends typed keys to the cheat's name.
bool name_editing = false;

} // namespace

// ---- the list --------------------------------------------------------------

void cheat_read_file(FakeFileHandle *file)
{
    const char *game = Machine->gamedrv->name;
    const std::size_t game_len = std::strlen(game);
    std::string line;
    int number = 0;
    while (cheat_count < MAX_CHEATS && next_line(file, line)) {
        // Counts blank lines, comments and other games' lines too, so the logged number is the
        // line's place in the file.
        number++;
        if (line.empty() || line[0] == ';')
            continue;
        // The name must be followed directly by ":", otherwise a game called "abc" would also take
        // the lines of "abcd".
        if (line.compare(0, game_len, game) != 0 || line.size() <= game_len || line[game_len] != ':')
            continue;
        if (!read_line(line))
            log_printf("cheat: line %d of the cheat file skipped\n", number);
    }
}

void cheat_load_file(int merge, const char *filename)
{
    // Without merge the old list goes first, even if the file then cannot be opened.
    if (!merge) {
        for (int i = 0; i < cheat_count; i++)
            cheat_list[i] = cheat_entry{};
        cheat_count = 0;
        cheat_active_count = 0;
    }
    FakeFileHandle *f = osd_fopen(nullptr, filename, file_type_cheat, 0);
    if (!f)
        return;
    cheat_read_file(f);
    osd_fclose(f);
}

// Returns 0 when done and 1 when refused; position may equal cheat_count, which appends. Entries
// from there on move up by one, so an index held elsewhere no longer names the same cheat.
int cheat_insert(int position)
{
    if (cheat_count >= MAX_CHEATS || position < 0 || position > cheat_count)
        return 1;
    cheat_entry entry{};   // no comment, no flags
    // The entry is completed before the list is touched, so running out of memory here leaves the
    // list as it was.
    try {
        entry.name = str(UIS_NONE);
        entry.subcheats.push_back(subcheat{});
    } catch (const std::bad_alloc &) {
        return 1;
    }
    // Runs from the end downwards, so that each entry has moved on before its slot is overwritten.
    for (int i = cheat_count; i > position; i--)
        cheat_list[i] = std::move(cheat_list[i - 1]);
    cheat_list[position] = std::move(entry);
    cheat_count++;
    return 0;
}

void cheat_delete(int position)
{
    if (position < 0 || position >= cheat_count)
        return;
    // Has to happen before the entries close up, because the flag at this position is overwritten
    // then.
    if (cheat_list[position].flags & CHEAT_ACTIVE)
        cheat_active_count--;
    for (int i = position; i < cheat_count - 1; i++)
        cheat_list[i] = std::move(cheat_list[i + 1]);
    // The last slot is a moved-from leftover; resetting it keeps the unused part of the list
    // empty.
    cheat_list[--cheat_count] = cheat_entry{};
}

// Returns 0 when done and 1 when refused. The vector may reallocate, so references to a cheat's
// actions do not survive the call.
int subcheat_insert(int cheat, int position)
{
    if (cheat < 0 || cheat >= cheat_count)
        return 1;
    std::vector<subcheat> &list = cheat_list[cheat].subcheats;
    if (position < 0 || position > int(list.size()))
        return 1;
    try {
        list.insert(list.begin() + position, subcheat{});
    } catch (const std::bad_alloc &) {
        return 1;
    }
    return 0;
}

void subcheat_delete(int cheat, int position)
{
    if (cheat < 0 || cheat >= cheat_count)
        return;
    std::vector<subcheat> &list = cheat_list[cheat].subcheats;
    // The last action of a cheat cannot be deleted, so a cheat that has one keeps at least one.
    if (list.size() > 1 && position >= 0 && position < int(list.size()))
        list.erase(list.begin() + position);
}

void cheat_set_active(int cheat, int on)
{
    if (cheat < 0 || cheat >= cheat_count)
        return;
    cheat_entry &c = cheat_list[cheat];
    if (c.flags & CHEAT_NOTE)
        return;
    // The running state is cleared even if the cheat is on already, so switching it on again makes
    // finished one-time actions run once more.
    for (subcheat &s : c.subcheats) {
        s.frame_count = 0;
        s.backup = 0;
        s.subflags = 0;
    }
    // The counter moves only on a real change; repeated calls with the same argument would
    // otherwise put it out of step with the flags.
    const bool was = (c.flags & CHEAT_ACTIVE) != 0;
    if (on && !was) {
        c.flags |= CHEAT_ACTIVE;
        cheat_active_count++;
        cheat_used = 1;
    } else if (!on && was) {
        c.flags &= std::uint8_t(~CHEAT_ACTIVE);
        cheat_active_count--;
    }
}

// Declared early because cheat_init and cheat_exit need it, while the search code stands at the
// end.
static void free_search_tables_now();

// ---- life cycle ------------------------------------------------------------

void cheat_init()
{
    // Buffers from an earlier run are released before anything else is reset.
    free_search_tables_now();
    search_cpu = 0;
    search_start_value = 0;
    search_restore_state = 1;
    for (int i = 0; i < MAX_WATCHES; i++) {
        watches[i] = watch{};
        // Stacks the watches down the screen, one text line each: with a font height of 8, watch 2
        // starts at y = 16.
        watches[i].y = std::int16_t(i * Machine->ui_font_height);
    }
    watches_in_use = 0;
    cheat_display_on = 1;
    watch_display_on = 1;
    // Closes the sub-pages, whose stored selections could otherwise refer to the former list.
    menu_page_state = enable_page_state = edit_list_page_state = 0;
    name_editing = false;

    for (int i = 0; i < cheat_count; i++)
        cheat_list[i] = cheat_entry{};
    cheat_count = 0;
    cheat_active_count = 0;
    // Each name of the ";" list, up to its 255 characters, is merged in.
    std::size_t from = 0;
    // Works through the ";" list to its end; empty names, as between two adjacent ";", are
    // skipped. Loading with merge set lets the files add up, which is why the list was emptied
    // first.
    for (;;) {
        const std::size_t at = cheatfile.find(';', from);
        const std::string name =
            cheatfile.substr(from, at == std::string::npos ? std::string::npos : at - from).substr(0, file_name_max);
        if (!name.empty())
            cheat_load_file(1, name.c_str());
        if (at == std::string::npos)
            break;
        from = at + 1;
    }
}

// Gives up the texts and actions of the cheats and the search buffers. The settings of the watches
// stay until the next cheat_init.
void cheat_exit()
{
    for (int i = 0; i < cheat_count; i++)
        cheat_list[i] = cheat_entry{};
    cheat_count = 0;
    cheat_active_count = 0;
    free_search_tables_now();
}

void cheat_update(osd_bitmap *bitmap)
{
    // Drawn before the cheats act, so a watch shows the byte as the game left it, not as a cheat
    // rewrites it in this call.
    cheat_draw_watches(bitmap);
    if (cheat_display_on && cheat_active_count > 0) {
        for (int i = 0; i < cheat_count; i++) {
            if (!(cheat_list[i].flags & CHEAT_ACTIVE))
                continue;
            for (subcheat &s : cheat_list[i].subcheats)
                if (!(s.subflags & SUBCHEAT_DONE))
                    apply(s);
        }
    }
    // With Shift held, the key switches the watches. Alone it switches the cheats, but only when
    // at least one is active.
    if (input_ui_pressed(IPT_UI_TOGGLE_CHEAT)) {
        if (shift_held()) {
            watch_display_on ^= 1;
            ui_show_message("%s %s", str(UIS_WATCHPOINTS), str(watch_display_on ? UIS_ON : UIS_OFF));
        } else if (cheat_active_count > 0) {
            cheat_display_on ^= 1;
            ui_show_message("%s %s", str(UIS_CHEATS), str(cheat_display_on ? UIS_ON : UIS_OFF));
        }
    }
}

// ---- pages -----------------------------------------------------------------

int cheat_more_info(osd_bitmap *bitmap, int selection)
{
    // A cheat that has gone in the meantime closes the window.
    if (info_cheat < 0 || info_cheat >= cheat_count)
        return 0;
    const cheat_entry &c = cheat_list[info_cheat];
    std::string text = std::string("\t") + str(UIS_MORE_INFO_FOR) + "\n\t" + c.name + "\n\n" + c.comment +
                       "\n\n\t" + str(UIS_MARK_LEFT) + " " + str(UIS_RETURN_TO_PRIOR) + " " +
                       str(UIS_MARK_RIGHT);
    ui_display_message_window(bitmap, text.c_str());
    // Returning 0 or -1 closes the window, and the caller turns the -1 into 0. Any other value,
    // here the unchanged selection, keeps it open for the next frame.
    if (input_ui_pressed(IPT_UI_SELECT) || input_ui_pressed(IPT_UI_CANCEL)) {
        schedule_full_refresh();
        return 0;
    }
    if (input_ui_pressed(IPT_UI_CONFIGURE)) {
        schedule_full_refresh();
        return -1;
    }
    return selection;
}

int cheat_enable_page(osd_bitmap *bitmap, int selection)
{
    // Selections are passed around one higher than the item's index, because 0 and below stand for
    // leaving the page.
    int sel = selection - 1;
    // An open window gets the frame to itself. The page's own selection is returned unchanged, so
    // the same line is selected when the window closes.
    if (enable_page_state) {
        enable_page_state = cheat_more_info(bitmap, enable_page_state);
        if (enable_page_state == -1)
            enable_page_state = 0;
        return sel + 1;
    }
    const int n = cheat_count + 1;
    // The list may have become shorter since the last frame.
    if (sel >= n)
        sel = n - 1;
    // Created at its full size, so the strings do not move afterwards and the pointers taken from
    // them stay valid until the menu is drawn.
    std::vector<std::string> names(static_cast<std::size_t>(cheat_count));
    std::vector<const char *> items, values;
    for (int i = 0; i < cheat_count; i++) {
        const cheat_entry &c = cheat_list[i];
        names[std::size_t(i)] = c.has_comment && !c.comment.empty()
                                    ? c.name + " (" + str(UIS_MORE_INFO) + "...)"
                                    : c.name;
        items.push_back(names[std::size_t(i)].c_str());
        values.push_back(c.flags & CHEAT_NOTE ? nullptr : str(c.flags & CHEAT_ACTIVE ? UIS_ON : UIS_OFF));
    }
    items.push_back(str(UIS_RETURN_TO_PRIOR));
    values.push_back(nullptr);
    items.push_back(nullptr);
    values.push_back(nullptr);
    const bool has_value = sel < cheat_count && !(cheat_list[sel].flags & CHEAT_NOTE);
    ui_display_menu(bitmap, items.data(), values.data(), nullptr, sel,
                    has_value ? UI_ARROW_DECREASE | UI_ARROW_INCREASE : 0);

    sel = move_selection(sel, n);
    const bool left = input_ui_pressed_repeat(IPT_UI_LEFT, 8), right = input_ui_pressed_repeat(IPT_UI_RIGHT, 8);
    // Checked afresh, since the selection may just have moved from a cheat to a note or to the
    // return line.
    if ((left || right) && sel < cheat_count && !(cheat_list[sel].flags & CHEAT_NOTE)) {
        cheat_set_active(sel, !(cheat_list[sel].flags & CHEAT_ACTIVE));
        // Switching a cheat on this page also lifts the general off state set by the toggle key.
        cheat_display_on = 1;
    }
    const bool select = input_ui_pressed(IPT_UI_SELECT);
    if (select && sel < cheat_count && !cheat_list[sel].comment.empty()) {
        info_cheat = sel;
        enable_page_state = 1;
        schedule_full_refresh();
    }
    return page_result(leave_keys(sel, n, select));
}

// Shows name and description, then four lines for each action, then the return line. Keys are
// handled after drawing, so a change shows on the next frame.
int cheat_edit_page(osd_bitmap *bitmap, int selection)
{
    int sel = selection - 1;
    // Nothing valid to edit: the page closes and typing ends with it.
    if (edit_cheat < 0 || edit_cheat >= cheat_count) {
        name_editing = false;
        return 0;
    }
    cheat_entry &c = cheat_list[edit_cheat];
    const int subs = int(c.subcheats.size());
    // Two actions make 2 + 8 + 1 = 11 items, with the return line at index 10.
    const int n = 2 + 4 * subs + 1;
    if (sel >= n)
        sel = n - 1;

    std::vector<std::string> texts;
    texts.reserve(std::size_t(2 + 4 * subs));
    texts.push_back(c.name.empty() ? str(UIS_NONE) : c.name);
    texts.push_back(c.has_comment && !c.comment.empty() ? std::string(str(UIS_MORE_INFO)) + "..." : str(UIS_NONE));
    for (const subcheat &s : c.subcheats) {
        char buf[32];
        texts.push_back(std::to_string(s.cpu));
        std::snprintf(buf, sizeof buf, cpu_address_bits(s.cpu) > 16 ? "%08X" : "%04X", unsigned(s.address));
        texts.push_back(buf);
        texts.push_back(std::to_string(s.data));
        texts.push_back(std::to_string(s.code));
    }
    std::vector<const char *> items, values;
    items.push_back(str(UIS_NAME));
    items.push_back(str(UIS_DESCRIPTION));
    for (int k = 0; k < subs; k++) {
        items.push_back(str(UIS_CPU));
        items.push_back(str(UIS_ADDRESS));
        items.push_back(str(UIS_VALUE));
        items.push_back(str(UIS_CODE));
    }
    // The pointers are taken once all the texts are in place, as a growing vector could move them.
    for (const std::string &t : texts)
        values.push_back(t.c_str());
    items.push_back(str(UIS_RETURN_TO_PRIOR));
    values.push_back(nullptr);
    items.push_back(nullptr);
    values.push_back(nullptr);
    std::vector<char> flags(std::size_t(n + 1), 0);
    flags[0] = name_editing ? 1 : 0;
    const bool on_sub = sel >= 2 && sel < n - 1;
    ui_display_menu(bitmap, items.data(), values.data(), flags.data(), sel,
                    on_sub ? UI_ARROW_DECREASE | UI_ARROW_INCREASE : 0);

    // Items 2 to 5 belong to action 0, 6 to 9 to action 1: item 7 gives (7 - 2) / 4 = 1.
    const int sub = on_sub ? (sel - 2) / 4 : -1;
    // A new action goes before the selected one, or to the end when the selection is on no action.
    if (code_pressed_repeat(KEYCODE_INSERT, 8))
        subcheat_insert(edit_cheat, sub >= 0 ? sub : subs);
    if (code_pressed_repeat(KEYCODE_DEL, 8) && c.subcheats.size() > 1)
        subcheat_delete(edit_cheat, sub >= 0 ? sub : subs - 1);
    // Inserting or deleting has made subs and n out of date, so everything below uses fresh
    // counts.
    const int now_subs = int(c.subcheats.size());
    const int now_n = 2 + 4 * now_subs + 1;
    if (sel >= now_n)
        sel = now_n - 1;

    const int old = sel;
    sel = move_selection(sel, now_n);
    // Moving to another line ends the typing.
    if (sel != old)
        name_editing = false;

    const bool left = input_ui_pressed_repeat(IPT_UI_LEFT, 8), right = input_ui_pressed_repeat(IPT_UI_RIGHT, 8);
    if ((left || right) && sel >= 2 && sel < now_n - 1) {
        // Taken only now, because the insertion above may have moved the actions in memory.
        subcheat &s = c.subcheats[std::size_t((sel - 2) / 4)];
        const int step = right ? 1 : -1;
        // The remainder is the line within the action: item 7 gives (7 - 2) % 4 = 1, the address.
        switch ((sel - 2) % 4) {
        case 0:
            s.cpu = step_cpu(s.cpu, step);
            // The new CPU may have a narrower address range, so the address is cut to fit it.
            s.address = int(unsigned(s.address) & cpu_address_mask(s.cpu));
            break;
        // Unsigned arithmetic and the mask make the address wrap: one below 0 is the highest
        // address of the CPU.
        case 1: s.address = int((unsigned(s.address) + unsigned(step)) & cpu_address_mask(s.cpu)); break;
        case 2: s.data = std::uint8_t(s.data + step); break;
        case 3: s.code += step; break;
        }
    }

    const bool select = input_ui_pressed(IPT_UI_SELECT);
    if (select && sel == 0) {
        // Waits first, so that a Select key which also yields a character does not end up in the
        // name.
        wait_select_release();
        name_editing = !name_editing;
    } else if (name_editing) {
        const int key = osd_read_key(0);
        // Key code 8, the backspace, empties the whole name rather than removing one character.
        if (key == 8)
            c.name.clear();
        else if (key != 0)
            c.name += char(key);
    }
    sel = leave_keys(sel, now_n, select);
    if (sel < 0)
        name_editing = false;
    return page_result(sel);
}

int cheat_edit_list_page(osd_bitmap *bitmap, int selection)
{
    int sel = selection - 1;
    if (edit_list_page_state) {
        edit_list_page_state = cheat_edit_page(bitmap, edit_list_page_state);
        if (edit_list_page_state == -1)
            edit_list_page_state = 0;
        return sel + 1;
    }
    // The items show the cheats that are not notes; shown[i] is item i's
    // index in the list.
    std::vector<int> shown;
    for (int i = 0; i < cheat_count; i++)
        if (!(cheat_list[i].flags & CHEAT_NOTE))
            shown.push_back(i);
    int n = int(shown.size()) + 1;
    if (sel >= n)
        sel = n - 1;
    std::vector<const char *> items;
    // These pointers refer to the names in the list itself, so they are good only until the
    // insertion or deletion below.
    for (int i : shown)
        items.push_back(cheat_list[i].name.c_str());
    items.push_back(str(UIS_RETURN_TO_PRIOR));
    items.push_back(nullptr);
    ui_display_menu(bitmap, items.data(), nullptr, nullptr, sel, 0);

    const bool on_cheat = sel < n - 1;
    if (code_pressed_repeat(KEYCODE_INSERT, 8))
        cheat_insert(on_cheat ? shown[std::size_t(sel)] : cheat_count);
    else if (code_pressed_repeat(KEYCODE_DEL, 8)) {
        if (on_cheat) {
            cheat_delete(shown[std::size_t(sel)]);
        } else if (!shown.empty()) {
            // Delete on the return line removes the last cheat shown; notes behind it stay.
            cheat_delete(shown.back());
            sel = n - 2;   // still the return line
        }
    }
    // Counted again because the list may just have changed; from here on, shown no longer matches
    // it.
    n = 1;
    for (int i = 0; i < cheat_count; i++)
        if (!(cheat_list[i].flags & CHEAT_NOTE))
            n++;
    if (sel >= n)
        sel = n - 1;

    sel = move_selection(sel, n);
    const bool select = input_ui_pressed(IPT_UI_SELECT);
    if (select && sel < n - 1) {
        // Finds the list index of the selected item by counting the cheats that are not notes. For
        // a cheat, a note and a cheat, item 1 is index 2. The flag is tested first, so notes do
        // not raise seen.
        int seen = 0;
        for (int i = 0; i < cheat_count; i++)
            if (!(cheat_list[i].flags & CHEAT_NOTE) && seen++ == sel)
                edit_cheat = i;
        name_editing = false;
        edit_list_page_state = 1;
        schedule_full_refresh();
    }
    return page_result(leave_keys(sel, n, select));
}

// Shows its own list or, while menu_page_state is not 0, passes the frame to the sub-page of the
// selected item. That item stays selected throughout, as it also tells which sub-page is open.
int cheat_menu(osd_bitmap *bitmap, int selection)
{
    int sel = selection - 1;
    if (menu_page_state) {
        int r = 0;
        switch (sel) {
        case 0: r = cheat_enable_page(bitmap, menu_page_state); break;
        case 1: r = cheat_edit_list_page(bitmap, menu_page_state); break;
        case 2: r = cheat_search_page(bitmap, menu_page_state); break;
        case 4: r = cheat_results_page(bitmap, menu_page_state); break;
        case 6: r = watch_list_page(bitmap, menu_page_state); break;
        default: break;
        }
        // A sub-page's -1 only closes it; the cheat menu itself stays open.
        menu_page_state = r == -1 ? 0 : r;
        return sel + 1;
    }
    // The order fixes the case numbers in both switches of this function, so an item moved here
    // has to be moved there too.
    static const int ids[] = {UIS_CHEAT_ENABLE,    UIS_CHEAT_EDIT,       UIS_SEARCH_START,
                              UIS_SEARCH_CONTINUE, UIS_SEARCH_VIEW,      UIS_SEARCH_RESTORE,
                              UIS_WATCH_CONFIGURE, UIS_GENERAL_HELP,     UIS_RETURN_TO_MAIN};
    constexpr int n = 9;
    const char *items[n + 1];
    for (int i = 0; i < n; i++)
        items[i] = str(ids[i]);
    items[n] = nullptr;
    if (sel >= n)
        sel = n - 1;
    ui_display_menu(bitmap, items, nullptr, nullptr, sel, 0);

    sel = move_selection(sel, n);
    const bool select = input_ui_pressed(IPT_UI_SELECT);
    if (select) {
        switch (sel) {
        case 0: case 1: case 2: case 4: case 6:
            // The value 1 opens the sub-page on its first item.
            menu_page_state = 1;
            schedule_full_refresh();
            break;
        case 5: search_restore(); break;
        default: break;   // "Continue Search" and "General Help" open nothing
        }
    }
    return page_result(leave_keys(sel, n, select));
}

// ---- memory search and watches ---------------------------------------------

void *(*search_buffer_alloc)(std::size_t) = std::malloc;

namespace {

// Tells the next build that the last one failed and already released its tables.
bool search_build_failed = false;
int search_page_state = 0;           // unused: the search page has no sub-page
int watch_list_state = 0;            // the watch editor is open
int edit_watch = 0;                  // the watch the editor edits
// Says where keys go: 1 feeds hexadecimal digits to the address, 4 feeds characters to the label.
int watch_entry = -1;                // the watch editor's item taking keys, or -1

void free_search_tables()
{
    // Freeing a null buffer does nothing, and each area is reset afterwards, so calling this twice
    // in a row does no harm.
    for (search_table &t : search_tables)
        for (search_area &a : t) {
            std::free(a.buffer);
            a = search_area{};
        }
}

// Decides which entries of a write map are searched: those with a built-in code for plain RAM or
// for banks 1 to 8. Ranges written through any other kind of handler are left out.
bool kept_range(const mem_write_entry &e)
{
    if (e.handler.kind != write_handler::code_k)
        return false;
    return e.handler.code == mem_ram || (e.handler.code >= mem_bank1 && e.handler.code <= mem_bank8);
}

const char *address_format(int cpu, bool upper)
{
    if (cpu_address_bits(cpu) > 16)
        return upper ? "%08X" : "%08x";
    return upper ? "%04X" : "%04x";
}

void recount_watches()
{
    watches_in_use = 0;
    for (const watch &w : watches)
        if (w.num_bytes > 0)
            watches_in_use = 1;
}

// A new search on the search CPU; the matches kept by the method.
int start_search(bool lives)
{
    // After a failed build the tables hold no buffers, so the loop below ends at once and the
    // count is 0.
    search_areas_build(search_cpu);
    int count = 0;
    for (int i = 0; i < SEARCH_AREAS && search_tables[0][i].buffer; i++) {
        // The end address belongs to the range, hence the + 1.
        const std::uint32_t len = search_tables[0][i].end - search_tables[0][i].start + 1;
        for (std::uint32_t b = 0; b < len; b++) {
            const int v = cpu_memory_read_byte(search_cpu, search_tables[0][i].start + b) & 0xff;
            search_tables[0][i].buffer[b] = search_tables[1][i].buffer[b] = std::uint8_t(v);
            search_tables[2][i].buffer[b] = 0xff;
            if (lives) {
                // Lives are often stored as one less than shown: a start value of 3 keeps the
                // bytes that hold 3 or 2.
                if (v != search_start_value && v != search_start_value - 1)
                    search_tables[2][i].buffer[b] = 0;
                else
                    count++;
            }
        }
        // The values and marks of this moment are set aside as a second pair.
        std::memcpy(search_tables[3][i].buffer, search_tables[1][i].buffer, len);
        std::memcpy(search_tables[4][i].buffer, search_tables[2][i].buffer, len);
    }
    search_restore_state = 2;
    return count;
}

} // namespace

// Walks the CPU's write map and gives each searchable range five buffers of its length, one for
// each table. Returns 0 when done; if memory runs out it returns 1 with all tables empty. The cpu
// must be a valid index.
int search_areas_build(int cpu)
{
    if (!search_build_failed)
        free_search_tables();
    bool failed = false;
    int areas = 0, left_out = 0;
    const mem_write_entry *e = Machine->drv->cpu[cpu].memory_write;
    for (; e && !failed; ++e) {
        // An entry with the marker in its start is not a range: an end of 0 closes the map, and
        // other ends are passed over.
        if (e->start == MEMPORT_MARKER && e->end != MEMPORT_MARKER) {
            if (e->end == 0)
                break;
            continue;
        }
        if (!kept_range(*e) || e->end < e->start)
            continue;
        // The last slot stays empty, because the loops over the areas stop at the first one
        // without a buffer. Further ranges are counted for the log only.
        if (areas == SEARCH_AREAS - 1) {
            left_out++;
            continue;
        }
        // A range from 0xC000 to 0xC7FF takes 0x800 bytes in each of the five buffers.
        const std::size_t len = std::size_t(e->end - e->start) + 1;
        std::uint8_t *bufs[5] = {};
        for (std::uint8_t *&b : bufs) {
            b = static_cast<std::uint8_t *>(search_buffer_alloc(len));
            if (!b)
                failed = true;
        }
        // The buffers of this range are not in the tables yet, so they are freed here. The ranges
        // finished earlier are released after the loop.
        if (failed) {
            for (std::uint8_t *b : bufs)
                std::free(b);
            break;
        }
        for (int t = 0; t < 5; t++)
            search_tables[t][areas] = {e->start, e->end, std::uint8_t(cpu + 0x81), bufs[t]};
        areas++;
    }
    if (left_out)
        log_printf("cheat: %d RAM ranges of CPU %d left out of the search\n", left_out, cpu);
    if (failed)
        free_search_tables();
    search_build_failed = failed;
    return failed ? 1 : 0;
}

int cheat_search_page(osd_bitmap *bitmap, int selection)
{
    int sel = selection - 1;
    constexpr int n = 8;
    if (sel >= n)
        sel = n - 1;
    const char *items[n + 1] = {str(UIS_CPU),          str(UIS_SEARCH_LIVES),  str(UIS_SEARCH_TIMERS),
                                str(UIS_SEARCH_ENERGY), str(UIS_SEARCH_STATUS), str(UIS_SEARCH_SLOW),
                                str(UIS_SEARCH_SPEED),  str(UIS_RETURN_TO_PRIOR), nullptr};
    // Kept in named strings, as the menu gets bare pointers into them. The items without a value
    // get the null pointers that fill the rest of the array.
    const std::string cpu_text = std::to_string(search_cpu), value_text = std::to_string(search_start_value);
    const char *values[n + 1] = {cpu_text.c_str(), value_text.c_str()};
    ui_display_menu(bitmap, items, values, nullptr, sel, sel < 2 ? UI_ARROW_DECREASE | UI_ARROW_INCREASE : 0);

    sel = move_selection(sel, n);
    const bool left = input_ui_pressed_repeat(IPT_UI_LEFT, 8), right = input_ui_pressed_repeat(IPT_UI_RIGHT, 8);
    if (left || right) {
        const int step = right ? 1 : -1;
        // The first item picks the CPU, the second the start value, which wraps within 0 to 255.
        if (sel == 0)
            search_cpu = step_cpu(search_cpu, step);
        else if (sel == 1)
            search_start_value = (search_start_value + step + 256) % 256;
    }
    const bool select = input_ui_pressed(IPT_UI_SELECT);
    if (select && sel < n - 1)
        ui_show_message_for(4, "%s: %d", str(UIS_SEARCH_MATCHES), start_search(sel == 1));
    (void)search_page_state;
    return page_result(leave_keys(sel, n, select));
}

int cheat_results_page(osd_bitmap *bitmap, int selection)
{
    int sel = selection - 1;
    // Bounds the menu, as a search can leave far more matches than can be browsed; matches beyond
    // it are not listed.
    constexpr int max_lines = 500;
    // Four address bits make one hexadecimal digit: 16 bits give 4.
    const int digits = int(cpu_address_bits(search_cpu)) / 4;
    std::vector<std::string> lines;
    for (int i = 0; i < SEARCH_AREAS && search_tables[2][i].buffer && int(lines.size()) < max_lines; i++) {
        const search_area &flags = search_tables[2][i];
        const std::uint32_t len = flags.end - flags.start + 1;
        for (std::uint32_t b = 0; b < len && int(lines.size()) < max_lines; b++) {
            if (!flags.buffer[b])
                continue;
            char text[40];
            // The value printed beside this address comes from table 0, so it is the byte read by
            // the search and not the current content of memory.
            const unsigned address = flags.start + b;
            if (digits >= 4 && digits <= 8)
                std::snprintf(text, sizeof text, "%0*X = %02X", digits, address, search_tables[0][i].buffer[b]);
            else
                std::snprintf(text, sizeof text, "%X = %02X", address, search_tables[0][i].buffer[b]);
            lines.push_back(text);
        }
    }
    const int n = int(lines.size()) + 1;
    if (sel >= n)
        sel = n - 1;
    std::vector<const char *> items;
    for (const std::string &l : lines)
        items.push_back(l.c_str());
    items.push_back(str(UIS_RETURN_TO_PRIOR));
    items.push_back(nullptr);
    ui_display_menu(bitmap, items.data(), nullptr, nullptr, sel, 0);
    sel = move_selection(sel, n);
    const bool select = input_ui_pressed(IPT_UI_SELECT);
    if (select && sel < n - 1)
        schedule_full_refresh();
    return page_result(leave_keys(sel, n, select));
}

void search_restore()
{
    if (search_restore_state == 1)
        ui_show_message_for(4, "%s", str(UIS_SEARCH_NOT_STARTED));
    else if (search_restore_state == 2)
        ui_show_message_for(4, "%s", str(UIS_SEARCH_NOTHING_SAVED));
}

int watch_edit_page(osd_bitmap *bitmap, int selection)
{
    int sel = selection - 1;
    constexpr int n = 8;
    if (sel >= n)
        sel = n - 1;
    // Edits the watch in place, so changes show on screen without a separate confirmation.
    watch &w = watches[edit_watch];
    char address_text[16];
    std::snprintf(address_text, sizeof address_text, address_format(w.cpu, false), unsigned(w.address));
    const std::string cpu_text = std::to_string(w.cpu), bytes_text = std::to_string(w.num_bytes),
                      x_text = std::to_string(w.x), y_text = std::to_string(w.y);
    // Indexed by label_type: 0 for no label, 1 for the address, 2 for the text. cheat_draw_watches
    // uses the same numbers.
    static const int label_types[] = {UIS_NONE, UIS_ADDRESS, UIS_TEXT};
    const char *items[n + 1] = {str(UIS_CPU),   str(UIS_ADDRESS),    str(UIS_BYTE_COUNT),
                                str(UIS_LABEL_TYPE), str(UIS_LABEL), str(UIS_X_POSITION),
                                str(UIS_Y_POSITION), str(UIS_RETURN_TO_PRIOR), nullptr};
    const char *values[n + 1] = {cpu_text.c_str(),
                                 address_text,
                                 bytes_text.c_str(),
                                 str(label_types[w.label_type % 3]),
                                 w.label[0] ? w.label : str(UIS_NONE),
                                 x_text.c_str(),
                                 y_text.c_str(),
                                 nullptr,
                                 nullptr};
    char flags[n + 1] = {};
    if (watch_entry >= 0)
        flags[watch_entry] = 1;
    ui_display_menu(bitmap, items, values, flags, sel, sel < n - 1 ? UI_ARROW_DECREASE | UI_ARROW_INCREASE : 0);

    const int old = sel;
    sel = move_selection(sel, n);
    // Leaving a line ends the key entry on it, so that digits do not go to a line that is no
    // longer selected.
    if (sel != old)
        watch_entry = -1;
    const bool left = input_ui_pressed_repeat(IPT_UI_LEFT, 8), right = input_ui_pressed_repeat(IPT_UI_RIGHT, 8);
    if (left || right) {
        const int step = right ? 1 : -1;
        const unsigned mask = cpu_address_mask(w.cpu);
        watch_entry = -1;
        switch (sel) {
        case 0:
            w.cpu = std::uint16_t(step_cpu(w.cpu, step));
            // Fits the address into the new CPU's range; the mask computed above belongs to the
            // former CPU.
            w.address &= cpu_address_mask(w.cpu);
            break;
        case 1: w.address = (w.address + unsigned(step)) & mask; break;
        // Cycles through 0 to 16, where 0 switches the watch off: one step down from 0 gives 16.
        case 2: w.num_bytes = std::uint8_t((w.num_bytes + step + 17) % 17); break;
        case 3: w.label_type = std::uint8_t((w.label_type + step + 3) % 3); break;
        case 5:
            // The size is a divisor here and may be 0. The position wraps at the edge of the user
            // interface area.
            if (Machine->ui_width > 0)
                w.x = std::int16_t((w.x + step + Machine->ui_width) % Machine->ui_width);
            break;
        case 6:
            if (Machine->ui_height > 0)
                w.y = std::int16_t((w.y + step + Machine->ui_height) % Machine->ui_height);
            break;
        default: break;
        }
    }
    const bool select = input_ui_pressed(IPT_UI_SELECT);
    if (select && (sel == 1 || sel == 4)) {
        wait_select_release();
        // A second Select on the same line ends the entry.
        watch_entry = watch_entry == sel ? -1 : sel;
    } else if (watch_entry == 1) {
        const int digit = code_read_hex_digit();
        if (digit >= 0)
            w.address = (w.address * 16 + unsigned(digit)) & cpu_address_mask(w.cpu);
    } else if (watch_entry == 4) {
        const std::size_t len = std::strlen(w.label);
        if (len < 254) {
            const int key = osd_read_key(0);
            if (key == 8) {
                w.label[0] = 0;
            } else if (key != 0) {
                w.label[len] = char(key);
                // The terminator is rewritten after every character, since the next frame measures
                // the label with strlen.
                w.label[len + 1] = 0;
            }
        }
    }
    // Done on each frame the editor is open, so a changed byte count takes effect at once.
    recount_watches();
    sel = leave_keys(sel, n, select);
    if (sel < 0)
        watch_entry = -1;
    return page_result(sel);
}

int watch_list_page(osd_bitmap *bitmap, int selection)
{
    int sel = selection - 1;
    if (watch_list_state) {
        // The open editor draws and reads the keys in place of this list.
        watch_list_state = watch_edit_page(bitmap, watch_list_state);
        if (watch_list_state == -1)
            watch_list_state = 0;
        return sel + 1;
    }
    constexpr int n = MAX_WATCHES + 1;
    if (sel >= n)
        sel = n - 1;
    std::vector<std::string> texts;
    std::vector<const char *> items;
    for (int i = 0; i < MAX_WATCHES; i++) {
        const watch &w = watches[i];
        char text[64], address[16];
        std::snprintf(address, sizeof address, address_format(w.cpu, false), unsigned(w.address));
        // A watch with 0 bytes is shown as disabled, and its address is not printed.
        std::snprintf(text, sizeof text, "%s %d: %s", str(UIS_WATCHPOINT), i,
                      w.num_bytes > 0 ? address : str(UIS_DISABLED));
        texts.push_back(text);
    }
    // Collected after the last text is stored, as a growing vector could move the strings.
    for (const std::string &t : texts)
        items.push_back(t.c_str());
    items.push_back(str(UIS_RETURN_TO_PRIOR));
    items.push_back(nullptr);
    ui_display_menu(bitmap, items.data(), nullptr, nullptr, sel, 0);
    sel = move_selection(sel, n);
    const bool select = input_ui_pressed(IPT_UI_SELECT);
    if (select && sel < n - 1) {
        edit_watch = sel;
        watch_entry = -1;
        watch_list_state = 1;
        schedule_full_refresh();
    }
    return page_result(leave_keys(sel, n, select));
}

void cheat_draw_watches(osd_bitmap *bitmap)
{
    // The common case of no watch ends here, before any memory is read.
    if (!watches_in_use || !watch_display_on || !bitmap)
        return;
    for (const watch &w : watches) {
        if (w.num_bytes == 0)
            continue;
        std::string text;
        char part[300];
        for (int b = 0; b < w.num_bytes; b++) {
            // The first byte has no blank before it. Sixteen bytes make 47 characters: 2 for the
            // first and 3 for each of the other 15.
            std::snprintf(part, sizeof part, b ? " %02x" : "%02x", cpu_memory_read_byte(w.cpu, w.address + unsigned(b)) & 0xff);
            text += part;
        }
        if (w.label_type == 1) {
            std::snprintf(part, sizeof part, cpu_address_bits(w.cpu) > 16 ? " (%08x)" : " (%04x)", unsigned(w.address));
            text += part;
        } else if (w.label_type == 2) {
            text += std::string(" (") + w.label + ")";
        }
        ui_text_at(bitmap, text.c_str(), w.x, w.y);
    }
}

static void free_search_tables_now()
{
    free_search_tables();
    // With the tables released and the flag cleared, the next build starts as if there had been no
    // search.
    search_build_failed = false;
}
