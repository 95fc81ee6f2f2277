// Input ports at run time: the default table, the run-time arrays, the
// per-frame rules of digital inputs, analog controls, and the recording
// stream.
#include "inptport.h"
#include "input_support.h"

#include "common.h"
#include "osd_options.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A text too long for the 100 bytes comes back with whole names left out rather than cut short,
// because seq_to_text skips names that do not fit.
std::string text_of(const input_sequence *seq)
{
    char buffer[100];
    seq_to_text(seq, buffer, sizeof buffer);
    return buffer;
}

// The result points into the table itself, so a caller can step to the next row. For an analog
// kind the first match is the main row, and element [1] is its increment row. The null test
// matters because the closing row has no name.
const ik *row_named(const char *name)
{
    for (const ik &row : default_input_table)
        if (row.name && std::string(row.name) == name)
            return &row;
    return nullptr;
}

// One frame: the keys held at the start of the vblank, the rebuild, the
// vblank end, then the game reads port 0.
struct Frames {
    ScriptedInput keys;
    // The held list is the complete key state of the frame: a key left out of it counts as
    // released. A key listed in two successive calls is one long press, since the ports are
    // rebuilt only after the new keys are set.
    int frame(const std::vector<input_code> &held, int port = 0)
    {
        keys.release_all();
        for (input_code c : held)
            keys.press(c);
        update_input_ports();
        // The vblank has ended before the read, so a caller that wants the vblank state must make
        // these calls itself.
        input_vblank_end();
        return input_port_read(port);
    }
};

TEST(DefaultInputTable, RowsNamesAndSequences)
{
    // Built without ports; the code table it sets up is still needed to turn sequences into text.
    InputMachine machine;
    EXPECT_EQ(default_input_table.back().type, IPT_END);
    EXPECT_EQ(default_input_table.back().name, nullptr);
    EXPECT_EQ(default_input_table[170].type, IPT_UNKNOWN);
    EXPECT_STREQ(default_input_table[0].name, "Config Menu");

    // Every analog kind's row is followed by its increment row.
    int analog_rows = 0;
    // The bound leaves out the closing row, so that i + 1 is still a row of the table.
    for (int i = 0; i < DEFAULT_INPUT_ROWS - 1; i++) {
        // The low byte is the kind; the player number and flags lie above it.
        unsigned kind = default_input_table[i].type & 0xff;
        if (kind >= IPT_ANALOG_START && kind <= IPT_ANALOG_END) {
            analog_rows++;
            EXPECT_EQ(default_input_table[i + 1].type, default_input_table[i].type + IPT_EXTENSION);
        }
    }
    EXPECT_EQ(analog_rows, 36);

    struct Case {
        const char *name;
        const char *text;   // of the keyboard part
    } cases[] = {
        {"On Screen Display", "~"},
        {"Show FPS", "F11 not LCTRL not LSHIFT"},
        {"Show Profiler", "F11 LSHIFT"},
        {"Pan Down", "PGDN not LSHIFT"},
        {"Pan Right", "PGDN LSHIFT"},
        {"Load state", "F1"},
        {"2 Players Start", "2"},
        {"Coin 4", "8"},
        {"Service 3", "-"},
        {"Tilt", "T"},
        {"P1 Button 2", "ALT or"},
        {"P1 Button 10", "N"},
        {"P1 Right/Left", "J or"},
        {"P1 Left/Right", "F or"},
        {"P2 Up", "R or"},
        {"P2 Button 4", "W or"},
        {"P2 Button 7", "None"},
        {"P3 Button 3", "ENTER or"},
        {"Pedal 2", "A or"},
        {"P3 Auto Release <Y/N>", "Y"},
        {"UNKNOWN", "None"},
    };
    for (const Case &c : cases) {
        const ik *row = row_named(c.name);
        // An assertion rather than an expectation, because the next line dereferences the row.
        ASSERT_NE(row, nullptr) << c.name;
        std::string text = text_of(&row->seq);
        // Only the start of the text is compared. What follows "or" is the name of a joystick
        // code, which depends on the joysticks listed, so those parts are checked below as codes.
        EXPECT_EQ(text.substr(0, std::string(c.text).size()), c.text) << c.name << ": " << text;
    }
    // Joystick parts.
    EXPECT_EQ(row_named("UI Select")->seq, make_seq(KEYCODE_ENTER, CODE_OR, JOYCODE_1_BUTTON1));
    EXPECT_EQ(row_named("P1 Right/Down")->seq, make_seq(KEYCODE_K, CODE_OR, JOYCODE_1_BUTTON3));
    EXPECT_EQ(row_named("P4 Button 2")->seq, make_seq(JOYCODE_4_BUTTON2));
    EXPECT_EQ(row_named("Pedal 4")->seq, make_seq(JOYCODE_4_BUTTON1));
    const ik *dial_v3 = row_named("Dial V 3");
    EXPECT_EQ(dial_v3->type, IPT_DIAL_V | IPF_PLAYER3);
    // The main row holds the keys that lower the value and the increment row those that raise it.
    EXPECT_EQ(dial_v3[0].seq, make_seq(KEYCODE_I, CODE_OR, JOYCODE_3_UP));
    EXPECT_EQ(dial_v3[1].seq, make_seq(KEYCODE_K, CODE_OR, JOYCODE_3_DOWN));
    const ik *track_x4 = row_named("Track X 4");
    EXPECT_EQ(track_x4[0].seq, make_seq(JOYCODE_4_LEFT));
    EXPECT_EQ(track_x4[1].seq, make_seq(JOYCODE_4_RIGHT));

    EXPECT_EQ(*input_type_default_seq(IPT_UI_CANCEL), make_seq(KEYCODE_ESC));
    // A type with no row yields an empty sequence, not a null pointer.
    EXPECT_EQ(*input_type_default_seq(999), make_seq());
}

