// Input codes and sequences: the pressed tests and their memories, sequence
// evaluation, the file form of codes, names and text, and recording.
#include "input.h"
#include "input_support.h"

#include "dos/osinput.h"

#include <allegro.h>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

std::string text_of(const input_sequence &seq, int size = 100)
{
    std::string buffer(size, '#');
    seq_to_text(&seq, buffer.data(), size);
    return buffer.substr(0, buffer.find('\0'));
}

class InputCodes : public ::testing::Test {
protected:
    InputMachine machine;
    ScriptedInput keys;
};

TEST_F(InputCodes, SequenceEvaluation)
{
    const input_code A = KEYCODE_A, B = KEYCODE_B;
    struct Case {
        input_sequence seq;
        bool a_down, b_down, pressed;
    } cases[] = {
        {make_seq(), true, true, false},                 // empty: never
        {make_seq(CODE_NOT), false, false, false},       // "not" alone: never
        {make_seq(CODE_NOT, A), false, false, true},     // no positive code needed
        {make_seq(CODE_NOT, A), true, false, false},
        {make_seq(A, CODE_OR, B), false, true, true},
        {make_seq(A, CODE_OR, B), true, false, true},
        {make_seq(A, CODE_OR, B), false, false, false},
        {make_seq(A, B), true, false, false},
        {make_seq(A, B), true, true, true},
        {make_seq(A, CODE_NOT), true, false, true},      // dangling "not" changes nothing
        {make_seq(A, CODE_NOT, B), true, true, false},
        {make_seq(CODE_OR, A), true, false, true},       // an empty group before "or" does not match
        {make_seq(A, CODE_OR), false, false, false},
        {make_seq(CODE_OTHER), true, true, false},       // "other" is never pressed
        {make_seq(KEYCODE_LWIN), true, true, false},     // a standard code without a key row
    };
    for (const Case &c : cases) {
        keys.release_all();
        if (c.a_down)
            keys.press(A);
        if (c.b_down)
            keys.press(B);
        EXPECT_EQ(seq_pressed(&c.seq), c.pressed ? 1 : 0)
            << text_of(c.seq) << " with A " << c.a_down << " B " << c.b_down;
    }
}

TEST_F(InputCodes, PressedOnceRemembersUntilRelease)
{
    const input_sequence a = make_seq(KEYCODE_A);
    keys.press(KEYCODE_A);
    EXPECT_TRUE(code_pressed(KEYCODE_A));
    EXPECT_TRUE(code_pressed_once(KEYCODE_A));
    EXPECT_FALSE(code_pressed_once(KEYCODE_A));
    // A press an edge test has seen does not count in a sequence either.
    EXPECT_FALSE(seq_pressed(&a));
    EXPECT_TRUE(code_pressed(KEYCODE_A));
    keys.release(KEYCODE_A);
    EXPECT_FALSE(seq_pressed(&a));   // the release clears the memory
    keys.press(KEYCODE_A);
    EXPECT_TRUE(seq_pressed(&a));
    EXPECT_TRUE(code_pressed_once(KEYCODE_A));
}

TEST_F(InputCodes, RepeatWaitsThreeStepsThenEveryStep)
{
    keys.press(KEYCODE_UP);
    std::string pattern;
    for (int call = 0; call < 10; call++)
        pattern += code_pressed_repeat(KEYCODE_UP, 1) ? '1' : '0';
    EXPECT_EQ(pattern, "1000101010");
    // Speed scales the steps: speed 2 at 60 frames per second waits 6 calls.
    keys.release_all();
    code_pressed_repeat(KEYCODE_UP, 2);
    keys.press(KEYCODE_UP);
    pattern.clear();
    for (int call = 0; call < 12; call++)
        pattern += code_pressed_repeat(KEYCODE_UP, 2) ? '1' : '0';
    EXPECT_EQ(pattern, "100000010010");
}

