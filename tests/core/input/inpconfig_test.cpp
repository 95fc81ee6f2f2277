// Input configuration files: hand-made files of every format built from the
// byte layout, round trips, the rule that stored settings apply only over
// equal defaults, and the limits a damaged file must not break.
#include "inpconfig.h"
#include "input_support.h"

#include "chips/ticket.h"
#include "common.h"

#include <algorithm>
#include <allegro.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A file built from its byte layout: big-endian numbers.
struct Bytes {
    std::vector<std::uint8_t> b;
    Bytes &text(const char *s, int version)
    {
        b.insert(b.end(), s, s + 7);
        b.push_back(std::uint8_t(version));
        return *this;
    }
    Bytes &u16(unsigned v)
    {
        b.push_back(std::uint8_t(v >> 8));
        b.push_back(std::uint8_t(v));
        return *this;
    }
    Bytes &u32(std::uint32_t v)
    {
        u16(v >> 16);
        return u16(v & 0xffff);
    }
    // A format-8 sequence: the count, then each code with 0x1 on top.
    Bytes &seq8(std::initializer_list<input_code> codes)
    {
        u16(unsigned(codes.size()));
        for (input_code c : codes)
            u32(0x10000000u | c);
        return *this;
    }
    // An old-format sequence: n keyboard codes, then n joystick codes.
    Bytes &seq_old(int n, std::vector<unsigned> keys, std::vector<unsigned> joys)
    {
        keys.resize(n, 0);
        joys.resize(n, 0);
        for (unsigned k : keys)
            u16(k);
        for (unsigned j : joys)
            u16(j);
        return *this;
    }
    Bytes &entry_head(std::uint32_t type, unsigned mask, unsigned def)
    {
        u32(type);
        u16(mask);
        return u16(def);
    }
};

// Old codes.
constexpr unsigned old_key(input_code k) { return 0xff01 + k; }
constexpr unsigned old_joy(input_code j) { return 0xff01 + (j - JOYCODE_1_LEFT); }
constexpr unsigned OLD_DEFAULT = 0xffff, OLD_NOT = 0xfffc;

const input_port_template config_ports[] = {
    PORT_START(),
    PORT_BIT(0x01, 0x01, IPT_BUTTON1),
    PORT_BIT(0x02, 0x02, IPT_BUTTON2),
    PORT_DIPNAME(0x0c, 0x0c, "Lives"),
    PORT_DIPSETTING(0x0c, "3"),
    PORT_DIPSETTING(0x08, "4"),
    PORT_START(),
    PORT_BIT(0xff, 0x80, IPT_DIAL),
    PORT_ANALOG_EXT(0, 0, 50, 10),
    INPUT_PORTS_END(),
};
constexpr std::uint32_t EXT_TYPE = IPT_EXTENSION | IPF_SENSITIVITY(50) | IPF_DELTA(10);

const game_driver config_game = {"inpconfig_test.cpp", &root_driver, "cfgtest", "Config Test", "1990", "Xobu Test",
                                 nullptr, config_ports, nullptr, nullptr, ROT0};

// The defaults of config_ports in format 8, or defaults that differ in one
// value or sequence.
Bytes &defaults8(Bytes &f, input_code button1_code = CODE_DEFAULT, unsigned button2_default = 0x02)
{
    f.entry_head(IPT_PORT, 0, 0).seq8({});
    f.entry_head(IPT_BUTTON1, 0x01, 0x01).seq8({button1_code});
    f.entry_head(IPT_BUTTON2, 0x02, button2_default).seq8({CODE_DEFAULT});
    f.entry_head(IPT_DIPSWITCH_NAME, 0x0c, 0x0c).seq8({});
    f.entry_head(IPT_DIPSWITCH_SETTING, 0, 0x0c).seq8({});
    f.entry_head(IPT_DIPSWITCH_SETTING, 0, 0x08).seq8({});
    f.entry_head(IPT_PORT, 0, 0).seq8({});
    f.entry_head(IPT_DIAL, 0xff, 0x80).seq8({CODE_DEFAULT});
    return f.entry_head(EXT_TYPE, 0, 0).seq8({CODE_DEFAULT});
}

