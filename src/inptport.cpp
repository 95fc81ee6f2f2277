// Input ports at run time: the default input table, the run-time arrays built
// from a driver's template list, and the per-frame rebuild of the 20 port
// values from the keys, joysticks and mouse.
#include "inptport.h"

#include "common.h"
#include "cpuexec.h"
#include "cpuint.h"
#include "osd_options.h"
#include "osd_file.h"
#include "osd_log.h"
#include "osd_input.h"
#include "xobu.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

// ---------------------------------------------------------------------------
// The default input table

namespace {

// Turns a driver's port list and the user's sequences into the values the emulated machine reads.
// input_port_allocate builds the run-time entries, and input_port_seq finds the sequence that
// drives each one, often a row of default_input_table. update_input_ports rebuilds the digital
// bits and notes where the analog entries are; input_vblank_end then ends the vblank bits, samples
// the sticks and mouse and moves the analog positions, which input_port_read blends into the port
// value on demand. The steps share static arrays indexed by port, player or entry, so analog
// movement depends on an earlier update having filled analog_entry.
constexpr input_sequence either(input_code key, input_code joy) { return make_seq(key, CODE_OR, joy); }

constexpr const char *pedal_names[4] = {"Pedal 1", "Pedal 2", "Pedal 3", "Pedal 4"};
constexpr const char *auto_release_names[4] = {"P1 Auto Release <Y/N>", "P2 Auto Release <Y/N>",
                                               "P3 Auto Release <Y/N>", "P4 Auto Release <Y/N>"};
// CODE_NONE makes key_or_joy leave the key out, so the fourth pedal has only its joystick input.
constexpr input_code pedal_keys[4] = {KEYCODE_LCONTROL, KEYCODE_A, KEYCODE_RCONTROL, CODE_NONE};

// One analog kind with its names for four players; vertical picks both the key pair and the
// joystick axis.
struct analog_kind_rows {
    std::uint32_t kind;
    bool vertical;
    const char *names[4];
};
constexpr analog_kind_rows analog_rows[] = {
    {IPT_PADDLE, false, {"Paddle", "Paddle 2", "Paddle 3", "Paddle 4"}},
    {IPT_PADDLE_V, true, {"Paddle V", "Paddle V 2", "Paddle V 3", "Paddle V 4"}},
    {IPT_DIAL, false, {"Dial", "Dial 2", "Dial 3", "Dial 4"}},
    {IPT_DIAL_V, true, {"Dial V", "Dial V 2", "Dial V 3", "Dial V 4"}},
    {IPT_TRACKBALL_X, false, {"Track X", "Track X 2", "Track X 3", "Track X 4"}},
    {IPT_TRACKBALL_Y, true, {"Track Y", "Track Y 2", "Track Y 3", "Track Y 4"}},
    {IPT_AD_STICK_X, false, {"AD Stick X", "AD Stick X 2", "AD Stick X 3", "AD Stick X 4"}},
    {IPT_AD_STICK_Y, true, {"AD Stick Y", "AD Stick Y 2", "AD Stick Y 3", "AD Stick Y 4"}},
};
// Decrement and increment keys of the analog rows per player (player 4 has
// only the joystick).
constexpr input_code horizontal_keys[4][2] = {
    {KEYCODE_LEFT, KEYCODE_RIGHT}, {KEYCODE_D, KEYCODE_G}, {KEYCODE_J, KEYCODE_L}, {CODE_NONE, CODE_NONE}};
constexpr input_code vertical_keys[4][2] = {
    {KEYCODE_UP, KEYCODE_DOWN}, {KEYCODE_R, KEYCODE_F}, {KEYCODE_I, KEYCODE_K}, {CODE_NONE, CODE_NONE}};

// A key or joystick input, or the joystick input alone when there is no key.
constexpr input_sequence key_or_joy(input_code key, input_code joy)
{
    return key == CODE_NONE ? make_seq(joy) : either(key, joy);
}

// Players count from 0 here: player index 2 gives 0x20000, which player_of turns back into 2.
constexpr std::uint32_t player_bits(int player) { return std::uint32_t(player) << 16; }

// Builds the rows in an order that matters: lookups take the first row of a type, an increment row
// must directly follow its decrement row, and the IPT_END row must be last because searches stop
// there.
constexpr std::array<ik, DEFAULT_INPUT_ROWS> build_default_input_table()
{
    std::array<ik, DEFAULT_INPUT_ROWS> t{};
    int n = 0;
    auto row = [&](std::uint32_t type, const char *name, input_sequence seq) { t[n++] = ik{type, name, seq}; };
    const input_sequence none = make_seq();

    row(IPT_UI_CONFIGURE, "Config Menu", make_seq(KEYCODE_TAB));
    row(IPT_UI_ON_SCREEN_DISPLAY, "On Screen Display", make_seq(KEYCODE_TILDE));
    row(IPT_UI_PAUSE, "Pause", make_seq(KEYCODE_P));
    row(IPT_UI_RESET_MACHINE, "Reset Game", make_seq(KEYCODE_F3));
    row(IPT_UI_SHOW_GFX, "Show Gfx", make_seq(KEYCODE_F4));
    row(IPT_UI_FRAMESKIP_DEC, "Frameskip Dec", make_seq(KEYCODE_F8));
    row(IPT_UI_FRAMESKIP_INC, "Frameskip Inc", make_seq(KEYCODE_F9));
    row(IPT_UI_THROTTLE, "Throttle", make_seq(KEYCODE_F10));
    row(IPT_UI_SHOW_FPS, "Show FPS",
        make_seq(KEYCODE_F11, CODE_NOT, KEYCODE_LCONTROL, CODE_NOT, KEYCODE_LSHIFT));
    row(IPT_UI_SHOW_PROFILER, "Show Profiler", make_seq(KEYCODE_F11, KEYCODE_LSHIFT));
    row(IPT_UI_SNAPSHOT, "Save Snapshot", make_seq(KEYCODE_F12));
    row(IPT_UI_TOGGLE_CHEAT, "Toggle Cheat", make_seq(KEYCODE_F6));
    row(IPT_UI_UP, "UI Up", either(KEYCODE_UP, JOYCODE_1_UP));
    row(IPT_UI_DOWN, "UI Down", either(KEYCODE_DOWN, JOYCODE_1_DOWN));
    row(IPT_UI_LEFT, "UI Left", either(KEYCODE_LEFT, JOYCODE_1_LEFT));
    row(IPT_UI_RIGHT, "UI Right", either(KEYCODE_RIGHT, JOYCODE_1_RIGHT));
    row(IPT_UI_SELECT, "UI Select", either(KEYCODE_ENTER, JOYCODE_1_BUTTON1));
    row(IPT_UI_CANCEL, "UI Cancel", make_seq(KEYCODE_ESC));
    row(IPT_UI_PAN_UP, "Pan Up", make_seq(KEYCODE_PGUP, CODE_NOT, KEYCODE_LSHIFT));
    row(IPT_UI_PAN_DOWN, "Pan Down", make_seq(KEYCODE_PGDN, CODE_NOT, KEYCODE_LSHIFT));
    row(IPT_UI_PAN_LEFT, "Pan Left", make_seq(KEYCODE_PGUP, KEYCODE_LSHIFT));
    row(IPT_UI_PAN_RIGHT, "Pan Right", make_seq(KEYCODE_PGDN, KEYCODE_LSHIFT));
    row(IPT_UI_TOGGLE_DEBUGGER, "Toggle Debugger", make_seq(KEYCODE_F5));
    row(IPT_UI_SAVE_STATE, "Save state", make_seq(KEYCODE_F7));
    row(IPT_UI_LOAD_STATE, "Load state", make_seq(KEYCODE_F1));

    row(IPT_START1, "1 Player Start", make_seq(KEYCODE_1));
    row(IPT_START2, "2 Players Start", make_seq(KEYCODE_2));
    row(IPT_START3, "3 Players Start", make_seq(KEYCODE_3));
    row(IPT_START4, "4 Players Start", make_seq(KEYCODE_4));
    row(IPT_COIN1, "Coin 1", make_seq(KEYCODE_5));
    row(IPT_COIN2, "Coin 2", make_seq(KEYCODE_6));
    row(IPT_COIN3, "Coin 3", make_seq(KEYCODE_7));
    row(IPT_COIN4, "Coin 4", make_seq(KEYCODE_8));
    row(IPT_SERVICE1, "Service 1", make_seq(KEYCODE_9));
    row(IPT_SERVICE2, "Service 2", make_seq(KEYCODE_0));
    row(IPT_SERVICE3, "Service 3", make_seq(KEYCODE_MINUS));
    row(IPT_SERVICE4, "Service 4", make_seq(KEYCODE_EQUALS));
    row(IPT_TILT, "Tilt", make_seq(KEYCODE_T));

    const std::uint32_t p1 = IPF_PLAYER1, p2 = IPF_PLAYER2, p3 = IPF_PLAYER3, p4 = IPF_PLAYER4;
    row(IPT_JOYSTICK_UP | p1, "P1 Up", either(KEYCODE_UP, JOYCODE_1_UP));
    row(IPT_JOYSTICK_DOWN | p1, "P1 Down", either(KEYCODE_DOWN, JOYCODE_1_DOWN));
    row(IPT_JOYSTICK_LEFT | p1, "P1 Left", either(KEYCODE_LEFT, JOYCODE_1_LEFT));
    row(IPT_JOYSTICK_RIGHT | p1, "P1 Right", either(KEYCODE_RIGHT, JOYCODE_1_RIGHT));
    row(IPT_BUTTON1 | p1, "P1 Button 1", either(KEYCODE_LCONTROL, JOYCODE_1_BUTTON1));
    row(IPT_BUTTON2 | p1, "P1 Button 2", either(KEYCODE_LALT, JOYCODE_1_BUTTON2));
    row(IPT_BUTTON3 | p1, "P1 Button 3", either(KEYCODE_SPACE, JOYCODE_1_BUTTON3));
    row(IPT_BUTTON4 | p1, "P1 Button 4", either(KEYCODE_LSHIFT, JOYCODE_1_BUTTON4));
    row(IPT_BUTTON5 | p1, "P1 Button 5", either(KEYCODE_Z, JOYCODE_1_BUTTON5));
    row(IPT_BUTTON6 | p1, "P1 Button 6", either(KEYCODE_X, JOYCODE_1_BUTTON6));
    row(IPT_BUTTON7 | p1, "P1 Button 7", make_seq(KEYCODE_C));
    row(IPT_BUTTON8 | p1, "P1 Button 8", make_seq(KEYCODE_V));
    row(IPT_BUTTON9 | p1, "P1 Button 9", make_seq(KEYCODE_B));
    row(IPT_BUTTON10 | p1, "P1 Button 10", make_seq(KEYCODE_N));
    row(IPT_JOYSTICKRIGHT_UP | p1, "P1 Right/Up", either(KEYCODE_I, JOYCODE_1_BUTTON2));
    row(IPT_JOYSTICKRIGHT_DOWN | p1, "P1 Right/Down", either(KEYCODE_K, JOYCODE_1_BUTTON3));
    row(IPT_JOYSTICKRIGHT_LEFT | p1, "P1 Right/Left", either(KEYCODE_J, JOYCODE_1_BUTTON1));
    row(IPT_JOYSTICKRIGHT_RIGHT | p1, "P1 Right/Right", either(KEYCODE_L, JOYCODE_1_BUTTON4));
    row(IPT_JOYSTICKLEFT_UP | p1, "P1 Left/Up", either(KEYCODE_E, JOYCODE_1_UP));
    row(IPT_JOYSTICKLEFT_DOWN | p1, "P1 Left/Down", either(KEYCODE_D, JOYCODE_1_DOWN));
    row(IPT_JOYSTICKLEFT_LEFT | p1, "P1 Left/Left", either(KEYCODE_S, JOYCODE_1_LEFT));
    row(IPT_JOYSTICKLEFT_RIGHT | p1, "P1 Left/Right", either(KEYCODE_F, JOYCODE_1_RIGHT));

    row(IPT_JOYSTICK_UP | p2, "P2 Up", either(KEYCODE_R, JOYCODE_2_UP));
    row(IPT_JOYSTICK_DOWN | p2, "P2 Down", either(KEYCODE_F, JOYCODE_2_DOWN));
    row(IPT_JOYSTICK_LEFT | p2, "P2 Left", either(KEYCODE_D, JOYCODE_2_LEFT));
    row(IPT_JOYSTICK_RIGHT | p2, "P2 Right", either(KEYCODE_G, JOYCODE_2_RIGHT));
    row(IPT_BUTTON1 | p2, "P2 Button 1", either(KEYCODE_A, JOYCODE_2_BUTTON1));
    row(IPT_BUTTON2 | p2, "P2 Button 2", either(KEYCODE_S, JOYCODE_2_BUTTON2));
    row(IPT_BUTTON3 | p2, "P2 Button 3", either(KEYCODE_Q, JOYCODE_2_BUTTON3));
    row(IPT_BUTTON4 | p2, "P2 Button 4", either(KEYCODE_W, JOYCODE_2_BUTTON4));
    row(IPT_BUTTON5 | p2, "P2 Button 5", make_seq(JOYCODE_2_BUTTON5));
    row(IPT_BUTTON6 | p2, "P2 Button 6", make_seq(JOYCODE_2_BUTTON6));
    row(IPT_BUTTON7 | p2, "P2 Button 7", none);
    row(IPT_BUTTON8 | p2, "P2 Button 8", none);
    row(IPT_BUTTON9 | p2, "P2 Button 9", none);
    row(IPT_BUTTON10 | p2, "P2 Button 10", none);
    row(IPT_JOYSTICKRIGHT_UP | p2, "P2 Right/Up", none);
    row(IPT_JOYSTICKRIGHT_DOWN | p2, "P2 Right/Down", none);
    row(IPT_JOYSTICKRIGHT_LEFT | p2, "P2 Right/Left", none);
    row(IPT_JOYSTICKRIGHT_RIGHT | p2, "P2 Right/Right", none);
    row(IPT_JOYSTICKLEFT_UP | p2, "P2 Left/Up", none);
    row(IPT_JOYSTICKLEFT_DOWN | p2, "P2 Left/Down", none);
    row(IPT_JOYSTICKLEFT_LEFT | p2, "P2 Left/Left", none);
    row(IPT_JOYSTICKLEFT_RIGHT | p2, "P2 Left/Right", none);

    row(IPT_JOYSTICK_UP | p3, "P3 Up", either(KEYCODE_I, JOYCODE_3_UP));
    row(IPT_JOYSTICK_DOWN | p3, "P3 Down", either(KEYCODE_K, JOYCODE_3_DOWN));
    row(IPT_JOYSTICK_LEFT | p3, "P3 Left", either(KEYCODE_J, JOYCODE_3_LEFT));
    row(IPT_JOYSTICK_RIGHT | p3, "P3 Right", either(KEYCODE_L, JOYCODE_3_RIGHT));
    row(IPT_BUTTON1 | p3, "P3 Button 1", either(KEYCODE_RCONTROL, JOYCODE_3_BUTTON1));
    row(IPT_BUTTON2 | p3, "P3 Button 2", either(KEYCODE_RSHIFT, JOYCODE_3_BUTTON2));
    row(IPT_BUTTON3 | p3, "P3 Button 3", either(KEYCODE_ENTER, JOYCODE_3_BUTTON3));
    row(IPT_BUTTON4 | p3, "P3 Button 4", make_seq(JOYCODE_3_BUTTON4));

    row(IPT_JOYSTICK_UP | p4, "P4 Up", make_seq(JOYCODE_4_UP));
    row(IPT_JOYSTICK_DOWN | p4, "P4 Down", make_seq(JOYCODE_4_DOWN));
    row(IPT_JOYSTICK_LEFT | p4, "P4 Left", make_seq(JOYCODE_4_LEFT));
    row(IPT_JOYSTICK_RIGHT | p4, "P4 Right", make_seq(JOYCODE_4_RIGHT));
    row(IPT_BUTTON1 | p4, "P4 Button 1", make_seq(JOYCODE_4_BUTTON1));
    row(IPT_BUTTON2 | p4, "P4 Button 2", make_seq(JOYCODE_4_BUTTON2));
    row(IPT_BUTTON3 | p4, "P4 Button 3", make_seq(JOYCODE_4_BUTTON3));
    row(IPT_BUTTON4 | p4, "P4 Button 4", make_seq(JOYCODE_4_BUTTON4));

    // Each analog kind: its decrement row, then its increment row (kind + 54).
    for (int p = 0; p < 4; p++) {
        row(IPT_PEDAL | player_bits(p), pedal_names[p], key_or_joy(pedal_keys[p], JOYCODE(p + 1, 4)));
        // This sequence is a setting and not a key to hold: update_analog_port only checks whether
        // its first code is KEYCODE_Y.
        row((IPT_PEDAL + IPT_EXTENSION) | player_bits(p), auto_release_names[p], make_seq(KEYCODE_Y));
    }
    // Gives 8 kinds × 4 players × 2 directions = 64 rows, after the 8 pedal rows. Both rows of a
    // pair share a name.
    for (const analog_kind_rows &a : analog_rows)
        for (int p = 0; p < 4; p++) {
            const input_code *keys = a.vertical ? vertical_keys[p] : horizontal_keys[p];
            int joy = a.vertical ? 2 : 0;   // up/down or left/right
            row(a.kind | player_bits(p), a.names[p], key_or_joy(keys[0], JOYCODE(p + 1, joy)));
            row((a.kind + IPT_EXTENSION) | player_bits(p), a.names[p], key_or_joy(keys[1], JOYCODE(p + 1, joy + 1)));
        }

    row(IPT_UNKNOWN, "UNKNOWN", none);
    row(IPT_END, nullptr, none);
    // The table is built at compile time, so a wrong count stops the build and this is never
    // thrown in a running program. DEFAULT_INPUT_ROWS has to change whenever a row is added or
    // removed.
    if (n != DEFAULT_INPUT_ROWS)
        throw "default input table: wrong number of rows";
    return t;
}

// Shared result for entries that must not respond; input_port_seq returns its address, so it has
// to outlive the call.
const input_sequence empty_seq = make_seq();

// The low byte of a type is its kind. The upper bytes hold flags and the player in a main entry,
// but sensitivity and speed in an extension.
constexpr unsigned kind_of(std::uint32_t type) { return type & 0xff; }
constexpr bool is_analog_kind(unsigned kind) { return kind >= IPT_ANALOG_START && kind <= IPT_ANALOG_END; }
constexpr bool is_direction_kind(unsigned kind)
{
    return kind >= IPT_JOYSTICK_UP && kind <= IPT_JOYSTICKLEFT_RIGHT;
}
constexpr int player_of(std::uint32_t type) { return int((type >> 16) & 3); }

// The terminator row has an empty sequence and no name, so a failed lookup still gives a valid
// pointer.
const ik *end_row() { return &default_input_table[DEFAULT_INPUT_ROWS - 1]; }

// The first row of exactly this type, or the end row.
const ik *find_row(std::uint32_t type)
{
    const ik *row = default_input_table.data();
    while (row->type != IPT_END && row->type != type)
        row++;
    return row;
}

// The row that names an entry's input: the row of its type (kind and player),
// or for an extension entry the row after its main entry's row.
const ik *row_for_entry(std::uint32_t type, bool extension)
{
    const ik *row = find_row(type & IPT_TYPE_MASK);
    // Steps from the decrement row to the increment row, or from a pedal to its Auto Release row.
    // The end row is not stepped past, which would leave the table.
    if (extension && row != end_row())
        row++;
    return row;
}

// Marks where walking back has to stop. It knows only the two arrays held by Machine, so the
// lookups that go backwards expect entries of those arrays.
bool at_array_start(const InputPort *in)
{
    return in == Machine->input_ports || in == Machine->input_ports_default;
}

// The entry whose type an entry's sequence and name follow: an extension
// follows the entry before it.
std::uint32_t effective_type(const InputPort *in, bool &extension)
{
    // An extension's own upper bytes are numbers, so its flags and player must come from the main
    // entry. The start check keeps in[-1] inside the array.
    extension = kind_of(in->type) == IPT_EXTENSION && !at_array_start(in);
    return extension ? in[-1].type : in->type;
}

} // namespace

