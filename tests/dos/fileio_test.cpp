/*
 * Exercises the file layer end to end against real files in a temporary folder: sets are written
 * as folders or archives, opened through osd_fopen, and checked by size, CRC, contents and handle
 * kind. The fixture points the global directory settings into that folder before a test and puts
 * fixed texts back afterwards, so the tests share process-wide state and cannot run at the same
 * time in one process. ROM and sample lookups need decompose_rom_sample_path first, because it
 * sets the search path that later opens use. Write tests close the handle before they look at the
 * result on disk.
 */
#include "dos/fileio.h"

#include "cheat.h"
#include "fixtures/fixture_files.h"
#include "unzip.h"
#include "xobu.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <zlib.h>

namespace fs = std::filesystem;

namespace {

// zlib's CRC-32 started from 0, the same sum that zip directories store, so it can be compared
// with the value of an archive member.
std::uint32_t crc_of(const std::string &s)
{
    return std::uint32_t(crc32(0, reinterpret_cast<const Bytef *>(s.data()), uInt(s.size())));
}

// Everything left in the handle, read through osd_fread.
std::string contents(FakeFileHandle *f)
{
    // The 1000-byte buffer is smaller than the larger samples, so a 9000-byte file takes nine full
    // reads and a tenth that returns 0 and ends the loop. This also checks that the position
    // carries over between calls.
    std::string all;
    char buf[1000];
    while (int n = osd_fread(f, buf, sizeof buf))
        all.append(buf, std::size_t(n));
    return all;
}

// Fixture that gives each test an empty folder tree. The directory globals are plain char
// pointers, so the fixture must own the texts behind them for as long as a test runs.
class FileLayer : public testing::Test {
protected:
    void SetUp() override
    {
        // Cached archives are dropped before and after a test, so that an archive opened in one
        // test cannot answer a lookup in the next.
        unzip_cache_clear();
        for (auto &[global, name] : dirs) {
            // The text is stored first and its pointer taken afterwards from the stored copy; a
            // pointer into the temporary would dangle at the end of the statement.
            texts.push_back(dir / name);
            *global = texts.back().c_str();
        }
        romdir_name = nullptr;
    }
    void TearDown() override
    {
        // The globals go back to string literals, which live for the whole program, because the
        // strings in texts are destroyed with the fixture.
        nvdir = "NVRAM", hidir = "HI", cfgdir = "CFG", inpdir = "INP", stadir = "STA";
        memcarddir = "MEMCARD", artworkdir = "ARTWORK", screenshotdir = "SNAP";
        romdir_name = nullptr;
        // One test points this at a local object, so it must be cleared before anything else reads
        // it.
        playback_file = nullptr;
        cheat_used = 0;
        unzip_cache_clear();
    }

    // Places the set below the temporary folder. The method hides the free function of the same
    // name, hence the leading :: in the call; without it the name would resolve to this method.
    void make_set(const std::string &folder, const std::string &set, const std::string &form,
                  const std::map<std::string, std::string> &files)
    {
        ::make_set(dir.path() / folder, set, form, files);
    }

    TempDir dir;
    // Pairs the address of a directory global with the folder name it gets below the temporary
    // folder. SetUp only stores the texts; the folders themselves are not created there.
    std::vector<std::pair<const char **, const char *>> dirs = {
        {&nvdir, "NVRAM"},     {&hidir, "HI"},           {&cfgdir, "CFG"},           {&inpdir, "INP"},
        {&stadir, "STA"},      {&memcarddir, "MEMCARD"}, {&artworkdir, "ARTWORK"}, {&screenshotdir, "SNAP"}};
    // Must stay a deque: push_back leaves existing elements where they are, whereas a vector may
    // move its strings when it grows, and short strings carry their characters along, which would
    // break the stored pointers.
    std::deque<std::string> texts;   // the directory texts the globals point at
};

} // namespace