// The same in an old format with n codes per half.
Bytes &defaults_old(Bytes &f, int n)
{
    f.entry_head(IPT_PORT, 0, 0).seq_old(n, {}, {});
    f.entry_head(IPT_BUTTON1, 0x01, 0x01).seq_old(n, {OLD_DEFAULT}, {OLD_DEFAULT});
    f.entry_head(IPT_BUTTON2, 0x02, 0x02).seq_old(n, {OLD_DEFAULT}, {OLD_DEFAULT});
    f.entry_head(IPT_DIPSWITCH_NAME, 0x0c, 0x0c).seq_old(n, {}, {});
    f.entry_head(IPT_DIPSWITCH_SETTING, 0, 0x0c).seq_old(n, {}, {});
    f.entry_head(IPT_DIPSWITCH_SETTING, 0, 0x08).seq_old(n, {}, {});
    f.entry_head(IPT_PORT, 0, 0).seq_old(n, {}, {});
    f.entry_head(IPT_DIAL, 0xff, 0x80).seq_old(n, {OLD_DEFAULT}, {OLD_DEFAULT});
    return f.entry_head(EXT_TYPE, 0, 0).seq_old(n, {OLD_DEFAULT}, {OLD_DEFAULT});
}

Bytes &counters(Bytes &f) { return f.u32(3).u32(0).u32(1).u32(70000).u32(5); }

class ConfigFiles : public ::testing::Test {
protected:
    InputMachine machine{config_ports};
    std::array<ik, DEFAULT_INPUT_ROWS> table = default_input_table;
    ConfigFiles()
    {
        Machine->gamedrv = &config_game;
        remove_config_files();
        load_default_keys();   // keeps today's table as the defaults to store
        for (int slot = 0; slot < 4; slot++)
            coin_count[slot] = last_coin_state[slot] = coin_lockedout[slot] = 0;
        dispensed_tickets = 0;
    }
    ~ConfigFiles() override
    {
        default_input_table = table;
        remove_config_files();
    }
    InputPort *live() { return Machine->input_ports; }
};

TEST(OldCodes, Conversions)
{
    InputMachine machine;
    struct Case {
        unsigned value;
        int key, joy;
    } cases[] = {
        {0, CODE_NONE, CODE_NONE},
        {0xff01, KEYCODE_A, JOYCODE_1_LEFT},
        {0xff01 + 39, KEYCODE_3_PAD, JOYCODE_4_BUTTON6},
        {0xff01 + 101, KEYCODE_CAPSLOCK, -2},   // -2: a platform joystick code
        {0xff67, CODE_OTHER, -2},
        {0xff68, CODE_NONE, -2},
        {0xff29, -2, CODE_OTHER},
        {0xff2a, -2, CODE_NONE},
        {0xffff, CODE_DEFAULT, CODE_DEFAULT},
        {0xfffe, CODE_NONE, CODE_NONE},
        {0xfffd, CODE_PREVIOUS, CODE_PREVIOUS},
        {0xfffc, CODE_NOT, CODE_NOT},
        {0xfffb, CODE_OR, CODE_OR},
    };
    for (const Case &c : cases) {
        if (c.key != -2) {
            EXPECT_EQ(old_key_code_convert(c.value), c.key) << std::hex << c.value;
        }
        if (c.joy != -2) {
            EXPECT_EQ(old_joystick_code_convert(c.value), c.joy) << std::hex << c.value;
        }
    }
    // Other values are platform codes: a standard code when the list has one,
    // else an added code.
    EXPECT_EQ(old_key_code_convert(platform_key(KEYCODE_Q)), KEYCODE_Q);
    int lwin = old_key_code_convert(KEY_LWIN);
    EXPECT_GE(lwin, int(__code_max));
    EXPECT_STREQ(code_name(lwin), "LWIN");
    EXPECT_GE(old_joystick_code_convert(0x1234), int(__code_max));
}