// constinit guarantees that the table is filled before dynamic initialisation, so other files may
// copy it into their own globals at start-up.
constinit std::array<ik, DEFAULT_INPUT_ROWS> default_input_table = build_default_input_table();

// Never null: an unknown type gives the end row's empty sequence.
const input_sequence *input_type_default_seq(int type) { return &find_row(std::uint32_t(type))->seq; }

// ---------------------------------------------------------------------------
// Run-time arrays

namespace {

// The sequence a codes entry gives: one code, or a key "or" a joystick input.
input_sequence seq_from_codes(input_code first, input_code second)
{
    // A special first code stands alone and the second is ignored, except that CODE_NONE lets the
    // second code take its place.
    if (first >= __code_max)
        return make_seq(first == CODE_NONE ? second : first);
    if (second >= __code_max)
        return make_seq(first);
    return make_seq(first, CODE_OR, second);
}

} // namespace

// Makes two passes: one to size the array, one to fill it. The caller owns the result and releases
// it with input_port_free; null means that memory ran out.
InputPort *input_port_allocate(const input_port_template *src)
{
    // Starts at 1 for the terminator. An analog item counts 2 for itself and its extension, which
    // is why extension entries add nothing here. An analog item with one codes entry after its
    // extension therefore gives 1 + 2 = 3 elements.
    std::size_t total = 1;
    for (const input_port_template *t = src; t->type != IPT_END; t++) {
        unsigned kind = kind_of(t->type);
        if (is_analog_kind(kind))
            total += 2;
        else if (kind != IPT_EXTENSION)
            total += 1;
    }
    InputPort *array = new (std::nothrow) InputPort[total];
    if (!array)
        return nullptr;

    InputPort *dst = array;
    const input_port_template *t = src;
    while (t->type != IPT_END) {
        unsigned kind = kind_of(t->type);
        if (kind == IPT_EXTENSION) {   // a codes entry that follows no item
            t++;
            continue;
        }
        // One item: the entry, and for an analog kind its extension. The
        // codes entries after the item give its entries' sequences in order.
        const input_port_template *item_end = t;
        // Takes up to two entries for an analog kind, but stops at IPT_END so that a list cut
        // short is not read past its end.
        for (int i = is_analog_kind(kind) ? 2 : 1; i > 0 && item_end->type != IPT_END; i--)
            item_end++;
        const input_port_template *codes = item_end;
        for (const input_port_template *e = t; e != item_end; e++, dst++) {
            dst->mask = e->mask;
            dst->default_value = e->default_value;
            dst->type = e->type;
            dst->name = e->name;
            // In a codes entry the mask and default fields carry two input codes. The first codes
            // entry goes to the main entry and the second to the extension; with only one, the
            // extension falls back to its default.
            if (codes->type == IPT_EXTENSION) {
                dst->seq = seq_from_codes(codes->mask, codes->default_value);
                codes++;
            } else {
                unsigned k = kind_of(e->type);
                // Port markers and dip switches have no key of their own, so they must not pick up
                // a row of the default table.
                bool no_input = k == IPT_PORT || k == IPT_DIPSWITCH_NAME || k == IPT_DIPSWITCH_SETTING;
                dst->seq = make_seq(no_input ? CODE_NONE : CODE_DEFAULT);
            }
        }
        t = codes;
    }
    *dst = InputPort{0, 0, IPT_END, nullptr, empty_seq};
    return array;
}

