// The save-state registry and file: registration rules, the file's layout
// byte for byte, the signature recomputed from the registry dump, the load
// checks, byte swapping, and the functions run around saves and loads.
#include "state.h"

#include "dos/fileio.h"
#include "osd_log.h"
#include "driver.h"
#include "fixtures/fixture_files.h"
#include "xobu.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <vector>

namespace {

// A game to save, a folder for its state files (named "sf2-<slot>.sta" by
// the file layer) and a log to read back.
class StateFile : public testing::Test {
protected:
    // Points the global machine and state folder at this fixture's own members. The rate of 44100
    // makes saves count as made with sound, which the layout test sees as a flags byte of 0.
    void SetUp() override
    {
        state_reset();   // other tests of this program may have registered items
        stadir_text = dir / "sta";
        // Borrows the characters of stadir_text, so that string must stay alive and unchanged
        // until TearDown puts a literal back.
        stadir = stadir_text.c_str();
        game.name = "sf2";
        Machine->gamedrv = &game;
        Machine->sample_rate = 44100;
        log_open((dir / "error.log").c_str());
    }
    void TearDown() override
    {
        log_close();
        // The registry holds addresses of the test body's locals, which are already gone here.
        // Clearing it keeps a later save or load from going through them.
        state_reset();
        stadir = "STA";
        Machine->gamedrv = nullptr;
        Machine->sample_rate = 0;
    }
    // What was logged since the last call.
    std::string log_text()
    {
        // The log is read back through its path, so text still in the stdio buffer would be missed
        // without the flush.
        std::fflush(errorlog);
        const std::string text = read_file(dir / "error.log");
        // Reopening starts the log afresh, which lets a test compare the next text as a whole.
        log_open((dir / "error.log").c_str());
        return text;
    }
    // Saves tags 0..last_tag as the state of the slot; the finish's result,
    // -1 when the save could not begin.
    int save(const char *slot, int last_tag = 0)
    {
        FakeFileHandle *f = osd_fopen("sf2", slot, file_type_state, 1);
        EXPECT_NE(f, nullptr);
        // EXPECT_NE doesn't end the test, so the null handle has to be caught here. -2 stays
        // distinct from the -1 of a begin that failed.
        if (!f)
            return -2;
        int result = -1;
        if (state_save_begin(f) == 0) {
            for (int tag = 0; tag <= last_tag; tag++) {
                // The tag picks which items and functions the next call handles, so it is set
                // before each one. load() walks the tags in the same order.
                state_set_tag(tag);
                state_save_tag();
            }
            result = state_save_finish();
        }
        osd_fclose(f);
        return result;
    }
    // Loads tags 0..last_tag from the slot's state; the begin's result.
    int load(const char *slot, int last_tag = 0)
    {
        FakeFileHandle *f = osd_fopen("sf2", slot, file_type_state, 0);
        EXPECT_NE(f, nullptr);
        if (!f)
            return -2;
        // The result of the begin is what callers test, so a bad file has to be refused here,
        // before any tag is loaded. The handle is closed on either path.
        const int result = state_load_begin(f);
        if (result == 0) {
            for (int tag = 0; tag <= last_tag; tag++) {
                state_set_tag(tag);
                state_load_tag();
            }
            state_load_finish();
        }
        osd_fclose(f);
        return result;
    }
    std::string file_bytes(const char *slot) { return read_file(dir / ("sta/sf2-" + std::string(slot) + ".sta")); }
    // Replaces a slot's file with given bytes, so a test can plant a damaged or altered copy of a
    // real save.
    void write_bytes(const char *slot, const std::string &bytes)
    {
        write_file(dir / ("sta/sf2-" + std::string(slot) + ".sta"), bytes);
    }

