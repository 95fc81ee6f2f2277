// Input codes and sequences: the code table, the pressed tests with their
// edge and auto-repeat memories, sequence evaluation, recording and text.
#include "input.h"

#include "osd_input.h"
#include "inptport.h"
#include "osd_time.h"
#include "xobu.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

struct code_info {
    unsigned memory;   // seen pressed by an edge test and not yet released
    unsigned oscode;   // platform code; 0 for the standard codes
    unsigned type;     // CODE_TYPE_*
};

std::vector<code_info> code_map;

// Auto-repeat state shared by all codes, and a second pair for the
// user-interface tests.
unsigned code_repeat_count, code_repeat_delay;
unsigned ui_repeat_count, ui_repeat_delay;
// Press memory of each user-interface input type.
unsigned ui_memory[256];

// Recording state.
input_code record_seq[SEQ_MAX];
int record_count;
long record_last;

input_code table_size() { return input_code(code_map.size()); }

const KeyboardInfo *list_of_kind(unsigned type)
{
    return type == CODE_TYPE_KEYBOARD ? osd_get_key_list() : osd_get_joystick_list();
}

// The row of a platform list whose standard code is the given one.
const KeyboardInfo *find_standard_row(unsigned type, input_code code)
{
    for (const KeyboardInfo *row = list_of_kind(type); row->name; row++)
        if (row->standardcode == code)
            return row;
    return nullptr;
}

// The row that stands for an added code: no standard code, same platform code.
const KeyboardInfo *find_other_row(unsigned type, unsigned oscode)
{
    for (const KeyboardInfo *row = list_of_kind(type); row->name; row++)
        if (row->standardcode == CODE_OTHER && row->code == oscode)
            return row;
    return nullptr;
}

// The list row behind a code of the table, or null.
const KeyboardInfo *row_of(input_code code)
{
    const code_info &c = code_map[code];
    if (c.type == CODE_TYPE_NONE)
        return nullptr;
    if (code < __code_max)
        return find_standard_row(c.type, code);
    return find_other_row(c.type, c.oscode);
}

int platform_pressed(unsigned type, unsigned oscode)
{
    return type == CODE_TYPE_KEYBOARD ? osd_is_key_pressed(oscode) : osd_is_joystick_pressed(oscode);
}

// The shared pressed test of one code: no memory change.
int raw_pressed(input_code code)
{
    if (code >= table_size())
        return 0;
    const code_info &c = code_map[code];
    if (c.type == CODE_TYPE_NONE)
        return 0;
    if (code < __code_max) {
        const KeyboardInfo *row = find_standard_row(c.type, code);
        return row ? platform_pressed(c.type, row->code) : 0;
    }
    return platform_pressed(c.type, c.oscode);
}

// The added code of the given kind for a platform code, or CODE_NONE.
input_code find_added(unsigned type, unsigned oscode)
{
    for (input_code i = __code_max; i < table_size(); i++)
        if (code_map[i].type == type && code_map[i].oscode == oscode)
            return i;
    return CODE_NONE;
}

input_code append_code(unsigned type, unsigned oscode)
{
    try {
        code_map.push_back({0, oscode, type});
    } catch (const std::bad_alloc &) {
        return CODE_NONE;
    }
    return table_size() - 1;
}

input_code add_code(unsigned type, unsigned oscode)
{
    input_code code = find_added(type, oscode);
    if (code != CODE_NONE)
        return code;
    for (const KeyboardInfo *row = list_of_kind(type); row->name; row++)
        if (row->code == oscode) {
            if (row->standardcode != CODE_OTHER)
                return row->standardcode;
            break;
        }
    return append_code(type, oscode);
}

// A press that an edge test has not yet seen counts; one it has seen does
// not. A release clears the memory.
int pressed_not_remembered(input_code code)
{
    int pressed = raw_pressed(code);
    if (code >= table_size())
        return 0;
    if (!pressed)
        code_map[code].memory = 0;
    else if (code_map[code].memory)
        return 0;
    return pressed;
}

// The edge rule of code_pressed_once: a press not yet seen counts, and is
// remembered until the release.
int pressed_once(input_code code)
{
    int pressed = pressed_not_remembered(code);
    if (pressed)
        code_map[code].memory = 1;
    return pressed;
}