// One set is opened in three forms, the last being a folder whose name looks like an archive.
// Contents must agree between the forms while the handle kind shows which route was taken.
TEST_F(FileLayer, SetAsFolderArchiveOrFolderNamedLikeArchive)
{
    const std::string rom = sample_bytes(9000, 1), wav = sample_bytes(3000, 2);
    // Expected handle kinds for one form. From a folder a ROM is loaded whole and a sample stays a
    // stream; from an archive both are zip members.
    struct Form {
        const char *form;
        int rom_kind, sample_kind;
    };
    for (const Form &f : {Form{"dir", loaded_file, stream_file}, Form{"zip", zip_member, zip_member},
                          Form{"zipdir", loaded_file, stream_file}}) {
        std::string roms = std::string("roms_") + f.form, samples = std::string("samples_") + f.form;
        make_set(roms, "fixpar", f.form, {{"fp_main.u1", rom}});
        make_set(samples, "fixpar", f.form, {{"shot.wav", wav}});
        decompose_rom_sample_path((dir / roms).c_str(), (dir / samples).c_str());

        // The capture spans just the two opens, so any output comes from the lookup itself.
        console_capture_start();
        FakeFileHandle *r = osd_fopen("fixpar", "fp_main.u1", file_type_rom, 0);
        FakeFileHandle *s = osd_fopen("fixpar", "shot.wav", file_type_sample, 0);
        EXPECT_EQ(console_capture_end(), "") << f.form;   // no archive error, also for a folder "fixpar.zip"
        ASSERT_TRUE(r && s) << f.form;
        EXPECT_EQ(r->kind, f.rom_kind) << f.form;
        EXPECT_EQ(osd_fsize(r), int(rom.size()));
        EXPECT_EQ(osd_fcrc(r), crc_of(rom));
        EXPECT_EQ(contents(r), rom);
        EXPECT_EQ(s->kind, f.sample_kind) << f.form;
        // A streamed sample has not been read in full at open time and reports CRC 0, while an
        // archive member reports the CRC of its data.
        EXPECT_EQ(osd_fcrc(s), f.sample_kind == stream_file ? 0 : crc_of(wav)) << f.form;
        EXPECT_EQ(contents(s), wav);
        osd_fclose(r);
        osd_fclose(s);
        // A set that exists but lacks the file gives null, in each of the three forms.
        EXPECT_EQ(osd_fopen("fixpar", "absent.u9", file_type_rom, 0), nullptr);
    }
}

// Three rules in one path: the earlier entry wins (order1 is in "." and in roms, and "dot" is
// read), a folder wins over an archive in the same entry (order2), and letter case is ignored for
// path, set and file (order3).
TEST_F(FileLayer, SearchPathOrderAndLetterCase)
{
    // On disk "roms", in the path "ROMS"; "." is the current folder.
    make_set(".", "order1", "dir", {{"a.rom", "dot"}});
    make_set("roms", "order1", "zip", {{"a.rom", "zip"}});
    make_set("roms", "order2", "dir", {{"a.rom", "folder"}});
    make_set("roms", "order2", "zip", {{"a.rom", "zip"}});
    make_set("roms", "Order3", "dir", {{"A.ROM", "any case"}});
    // The current folder belongs to the whole process, so it is saved here and put back at the end
    // of the test.
    fs::path saved = fs::current_path();
    fs::current_path(dir.path());
    // The empty entries, in the middle and at the end, must not stop the search from reaching the
    // entry after them.
    decompose_rom_sample_path(".;;ROMS;", "");
    for (auto [set, want] : {std::pair{"order1", "dot"}, {"order2", "folder"}, {"order3", "any case"}}) {
        FakeFileHandle *f = osd_fopen(set, "a.rom", file_type_rom, 0);
        // EXPECT rather than ASSERT, since a failing ASSERT would return at once and leave the
        // process inside the temporary folder.
        EXPECT_TRUE(f) << set;
        if (f) {
            EXPECT_EQ(contents(f), want);
            osd_fclose(f);
        }
    }
    fs::current_path(saved);
}

TEST_F(FileLayer, WritingCreatesTheFolderOrUsesOneInAnyCase)
{
    fs::create_directories(dir.path() / "nvram");   // the folder exists in other letter case
    // With a null name the file name comes from the game and the type's extension. CFG does not
    // exist yet and has to be created; nvram exists in lower case and has to be reused.
    for (int type : {file_type_config, file_type_nvram}) {
        FakeFileHandle *w = osd_fopen("fixpar", nullptr, type, 1);
        ASSERT_TRUE(w);
        EXPECT_EQ(osd_fwrite(w, "saved", 5), 5);
        osd_fclose(w);
        FakeFileHandle *r = osd_fopen("fixpar", nullptr, type, 0);
        ASSERT_TRUE(r);
        EXPECT_EQ(contents(r), "saved");
        osd_fclose(r);
    }
    EXPECT_EQ(read_file(dir.path() / "CFG/fixpar.cfg"), "saved");
    EXPECT_EQ(read_file(dir.path() / "nvram/fixpar.nv"), "saved");
    // On a file system that tells letter case apart, this shows that no second folder was made
    // beside the lower-case one.
    EXPECT_FALSE(fs::exists(dir.path() / "NVRAM"));
}