TEST_F(ConfigFiles, DefaultFileOfFormat5GivesKeyOrJoystick)
{
    // P1 Left: stored default LEFT or J1 left, stored user A or J1 left.
    Bytes f;
    f.text("XOBUDEF", 4);
    f.u32(IPT_JOYSTICK_LEFT).seq_old(1, {old_key(KEYCODE_LEFT)}, {old_joy(JOYCODE_1_LEFT)});
    f.seq_old(1, {old_key(KEYCODE_A)}, {old_joy(JOYCODE_1_LEFT)});
    // Start 1: stored default that is not today's: skipped.
    f.u32(IPT_START1).seq_old(1, {old_key(KEYCODE_9)}, {}).seq_old(1, {old_key(KEYCODE_B)}, {});
    // A type of no row: skipped.
    f.u32(0x1234).seq_old(1, {}, {}).seq_old(1, {old_key(KEYCODE_C)}, {});
    put_config_file("default", f.b);
    load_default_keys();
    EXPECT_EQ(*input_type_default_seq(IPT_JOYSTICK_LEFT), make_seq(KEYCODE_A, CODE_OR, JOYCODE_1_LEFT));
    EXPECT_EQ(*input_type_default_seq(IPT_START1), make_seq(KEYCODE_1));
}

TEST_F(ConfigFiles, OldFormatHalvesJoin)
{
    // Format 7 (default file byte 6): 8 codes per half.
    Bytes f;
    f.text("XOBUDEF", 6);
    auto record = [&](std::uint32_t type, std::vector<unsigned> dk, std::vector<unsigned> dj,
                      std::vector<unsigned> uk, std::vector<unsigned> uj) {
        f.u32(type).seq_old(8, dk, dj).seq_old(8, uk, uj);
    };
    // Keys with "not", then the joystick half: one sequence joined by "or".
    record(IPT_UI_SHOW_FPS, {old_key(KEYCODE_F11), OLD_NOT, old_key(KEYCODE_LCONTROL), OLD_NOT,
                             old_key(KEYCODE_LSHIFT)}, {},
           {old_key(KEYCODE_F11), OLD_NOT, old_key(KEYCODE_RSHIFT)}, {old_joy(JOYCODE_2_BUTTON3)});
    // A keyboard "default" is replaced by a real joystick half.
    record(IPT_COIN1, {old_key(KEYCODE_5)}, {}, {OLD_DEFAULT}, {old_joy(JOYCODE_1_BUTTON6)});
    // Both halves "default": default alone. A joystick "default" after keys
    // is dropped.
    record(IPT_COIN2, {old_key(KEYCODE_6)}, {}, {OLD_DEFAULT}, {OLD_DEFAULT});
    record(IPT_COIN3, {old_key(KEYCODE_7)}, {}, {old_key(KEYCODE_X)}, {OLD_DEFAULT});
    // No keys: the joystick half alone.
    record(IPT_COIN4, {old_key(KEYCODE_8)}, {}, {}, {old_joy(JOYCODE_3_UP)});
    // Eight keys and eight joystick inputs: cut at the sixteenth slot.
    std::vector<unsigned> keys8, joys8;
    for (int i = 0; i < 8; i++) {
        keys8.push_back(old_key(KEYCODE_A + i));
        joys8.push_back(old_joy(JOYCODE_1_LEFT + i));
    }
    record(IPT_TILT, {old_key(KEYCODE_T)}, {}, keys8, joys8);
    put_config_file("default", f.b);
    load_default_keys();

    EXPECT_EQ(*input_type_default_seq(IPT_UI_SHOW_FPS),
              make_seq(KEYCODE_F11, CODE_NOT, KEYCODE_RSHIFT, CODE_OR, JOYCODE_2_BUTTON3));
    EXPECT_EQ(*input_type_default_seq(IPT_COIN1), make_seq(JOYCODE_1_BUTTON6));
    EXPECT_EQ(*input_type_default_seq(IPT_COIN2), make_seq(CODE_DEFAULT));
    EXPECT_EQ(*input_type_default_seq(IPT_COIN3), make_seq(KEYCODE_X));
    EXPECT_EQ(*input_type_default_seq(IPT_COIN4), make_seq(JOYCODE_3_UP));
    input_sequence tilt = make_seq(KEYCODE_A, KEYCODE_B, KEYCODE_C, KEYCODE_D, KEYCODE_E, KEYCODE_F, KEYCODE_G,
                                   KEYCODE_H, CODE_OR, JOYCODE_1_LEFT, JOYCODE_1_RIGHT, JOYCODE_1_UP,
                                   JOYCODE_1_DOWN, JOYCODE_1_BUTTON1, JOYCODE_1_BUTTON2, JOYCODE_1_BUTTON3);
    EXPECT_EQ(*input_type_default_seq(IPT_TILT), tilt);
}