    TempDir dir;
    std::string stadir_text;
    game_driver game{};
};

// The items of a small machine, in every element type.
struct items {
    // The wide values have differing bytes, so a wrong byte order shows up: 0x1234 reversed is
    // 0x3412, which can't be mistaken for the original.
    std::int8_t i8[2] = {-1, 2};
    std::uint8_t u8[3] = {1, 2, 3};
    std::int16_t i16 = -2;
    std::uint16_t u16[2] = {0x1234, 0x5678};
    std::int32_t i32 = -3;
    std::uint32_t u32 = 0x11223344;
    int value = 0x01020304;
    double dbl = 1.5;

    // Compares field by field, array elements included, so a single changed item makes two objects
    // unequal.
    bool operator==(const items &) const = default;
    // Other values in every field.
    void scribble()
    {
        *this = {{9, 9}, {9, 9, 9}, 9, {9, 9}, 9, 9, 9, 9.0};
    }

    // Registered out of order: the registry sorts them.
    void register_all()
    {
        state_register_u32("video", 0, "scroll", &u32, 1);
        state_register_int("cpu", 0, "watchdog", &value);
        state_register_u16("video", 0, "palette", u16, 2);
        state_register_i8("cpu", 1, "flags", i8, 2);
        state_register_double("video", 3, "time", &dbl, 1);
        state_register_u8("cpu", 0, "irq", u8, 3);
        state_register_i16("cpu", 0, "line", &i16, 1);
        state_register_i32("video", 0, "count", &i32, 1);
    }
};

TEST_F(StateFile, RegistrationKeepsTheFirstAndRefusesBadInstances)
{
    // Two variables, so the refused second registration of "x" differs from the first only in its
    // address: the name alone makes it a duplicate.
    std::uint8_t a = 0, b = 0;
    EXPECT_NE(state_register_entry("cpu", 0, "x", STATE_TYPE_U8, &a, 1), nullptr);
    EXPECT_EQ(state_register_entry("cpu", 0, "x", STATE_TYPE_U8, &b, 1), nullptr);
    // Instances run from 0 to 24: 25 and -1 are refused on either side, and 24 is accepted below.
    EXPECT_EQ(state_register_entry("cpu", 25, "y", STATE_TYPE_U8, &b, 1), nullptr);
    EXPECT_EQ(state_register_entry("cpu", -1, "y", STATE_TYPE_U8, &b, 1), nullptr);
    EXPECT_NE(state_register_entry("cpu", 24, "y", STATE_TYPE_U8, &b, 1), nullptr);
    // One lambda object converts to the same function address both times, which makes the second
    // registration a duplicate. Two separate lambdas would not collide.
    auto f = [] {};
    state_register_presave(f);
    state_register_presave(f);
    const std::string log = log_text();
    EXPECT_NE(log.find("Duplicate save state registration entry (cpu, 0, x)\n"), std::string::npos);
    EXPECT_NE(log.find("Invalid save state registration entry (cpu, 25, y)\n"), std::string::npos);
    EXPECT_NE(log.find("Invalid save state registration entry (cpu, -1, y)\n"), std::string::npos);
    EXPECT_NE(log.find("Duplicate save state function (0x"), std::string::npos);
    // Only the accepted entries are listed, so the refused ones left nothing behind in the
    // registry.
    state_dump_registry();
    EXPECT_EQ(log_text(), "0 cpu.0.x: u8, 1\n0 cpu.24.y: u8, 1\n");
}

// The signature as the file format defines it, rebuilt from the dump's lines
// ("tag module.instance.item: type, count").
std::uint32_t signature_from_dump(const std::string &dump)
{
    // The position in this array is the type number that goes into the signature, from 0 for i8 to
    // 7 for dbl, so the order matters.
    const char *type_names[] = {"i8", "u8", "i16", "u16", "i32", "u32", "int", "dbl"};
    struct item {
        std::string module, name;
        int instance, type;
        unsigned count;
    };
    std::vector<item> list;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        char module[64], name[64], type[8];
        int tag, instance;
        unsigned count;
        // Field widths leave room for the terminator, 63 characters in 64. The count is read as
        // hexadecimal, and six conversions mean the whole line matched.
        EXPECT_EQ(std::sscanf(line.c_str(), "%d %63[^.].%d.%63[^:]: %7[^,], %x", &tag, module, &instance, name,
                              type, &count),
                  6)
            << line;
        int t = 0;
        while (std::strcmp(type_names[t], type) != 0)
            t++;
        list.push_back({module, name, instance, t, count});
    }
    std::string text;
    // Handles one module per pass. This relies on the dump being sorted, with a module's items
    // next to each other; the loop at the end skips past them.
    for (std::size_t i = 0; i < list.size();) {
        const std::string module = list[i].module;
        // Adding the character '\0' stores a real zero byte after the name. Adding the literal
        // "\0" would append nothing.
        text += module + '\0';
        // Each of the 25 instance numbers is written even when it has no items, so a module with
        // one item still contributes 25 instance bytes.
        for (int instance = 0; instance < 25; instance++) {
            text += char(instance);
            for (std::size_t j = i; j < list.size() && list[j].module == module; j++)
                if (list[j].instance == instance) {
                    text += list[j].name + '\0';
                    text += char(list[j].type);
                    // The count goes in as four bytes, lowest first: 3 becomes 03 00 00 00.
                    for (int b = 0; b < 4; b++)
                        text += char(list[j].count >> (8 * b));
                }
        }
        while (i < list.size() && list[i].module == module)
            i++;
    }
    // The length is passed explicitly because the text contains zero bytes. An empty dump gives a
    // CRC of 0, the signature the empty-registry test expects.
    return std::uint32_t(crc32(0, reinterpret_cast<const Bytef *>(text.data()), uInt(text.size())));
}