// Each entry covers one form of PORT_CODE. Code entries take no element of the run-time array;
// they are folded into the entry they follow. After an analog pair the first one goes to the main
// entry and the second to its extension.
const input_port_template allocation_ports[] = {
    PORT_START(),
    PORT_BIT(0x01, 0x01, IPT_BUTTON1),
    PORT_CODE(KEYCODE_Q, JOYCODE_1_BUTTON3),      // key or joystick
    PORT_BIT(0x02, 0x02, IPT_BUTTON2),
    PORT_CODE(KEYCODE_W, CODE_NONE),              // key alone
    PORT_BIT(0x04, 0x04, IPT_BUTTON3),
    PORT_CODE(CODE_NONE, JOYCODE_2_UP),           // the second code alone
    PORT_BIT(0x08, 0x08, IPT_BUTTON4),
    PORT_CODE(CODE_DEFAULT, KEYCODE_E),           // a special first code alone
    PORT_BIT(0x10, 0x10, IPT_BUTTON5),            // no codes entry: default
    PORT_DIPNAME(0x60, 0x60, "Lives"),
    PORT_DIPSETTING(0x60, "3"),
    PORT_START(),
    PORT_BITX(0xff, 0x40, IPT_PEDAL | IPF_PLAYER2, "Gas"),
    PORT_ANALOG_EXT(0x00, 0xff, 50, 8),
    PORT_CODE(KEYCODE_A, CODE_NONE),              // the pedal's own sequence
    PORT_CODE(KEYCODE_N, CODE_NONE),              // its Auto Release sequence
    PORT_BIT(0x100, 0, IPT_BUTTON1 | IPF_PLAYER2),
    PORT_CODE(CODE_PREVIOUS, CODE_NONE),
    INPUT_PORTS_END(),
};