TEST_F(ConfigFiles, GameFilesOfEveryFormatLoad)
{
    for (int format = 5; format <= 8; format++) {
        SCOPED_TRACE("format " + std::to_string(format));
        int n = format == 5 ? 1 : format == 6 ? 2 : 8;
        Bytes f;
        f.text("XOBUCFG", format).u32(9);
        if (format == 8) {
            defaults8(f);
            f.entry_head(IPT_PORT, 0, 0).seq8({});
            f.entry_head(IPT_BUTTON1, 0x01, 0x01).seq8({KEYCODE_Q, CODE_OR, JOYCODE_2_BUTTON1});
            f.entry_head(IPT_BUTTON2, 0x02, 0x02).seq8({CODE_DEFAULT});
            f.entry_head(IPT_DIPSWITCH_NAME, 0x0c, 0x08).seq8({});
        } else {
            defaults_old(f, n);
            f.entry_head(IPT_PORT, 0, 0).seq_old(n, {}, {});
            f.entry_head(IPT_BUTTON1, 0x01, 0x01).seq_old(n, {old_key(KEYCODE_Q)}, {old_joy(JOYCODE_2_BUTTON1)});
            f.entry_head(IPT_BUTTON2, 0x02, 0x02).seq_old(n, {OLD_DEFAULT}, {OLD_DEFAULT});
            f.entry_head(IPT_DIPSWITCH_NAME, 0x0c, 0x08).seq_old(n, {}, {});
        }
        for (int i = 4; i < 8; i++) {   // the rest as they are
            const InputPort &d = Machine->input_ports_default[i];
            f.entry_head(d.type, d.mask, d.default_value);
            if (format == 8)
                f.seq8(d.seq[0] == CODE_DEFAULT ? std::initializer_list<input_code>{CODE_DEFAULT}
                                                : std::initializer_list<input_code>{});
            else if (d.seq[0] == CODE_DEFAULT)
                f.seq_old(n, {OLD_DEFAULT}, {OLD_DEFAULT});
            else
                f.seq_old(n, {}, {});
        }
        f.entry_head(IPT_EXTENSION | IPF_SENSITIVITY(75) | IPF_DELTA(3), 0, 0);
        if (format == 8)
            f.seq8({KEYCODE_M});
        else
            f.seq_old(n, {old_key(KEYCODE_M)}, {});
        counters(f);
        put_config_file("cfgtest", f.b);

        coin_lockedout[2] = 1;
        EXPECT_EQ(load_input_port_settings(), 1);
        EXPECT_EQ(live()[1].seq, make_seq(KEYCODE_Q, CODE_OR, JOYCODE_2_BUTTON1));
        EXPECT_EQ(live()[2].seq, make_seq(CODE_DEFAULT));
        EXPECT_EQ(live()[3].default_value, 0x08);
        EXPECT_STREQ(input_port_name(&live()[3]), "Lives");   // names stay
        EXPECT_EQ(live()[8].type, IPT_EXTENSION | IPF_SENSITIVITY(75) | IPF_DELTA(3));
        EXPECT_EQ(live()[8].seq, make_seq(KEYCODE_M));
        EXPECT_EQ(coin_count[0], 3);
        EXPECT_EQ(coin_count[3], 70000);
        EXPECT_EQ(coin_lockedout[2], 0);
        EXPECT_EQ(dispensed_tickets, 5);
        // The first update ran with the new settings: DIP switch in the port.
        EXPECT_EQ(input_port_read(0) & 0x0c, 0x08);
        for (int i = 0; i < 9; i++)
            live()[i] = Machine->input_ports_default[i];
    }
}