TEST_F(StateFile, TheFileLayoutByteForByte)
{
    items it;
    it.register_all();
    state_dump_registry();
    const std::string dump = log_text();
    ASSERT_EQ(dump, "0 cpu.0.irq: u8, 3\n"
                    "0 cpu.0.line: i16, 1\n"
                    "0 cpu.0.watchdog: int, 1\n"
                    "0 cpu.1.flags: i8, 2\n"
                    "0 video.0.count: i32, 1\n"
                    "0 video.0.palette: u16, 2\n"
                    "0 video.0.scroll: u32, 1\n"
                    "0 video.3.time: dbl, 1\n");
    ASSERT_EQ(save("a"), 0);
    const std::string f = file_bytes("a");
    // A 24-byte header, then the items in dump order without padding: 31 bytes of data, 55 in all,
    // the total the log reports below.
    ASSERT_EQ(f.size(), 24u + 3 + 2 + 4 + 2 + 4 + 4 + 4 + 8);

    EXPECT_EQ(f.substr(0, 8), "ZIVIZIZU");
    EXPECT_EQ(f[8], 1) << "version";
    EXPECT_EQ(f[9], 0) << "flags: saved with sound";
    // The name field is 10 bytes, filled up with zeros. The explicit length keeps the string
    // constructor from stopping at the first zero.
    EXPECT_EQ(f.substr(10, 10), std::string("sf2\0\0\0\0\0\0\0", 10));
    // Bytes 20 to 23, lowest first. The uint8_t casts stop a negative char from spreading its sign
    // into the higher bytes.
    const std::uint32_t signature = std::uint8_t(f[20]) | std::uint8_t(f[21]) << 8 | std::uint8_t(f[22]) << 16 |
                                    std::uint32_t(std::uint8_t(f[23])) << 24;
    EXPECT_EQ(signature, signature_from_dump(dump));

    // The data in registry order; int little-endian, the rest in host order.
    std::string body;
    // Copies raw memory, so these values are expected in the byte order of the machine running the
    // test.
    auto put = [&](const void *p, std::size_t n) { body.append(static_cast<const char *>(p), n); };
    put(it.u8, 3);
    put(&it.i16, 2);
    body += std::string("\x04\x03\x02\x01", 4);
    put(it.i8, 2);
    put(&it.i32, 4);
    put(it.u16, 4);
    put(&it.u32, 4);
    put(&it.dbl, 8);
    EXPECT_EQ(f.substr(24), body);

    const std::string log = log_text();
    EXPECT_NE(log.find("Beginning save\n   total size 55\n"), std::string::npos) << log;
    // The offsets are hexadecimal and inclusive: 18..1a is bytes 24 to 26, the three irq bytes
    // right after the header.
    EXPECT_NE(log.find("    cpu.0.irq: 18..1a\n"), std::string::npos) << log;
}