TEST(InputPortArrays, BuiltFromTemplates)
{
    InputMachine machine(allocation_ports);
    const InputPort *in = Machine->input_ports;
    std::vector<std::uint32_t> types;
    // The end marker is counted too: two port starts, six bit entries, the dip name and its
    // setting, the analog pair's extension and the end make 13 elements.
    for (const InputPort *e = in;; e++) {
        types.push_back(e->type);
        if (e->type == IPT_END)
            break;
    }
    // The indices used below reach 11, so a shorter array has to stop the test here.
    ASSERT_EQ(types.size(), 13u);
    EXPECT_EQ(in[0].seq, make_seq(CODE_NONE));
    EXPECT_EQ(in[1].seq, make_seq(KEYCODE_Q, CODE_OR, JOYCODE_1_BUTTON3));
    EXPECT_EQ(in[2].seq, make_seq(KEYCODE_W));
    EXPECT_EQ(in[3].seq, make_seq(JOYCODE_2_UP));
    // A special first code drops the second one: KEYCODE_E does not appear in the sequence.
    EXPECT_EQ(in[4].seq, make_seq(CODE_DEFAULT));
    EXPECT_EQ(in[5].seq, make_seq(CODE_DEFAULT));
    EXPECT_EQ(in[6].seq, make_seq(CODE_NONE));
    EXPECT_EQ(in[7].seq, make_seq(CODE_NONE));
    EXPECT_EQ(in[9].type & 0xff, IPT_PEDAL);
    EXPECT_EQ(in[9].seq, make_seq(KEYCODE_A));
    EXPECT_EQ(in[10].type, IPT_EXTENSION | IPF_SENSITIVITY(50) | IPF_DELTA(8));
    // An extension reuses the fields of an ordinary entry: mask holds the minimum and
    // default_value the maximum, while sensitivity and delta are packed into the type.
    EXPECT_EQ(in[10].mask, 0x00);
    EXPECT_EQ(in[10].default_value, 0xff);
    EXPECT_EQ(in[10].seq, make_seq(KEYCODE_N));

    // Sequences and names that apply.
    EXPECT_EQ(*input_port_seq(&in[5]), make_seq(KEYCODE_Z, CODE_OR, JOYCODE_1_BUTTON5));
    // The entry before is the pedal's extension, in[10], so the result is its N and not the
    // pedal's own A.
    EXPECT_EQ(*input_port_seq(&in[11]), make_seq(KEYCODE_N));   // "previous": the entry before
    EXPECT_STREQ(input_port_name(&in[5]), "P1 Button 5");
    EXPECT_STREQ(input_port_name(&in[6]), "Lives");
    EXPECT_STREQ(input_port_name(&in[9]), "Gas");
    EXPECT_STREQ(input_port_name(&in[11]), "P2 Button 1");
}

TEST(InputPortArrays, DefaultsUnusedAndCheatInputs)
{
    static const input_port_template ports[] = {
        PORT_START(),
        PORT_BIT(0xff, 0x00, IPT_DIAL_V | IPF_PLAYER2),
        PORT_ANALOG_EXT(0, 0xff, 100, 4),
        PORT_BIT(0x100, 0, IPT_BUTTON3 | IPF_UNUSED),
        PORT_BIT(0x200, 0, IPT_BUTTON3 | IPF_CHEAT),
        PORT_BIT(0x400, 0, IPT_PEDAL | IPF_PLAYER3),
        PORT_BIT(0, 0, IPT_EXTENSION),   // a sensitivity of 0 in the extension
        INPUT_PORTS_END(),
    };
    InputMachine machine(ports);
    const InputPort *in = Machine->input_ports;
    // The extension takes the row after its main entry's row.
    EXPECT_EQ(*input_port_seq(&in[1]), make_seq(KEYCODE_R, CODE_OR, JOYCODE_2_UP));
    EXPECT_EQ(*input_port_seq(&in[2]), make_seq(KEYCODE_F, CODE_OR, JOYCODE_2_DOWN));
    EXPECT_STREQ(input_port_name(&in[2]), "Dial V 2");
    EXPECT_STREQ(input_port_name(&in[6]), "P3 Auto Release <Y/N>");
    // The unused flag wins over the default that button 3 would otherwise have.
    EXPECT_EQ(*input_port_seq(&in[3]), make_seq());
    // The option is a global shared with other tests, so it is put back afterwards. Changing it
    // affects the next lookup at once, without rebuilding the ports.
    int cheat = options.cheat;
    options.cheat = 0;
    EXPECT_EQ(*input_port_seq(&in[4]), make_seq());
    options.cheat = 1;
    EXPECT_EQ(*input_port_seq(&in[4]), make_seq(KEYCODE_SPACE, CODE_OR, JOYCODE_1_BUTTON3));
    options.cheat = cheat;
    // An analog port whose extension has sensitivity 0 still runs.
    Frames f;
    // No value is checked; the frame only has to complete, although sensitivity is a divisor when
    // a limit is put back.
    f.frame({KEYCODE_RCONTROL});
}