TEST_F(InputCodes, UserInterfaceEdgeAndRepeat)
{
    input_ui_pressed(IPT_UI_CANCEL);   // forget presses of earlier tests
    keys.press(KEYCODE_ESC);
    EXPECT_EQ(input_ui_pressed(IPT_UI_CANCEL), 1);
    EXPECT_EQ(input_ui_pressed(IPT_UI_CANCEL), 0);
    keys.release(KEYCODE_ESC);
    EXPECT_EQ(input_ui_pressed(IPT_UI_CANCEL), 0);
    keys.press(KEYCODE_ESC);
    EXPECT_EQ(input_ui_pressed(IPT_UI_CANCEL), 1);

    // "Show FPS" is F11 while neither LCTRL nor LSHIFT is down.
    keys.press(KEYCODE_F11);
    keys.press(KEYCODE_LSHIFT);
    EXPECT_EQ(input_ui_pressed(IPT_UI_SHOW_FPS), 0);
    EXPECT_EQ(input_ui_pressed(IPT_UI_SHOW_PROFILER), 1);

    keys.press(KEYCODE_DOWN);
    std::string pattern;
    for (int call = 0; call < 6; call++)
        pattern += input_ui_pressed_repeat(IPT_UI_DOWN, 1) ? '1' : '0';
    EXPECT_EQ(pattern, "100010");
}

TEST_F(InputCodes, PackAndUnpack)
{
    // Standard codes and specials keep their number under 0x1.
    for (input_code c : {input_code(KEYCODE_A), input_code(JOYCODE_4_BUTTON6), input_code(CODE_NONE),
                         input_code(CODE_DEFAULT), input_code(CODE_OR)}) {
        EXPECT_EQ(code_pack(c), c | 0x10000000u);
        EXPECT_EQ(code_unpack(code_pack(c)), c);
    }
    EXPECT_EQ(code_unpack(0x40000001u), CODE_NONE);
    EXPECT_EQ(code_unpack(0x00000005u), CODE_NONE);
    // A platform key that has a standard code unpacks to it.
    EXPECT_EQ(code_unpack(0x20000000u | platform_key(KEYCODE_A)), KEYCODE_A);

    // An added key packs as its platform code; in another run (a fresh
    // table) it unpacks to a code that packs the same.
    input_code lwin = code_add_key(KEY_LWIN);
    EXPECT_EQ(lwin, input_code(__code_max));
    EXPECT_EQ(code_add_key(KEY_LWIN), lwin);
    std::uint32_t packed = code_pack(lwin);
    EXPECT_EQ(packed, 0x20000000u | KEY_LWIN);
    code_close();
    code_init();
    code_add_key(KEY_RWIN);
    input_code again = code_unpack(packed);
    EXPECT_NE(again, lwin);
    EXPECT_EQ(code_pack(again), packed);
    EXPECT_STREQ(code_name(again), "LWIN");
    EXPECT_EQ(code_unpack(0x30000000u | 0x0fffffffu), again + 1);   // unknown joystick code: added
    EXPECT_EQ(code_pack(again + 1), 0x3fffffffu);
}

TEST_F(InputCodes, NamesAndAddedCodes)
{
    EXPECT_STREQ(code_name(KEYCODE_A), "A");
    EXPECT_STREQ(code_name(KEYCODE_ENTER_PAD), "ENTER PAD");
    EXPECT_STREQ(code_name(KEYCODE_LALT), "ALT");
    EXPECT_STREQ(code_name(KEYCODE_LWIN), "n/a");   // 102-104: no key of this list
    EXPECT_STREQ(code_name(CODE_NONE), "None");
    EXPECT_STREQ(code_name(CODE_NOT), "not");
    EXPECT_STREQ(code_name(CODE_OR), "or");
    EXPECT_STREQ(code_name(CODE_DEFAULT), "n/a");
    EXPECT_STREQ(code_name(JOYCODE_1_LEFT), "n/a");   // no joystick listed
    // A pad with one stick lists its directions under the standard codes.
    num_joysticks = 1;
    joy[0].num_sticks = 1;
    joy[0].stick[0].num_axis = 2;
    joy[0].stick[0].name = "Stick";
    joy[0].stick[0].axis[0].name = "X";
    joy[0].stick[0].axis[1].name = "Y";
    joy[0].num_buttons = 0;
    build_joystick_list();
    EXPECT_STREQ(code_name(JOYCODE_1_LEFT), "J1 Stick X -");
    EXPECT_STREQ(code_name(JOYCODE_1_DOWN), "J1 Stick Y +");

    // Every list row without a standard code gets one added code, once.
    int others = 0;
    for (const KeyboardInfo *row = osd_get_key_list(); row->name; row++)
        others += row->standardcode == CODE_OTHER;
    for (const KeyboardInfo *row = osd_get_joystick_list(); row->name; row++)
        others += row->standardcode == CODE_OTHER;
    code_update_os_list();
    code_update_os_list();
    EXPECT_EQ(code_count(), __code_max + others);
    const KeyboardInfo *first_other = osd_get_key_list();
    while (first_other->standardcode != CODE_OTHER)
        first_other++;
    EXPECT_STREQ(code_name(__code_max), first_other->name);
    num_joysticks = 0;
    build_joystick_list();
}