TEST_F(StateFile, RegistrationOrderChangesNothing)
{
    items it;
    it.register_all();
    ASSERT_EQ(save("a"), 0);
    // Without the reset the names would be refused as duplicates. The values stay as they were, so
    // only the order of registration differs between the two files.
    state_reset();
    // The same items the other way round.
    state_register_i32("video", 0, "count", &it.i32, 1);
    state_register_i16("cpu", 0, "line", &it.i16, 1);
    state_register_u8("cpu", 0, "irq", it.u8, 3);
    state_register_double("video", 3, "time", &it.dbl, 1);
    state_register_i8("cpu", 1, "flags", it.i8, 2);
    state_register_u16("video", 0, "palette", it.u16, 2);
    state_register_int("cpu", 0, "watchdog", &it.value);
    state_register_u32("video", 0, "scroll", &it.u32, 1);
    ASSERT_EQ(save("b"), 0);
    EXPECT_EQ(file_bytes("a"), file_bytes("b"));
}

TEST_F(StateFile, AnEmptyRegistryWritesTheHeaderAlone)
{
    Machine->sample_rate = 0;
    ASSERT_EQ(save("e"), 0);
    const std::string f = file_bytes("e");
    ASSERT_EQ(f.size(), 24u);
    EXPECT_EQ(f[9], 1) << "saved without sound";
    EXPECT_EQ(f.substr(20), std::string("\0\0\0\0", 4)) << "the CRC of nothing";
}

TEST_F(StateFile, LoadRoundTripAndRefusedFiles)
{
    items it;
    it.register_all();
    ASSERT_EQ(save("g"), 0);
    const std::string good = file_bytes("g");

    items scribbled;
    scribbled.scribble();

    std::string wrong_id = good, wrong_version = good, wrong_signature = good;
    wrong_id[0] = 'X';
    wrong_version[8] = 2;
    // Flipping a bit gives a different signature whatever the byte was, whereas storing a fixed
    // value could happen to match.
    wrong_signature[20] ^= 1;
    const struct {
        const char *what;
        std::string bytes;
    } refused[] = {
        {"not a state file", wrong_id},
        {"another version", wrong_version},
        {"another signature", wrong_signature},
        {"truncated data", good.substr(0, good.size() - 1)},
        {"truncated header", good.substr(0, 23)},
        {"empty", ""},
    };
    for (auto &c : refused) {
        SCOPED_TRACE(c.what);
        write_bytes("x", c.bytes);
        // Scribbled anew for each case, so anything a refused load had copied would show as a
        // difference from scribbled.
        it.scribble();
        EXPECT_NE(load("x"), 0);
        EXPECT_TRUE(it == scribbled) << "a refused file changes nothing";
    }

    it.scribble();
    ASSERT_EQ(load("g"), 0);
    EXPECT_TRUE(it == items());

    // A registry that differs by one item refuses the file as incompatible.
    std::uint8_t extra = 0;
    // The extra item changes the registry's signature, while file "g" still carries the old one.
    state_register_u8("video", 0, "extra", &extra, 1);
    it.scribble();
    EXPECT_NE(load("g"), 0);
    EXPECT_TRUE(it == scribbled);
}