// Accepts null, as delete[] does.
void input_port_free(InputPort *in) { delete[] in; }

// Follows the references in an entry to the sequence that really drives it. The pointer may lead
// into the entry, the default table or empty_seq, so later changes to those show through it.
const input_sequence *input_port_seq(const InputPort *in)
{
    // CODE_PREVIOUS borrows the sequence of the entry before, possibly through several steps. The
    // type is taken after the walk, so the flags checked below are those of the entry that was
    // reached.
    while (in->seq[0] == CODE_PREVIOUS && !at_array_start(in))
        in--;
    bool extension;
    std::uint32_t type = effective_type(in, extension);
    // Cheat entries answer only while the cheat option is on; the check is made on each call, so
    // the option takes effect at once.
    if ((type & IPF_UNUSED) || ((type & IPF_CHEAT) && !options.cheat))
        return &empty_seq;
    if (in->seq[0] == CODE_DEFAULT)
        return &row_for_entry(type, extension)->seq;
    return &in->seq;
}

// Gives null when the default name is asked for and no row matches, because the end row has none.
const char *input_port_name(const InputPort *in)
{
    if (in->name != IP_NAME_DEFAULT)
        return in->name;
    bool extension;
    std::uint32_t type = effective_type(in, extension);
    return row_for_entry(type, extension)->name;
}