// A default bit of 1 makes an input active low and 0 makes it active high. The length of an
// impulse, in frames, sits in the type from bit 8 up. Tests refer to entries by index, counting
// the port start as 0, so a new entry in the middle shifts them; the toggle is entry 12.
const input_port_template digital_ports[] = {
    PORT_START(),
    PORT_BIT(0x0001, 0x0001, IPT_JOYSTICK_UP | IPF_8WAY),
    PORT_BIT(0x0002, 0x0002, IPT_JOYSTICK_DOWN | IPF_8WAY),
    PORT_BIT(0x0004, 0x0004, IPT_JOYSTICK_LEFT | IPF_8WAY),
    PORT_BIT(0x0008, 0x0008, IPT_JOYSTICK_RIGHT | IPF_8WAY),
    PORT_BIT(0x0010, 0x0000, IPT_JOYSTICK_UP | IPF_4WAY | IPF_PLAYER2),
    PORT_BIT(0x0020, 0x0000, IPT_JOYSTICK_DOWN | IPF_4WAY | IPF_PLAYER2),
    PORT_BIT(0x0040, 0x0000, IPT_JOYSTICK_LEFT | IPF_4WAY | IPF_PLAYER2),
    PORT_BIT(0x0080, 0x0000, IPT_JOYSTICK_RIGHT | IPF_4WAY | IPF_PLAYER2),
    PORT_BIT(0x0100, 0x0100, IPT_BUTTON1),
    PORT_BIT(0x0100, 0x0100, IPT_BUTTON2),   // two inputs on one bit
    PORT_BIT(0x0200, 0x0000, IPT_BUTTON3 | IPF_IMPULSE | (3 << 8)),
    PORT_BIT(0x0400, 0x0000, IPT_BUTTON4 | IPF_TOGGLE),
    PORT_BIT(0x0800, 0x0800, IPT_COIN1),
    PORT_BIT(0x1000, 0x0000, IPT_SERVICE1 | IPF_RESETCPU),
    PORT_BIT(0x2000, 0x0000, IPT_VBLANK),
    PORT_BIT(0x4000, 0x0000, IPT_BUTTON5 | IPF_IMPULSE),   // length 0: no pulse
    INPUT_PORTS_END(),
};

class DigitalInputs : public ::testing::Test {
protected:
    InputMachine machine{digital_ports, 60.0f, 2500};
    Frames f;
    // Port 0 without the vblank bit.
    int bits(const std::vector<input_code> &held) { return f.frame(held) & ~0x2000; }
};

TEST_F(DigitalInputs, ActiveLowBitsAndOneBitTwoInputs)
{
    // With nothing held the defaults add up: 0x000f for player 1's stick, 0x0100 for the shared
    // button bit and 0x0800 for the coin.
    EXPECT_EQ(bits({}), 0x090f);
    EXPECT_EQ(bits({KEYCODE_UP}), 0x090e);
    EXPECT_EQ(bits({KEYCODE_LCONTROL}), 0x080f);
    EXPECT_EQ(bits({KEYCODE_LALT}), 0x080f);
    // The 8-bit handler returns the low byte of the word 0x080f, and the 16-bit one all of it.
    // Both still see the frame with LALT held.
    EXPECT_EQ(input_port_0_r(0), 0x0f);
    EXPECT_EQ(input_port_0_read16(0, 0) & ~0x2000, 0x080f);
    // Port numbers outside the range read as 0.
    EXPECT_EQ(input_port_read(20), 0);
    EXPECT_EQ(input_port_read(-1), 0);
}

