// Input codes and sequences: the numbers that name keys, joystick directions
// and buttons, and the sequences that combine them. The input-code module
// that keeps the code table owns this header.
#pragma once
#include <array>
#include <cstdint>

using input_code = std::uint32_t;

// Standard keyboard codes 0-104 (0-101 follow the platform's key list).
enum : input_code {
    KEYCODE_A = 0, KEYCODE_B, KEYCODE_C, KEYCODE_D, KEYCODE_E, KEYCODE_F, KEYCODE_G, KEYCODE_H,
    KEYCODE_I, KEYCODE_J, KEYCODE_K, KEYCODE_L, KEYCODE_M, KEYCODE_N, KEYCODE_O, KEYCODE_P,
    KEYCODE_Q, KEYCODE_R, KEYCODE_S, KEYCODE_T, KEYCODE_U, KEYCODE_V, KEYCODE_W, KEYCODE_X,
    KEYCODE_Y, KEYCODE_Z,
    KEYCODE_0, KEYCODE_1, KEYCODE_2, KEYCODE_3, KEYCODE_4, KEYCODE_5, KEYCODE_6, KEYCODE_7,
    KEYCODE_8, KEYCODE_9,
    KEYCODE_0_PAD, KEYCODE_1_PAD, KEYCODE_2_PAD, KEYCODE_3_PAD, KEYCODE_4_PAD, KEYCODE_5_PAD,
    KEYCODE_6_PAD, KEYCODE_7_PAD, KEYCODE_8_PAD, KEYCODE_9_PAD,
    KEYCODE_F1, KEYCODE_F2, KEYCODE_F3, KEYCODE_F4, KEYCODE_F5, KEYCODE_F6, KEYCODE_F7,
    KEYCODE_F8, KEYCODE_F9, KEYCODE_F10, KEYCODE_F11, KEYCODE_F12,
    KEYCODE_ESC, KEYCODE_TILDE, KEYCODE_MINUS, KEYCODE_EQUALS, KEYCODE_BACKSPACE, KEYCODE_TAB,
    KEYCODE_OPENBRACE, KEYCODE_CLOSEBRACE, KEYCODE_ENTER, KEYCODE_COLON, KEYCODE_QUOTE,
    KEYCODE_BACKSLASH, KEYCODE_BACKSLASH2, KEYCODE_COMMA, KEYCODE_STOP, KEYCODE_SLASH,
    KEYCODE_SPACE, KEYCODE_INSERT, KEYCODE_DEL, KEYCODE_HOME, KEYCODE_END, KEYCODE_PGUP,
    KEYCODE_PGDN, KEYCODE_LEFT, KEYCODE_RIGHT, KEYCODE_UP, KEYCODE_DOWN, KEYCODE_SLASH_PAD,
    KEYCODE_ASTERISK, KEYCODE_MINUS_PAD, KEYCODE_PLUS_PAD, KEYCODE_DEL_PAD, KEYCODE_ENTER_PAD,
    KEYCODE_PRTSCR, KEYCODE_PAUSE, KEYCODE_LSHIFT, KEYCODE_RSHIFT, KEYCODE_LCONTROL,
    KEYCODE_RCONTROL, KEYCODE_LALT, KEYCODE_RALT, KEYCODE_SCRLOCK, KEYCODE_NUMLOCK,
    KEYCODE_CAPSLOCK, KEYCODE_LWIN, KEYCODE_RWIN, KEYCODE_MENU,
    __code_key_last = KEYCODE_MENU
};

// Standard joystick codes 105-144: ten per joystick (left, right, up, down,
// buttons 1-6) for joysticks 1 to 4.
constexpr input_code JOYCODE(int joystick, int k) { return input_code(105 + 10 * (joystick - 1) + k); }
enum : input_code {
    JOYCODE_1_LEFT = 105, JOYCODE_1_RIGHT, JOYCODE_1_UP, JOYCODE_1_DOWN,
    JOYCODE_1_BUTTON1, JOYCODE_1_BUTTON2, JOYCODE_1_BUTTON3, JOYCODE_1_BUTTON4,
    JOYCODE_1_BUTTON5, JOYCODE_1_BUTTON6,
    JOYCODE_2_LEFT, JOYCODE_2_RIGHT, JOYCODE_2_UP, JOYCODE_2_DOWN,
    JOYCODE_2_BUTTON1, JOYCODE_2_BUTTON2, JOYCODE_2_BUTTON3, JOYCODE_2_BUTTON4,
    JOYCODE_2_BUTTON5, JOYCODE_2_BUTTON6,
    JOYCODE_3_LEFT, JOYCODE_3_RIGHT, JOYCODE_3_UP, JOYCODE_3_DOWN,
    JOYCODE_3_BUTTON1, JOYCODE_3_BUTTON2, JOYCODE_3_BUTTON3, JOYCODE_3_BUTTON4,
    JOYCODE_3_BUTTON5, JOYCODE_3_BUTTON6,
    JOYCODE_4_LEFT, JOYCODE_4_RIGHT, JOYCODE_4_UP, JOYCODE_4_DOWN,
    JOYCODE_4_BUTTON1, JOYCODE_4_BUTTON2, JOYCODE_4_BUTTON3, JOYCODE_4_BUTTON4,
    JOYCODE_4_BUTTON5, JOYCODE_4_BUTTON6,
    __code_max = 145   // first code added at run time
};