TEST_F(InputCodes, ReadAnyAndHexDigit)
{
    EXPECT_EQ(code_read_any(), CODE_NONE);
    keys.press(KEYCODE_Q);
    keys.press(KEYCODE_E);
    EXPECT_EQ(code_read_any(), KEYCODE_E);   // lowest number first
    EXPECT_EQ(code_read_any(), KEYCODE_Q);
    EXPECT_EQ(code_read_any(), CODE_NONE);
    keys.release_all();
    code_read_any();

    struct Case {
        input_code key;
        int digit;
    } cases[] = {{KEYCODE_0, 0}, {KEYCODE_9, 9}, {KEYCODE_A, 10}, {KEYCODE_F, 15}, {KEYCODE_G, -1},
                 {KEYCODE_0_PAD, -1}};
    for (const Case &c : cases) {
        keys.press(c.key);
        EXPECT_EQ(code_read_hex_digit(), c.digit) << code_name(c.key);
        EXPECT_EQ(code_read_hex_digit(), -1);   // once per press
        keys.release(c.key);
        code_read_hex_digit();
    }
}

TEST_F(InputCodes, SequenceHelpers)
{
    input_sequence s;
    seq_set_triple(&s, KEYCODE_A, CODE_OR, KEYCODE_B);
    EXPECT_EQ(s, make_seq(KEYCODE_A, CODE_OR, KEYCODE_B));
    input_sequence t;
    seq_copy(&t, &s);
    EXPECT_EQ(seq_compare(&s, &t), 0);
    seq_set_pair(&t, KEYCODE_A, CODE_OR);
    EXPECT_EQ(seq_compare(&s, &t), -1);
    seq_set_single(&t, KEYCODE_A);
    EXPECT_EQ(t, make_seq(KEYCODE_A));
    seq_clear(&t);
    EXPECT_EQ(t, make_seq());
}

TEST_F(InputCodes, TextForm)
{
    const input_sequence fps = make_seq(KEYCODE_F11, CODE_NOT, KEYCODE_LCONTROL, CODE_NOT, KEYCODE_LSHIFT);
    EXPECT_EQ(text_of(fps), "F11 not LCTRL not LSHIFT");
    EXPECT_EQ(text_of(make_seq()), "None");
    EXPECT_EQ(text_of(make_seq(), 5), "None");
    EXPECT_EQ(text_of(make_seq(), 4), "");
    EXPECT_EQ(text_of(fps, 8), "F11 not");   // names that do not fit are skipped
    // A skipped name leaves its room to the names after it.
    EXPECT_EQ(text_of(make_seq(KEYCODE_ENTER_PAD, KEYCODE_A), 5), " A");
    EXPECT_EQ(text_of(make_seq(KEYCODE_ENTER_PAD), 5), "None");
    EXPECT_EQ(text_of(make_seq(KEYCODE_A), 1), "");

    char untouched[2] = {'x', 'y'};
    seq_to_text(&fps, untouched, 0);
    EXPECT_EQ(untouched[0], 'x');
}

// One frame of recording with the given keys held.
int record_frame(ScriptedInput &keys, std::initializer_list<input_code> held, input_sequence &seq, int first)
{
    keys.release_all();
    for (input_code c : held)
        keys.press(c);
    return seq_record_step(&seq, first);
}