TEST_F(DigitalInputs, OppositeDirectionsAndFourWay)
{
    EXPECT_EQ(bits({KEYCODE_UP, KEYCODE_DOWN}) & 0x000f, 0x000f);     // neither
    // Up clears 0x1 and right clears 0x8, so 0xf becomes 0x6.
    EXPECT_EQ(bits({KEYCODE_UP, KEYCODE_RIGHT}) & 0x000f, 0x0006);    // 8-way: both
    // Player 2's 4-way stick (R, F, D, G): only the later-pressed direction.
    EXPECT_EQ(bits({KEYCODE_R}) & 0x00f0, 0x0010);
    EXPECT_EQ(bits({KEYCODE_R, KEYCODE_G}) & 0x00f0, 0x0080);
    // The same keys for another frame keep the earlier choice, which shows that it is remembered
    // rather than worked out from new presses alone.
    EXPECT_EQ(bits({KEYCODE_R, KEYCODE_G}) & 0x00f0, 0x0080);
    // Letting go of the later direction gives the stick back to the one still held.
    EXPECT_EQ(bits({KEYCODE_R}) & 0x00f0, 0x0010);
    // Opposite directions cancel before the 4-way choice, so neither bit is set.
    EXPECT_EQ(bits({KEYCODE_R, KEYCODE_F}) & 0x00f0, 0x0000);
    // Pressed in the same frame: the first direction in up, down, left,
    // right order wins.
    bits({});
    EXPECT_EQ(bits({KEYCODE_D, KEYCODE_F}) & 0x00f0, 0x0020);
}

TEST_F(DigitalInputs, ImpulseLastsItsLengthFromThePress)
{
    std::string held10, repress;
    for (int frame = 0; frame < 10; frame++)
        held10 += bits({KEYCODE_SPACE}) & 0x0200 ? '1' : '0';
    EXPECT_EQ(held10, "1110000000");
    bits({});
    // Released and pressed again during the pulse: not lengthened.
    for (bool pressed : {true, false, true, true, false, true})
        repress += bits(pressed ? std::vector<input_code>{KEYCODE_SPACE} : std::vector<input_code>{}) & 0x0200 ? '1' : '0';
    // The first press gives three frames of pulse, and the second press falls inside them. In the
    // fourth frame the key is still down but the pulse has run out. Only the press after the
    // release in the fifth frame starts a new one.
    EXPECT_EQ(repress, "111001");
    // Length 0: nothing.
    EXPECT_EQ(bits({KEYCODE_Z}) & 0x4000, 0);
}

TEST_F(DigitalInputs, ToggleFlipsOncePerPressAndKeepsTheSetting)
{
    std::string seen;
    for (int frame = 0; frame < 6; frame++)
        seen += bits(frame == 1 || frame == 2 || frame == 4 ? std::vector<input_code>{KEYCODE_LSHIFT}
                                                            : std::vector<input_code>{}) & 0x0400 ? '1' : '0';
    // The press in frame 1 sets the bit, holding it in frame 2 changes nothing, the release in
    // frame 3 leaves it set, and the press in frame 4 clears it.
    EXPECT_EQ(seen, "011100");
    // The toggle state lives in default_value of the run-time array. Two presses have brought it
    // back to 0, and one more sets it; the separate array of defaults stays as built.
    EXPECT_EQ(Machine->input_ports[12].default_value, 0x0000);
    bits({KEYCODE_LSHIFT});
    EXPECT_EQ(Machine->input_ports[12].default_value, 0x0400);   // what the settings file stores
    EXPECT_EQ(Machine->input_ports_default[12].default_value, 0x0000);
}