// With romdir_name set, "fixpar" turns into "other" for nvram, state and config files. State slots
// are appended to the new name, so slots 1 and 2 give other-1.sta and other-2.sta, and the game
// name "default" is left alone.
TEST_F(FileLayer, RomdirNameReplacesTheGameButKeepsDefaultAndStateSlots)
{
    romdir_name = "other";
    const std::pair<int, const char *> writes[] = {{file_type_nvram, nullptr},
                                                   {file_type_state, "1"},
                                                   {file_type_state, "2"},
                                                   {file_type_input_log, nullptr}};
    for (auto [type, name] : writes) {
        FakeFileHandle *f = osd_fopen("fixpar", name, type, 1);
        ASSERT_TRUE(f);
        osd_fclose(f);
    }
    // Both config files are open at once; if "default" were replaced too, the two would fall on
    // the same file and default.cfg would be missing below.
    FakeFileHandle *def = osd_fopen("default", nullptr, file_type_config, 1);
    FakeFileHandle *game = osd_fopen("fixpar", nullptr, file_type_config, 1);
    ASSERT_TRUE(def && game);
    osd_fclose(def);
    osd_fclose(game);
    // A recording keeps the name it was given.
    for (const char *file : {"NVRAM/other.nv", "STA/other-1.sta", "STA/other-2.sta", "INP/fixpar.inp",
                             "CFG/default.cfg", "CFG/other.cfg"})
        EXPECT_TRUE(fs::exists(dir.path() / file)) << file;
    EXPECT_FALSE(fs::exists(dir.path() / "INP/other.inp"));
}