TEST_F(StateFile, TheSwapFlagReversesEveryWideElement)
{
    items it;
    it.register_all();
    ASSERT_EQ(save("a"), 0);
    std::string f = file_bytes("a");
    // Sets only the swap bit and leaves the data in host order, so the load reverses values that
    // were right: -2 is 0xfffe and comes back as 0xfeff. Single-byte items stay as they are.
    f[9] |= 2;
    write_bytes("a", f);
    ASSERT_EQ(load("a"), 0);
    EXPECT_EQ(it.u8[2], 3);
    EXPECT_EQ(it.i8[0], -1);
    EXPECT_EQ(it.u16[0], 0x3412);
    EXPECT_EQ(it.u16[1], 0x7856);
    EXPECT_EQ(it.i16, std::int16_t(0xfeff));
    EXPECT_EQ(it.u32, 0x44332211u);
    EXPECT_EQ(it.i32, std::int32_t(0xfdffffff));
    EXPECT_EQ(it.value, 0x01020304) << "int is stored little-endian and never swapped";
    double swapped = 1.5;
    std::reverse(reinterpret_cast<char *>(&swapped), reinterpret_cast<char *>(&swapped) + 8);
    // Compares the bytes, not the numbers, so the reversed pattern must match exactly whatever
    // value it stands for.
    EXPECT_EQ(std::memcmp(&it.dbl, &swapped, 8), 0);
}

TEST_F(StateFile, SoundMismatchWarnsAndLoads)
{
    items it;
    it.register_all();
    Machine->sample_rate = 0;
    ASSERT_EQ(save("a"), 0);
    Machine->sample_rate = 22050;
    // Cleared after the save, so the value checked below can only have come from the file.
    it.u32 = 0;
    EXPECT_EQ(load("a"), 0);
    EXPECT_EQ(it.u32, 0x11223344u);
}

// At namespace scope, so the lambdas below can reach it without a capture.
std::vector<std::string> calls;

TEST_F(StateFile, FunctionsRunByTagNewestFirst)
{
    items it;
    // Items and functions belong to the tag that is current when they are registered, as the dump
    // at the end shows for cpu.0.pc.
    state_set_tag(1);
    state_register_u16("cpu", 0, "pc", it.u16, 1);
    state_register_presave([] { calls.push_back("pre 1"); });
    state_register_postload([] { calls.push_back("post 1a"); });
    state_register_postload([] { calls.push_back("post 1b"); });
    state_set_tag(0);
    state_register_presave([] { calls.push_back("pre 0"); });
    calls.clear();
    ASSERT_EQ(save("a", 1), 0);
    ASSERT_EQ(load("a", 1), 0);
    // "pre 0" was registered last but runs first, because save() walks the tags upwards. Newest
    // first applies within a tag, so 1b precedes 1a.
    EXPECT_EQ(calls, (std::vector<std::string>{"pre 0", "pre 1", "post 1b", "post 1a"}));
    state_dump_registry();
    EXPECT_NE(log_text().find("1 cpu.0.pc: u16, 1\n"), std::string::npos);
}

TEST_F(StateFile, AFailedWriteIsNoSave)
{
    items it;
    it.register_all();
    FakeFileHandle f;
    // On Linux this device opens normally but fails every write for lack of space, so the error
    // has to surface in the result of the finish.
    f.file = std::fopen("/dev/full", "wb");
    ASSERT_NE(f.file, nullptr);
    ASSERT_EQ(state_save_begin(&f), 0);
    state_save_tag();
    EXPECT_NE(state_save_finish(), 0);
    std::fclose(f.file);
}

TEST_F(StateFile, ASaveTooLargeForItsBufferIsGivenUp)
{
    // A single double stands behind a count of 0x10000000, which is 268,435,456 elements of 8
    // bytes. That holds only because the save is given up before the data is read.
    static double big;
    state_register_double("huge", 0, "data", &big, 0x10000000);   // 2 GB: more than one file write
    EXPECT_EQ(save("h"), -1);
    EXPECT_EQ(file_bytes("h"), "") << "nothing written";
    // After the failed begin, saving a tag must copy nothing, and the finish must still report
    // failure.
    state_save_tag();
    EXPECT_NE(state_save_finish(), 0);
}

} // namespace