TEST_F(DigitalInputs, LockedOutCoinAndResetInput)
{
    coin_lockedout[0] = 1;
    for (int frame = 0; frame < 5; frame++)
        EXPECT_EQ(bits({KEYCODE_5}) & 0x0800, 0x0800);
    coin_lockedout[0] = 0;
    // The key has been down all along; once the lockout ends, the coin registers without a new
    // press.
    EXPECT_EQ(bits({KEYCODE_5}) & 0x0800, 0);

    // The counter is a global that keeps running across tests, so it starts from 0 here.
    test_reset_pulses = 0;
    for (int frame = 0; frame < 4; frame++)
        bits({KEYCODE_9});
    EXPECT_EQ(test_reset_pulses, 1);
    bits({});
    bits({KEYCODE_9});
    EXPECT_EQ(test_reset_pulses, 2);
}

TEST_F(DigitalInputs, VblankBitDuringTheVblankOnly)
{
    // The two halves of a frame are called separately, because Frames::frame reads only after the
    // vblank has ended.
    update_input_ports();
    EXPECT_EQ(input_port_read(0) & 0x2000, 0x2000);
    input_vblank_end();
    EXPECT_EQ(input_port_read(0) & 0x2000, 0);
}

TEST(InputPortLists, MissingPortStartAndPortLimit)
{
    static const input_port_template no_start[] = {
        PORT_BIT(0x01, 0x01, IPT_BUTTON1),
        INPUT_PORTS_END(),
    };
    {
        InputMachine machine(no_start);
        update_input_ports();
        // The entry's default is 1, yet port 0 reads 0: bits ahead of any port start belong to no
        // port.
        EXPECT_EQ(input_port_read(0), 0);
    }
    std::vector<input_port_template> many;
    // Port n defaults to n + 1, so each value names its port. The list has one port more than the
    // 20 that can be read, and the last valid port, 19, must still read 20.
    for (int port = 0; port < 21; port++) {
        many.push_back(PORT_START());
        many.push_back(PORT_BIT(0xffff, std::uint16_t(port + 1), IPT_UNKNOWN));
    }
    many.push_back(INPUT_PORTS_END());
    InputMachine machine(many.data());
    update_input_ports();
    EXPECT_EQ(input_port_read(0), 1);
    EXPECT_EQ(input_port_read(19), 20);
}

// Port 0: buttons; port 1: a dial whose reads go into the stream as well.
const input_port_template recorded_ports[] = {
    PORT_START(),
    PORT_BIT(0x01, 0x01, IPT_BUTTON1),
    PORT_BIT(0x02, 0x02, IPT_BUTTON2),
    PORT_BIT(0x04, 0x00, IPT_BUTTON3 | IPF_TOGGLE),
    PORT_START(),
    PORT_BIT(0xff, 0x00, IPT_DIAL),
    PORT_ANALOG_EXT(0, 0, 100, 5),
    INPUT_PORTS_END(),
};