// ---------------------------------------------------------------------------
// The per-frame rebuild

namespace {

// Holds the digital state from the last update; for an analog port, its bits are refreshed by each
// read.
std::uint16_t port_value[MAX_INPUT_PORTS];
std::uint16_t vblank_mask[MAX_INPUT_PORTS];
// One analog control per port: with several, the last one in the list is used. Null marks a purely
// digital port.
InputPort *analog_entry[MAX_INPUT_PORTS];
// Analog values in the port's internal units (value × 100 ÷ sensitivity).
int analog_current[MAX_INPUT_PORTS], analog_previous[MAX_INPUT_PORTS];
// Set once a port's analog value has been put to its default.
bool analog_started[MAX_INPUT_PORTS];

// The previous stick position is kept so that the step back to 0 is still noticed as a movement.
struct player_motion {
    int trackball_x, trackball_y;      // movement since the last vblank end
    int joy_x, joy_y;                  // analog stick position
    int joy_previous_x, joy_previous_y;
};
player_motion motion[4];

// Press stamps per player, stick (main, right, left) and direction (up,
// down, left, right): the stamp counter's value when the press began, 0
// while released. The counter grows with every input update: 64 bits, so
// that it never wraps round to 0 in a run.
std::uint64_t direction_stamp[4][3][4];
// Starts at 1 because a stamp of 0 means released.
std::uint64_t stamp_counter = 1;

// Per entry (over all ports): held in the last frame, and frames of pulse
// left.
bool held[MAX_INPUT_BITS];
// Frames still to come, the current one included until it is counted down.
int impulse_left[MAX_INPUT_BITS];

// An extension's sensitivity in percent; a sensitivity of 0 counts as 1 so
// that no value is ever divided by it.
int sensitivity_of(const InputPort *ext) { return std::max(1, int((ext->type >> 8) & 0xff)); }
// Bits 16-23 hold the speed and bits 8-15 the sensitivity: an upper part of 0x000a32 means speed
// 10 and sensitivity 50.
int speed_of(const InputPort *ext) { return int((ext->type >> 16) & 0xff); }

// The twelve direction kinds are consecutive, four per stick, so k / 4 is the stick and k % 4 the
// direction. It must be called for direction kinds only.
std::uint64_t *stamps_of(const InputPort *in)
{
    unsigned k = kind_of(in->type) - IPT_JOYSTICK_UP;
    return direction_stamp[player_of(in->type)][k / 4];
}

// Whether a held direction sets its bit: never while the opposite direction
// of the same stick is held; on a 4-way stick only the direction pressed
// last counts.
bool direction_counts(const InputPort *in)
{
    unsigned dir = (kind_of(in->type) - IPT_JOYSTICK_UP) % 4;
    const std::uint64_t *stamps = stamps_of(in);
    // Opposite directions differ in the lowest bit: up 0 and down 1, left 2 and right 3.
    if (stamps[dir ^ 1])
        return false;
    if (in->type & IPF_4WAY) {
        unsigned latest = dir;
        std::uint64_t highest = 0;
        // With up held since stamp 5 and right since 9, only right counts; when right is released,
        // up counts again. Directions first pressed in the same update share a stamp, and the
        // strict comparison then favours the earlier one in the order up, down, left, right.
        for (unsigned d = 0; d < 4; d++)
            if (stamps[d] > highest) {
                highest = stamps[d];
                latest = d;
            }
        if (latest != dir)
            return false;
    }
    return true;
}

// Has to run over all ports before the entries are evaluated, because direction_counts compares a
// direction with others that may come later in the list.
void update_direction_stamps(const InputPort *in)
{
    for (; in->type != IPT_END; in++) {
        if (!is_direction_kind(kind_of(in->type)))
            continue;
        const input_sequence *seq = input_port_seq(in);
        // An entry with no input of its own leaves the stamp alone and so does not release the
        // direction for another entry.
        if ((*seq)[0] == CODE_NONE || (*seq)[0] == 0)
            continue;
        std::uint64_t &stamp = stamps_of(in)[(kind_of(in->type) - IPT_JOYSTICK_UP) % 4];
        if (seq_pressed(seq)) {
            // Stamped only at the start of a press, so that holding a direction does not make it
            // look newer.
            if (!stamp)
                stamp = stamp_counter;
        } else {
            stamp = 0;
        }
    }
    stamp_counter++;
}

// One digital entry of a port: its bit from the state of its sequence.
void update_digital_entry(InputPort *in, int bit, std::uint16_t &value)
{
    unsigned kind = kind_of(in->type);
    if (seq_pressed(input_port_seq(in))) {
        // Leaves before the held flag and the pulse are touched, so a locked-out slot keeps its
        // bit at the default.
        if (kind >= IPT_COIN1 && kind <= IPT_COIN4 && coin_lockedout[kind - IPT_COIN1])
            return;
        // The held flag is still that of the last frame, so the CPU is reset once per press and
        // not on each frame.
        if ((in->type & IPF_RESETCPU) && !held[bit])
            cpu_set_reset_line(0, PULSE_LINE);
        if (in->type & IPF_IMPULSE) {
            int length = int((in->type >> 8) & 0xff);
            if (length == 0)
                log_printf("error in input port definition: IPF_IMPULSE with length = 0\n");
            if (!held[bit])
                impulse_left[bit] = length;
        } else if (in->type & IPF_TOGGLE) {
            // The new state is kept in default_value, from which later frames rebuild the bit;
            // value is flipped as well so that the change shows in this frame already.
            if (!held[bit]) {
                in->default_value ^= in->mask;
                value ^= in->mask;
            }
        } else if (!is_direction_kind(kind) || direction_counts(in)) {
            // Flipping instead of setting serves both polarities: with mask 1, a default of 1
            // becomes 0 when pressed and a default of 0 becomes 1.
            value ^= in->mask;
        }
        held[bit] = true;
    } else {
        held[bit] = false;
    }
    // Runs whether or not the key is still down, so a short tap gives the full length. A length of
    // 3 flips the bit in the frame of the press and the two after it. Marking the entry as held
    // keeps a second tap from restarting a running pulse.
    if ((in->type & IPF_IMPULSE) && impulse_left[bit] > 0) {
        impulse_left[bit]--;
        held[bit] = true;
        value ^= in->mask;
    }
}

// The recording stream: big-endian 16-bit words.
void play_back(std::uint16_t &value)
{
    unsigned char word[2];
    // At the end of the recording, or without one, the value computed from the real inputs stands.
    if (playback_file && osd_fread(playback_file, word, 2) == 2)
        value = std::uint16_t(word[0] << 8 | word[1]);
}

void record(std::uint16_t value)
{
    unsigned char word[2] = {std::uint8_t(value >> 8), std::uint8_t(value)};
    if (record_file)
        osd_fwrite(record_file, word, 2);
}

// The part of an analog control's movement that belongs to the time since
// the last vblank end, put into the port's bits.
void analog_read_step(int port)
{
    const InputPort *in = analog_entry[port];
    // The extension always sits right after its main entry, as input_port_allocate lays them out.
    long long sensitivity = sensitivity_of(in + 1);
    int d = analog_current[port] - analog_previous[port];
    // The magnitude is scaled and the sign put back afterwards, so both directions move alike.
    int s = cpu_scale_by_frame(std::abs(d));
    long long v = analog_previous[port] + (d < 0 ? -s : s);
    // Converts internal units to port units, rounding halves away from zero. At sensitivity 50, v
    // = 205 gives (10250 + 50) / 100 = 103, and v = -150 gives -75.
    long long out = v >= 0 ? (v * sensitivity + 50) / 100 : -((-v * sensitivity + 50) / 100);
    // Negative results are cut to the mask in two's complement: -75 under mask 0xff is stored as
    // 0xb5. The port's other bits stay as they were.
    port_value[port] = std::uint16_t((port_value[port] & ~in->mask) | (out & in->mask));
    // Playing back before recording means that a new recording made during playback holds the
    // value the machine really saw.
    play_back(port_value[port]);
    record(port_value[port]);
}

} // namespace

