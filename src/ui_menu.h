// The setup menu's frame: the main list of pages, the menu state and the
// dispatch to the page that is open. It runs one frame at a time.
//
// Menu state: 0 closed, -1 just opened, else selection + 1, the selection
// holding the main-list index in bits 0-11 and the open page's own state
// (its selection + 1; 0 = the main list) from bit 12.
#pragma once
#include "osd_bitmap.h"

#include <string>

// A page: takes its state (selection + 1, 1 on entry) and returns the new
// one, 0 to go back to the main list, -1 to close the whole menu.
using setup_page_proc = int (*)(osd_bitmap *bitmap, int selection);

// Page ids of the main list.
enum : int {
    SETUP_PAGE_DIP_SWITCHES = 0,
    SETUP_PAGE_INPUT_GENERAL = 1,
    SETUP_PAGE_INPUT_GAME = 2,
    SETUP_PAGE_ANALOG = 3,
    SETUP_PAGE_CALIBRATE = 4,
    SETUP_PAGE_BOOKKEEPING = 5,
    SETUP_PAGE_GAME_INFO = 6,
    SETUP_PAGE_HISTORY = 7,
    SETUP_PAGE_CHEAT = 8,
    SETUP_PAGE_RESET = 9,
    SETUP_PAGE_RETURN = 11,
    SETUP_PAGE_IDS = 12
};

// The page of each id (null for reset and return, which the main list
// serves itself); tests may put their own pages in.
extern setup_page_proc setup_page_table[SETUP_PAGE_IDS];

// Builds the main list for the running machine and forgets the remembered
// selection.
void setup_menu_init();
// The main list: count, texts and page ids.
int setup_menu_count();
const char *setup_menu_text(int index);
int setup_menu_page(int index);

// One frame of the open menu; returns the new state (0: closed).
int setup_menu(osd_bitmap *bitmap, int selected);

// The pages (ui_pages.cpp). Each builds its list with "Return to Main Menu"
// last, moves with UI Down / UI Up (repeat 8, wrapping), returns 0 on UI
// Cancel or UI Select on the return item, -1 on Config Menu.
int setup_default_keys(osd_bitmap *bitmap, int selection);
int setup_game_keys(osd_bitmap *bitmap, int selection);
int setup_dip_switches(osd_bitmap *bitmap, int selection);
int setup_analog(osd_bitmap *bitmap, int selection);
int calibrate_joysticks(osd_bitmap *bitmap, int selection);
int setup_bookkeeping(osd_bitmap *bitmap, int selection);
int ui_game_info(osd_bitmap *bitmap, int selection);
int ui_game_history(osd_bitmap *bitmap, int selection);
// Told by the main list when a page is entered: the input pages start a
// fresh recording (new keys replace the old ones).
void setup_page_entered();
// The game information text: description, CPUs, sound chips, screen.
std::string game_info_text();
// One frame of the start-up form of the information page: the version
// line and "Press Any Key" added, a box over the whole UI area; 1 when a key
// has been newly pressed.
int ui_game_info_startup(osd_bitmap *bitmap);
// A boxed, centred text of the given columns and rows starting at line
// *scroll (clamped here); glyph rows mark text above and below.
void ui_scroll_text(osd_bitmap *bitmap, int *scroll, int columns, int rows, const char *text);