TEST(InputRecording, PlaybackReproducesTheRecordedFrames)
{
    const std::vector<std::vector<input_code>> script = {
        {}, {KEYCODE_LCONTROL}, {KEYCODE_LCONTROL, KEYCODE_RIGHT}, {KEYCODE_SPACE}, {KEYCODE_RIGHT},
        {KEYCODE_LALT, KEYCODE_LEFT}, {}, {KEYCODE_SPACE, KEYCODE_RIGHT}};
    std::vector<std::pair<int, int>> recorded;
    FakeFileHandle *file = memory_file();
    {
        InputMachine machine(recorded_ports);
        Frames f;
        // Set only after the machine is built: its constructor runs 256 port updates, which would
        // otherwise be recorded as frames.
        record_file = file;
        for (const auto &held : script) {
            int port0 = f.frame(held, 0);
            // This read adds a word to the stream, so playback has to read port 1 equally often
            // and in the same place.
            recorded.emplace_back(port0, input_port_read(1));
        }
        record_file = nullptr;
    }
    // 20 words per frame, then one for the dial's read; big-endian.
    const std::vector<std::uint8_t> bytes = memory_file_bytes(file);
    // 21 words of two bytes make 42 bytes a frame.
    ASSERT_EQ(bytes.size(), script.size() * 42);
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[1], 0x03);
    // In the second frame LCONTROL clears bit 0 of the idle value 0x03.
    EXPECT_EQ(bytes[42 + 1], 0x02);
    EXPECT_EQ(bytes[40], 0x00);
    // The dial's word is the last of its frame. Right was held in frames 2 and 4, at 5 a frame,
    // which gives 10.
    EXPECT_EQ(bytes[42 * 4 + 41], 10);

    InputMachine machine(recorded_ports);
    Frames f;
    memory_file_rewind(file);
    // As with recording, the stream is attached after the constructor's updates, which would use
    // up its frames.
    playback_file = file;
    for (std::size_t i = 0; i < script.size(); i++) {
        // No keys are held, so whatever matches the recording comes from the stream. The frame is
        // run before the pair is built, because reading port 1 takes the next word.
        int port0 = f.frame({}, 0);
        EXPECT_EQ(std::make_pair(port0, input_port_read(1)), recorded[i]) << "frame " << i;
    }
    // At the end of the stream the live values stay.
    EXPECT_EQ(f.frame({KEYCODE_LCONTROL}, 0), 0x02);
    // Detached before the handle is freed, so that no later update reads from a closed file.
    playback_file = nullptr;
    memory_file_free(file);
}

struct AnalogPort : Frames {
    explicit AnalogPort(const input_port_template *ports) : machine(ports) {}
    InputMachine machine;
    std::string run(const std::vector<input_code> &held, int frames)
    {
        std::string values;
        for (int i = 0; i < frames; i++)
            values += (values.empty() ? "" : " ") + std::to_string(frame(held));
        return values;
    }
};

TEST(AnalogInputs, ClippedPaddle)
{
    static const input_port_template ports[] = {
        PORT_START(),
        PORT_BIT(0xff, 0x80, IPT_PADDLE),
        PORT_ANALOG_EXT(0x10, 0xf0, 50, 20),
        INPUT_PORTS_END(),
    };
    AnalogPort a(ports);
    EXPECT_EQ(a.run({}, 1), "128");
    // 20 internal units a frame at sensitivity 50: 10 per frame outside.
    EXPECT_EQ(a.run({KEYCODE_RIGHT}, 13), "138 148 158 168 178 188 198 208 218 228 238 240 240");
    EXPECT_EQ(a.run({KEYCODE_LEFT}, 2), "230 220");
    a.run({KEYCODE_LEFT}, 30);
    EXPECT_EQ(a.run({KEYCODE_LEFT}, 1), "16");
}

TEST(AnalogInputs, DialWrapsThroughTheMask)
{
    static const input_port_template ports[] = {
        PORT_START(),
        PORT_BIT(0xff, 0x05, IPT_DIAL),
        PORT_ANALOG_EXT(0, 0, 100, 10),
        PORT_START(),
        PORT_BIT(0xff, 0x80, IPT_DIAL | IPF_CENTER | IPF_REVERSE),
        PORT_ANALOG_EXT(0, 0, 100, 10),
        INPUT_PORTS_END(),
    };
    AnalogPort a(ports);
    // 5 - 10 is -5, which the mask 0xff turns into 251. The way back wraps too: 251 + 10 is 261,
    // or 5.
    EXPECT_EQ(a.run({KEYCODE_LEFT}, 2), "251 241");
    EXPECT_EQ(a.run({KEYCODE_RIGHT}, 3), "251 5 15");
    std::string up = a.run({KEYCODE_RIGHT}, 25);
    // From 15, 24 steps of 10 reach 255 and the last one wraps to 9.
    EXPECT_EQ(up.substr(up.size() - 6), " 255 9");
    // Centred every frame, reversed.
    a.frame({KEYCODE_RIGHT});
    // Right subtracts because of the reversal. Each frame starts again from 0x80, so a second
    // frame with the key held gives the same 118.
    EXPECT_EQ(input_port_read(1), 0x80 - 10);
    a.frame({KEYCODE_RIGHT});
    EXPECT_EQ(input_port_read(1), 0x80 - 10);
    a.frame({});
    EXPECT_EQ(input_port_read(1), 0x80);
}