// The first code newly pressed in number order, or CODE_NONE.
input_code scan_newly_pressed()
{
    code_update_os_list();
    for (input_code i = 0; i < table_size(); i++)
        if (pressed_once(i))
            return i;
    return CODE_NONE;
}

// The auto-repeat rule: first press answers at once, then after a delay of
// 3 steps, then every step, each step lasting speed frames at 60 per second.
int repeat_step(int pressed, unsigned &memory, unsigned &count, unsigned &delay, int speed)
{
    if (!pressed) {
        memory = 0;
        return 0;
    }
    if (!memory) {
        memory = 1;
        count = 0;
        delay = 3;
        return pressed;
    }
    ++count;
    if (speed * int(delay) * Machine->drv->frames_per_second / 60 < float(count)) {
        delay = 1;
        count = 0;
        return pressed;
    }
    return 0;
}

// What seq_record_step accepts: every group has a code not under "not", no
// "not" follows "not", and every group ends with a code.
bool seq_valid(const input_sequence &seq)
{
    bool positive = false, after_not = false, after_code = false;
    for (input_code c : seq) {
        if (c == CODE_NONE)
            break;
        if (c == CODE_NOT) {
            if (after_not)
                return false;
            after_not = true;
            after_code = false;
        } else if (c == CODE_OR) {
            if (!positive || !after_code)
                return false;
            positive = after_not = after_code = false;
        } else {
            if (!after_not)
                positive = true;
            after_not = false;
            after_code = true;
        }
    }
    return positive && after_code;
}

int seq_length(const input_sequence &seq)
{
    int n = 0;
    while (n < SEQ_MAX && seq[n] != CODE_NONE)
        n++;
    return n;
}

} // namespace

int code_init()
{
    try {
        code_map.assign(__code_max, code_info{0, 0, CODE_TYPE_NONE});
    } catch (const std::bad_alloc &) {
        code_map.clear();
        return -1;
    }
    for (input_code i = 0; i < __code_max; i++)
        code_map[i].type = i <= __code_key_last ? CODE_TYPE_KEYBOARD : CODE_TYPE_JOYSTICK;
    return 0;
}

void code_close()
{
    code_map.clear();
    code_map.shrink_to_fit();
}

input_code code_count() { return table_size(); }

input_code code_add_key(unsigned oscode) { return add_code(CODE_TYPE_KEYBOARD, oscode); }
input_code code_add_joystick(unsigned oscode) { return add_code(CODE_TYPE_JOYSTICK, oscode); }

void code_update_os_list()
{
    for (unsigned type : {CODE_TYPE_KEYBOARD, CODE_TYPE_JOYSTICK})
        for (const KeyboardInfo *row = list_of_kind(type); row->name; row++)
            if (row->standardcode == CODE_OTHER && find_added(type, row->code) == CODE_NONE)
                append_code(type, row->code);
}

std::uint32_t code_pack(input_code code)
{
    if (code < __code_max || code >= table_size())
        return code | 0x10000000u;
    switch (code_map[code].type) {
    case CODE_TYPE_KEYBOARD: return code_map[code].oscode | 0x20000000u;
    case CODE_TYPE_JOYSTICK: return code_map[code].oscode | 0x30000000u;
    default: return 0;
    }
}

input_code code_unpack(std::uint32_t value)
{
    std::uint32_t low = value & 0x0fffffffu;
    switch (value >> 28) {
    case 1: return low;
    case 2: return code_add_key(low);
    case 3: return code_add_joystick(low);
    default: return CODE_NONE;
    }
}

const char *code_name(input_code code)
{
    if (code < table_size()) {
        const KeyboardInfo *row = row_of(code);
        return row ? row->name : "n/a";
    }
    switch (code) {
    case CODE_NONE: return "None";
    case CODE_NOT: return "not";
    case CODE_OR: return "or";
    default: return "n/a";
    }
}

int code_pressed(input_code code) { return raw_pressed(code); }

int code_pressed_once(input_code code) { return pressed_once(code); }