TEST_F(ConfigFiles, SavedFileLoadsToTheSameSettings)
{
    live()[1].seq = make_seq(KEYCODE_W, CODE_NOT, KEYCODE_LSHIFT);
    live()[3].default_value = 0x04;
    live()[8].type = IPT_EXTENSION | IPF_SENSITIVITY(120) | IPF_DELTA(7);
    live()[7].seq = make_seq(code_add_key(KEY_MENU));   // an added code
    coin_count[1] = 12;
    dispensed_tickets = 4;
    default_input_table[0].seq = make_seq(KEYCODE_F2);
    save_input_port_settings();
    EXPECT_EQ(default_input_table[0].seq, make_seq(KEYCODE_TAB));   // restored after saving
    std::vector<std::uint8_t> game = config_file("cfgtest"), def = config_file("default");

    // The game file: signature, count, and the byte layout of an entry.
    Bytes head;
    head.text("XOBUCFG", 8).u32(9).entry_head(IPT_PORT, 0, 0).seq8({});
    head.entry_head(IPT_BUTTON1, 0x01, 0x01).seq8({CODE_DEFAULT});
    ASSERT_GE(game.size(), head.b.size());
    EXPECT_EQ(std::vector<std::uint8_t>(game.begin(), game.begin() + head.b.size()), head.b);
    // The default file: one record per row, built-in default then current.
    Bytes first;
    first.text("XOBUDEF", 7).u32(IPT_UI_CONFIGURE).seq8({KEYCODE_TAB}).seq8({KEYCODE_F2});
    EXPECT_EQ(std::vector<std::uint8_t>(def.begin(), def.begin() + first.b.size()), first.b);

    // Another run: a fresh table of codes, the settings from the files.
    code_close();
    code_init();
    code_add_key(KEY_LWIN);   // numbers of added codes differ between runs
    for (int i = 0; i < 9; i++)
        live()[i] = Machine->input_ports_default[i];
    coin_count[1] = dispensed_tickets = 0;
    EXPECT_EQ(load_input_port_settings(), 1);
    EXPECT_EQ(live()[1].seq, make_seq(KEYCODE_W, CODE_NOT, KEYCODE_LSHIFT));
    EXPECT_EQ(live()[3].default_value, 0x04);
    EXPECT_EQ(live()[8].type, IPT_EXTENSION | IPF_SENSITIVITY(120) | IPF_DELTA(7));
    EXPECT_STREQ(code_name(live()[7].seq[0]), "MENU");
    EXPECT_EQ(coin_count[1], 12);
    EXPECT_EQ(dispensed_tickets, 4);
    EXPECT_EQ(default_input_table[0].seq, make_seq(KEYCODE_F2));

    save_input_port_settings();
    EXPECT_EQ(config_file("cfgtest"), game);
    EXPECT_EQ(config_file("default"), def);
}