TEST(AnalogInputs, SixteenBitMinimumAboveMaximumIsNegative)
{
    static const input_port_template ports[] = {
        PORT_START(),
        PORT_BIT(0xffff, 0x0000, IPT_AD_STICK_X),
        PORT_ANALOG_EXT(0xfff0, 0x0010, 100, 6),
        PORT_START(),
        PORT_BIT(0x00ff, 0x0000, IPT_AD_STICK_Y),
        PORT_ANALOG_EXT(0x00f8, 0x0008, 100, 6),
        INPUT_PORTS_END(),
    };
    AnalogPort a(ports);
    // The limit is put back as (limit × 100 + sensitivity ÷ 2) ÷ sensitivity,
    // which for a negative limit lands one unit inside it.
    EXPECT_EQ(a.run({KEYCODE_LEFT}, 4), "65530 65524 65521 65521");
    // At the top, (1600 + 50) ÷ 100 truncates to exactly 16, so the positive limit is reached.
    EXPECT_EQ(a.run({KEYCODE_RIGHT}, 6), "65527 65533 3 9 15 16");
    a.frame({KEYCODE_UP});
    a.frame({KEYCODE_UP});
    // The sign follows the width of the port's mask: 0xf8 counts as -8 here, and the clipped value
    // is put back as -7.
    EXPECT_EQ(input_port_read(1), 0xf9);   // -7 in 8 bits
}

TEST(AnalogInputs, PedalReturnsOnlyWithAutoRelease)
{
    static const input_port_template ports[] = {
        PORT_START(),
        PORT_BIT(0xff, 0x00, IPT_PEDAL),
        PORT_ANALOG_EXT(0x00, 0x40, 100, 16),
        INPUT_PORTS_END(),
    };
    AnalogPort a(ports);
    EXPECT_EQ(a.run({KEYCODE_LCONTROL}, 5), "16 32 48 64 64");
    EXPECT_EQ(a.run({}, 5), "48 32 16 0 0");
    a.run({KEYCODE_LCONTROL}, 2);
    // The extension's sequence serves as a switch here, and setting it in the run-time array takes
    // effect from the next frame. The pedal then stays at the 32 it had reached.
    Machine->input_ports[2].seq = make_seq(KEYCODE_N);   // Auto Release off
    EXPECT_EQ(a.run({}, 3), "32 32 32");
}

TEST(AnalogInputs, ReadsBetweenVblanksFollowTheFrame)
{
    static const input_port_template ports[] = {
        PORT_START(),
        PORT_BIT(0xff, 0x40, IPT_DIAL),
        PORT_ANALOG_EXT(0, 0, 100, 40),
        INPUT_PORTS_END(),
    };
    AnalogPort a(ports);
    // An idle frame first, so that the movement below starts from a settled 0x40.
    a.frame({});
    test_frame_fraction = 0.25;
    a.frame({KEYCODE_RIGHT});
    // A quarter of the frame has passed, so a quarter of the 40-unit step is added to the previous
    // value.
    EXPECT_EQ(input_port_read(0), 0x40 + 10);
    // A later read in the same frame sees the whole step. This also restores the global's initial
    // value for other tests.
    test_frame_fraction = 1.0;
    EXPECT_EQ(input_port_read(0), 0x40 + 40);
}

} // namespace
