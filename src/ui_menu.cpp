// The setup menu's main list and its dispatch to the pages.
#include "ui_menu.h"

#include "cheat.h"
#include "cpuexec.h"
#include "osd_options.h"
#include "osd_input.h"
#include "input.h"
#include "inptport.h"
#include "ui_draw.h"
#include "ui_text.h"
#include "xobu.h"

namespace {

// Builds the main list once per machine and then runs the menu one frame per call. setup_menu_init
// chooses the entries; setup_menu draws them and handles the keys, or hands the frame to the open
// page through setup_page_table. The caller keeps the state between frames in the returned number,
// while remembered carries the position from one closing to the next opening.
constexpr int max_items = 12;
int item_text[max_items];   // UI string indexes
// Parallel to item_text: one index gives an entry's text and its page.
int item_page[max_items];
int item_count = 0;
// Held without the + 1 of the menu state, and may include an open page's bits.
int remembered = 0;

void add_item(int text, int page)
{
    if (item_count < max_items) {
        item_text[item_count] = text;
        item_page[item_count] = page;
        item_count++;
    }
}

// An analog input the user may set: not cheat-only, or cheats are on.
bool has_analog_input()
{
    const InputPort *in = Machine->input_ports;
    if (!in)
        return false;
    // The port table must end with an IPT_END entry; nothing else stops the walk.
    for (; (in->type & 0xff) != IPT_END; in++) {
        const unsigned type = in->type & 0xff;
        if (type >= IPT_ANALOG_START && type <= IPT_ANALOG_END && (!(in->type & IPF_CHEAT) || options.cheat))
            return true;
    }
    return false;
}

int cheat_page(osd_bitmap *bitmap, int selection) { return cheat_menu(bitmap, selection); }

} // namespace

// Indexed by page id, so the order must follow the SETUP_PAGE values.
setup_page_proc setup_page_table[SETUP_PAGE_IDS] = {
    setup_dip_switches, setup_default_keys, setup_game_keys, setup_analog, calibrate_joysticks,
    setup_bookkeeping,  ui_game_info,       ui_game_history, cheat_page,   nullptr,
    nullptr,            nullptr,
};

void setup_menu_init()
{
    item_count = 0;
    remembered = 0;
    add_item(UIS_INPUT_GENERAL, SETUP_PAGE_INPUT_GENERAL);
    add_item(UIS_INPUT_GAME, SETUP_PAGE_INPUT_GAME);
    add_item(UIS_DIP_SWITCHES, SETUP_PAGE_DIP_SWITCHES);
    if (options.cheat || has_analog_input())
        add_item(UIS_ANALOG_CONTROLS, SETUP_PAGE_ANALOG);
    if (osd_joystick_needs_calibration())
        add_item(UIS_CALIBRATE, SETUP_PAGE_CALIBRATE);
    add_item(UIS_BOOKKEEPING, SETUP_PAGE_BOOKKEEPING);
    add_item(UIS_GAME_INFO, SETUP_PAGE_GAME_INFO);
    add_item(UIS_GAME_HISTORY, SETUP_PAGE_HISTORY);
    if (options.cheat)
        add_item(UIS_CHEAT, SETUP_PAGE_CHEAT);
    add_item(UIS_RESET_GAME, SETUP_PAGE_RESET);
    add_item(UIS_RETURN_TO_GAME, SETUP_PAGE_RETURN);
}

int setup_menu_count() { return item_count; }
const char *setup_menu_text(int index) { return ui_get_string(item_text[index]); }
int setup_menu_page(int index) { return item_page[index]; }

int setup_menu(osd_bitmap *bitmap, int selected)
{
    // Also keeps the modulo steps below from dividing by zero.
    if (item_count == 0)
        return 0;
    int sel = selected == -1 ? remembered : selected - 1;
    // An index the list lacks falls back to the top entry and drops any page state.
    if ((sel & 0xfff) >= item_count)
        sel = 0;

    // State 4099 gives sel 4098: index 2, with the page called with 4098 >> 12 = 1.
    if (sel > 0xfff) {
        const int index = sel & 0xfff;
        const setup_page_proc page = setup_page_table[item_page[index]];
        const int result = page ? page(bitmap, sel >> 12) : 0;
        if (result == -1) {
            // Saved with the page bits from before the call, so the next opening returns to this
            // page.
            remembered = sel;
            schedule_full_refresh();
            return 0;
        }
        if (result == 0)
            schedule_full_refresh();
        // A result of 0 leaves just the index, which shows the main list with the same entry
        // selected.
        sel = (result << 12) | index;
        return sel + 1;
    }

    const char *items[max_items + 1];
    for (int i = 0; i < item_count; i++)
        items[i] = setup_menu_text(i);
    items[item_count] = nullptr;
    ui_display_menu(bitmap, items, nullptr, nullptr, sel, 0);

    if (input_ui_pressed_repeat(IPT_UI_DOWN, 8))
        sel = (sel + 1) % item_count;
    // Adding item_count - 1 avoids a negative modulo: from 0 in a list of 9 it gives 8.
    if (input_ui_pressed_repeat(IPT_UI_UP, 8))
        sel = (sel + item_count - 1) % item_count;
    if (input_ui_pressed(IPT_UI_SELECT)) {
        const int page = item_page[sel];
        if (page == SETUP_PAGE_RESET) {
            machine_reset();
        } else if (page == SETUP_PAGE_RETURN) {
            // Unlike Cancel, this makes the next opening start at the top.
            remembered = 0;
            schedule_full_refresh();
            return 0;
        } else {
            schedule_full_refresh();
            setup_page_entered();
            // Page state 1 is the entry value; the page gets its first call next frame.
            sel |= 1 << 12;
        }
    } else if (input_ui_pressed(IPT_UI_CANCEL) || input_ui_pressed(IPT_UI_CONFIGURE)) {
        remembered = sel;
        schedule_full_refresh();
        return 0;
    }
    return sel + 1;
}