TEST_F(ConfigFiles, FileForOtherDefaultsIsIgnored)
{
    struct Case {
        const char *what;
        int entries;
        unsigned button2_default;
        input_code button1_code;
    } cases[] = {
        {"entry count", 8, 0x02, CODE_DEFAULT},
        {"default value", 9, 0x00, CODE_DEFAULT},
        {"default sequence", 9, 0x02, KEYCODE_A},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Bytes f;
        f.text("XOBUCFG", 8).u32(c.entries);
        defaults8(f, c.button1_code, c.button2_default);
        defaults8(f, KEYCODE_B);
        counters(f);
        put_config_file("cfgtest", f.b);
        coin_count[0] = 99;
        EXPECT_EQ(load_input_port_settings(), 1);
        EXPECT_EQ(coin_count[0], 99);
        for (int i = 0; i < 9; i++)
            EXPECT_EQ(live()[i].seq, Machine->input_ports_default[i].seq) << i;
    }
    // Signatures of no format, a missing file.
    for (std::vector<std::uint8_t> sig : {Bytes().text("XOBUCFG", 4).b, Bytes().text("XOBUCFG", 9).b,
                                          Bytes().text("XOBUDEF", 8).b}) {
        put_config_file("cfgtest", sig);
        EXPECT_EQ(load_input_port_settings(), 1);
    }
    remove_config_files();
    EXPECT_EQ(load_input_port_settings(), 0);
}

TEST_F(ConfigFiles, DamagedEntriesAreNotTaken)
{
    Bytes f;
    f.text("XOBUCFG", 8).u32(9);
    defaults8(f);
    f.entry_head(IPT_PORT, 0, 0).seq8({});
    // A sequence that claims 20 codes: only 16 are kept.
    f.entry_head(IPT_BUTTON1, 0x01, 0x01).u16(20);
    for (int i = 0; i < 20; i++)
        f.u32(0x10000000u | (KEYCODE_A + i));
    // A stored entry of another kind: refused.
    f.entry_head(IPT_COIN1, 0x02, 0x02).seq8({KEYCODE_5});
    for (int i = 3; i < 8; i++) {
        const InputPort &d = Machine->input_ports_default[i];
        f.entry_head(d.type, d.mask, d.default_value).seq8({});
    }
    // An extension with sensitivity 0: refused.
    f.entry_head(IPT_EXTENSION | IPF_DELTA(3), 0, 0).seq8({KEYCODE_M});
    counters(f);
    put_config_file("cfgtest", f.b);
    EXPECT_EQ(load_input_port_settings(), 1);
    input_sequence sixteen;
    for (int i = 0; i < SEQ_MAX; i++)
        sixteen[i] = KEYCODE_A + i;
    EXPECT_EQ(live()[1].seq, sixteen);
    EXPECT_EQ(live()[2].type, IPT_BUTTON2);
    EXPECT_EQ(live()[8].type, EXT_TYPE);
    EXPECT_EQ(coin_count[3], 70000);   // the rest of the file was read
    for (int frame = 0; frame < 3; frame++) {
        update_input_ports();
        input_vblank_end();
        input_port_read(1);
    }
}

TEST_F(ConfigFiles, CustomisedDefaultsAreStoredAndChangedOnesDropUserSettings)
{
    // A user sequence stored over the built-in default of Coin 1.
    Bytes f;
    f.text("XOBUDEF", 7).u32(IPT_COIN1).seq8({KEYCODE_5}).seq8({KEYCODE_F});
    put_config_file("default", f.b);
    load_default_keys();
    EXPECT_EQ(*input_type_default_seq(IPT_COIN1), make_seq(KEYCODE_F));
    save_default_keys();
    EXPECT_EQ(*input_type_default_seq(IPT_COIN1), make_seq(KEYCODE_5));

    // When today's default differs (as a platform option may make it), the
    // stored user sequence no longer applies.
    for (ik &row : default_input_table)
        if (row.type == IPT_COIN1)
            row.seq = make_seq(KEYCODE_3_PAD);
    load_default_keys();
    EXPECT_EQ(*input_type_default_seq(IPT_COIN1), make_seq(KEYCODE_3_PAD));
    save_default_keys();
    // Stored now: the customised default and the current sequence.
    Bytes expected;
    expected.u32(IPT_COIN1).seq8({KEYCODE_3_PAD}).seq8({KEYCODE_3_PAD});
    std::vector<std::uint8_t> def = config_file("default");
    EXPECT_NE(std::search(def.begin(), def.end(), expected.b.begin(), expected.b.end()), def.end());
}

} // namespace