// Only marks the positions as stale; the next update_input_ports sets them from the entries'
// defaults and sensitivities.
void input_port_reset_analog() { std::fill(std::begin(analog_started), std::end(analog_started), false); }

// Rebuilds each port from nothing, so no bit carries over from the last frame. What has to last
// longer is kept in the held flags, pulses, stamps, analog positions and toggled defaults.
void update_input_ports()
{
    std::fill(std::begin(port_value), std::end(port_value), 0);
    std::fill(std::begin(vblank_mask), std::end(vblank_mask), 0);
    std::fill(std::begin(analog_entry), std::end(analog_entry), nullptr);

    // With no entries the ports stay 0, and nothing is played back or recorded.
    InputPort *in = Machine->input_ports;
    if (!in || in->type == IPT_END)
        return;
    if (in->type != IPT_PORT) {
        log_printf("Error in InputPort definition: expecting PORT_START\n");
        return;
    }

    update_direction_stamps(in);

    // Counts the entries of all ports, skipped ones included, so an entry keeps the same index in
    // held and impulse_left from frame to frame.
    int bit = 0;
    for (int port = 0; port < MAX_INPUT_PORTS && in->type != IPT_END; port++) {
        // Remembers where the port's entries begin, as they are walked twice: once for the
        // defaults and once for the inputs.
        InputPort *start = ++in;   // past the port's PORT_START
        std::uint16_t &value = port_value[port];
        // The static value first, so that several entries of one bit each
        // start from the default.
        for (; in->type != IPT_END && in->type != IPT_PORT; in++) {
            unsigned kind = kind_of(in->type);
            // A setting entry only names one choice of a dip switch; the bits in force come from
            // the switch's own entry. An extension's fields hold limits and not port bits.
            if (kind != IPT_DIPSWITCH_SETTING && kind != IPT_EXTENSION)
                value = std::uint16_t((value & ~in->mask) | (in->default_value & in->mask));
        }
        for (InputPort *e = start; e != in; e++, bit++) {
            unsigned kind = kind_of(e->type);
            if (kind == IPT_DIPSWITCH_SETTING || kind == IPT_EXTENSION)
                continue;
            // The bits are flipped here and remembered, so that input_vblank_end can flip them
            // back.
            if (kind == IPT_VBLANK) {
                vblank_mask[port] ^= e->mask;
                value ^= e->mask;
                if (Machine->drv->vblank_duration == 0)
                    log_printf("Warning: you are using IPT_VBLANK with vblank_duration = 0. You need to increase "
                               "vblank_duration for IPT_VBLANK to work.\n");
            } else if (is_analog_kind(kind)) {
                // Only the position is prepared here; the movement is worked out in
                // update_analog_port and the bits are set when the port is read.
                analog_entry[port] = e;
                if (!analog_started[port]) {
                    unsigned sensitivity = unsigned(sensitivity_of(e + 1));
                    // With a default of 128 and a sensitivity of 50 both positions start at 256,
                    // so the first read sees no movement and gives 128 again.
                    analog_current[port] = analog_previous[port] = int(e->default_value * 100u / sensitivity);
                    analog_started[port] = true;
                }
            } else if (bit < MAX_INPUT_BITS) {
                update_digital_entry(e, bit, value);
            }
        }
    }

    // All ports go through the stream, unused ones too, which gives every update the same number
    // of words. Words from analog reads fall in between, so playback relies on the same reads in
    // the same order.
    for (std::uint16_t &value : port_value)
        play_back(value);
    for (std::uint16_t value : port_value)
        record(value);
}