int code_pressed_repeat(input_code code, int speed)
{
    int pressed = raw_pressed(code);
    if (code >= table_size())
        return 0;
    return repeat_step(pressed, code_map[code].memory, code_repeat_count, code_repeat_delay, speed);
}

input_code code_read_any() { return scan_newly_pressed(); }

int code_read_hex_digit()
{
    input_code code = scan_newly_pressed();
    if (code >= KEYCODE_A && code <= KEYCODE_F)
        return int(code - KEYCODE_A) + 10;
    if (code >= KEYCODE_0 && code <= KEYCODE_9)
        return int(code - KEYCODE_0);
    return -1;
}

void seq_clear(input_sequence *seq) { seq->fill(CODE_NONE); }

void seq_set_single(input_sequence *seq, input_code a) { *seq = make_seq(a); }
void seq_set_pair(input_sequence *seq, input_code a, input_code b) { *seq = make_seq(a, b); }
void seq_set_triple(input_sequence *seq, input_code a, input_code b, input_code c) { *seq = make_seq(a, b, c); }
void seq_copy(input_sequence *dst, const input_sequence *src) { *dst = *src; }
int seq_compare(const input_sequence *a, const input_sequence *b) { return *a == *b ? 0 : -1; }

int seq_pressed(const input_sequence *seq)
{
    bool result = true, invert = false;
    int count = 0;
    for (input_code c : *seq) {
        if (c == CODE_NONE)
            break;
        if (c == CODE_NOT) {
            invert = !invert;
        } else if (c == CODE_OR) {
            if (result && count)
                return 1;
            result = true;
            count = 0;
        } else {
            if (result && (pressed_not_remembered(c) != 0) == invert)
                result = false;
            invert = false;
            count++;
        }
    }
    return result && count;
}

void seq_to_text(const input_sequence *seq, char *buffer, int size)
{
    if (size <= 0)
        return;
    char *dest = buffer;
    int room = size;
    for (int j = 0; j < SEQ_MAX && (*seq)[j] != CODE_NONE; j++) {
        if (j != 0 && room > 1) {
            *dest++ = ' ';
            room--;
        }
        const char *name = code_name((*seq)[j]);
        int length = int(std::strlen(name));
        if (length + 1 <= room) {
            std::memcpy(dest, name, length);
            dest += length;
            room -= length;
        }
    }
    if (dest == buffer && room > 4)
        std::strcpy(dest, "None");
    else
        *dest = 0;
}

void seq_record_start()
{
    record_count = 0;
    record_last = osd_clock();
    // Keys held now count only after they have been released once.
    for (code_info &c : code_map)
        c.memory = 1;
}

int seq_record_step(input_sequence *seq, int first)
{
    if (input_ui_pressed(IPT_UI_CANCEL))
        return 1;

    if (record_count == SEQ_MAX || (record_count > 0 && osd_clock() - record_last > 60)) {
        int position = first ? 0 : seq_length(*seq);
        if (position && position + record_count + 1 > SEQ_MAX)
            position = 0;
        if (position)
            (*seq)[position++] = CODE_OR;
        for (int i = 0; i < record_count; i++)
            (*seq)[position++] = record_seq[i];
        while (position < SEQ_MAX)
            (*seq)[position++] = CODE_NONE;
        if (!seq_valid(*seq))
            seq_clear(seq);
        return 0;
    }

    input_code code = scan_newly_pressed();
    if (code == CODE_NONE)
        return -1;
    // The same key twice in a row records "not" and the key.
    if (record_count && record_seq[record_count - 1] == code)
        record_seq[record_count - 1] = CODE_NOT;
    record_seq[record_count++] = code;
    record_last = osd_clock();
    return -1;
}

int input_ui_pressed(int type)
{
    int pressed = seq_pressed(input_type_default_seq(type));
    if (type < 0 || type >= 256)
        return pressed;
    if (pressed && ui_memory[type])
        return 0;
    ui_memory[type] = pressed != 0;
    return pressed;
}

int input_ui_pressed_repeat(int type, int speed)
{
    int pressed = seq_pressed(input_type_default_seq(type));
    if (type < 0 || type >= 256)
        return pressed;
    return repeat_step(pressed, ui_memory[type], ui_repeat_count, ui_repeat_delay, speed);
}