// A per-game file is written only where it is read from first: when that
// place cannot take it, the path and the reason are reported in one line on
// standard error and nothing is written anywhere else.
TEST_F(FileLayer, WritesGoOnlyWhereTheFileIsReadFrom)
{
    // The first four rows put a plain file where the folder belongs, and the last puts a folder
    // where the file itself belongs, which gives the other error text.
    const struct {
        int type;
        const char *name;
        const char *blocker;   // made as a file, or as a folder when it ends in "/"
        const char *path;
    } cases[] = {
        {file_type_input_log, nullptr, "INP", "INP/fixpar.inp"},
        {file_type_config, nullptr, "CFG", "CFG/fixpar.cfg"},
        {file_type_nvram, nullptr, "NVRAM", "NVRAM/fixpar.nv"},
        {file_type_state, "1", "STA", "STA/fixpar-1.sta"},
        {file_type_nvram, nullptr, "NVRAM/fixpar.nv/", "NVRAM/fixpar.nv"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        // The tree is emptied for each row, because a blocker left by an earlier row would also
        // affect later ones, such as the file NVRAM before the folder NVRAM/fixpar.nv.
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        std::string blocker = c.blocker;
        if (blocker.back() == '/')
            fs::create_directories(dir.path() / blocker);
        else
            write_file(dir.path() / blocker, "a file");
        testing::internal::CaptureStderr();
        FakeFileHandle *f = osd_fopen("fixpar", c.name, c.type, 1);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(f, nullptr);
        std::string reason = blocker.back() == '/' ? "Is a directory" : "Not a directory";
        EXPECT_EQ(err, (dir.path() / c.path).string() + ": cannot be written (" + reason + ")\n");
        // The path is still reported when it cannot be written, and it is the same one the message
        // names.
        EXPECT_EQ(osd_write_path("fixpar", c.name, c.type), (dir.path() / c.path).string());
        // The search runs over the full path, so the temporary folder's own name must not contain
        // ".zi" either.
        for (const auto &e : fs::recursive_directory_iterator(dir.path()))
            EXPECT_EQ(e.path().string().find(".zi"), std::string::npos) << e.path();
    }
}

TEST_F(FileLayer, RefusedAccessIsLogged)
{
    LogCapture log(dir);
    // Pairs of type and write flag. A known type is refused for one direction, and 99 is no type
    // at all.
    const std::pair<int, int> refused[] = {{file_type_screenshot, 0}, {file_type_rom, 1},    {file_type_sample, 1},
                                           {file_type_hiscore_db, 1}, {file_type_artwork, 1}, {file_type_history, 1},
                                           {file_type_language, 1},   {99, 0}};
    for (auto [type, write] : refused)
        EXPECT_EQ(osd_fopen("fixpar", "x", type, write), nullptr) << type;
    // The log has one line per attempt, in the order above. Types are printed in hexadecimal, so
    // 99 appears as 63 (6 * 16 + 3).
    EXPECT_EQ(log.text(), "osd_fopen: type 0b read not supported\n"
                          "osd_fopen: type 01 write not supported\n"
                          "osd_fopen: type 02 write not supported\n"
                          "osd_fopen: type 05 write not supported\n"
                          "osd_fopen: type 09 write not supported\n"
                          "osd_fopen: type 0c write not supported\n"
                          "osd_fopen: type 0e write not supported\n"
                          "osd_fopen(): unknown filetype 63\n");
}

// The score file exists throughout, so a null handle can come only from the state set in the loop:
// round 0 is allowed, round 1 has a playback file, round 2 has the cheat flag set.
TEST_F(FileLayer, HighScoresOnlyWhileAllowed)
{
    write_file(dir.path() / "HI/fixpar.hi", "scores");
    FakeFileHandle token;
    for (int refused = 0; refused < 3; refused++) {
        playback_file = refused == 1 ? &token : nullptr;
        cheat_used = refused == 2;
        FakeFileHandle *f = osd_fopen("fixpar", nullptr, file_type_hiscore, 0);
        EXPECT_EQ(f != nullptr, refused == 0) << refused;
        if (f)
            osd_fclose(f);
    }
}

// A ROM from a folder is held in memory. Reads, seeks, swapped and scattered reads work on it,
// while the calls that need a real stream return their failure values.
TEST_F(FileLayer, InMemoryReadsAndSeeks)
{
    make_set("roms", "mem", "dir", {{"a.rom", "0123456789"}});
    decompose_rom_sample_path((dir / "roms").c_str(), "");
    FakeFileHandle *f = osd_fopen("mem", "a.rom", file_type_rom, 0);
    ASSERT_TRUE(f);
    char buf[16] = {};

    struct Seek {
        int offset, whence, result;
        const char *then_read;
    };
    // The rows run on one handle and build on each other: after "456" the position is 7, so -5
    // leads to 2 and reads "234". A refused seek leaves the position alone, here at the end, so
    // the read after it gives nothing; a jump to the start would give "012".
    const Seek seeks[] = {
        {4, SEEK_SET, 0, "456"}, {-5, SEEK_CUR, 0, "234"}, {-2, SEEK_END, 0, "89"}, {0, SEEK_END, 0, ""},
        {1, SEEK_END, -1, ""},   {-1, SEEK_SET, -1, ""},   {11, SEEK_SET, -1, ""},  {0, 7, -1, ""},
    };
    for (const Seek &s : seeks) {
        EXPECT_EQ(osd_fseek(f, s.offset, s.whence), s.result) << s.offset << "," << s.whence;
        int n = osd_fread(f, buf, 3);
        EXPECT_EQ(std::string(buf, std::size_t(n)), s.then_read) << s.offset << "," << s.whence;
    }

    osd_fseek(f, 0, SEEK_SET);
    EXPECT_EQ(osd_fread_swap(f, buf, 5), 5);   // an odd count swaps the whole pairs only
    EXPECT_EQ(std::string(buf, 5), "10324");
    char spread[9] = "........";
    // Puts the bytes two apart and leaves the gaps untouched. It goes on from position 5, so
    // "5678" lands on indexes 0, 2, 4 and 6.
    EXPECT_EQ(osd_fread_scatter(f, spread, 4, 2), 4);
    EXPECT_EQ(std::string(spread, 8), "5.6.7.8.");
    // Only "9" is left, so the count returned is 1 although 4 were asked for.
    EXPECT_EQ(osd_fread_scatter(f, spread, 4, 2), 1);

    EXPECT_EQ(osd_fwrite(f, "x", 1), 0);
    EXPECT_EQ(osd_fgetc(f), -1);
    EXPECT_EQ(osd_ungetc('x', f), -1);
    EXPECT_EQ(osd_fgets(buf, sizeof buf, f), nullptr);
    // The position is not reported for an in-memory handle, even though seeking works on one.
    EXPECT_EQ(osd_ftell(f), -1);
    EXPECT_EQ(osd_feof(f), 1);
    osd_fclose(f);
}

// A sample from a folder is read through a stream, so pushing back a character and asking for the
// position work here, unlike on an in-memory ROM.
TEST_F(FileLayer, StreamReadsAndSwappedWrites)
{
    const std::string big = sample_bytes(10000, 3);
    make_set("samples", "snd", "dir", {{"big.wav", big}});
    decompose_rom_sample_path("", (dir / "samples").c_str());
    FakeFileHandle *f = osd_fopen("snd", "big.wav", file_type_sample, 0);
    ASSERT_TRUE(f);
    EXPECT_EQ(osd_fsize(f), int(big.size()));
    std::vector<char> spread(big.size() * 3);
    // Asks for five bytes more than the file has. The short count must be returned, and the read
    // past the end sets the end-of-file state checked below.
    EXPECT_EQ(osd_fread_scatter(f, spread.data(), int(big.size()) + 5, 3), int(big.size()));
    for (std::size_t i = 0; i < big.size(); i++)
        ASSERT_EQ(spread[i * 3], big[i]) << i;
    EXPECT_EQ(osd_feof(f), 1);
    osd_fseek(f, 0, SEEK_SET);
    EXPECT_EQ(osd_fgetc(f), big[0]);
    EXPECT_EQ(osd_ungetc('!', f), '!');
    EXPECT_EQ(osd_fgetc(f), '!');
    // Reading one byte moves to 1, pushing one back moves to 0, and reading it again returns to 1.
    EXPECT_EQ(osd_ftell(f), 1);
    osd_fclose(f);

    FakeFileHandle *w = osd_fopen("snd", "card", file_type_memcard, 1);
    ASSERT_TRUE(w);
    char words[] = "ABCD";
    EXPECT_EQ(osd_fwrite_swap(w, words, 4), 4);
    // The swap must not show in the caller's buffer, although the file receives "BADC".
    EXPECT_STREQ(words, "ABCD");
    osd_fclose(w);
    EXPECT_EQ(read_file(dir.path() / "MEMCARD/card"), "BADC");
}

// For ROM sets the result is 2 for a folder, 1 for an archive and 0 for nothing. A null name
// continues the last search behind its hit: ex2 is an archive in a, then a folder in b, then
// nothing.
TEST_F(FileLayer, ExistenceGoesOnFromTheLastHit)
{
    make_set("a", "ex2", "zip", {{"x", "x"}});
    make_set("b", "ex1", "dir", {{"x", "x"}});
    make_set("b", "ex2", "dir", {{"x", "x"}});
    decompose_rom_sample_path((dir / "a;" + dir / "b").c_str(), "");
    EXPECT_EQ(osd_file_exists("ex1", file_type_rom), 2);
    // ex1 was found in the last path entry, so there is nowhere left to go on.
    EXPECT_EQ(osd_file_exists(nullptr, file_type_rom), 0);
    EXPECT_EQ(osd_file_exists("ex2", file_type_rom), 1);
    EXPECT_EQ(osd_file_exists(nullptr, file_type_rom), 2);
    EXPECT_EQ(osd_file_exists(nullptr, file_type_rom), 0);
    EXPECT_EQ(osd_file_exists("ex3", file_type_rom), 0);

    write_file(dir.path() / "SNAP/shot.png", "png");
    EXPECT_EQ(osd_file_exists("shot", file_type_screenshot), 1);
    // The screenshot name is matched whole apart from its extension; a shared beginning is not
    // enough.
    EXPECT_EQ(osd_file_exists("shot0000", file_type_screenshot), 0);
    EXPECT_EQ(osd_file_exists("shot", file_type_config), 0);
}

TEST_F(FileLayer, ChecksumWithoutAHandle)
{
    const std::string rom = sample_bytes(5000, 4);
    // Each form gets a folder of its own, so a lookup can meet just that one form of the set.
    for (const char *form : {"dir", "zip", "zipdir"}) {
        std::string roms = std::string("ck_") + form;
        make_set(roms, "ck", form, {{"a.rom", rom}});
        decompose_rom_sample_path((dir / roms).c_str(), "");
        std::uint32_t length = 0, crc = 0;
        ASSERT_EQ(osd_file_checksum("ck", "a.rom", length, crc), 0) << form;
        EXPECT_EQ(length, rom.size());
        EXPECT_EQ(crc, crc_of(rom));
        // In an archive a member of another name is found by the CRC passed in.
        length = 0;
        // crc still holds the sum from the first call and serves as the search key; a folder
        // cannot be searched that way and gives -1.
        EXPECT_EQ(osd_file_checksum("ck", "renamed.rom", length, crc), std::string(form) == "zip" ? 0 : -1) << form;
    }
}

// An archive can carry the recording's name, the artwork file's name (back.zip) or the game's name
// (fixpar.zip). The last case has a dot in the folder name and none in the file name.
TEST_F(FileLayer, ArchivedRecordingsAndArtwork)
{
    make_set("INP", "game", "zip", {{"game.inp", "recording"}});
    make_set("ARTWORK", "back", "zip", {{"back.png", "backdrop"}});
    make_set("ARTWORK", "fixpar", "zip", {{"over.png", "overlay"}});
    make_set("ART.V2", "frame", "zip", {{"frame", "bezel"}});
    const struct {
        const char *game, *name;
        int type;
        const char *want;
    } cases[] = {{"game", nullptr, file_type_input_log, "recording"},
                 {"fixpar", "back.png", file_type_artwork, "backdrop"},
                 {"fixpar", "over.png", file_type_artwork, "overlay"},
                 {"fixpar", "frame", file_type_artwork, "bezel"}};
    for (const auto &c : cases) {
        // The row for ART.V2 must stay last, since artworkdir is not switched back inside the
        // loop. The comparison goes through std::string to compare characters instead of pointers.
        if (c.want == std::string("bezel")) {
            texts.push_back(dir / "ART.V2");
            artworkdir = texts.back().c_str();
        }
        FakeFileHandle *f = osd_fopen(c.game, c.name, c.type, 0);
        EXPECT_TRUE(f) << c.want;
        if (f) {
            EXPECT_EQ(f->kind, zip_member);
            // Members opened by these routes carry CRC 0, unlike the ROM and sample members in the
            // first test.
            EXPECT_EQ(f->crc, 0u);
            EXPECT_EQ(contents(f), c.want);
            osd_fclose(f);
        }
    }
}

// These types take a path of their own in place of a game name. Cheat files are appended to,
// history is found in any letter case, and a language name gets ".lng" added.
TEST_F(FileLayer, TextFilesByTheirOwnNames)
{
    write_file(dir.path() / "history.dat", "history\n");
    write_file(dir.path() / "english.lng", "strings\n");
    const std::string cheat = dir / "cheat.dat";
    // The file is closed and opened again between the lines, so the second line would replace the
    // first if opening for write cut the file.
    for (const char *line : {"one\n", "two\n"}) {
        FakeFileHandle *a = osd_fopen(nullptr, cheat.c_str(), file_type_cheat, 1);
        ASSERT_TRUE(a);
        osd_fwrite(a, line, 4);
        osd_fclose(a);
    }
    EXPECT_EQ(read_file(cheat), "one\ntwo\n");

    LogCapture log(dir);
    FakeFileHandle *h = osd_fopen(nullptr, (dir / "HISTORY.DAT").c_str(), file_type_history, 0);
    FakeFileHandle *l = osd_fopen(nullptr, (dir / "english").c_str(), file_type_language, 0);
    ASSERT_TRUE(h && l);
    char line[32];
    EXPECT_STREQ(osd_fgets(line, sizeof line, h), "history\n");
    EXPECT_STREQ(osd_fgets(line, sizeof line, l), "strings\n");
    char expected[300];
    // The log shows the stream pointer cut to 32 bits, as at least eight hexadecimal digits, so
    // the text can be built only after the open. The history open adds no line.
    std::snprintf(expected, sizeof expected, "fopen %s.lng = %08x\n", (dir / "english").c_str(),
                  unsigned(reinterpret_cast<std::uintptr_t>(l->file)));
    EXPECT_EQ(log.text(), expected);
    osd_fclose(h);
    osd_fclose(l);
}

// The text ends in a carriage return without a newline, so the next message overwrites it; a null
// name writes blanks over the line and returns the cursor to its start.
TEST_F(FileLayer, LoadingMessage)
{
    console_capture_start();
    EXPECT_EQ(osd_show_loading_message("fp_main.u1", 1, 3), 0);
    EXPECT_EQ(osd_show_loading_message(nullptr, 3, 3), 0);
    EXPECT_EQ(console_capture_end(), "loading fp_main.u1  \r                    \r");
}