// Ends the vblank bits, then samples the devices once for all ports. The samples must come before
// update_analog_port, which uses them.
void input_vblank_end()
{
    for (int port = 0; port < MAX_INPUT_PORTS; port++) {
        port_value[port] ^= vblank_mask[port];
        // Cleared so that a second call without an update in between does not flip the bits again.
        vblank_mask[port] = 0;
    }
    for (int player = 0; player < 4; player++) {
        player_motion &m = motion[player];
        m.joy_previous_x = m.joy_x;
        m.joy_previous_y = m.joy_y;
        osd_analog_joystick_read(player, &m.joy_x, &m.joy_y);
        osd_trackball_read(player, &m.trackball_x, &m.trackball_y);
    }
    for (int port = 0; port < MAX_INPUT_PORTS; port++)
        if (analog_entry[port])
            update_analog_port(port);
}

// Moves one port's position by a frame's worth of input, in internal units. Ports without an
// analog control are ignored.
void update_analog_port(int port)
{
    if (port < 0 || port >= MAX_INPUT_PORTS || !analog_entry[port])
        return;
    const InputPort *in = analog_entry[port];
    // A disabled cheat control keeps its position, so the port goes on showing the same value.
    if ((in->type & IPF_CHEAT) && !options.cheat)
        return;
    const InputPort *ext = in + 1;
    const input_sequence *decrement = input_port_seq(in), *increment = input_port_seq(ext);
    int sensitivity = sensitivity_of(ext), speed = speed_of(ext);
    // The extension's mask and default fields are the limits of the travel, while the resting
    // value comes from the main entry.
    int minimum = ext->mask, maximum = ext->default_value, def = in->default_value;

    unsigned kind = kind_of(in->type);
    bool axis_y = false, joystick_driven = false, clipped = false;
    switch (kind) {
    case IPT_PADDLE:
    case IPT_AD_STICK_X: joystick_driven = clipped = true; break;
    case IPT_PADDLE_V:
    case IPT_AD_STICK_Y: axis_y = joystick_driven = clipped = true; break;
    case IPT_DIAL:
    case IPT_TRACKBALL_X: break;
    case IPT_DIAL_V:
    case IPT_TRACKBALL_Y: axis_y = true; break;
    case IPT_PEDAL: axis_y = clipped = true; break;
    default: log_printf("Oops, polling non analog device in update_analog_port()????\n"); break;
    }

    int centre = def * 100 / sensitivity;
    // The limits are stored unsigned, so a range below zero shows as a minimum above the maximum:
    // 0x80 to 0x7f with an 8-bit mask becomes -128 to 127.
    if (minimum > maximum)   // the minimum is negative
        minimum -= in->mask > 0xff ? 0x10000 : 0x100;

    int &current = analog_current[port];
    // Saved before the change, because reads during the frame move gradually from the previous
    // position to the current one.
    analog_previous[port] = current;
    // Returns a self-centring control before the new movement is added, so it shows only this
    // frame's movement and not a running sum.
    if ((in->type & IPF_CENTER) && !joystick_driven)
        current = centre;

    const player_motion &m = motion[player_of(in->type)];
    // Movement and key speed are in internal units: a speed of 10 at sensitivity 50 moves the port
    // value by 5.
    int delta = axis_y ? m.trackball_y : m.trackball_x;
    if (seq_pressed(decrement))
        delta -= speed;
    // A pedal's second sequence is the Auto Release setting, so it is not tested as a key. The
    // negation makes the pedal's own input press it down, raising the value, while auto release
    // lowers it.
    if (kind != IPT_PEDAL) {
        if (seq_pressed(increment))
            delta += speed;
    } else {
        // The pedal returns by itself when its Auto Release sequence is Y.
        if (delta == 0 && (*increment)[0] == KEYCODE_Y)
            delta = speed;
        delta = -delta;
    }
    if (in->type & IPF_REVERSE)
        delta = -delta;

    if (joystick_driven) {
        // Without other movement the control drifts back towards its centre; at sensitivity 50 a
        // step is 2 internal units, or one unit of the port value.
        if (delta == 0 && (in->type & IPF_CENTER)) {
            if (current > centre)
                delta = -100 / sensitivity;
            if (current < centre)
                delta = 100 / sensitivity;
        }
        int j = axis_y ? m.joy_y : m.joy_x, j_previous = axis_y ? m.joy_previous_y : m.joy_previous_x;
        // The stick sets an absolute position and overrides keys and mouse. The check of the
        // previous position lets one more pass run when the stick comes back to 0; the power is
        // then 0 and the position becomes the default.
        if (j != 0 || j_previous != 0) {
            if (in->type & IPF_REVERSE)
                j = -j;
            delta = 0;
            double scale = in->mask > 0xff ? 1.0 / 32768 : 1.0 / 128;
            // The exponent shapes the response: 1 at sensitivity 100, a straight line, and 2 at
            // sensitivity 50, which makes small movements finer. With an 8-bit mask, default 128,
            // maximum 255 and j = 64, p is 0.25, the position becomes 319 and the port reads 160.
            double e = 100.0 / sensitivity;
            double target = j > 0 ? maximum : minimum;
            double p = std::pow(std::abs(j) * scale, e);
            current = int((p * (target - def) + def) * 100 / sensitivity);
        }
    }

    current += delta;

    // Dials and trackballs may run past their limits, as their value wraps within the mask; the
    // other kinds are held inside them.
    if (clipped) {
        // Tests the rounded port value and not the internal position, so a position that still
        // rounds to the limit is kept. At sensitivity 50 and a maximum of 255, the position is
        // brought back to (25500 + 25) / 50 = 510.
        if ((current * sensitivity + 50) / 100 < minimum)
            current = (minimum * 100 + sensitivity / 2) / sensitivity;
        if ((current * sensitivity + 50) / 100 > maximum)
            current = (maximum * 100 + sensitivity / 2) / sensitivity;
    }
}

// A port number out of range reads as 0. Reading an analog port has a side effect: it refreshes
// the stored bits and moves the playback and recording streams on by a word.
int input_port_read(int port)
{
    if (port < 0 || port >= MAX_INPUT_PORTS)
        return 0;
    if (analog_entry[port])
        analog_read_step(port);
    return port_value[port];
}