TEST_F(InputCodes, RecordingIgnoresHeldKeysAndRecordsNot)
{
    input_sequence seq = make_seq();
    keys.press(KEYCODE_A);
    seq_record_start();
    EXPECT_EQ(record_frame(keys, {KEYCODE_A}, seq, 1), -1);   // held at the start: ignored
    EXPECT_EQ(record_frame(keys, {}, seq, 1), -1);
    // Now A, B, B, and 13 more codes: 16 finish the recording at once.
    EXPECT_EQ(record_frame(keys, {KEYCODE_A}, seq, 1), -1);
    EXPECT_EQ(record_frame(keys, {}, seq, 1), -1);
    EXPECT_EQ(record_frame(keys, {KEYCODE_B}, seq, 1), -1);
    EXPECT_EQ(record_frame(keys, {}, seq, 1), -1);
    EXPECT_EQ(record_frame(keys, {KEYCODE_B}, seq, 1), -1);
    input_sequence expected = make_seq(KEYCODE_A, CODE_NOT, KEYCODE_B);
    for (int i = 3; i < SEQ_MAX; i++) {
        input_code c = KEYCODE_C + (i - 3);
        EXPECT_EQ(record_frame(keys, {c}, seq, 1), -1);
        expected[i] = c;
    }
    EXPECT_EQ(record_frame(keys, {}, seq, 1), 0);
    EXPECT_EQ(text_of(seq), text_of(expected));
}

TEST_F(InputCodes, RecordingCancelledByEscape)
{
    input_sequence seq = make_seq(KEYCODE_A);
    seq_record_start();
    EXPECT_EQ(record_frame(keys, {KEYCODE_B}, seq, 0), -1);
    EXPECT_EQ(record_frame(keys, {KEYCODE_ESC}, seq, 0), 1);
    EXPECT_EQ(seq, make_seq(KEYCODE_A));
}

// Starts a recording: keys count once a step has seen them released.
void start_recording(ScriptedInput &keys, input_sequence &seq)
{
    seq_record_start();
    EXPECT_EQ(record_frame(keys, {}, seq, 1), -1);
}

// The recorder ends a recording after a pause of more than 60 clock units.
int record_until_finished(ScriptedInput &keys, input_sequence &seq, int first)
{
    keys.release_all();
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int result;
    while ((result = seq_record_step(&seq, first)) == -1 && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return result;
}

TEST_F(InputCodes, RecordingAppendsOrReplacesAfterPause)
{
    // Appended as an "or" alternative.
    input_sequence seq = make_seq(KEYCODE_A);
    start_recording(keys, seq);
    record_frame(keys, {KEYCODE_B}, seq, 0);
    EXPECT_EQ(record_until_finished(keys, seq, 0), 0);
    EXPECT_EQ(seq, make_seq(KEYCODE_A, CODE_OR, KEYCODE_B));

    // No room for "or" and the new codes: they replace the sequence.
    seq = make_seq(KEYCODE_A, KEYCODE_B, KEYCODE_C, KEYCODE_D, KEYCODE_E, KEYCODE_F, KEYCODE_G, KEYCODE_H,
                   KEYCODE_I, KEYCODE_J, KEYCODE_K, KEYCODE_L, KEYCODE_M, KEYCODE_N, KEYCODE_O);
    start_recording(keys, seq);
    record_frame(keys, {KEYCODE_Z}, seq, 0);
    EXPECT_EQ(record_until_finished(keys, seq, 0), 0);
    EXPECT_EQ(seq, make_seq(KEYCODE_Z));

    // The same key twice gives "not" and the key: no positive code, cleared.
    seq = make_seq(KEYCODE_A);
    start_recording(keys, seq);
    record_frame(keys, {KEYCODE_X}, seq, 1);
    record_frame(keys, {}, seq, 1);
    record_frame(keys, {KEYCODE_X}, seq, 1);
    EXPECT_EQ(record_until_finished(keys, seq, 1), 0);
    EXPECT_EQ(seq, make_seq());
}

} // namespace