// Special codes.
enum : input_code {
    CODE_NONE = 0x8000,
    CODE_OTHER = 0x8001,
    CODE_DEFAULT = 0x8002,
    CODE_PREVIOUS = 0x8003,
    CODE_NOT = 0x8004,
    CODE_OR = 0x8005
};

// Up to 16 codes; unused slots hold CODE_NONE.
inline constexpr int SEQ_MAX = 16;
using input_sequence = std::array<input_code, SEQ_MAX>;

// A sequence of the given codes, the rest CODE_NONE.
template <typename... Codes>
constexpr input_sequence make_seq(Codes... codes)
{
    static_assert(sizeof...(codes) <= SEQ_MAX);
    input_sequence s{};
    for (auto &c : s)
        c = CODE_NONE;
    int i = 0;
    ((s[i++] = input_code(codes)), ...);
    return s;
}

// Kinds of a code in the code table.
enum : unsigned {
    CODE_TYPE_NONE = 0,
    CODE_TYPE_KEYBOARD = 1,
    CODE_TYPE_JOYSTICK = 2
};

// The code table: the 145 standard codes, then codes added for platform
// inputs without a standard number. code_init returns 0, or -1 when the table
// cannot be allocated.
int code_init();
void code_close();
// The number of codes in the table.
input_code code_count();
// The code that stands for a platform key or joystick code, added when none
// does yet; CODE_NONE when the table cannot grow.
input_code code_add_key(unsigned oscode);
input_code code_add_joystick(unsigned oscode);
// Adds a code for every platform list row without a standard code that has
// none yet. Runs before every scan of all codes.
void code_update_os_list();

// The file form of a code: 0x1 in the top four bits and the code for standard
// codes and specials, 0x2 / 0x3 and the platform code for added keyboard /
// joystick codes. code_unpack adds a code for an unknown platform code.
std::uint32_t code_pack(input_code code);
input_code code_unpack(std::uint32_t value);

// The name of a code: its platform list row's name, "None", "not", "or" or
// "n/a".
const char *code_name(input_code code);

// Non-zero while the input is down.
int code_pressed(input_code code);
// Non-zero on the first test after the input went down.
int code_pressed_once(input_code code);
// As code_pressed_once, then auto-repeating while held; speed scales the
// repeat delay.
int code_pressed_repeat(input_code code, int speed);
// The first code newly pressed, or CODE_NONE.
input_code code_read_any();
// 0-15 for a newly pressed "0"-"9" or "A"-"F" key, else -1.
int code_read_hex_digit();

void seq_clear(input_sequence *seq);
void seq_set_single(input_sequence *seq, input_code a);
void seq_set_pair(input_sequence *seq, input_code a, input_code b);
void seq_set_triple(input_sequence *seq, input_code a, input_code b, input_code c);
void seq_copy(input_sequence *dst, const input_sequence *src);
// 0 when all 16 slots are equal, else -1.
int seq_compare(const input_sequence *a, const input_sequence *b);
// 1 while the sequence's condition holds, else 0.
int seq_pressed(const input_sequence *seq);
// The text form: the codes' names separated by blanks, "None" for an empty
// sequence. A buffer of size 0 is left untouched.
void seq_to_text(const input_sequence *seq, char *buffer, int size);

// Interactive recording of a sequence, one step per frame: 1 cancelled,
// 0 finished (seq holds the result), -1 still recording. With first
// non-zero the new codes replace seq, else they are appended as an "or"
// alternative.
void seq_record_start();
int seq_record_step(input_sequence *seq, int first);

// Press edge of a user-interface input type (its default sequence), and the
// same with auto-repeat.
int input_ui_pressed(int type);
int input_ui_pressed_repeat(int type, int speed);
