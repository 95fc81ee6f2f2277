/*
 * Checks the zip reader against archives that Info-ZIP's zip writes during the test. A test
 * usually goes through make_zip, which lays out the members and archives them, and then through
 * load or checksum_zipped_file, whose results are compared with the source bytes. Damaged archives
 * start as valid ones: first_entry finds a directory entry, and patch32 or patch16 overwrites one
 * field of it. The reader's cache of archive directories outlives a call, so the fixture clears it
 * around each test. Failures are judged by two texts, the log and the console.
 */
#include "unzip.h"

#include "fixtures/fixture_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <zlib.h>

namespace fs = std::filesystem;

namespace {

std::uint32_t crc_of(const std::string &s)
{
    return std::uint32_t(crc32(0, reinterpret_cast<const Bytef *>(s.data()), uInt(s.size())));
}

// Clearing the cache on both sides keeps a directory read by one test from answering in the next.
// gtest builds a new fixture for each test, and dir is destroyed only after TearDown has emptied
// the cache.
class Zip : public testing::Test {
protected:
    void SetUp() override { unzip_cache_clear(); }
    void TearDown() override { unzip_cache_clear(); }

    // Writes the members under a folder of their own and archives them with
    // Info-ZIP's zip and the options given; the archive's path.
    std::string make_zip(const std::string &name, const std::map<std::string, std::string> &members,
                         const std::string &options = "-9")
    {
        // The source folder carries the archive's name, so archives built in one test under
        // different names do not share member files.
        fs::path src = dir.path() / ("src_" + name);
        std::string list;
        // The map hands the members to zip sorted by name, so a.rom comes before b.rom whatever
        // order the caller wrote them in.
        for (const auto &[member, bytes] : members) {
            write_file(src / member, bytes);
            list += " '" + member + "'";
        }
        std::string archive = dir / name;
        // zip runs inside src so that members are recorded relative to it, as in SUB/PROG.BIN.
        // Names are wrapped in single quotes and so must not contain one. An ASSERT cannot be used
        // here because the function returns a value.
        EXPECT_EQ(run_in(src, "zip -q " + options + " '" + archive + "'" + list), 0);
        return archive;
    }

    // Loads a member, returning its bytes, or "<none>" on failure.
    static std::string load(const std::string &archive, const char *member)
    {
        std::unique_ptr<unsigned char[]> data;
        std::uint32_t length = 0;
        if (load_zipped_file(archive.c_str(), member, data, length) != 0)
            return "<none>";
        return std::string(reinterpret_cast<char *>(data.get()), length);
    }

    TempDir dir;
};

// The offset of the first central-directory entry of an archive's bytes.
std::size_t first_entry(const std::string &zip)
{
    // The last signature is taken because the end record closes the archive. Sixteen bytes into it
    // stands the 32-bit offset of the central directory. The bytes are copied as they are, so the
    // result is right on a little-endian host.
    std::size_t ecd = zip.rfind(std::string("PK\x05\x06", 4));
    std::uint32_t cd = 0;
    std::memcpy(&cd, zip.data() + ecd + 16, 4);
    return cd;
}

// Writes the low byte first, as zip fields are stored, whatever the host's own order: 20001 is
// 0x4e21 and becomes 21 4e 00 00.
void patch32(std::string &bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; i++)
        bytes[at + i] = char(value >> (8 * i));
}

void patch16(std::string &bytes, std::size_t at, std::uint16_t value)
{
    bytes[at] = char(value);
    bytes[at + 1] = char(value >> 8);
}

} // namespace

TEST_F(Zip, WalksTheDirectoryAndReadsStoredAndDeflatedMembers)
{
    const std::string prog = sample_bytes(70000, 1), gfx = sample_bytes(5000, 2);
    for (const char *options : {"-0", "-9"}) {
        std::string archive = make_zip(std::string("set") + options + ".zip",
                                       {{"SUB/PROG.BIN", prog}, {"Gfx.U4", gfx}}, options);
        zip_ptr zip = zip_open(archive.c_str());
        ASSERT_TRUE(zip) << options;
        // The map holds copies of the entries under keys of its own, so the checks do not depend
        // on pointers from earlier zip_read_entry calls. A repeated name would be dropped by
        // emplace and not raise the count.
        std::map<std::string, const zip_entry> seen;
        while (const zip_entry *e = zip_read_entry(*zip))
            seen.emplace(e->name, *e);
        ASSERT_EQ(seen.size(), 2u);
        const zip_entry &p = seen.at("SUB/PROG.BIN");
        EXPECT_EQ(p.uncompressed_size, prog.size());
        EXPECT_EQ(p.crc32, crc_of(prog));
        // options[1] is the digit after the dash: -0 stores (method 0) and -9 deflates (method 8).
        // zip falls back to storing when deflating gains nothing, so the sample bytes must be
        // compressible.
        EXPECT_EQ(p.compression_method, options[1] == '0' ? 0 : 8);
        zip_close(std::move(zip));

        // Found by the name after the last "/", in any case, or by CRC text.
        EXPECT_EQ(load(archive, "prog.bin"), prog) << options;
        EXPECT_EQ(load(archive, "GFX.U4"), gfx) << options;
        // Eight hex digits and the terminator; %08x keeps leading zeros, so the text always has
        // full width.
        char crc_text[9];
        std::snprintf(crc_text, sizeof crc_text, "%08x", unsigned(crc_of(gfx)));
        EXPECT_EQ(load(archive, crc_text), gfx) << options;
        EXPECT_EQ(load(archive, "SUB"), "<none>");
        EXPECT_EQ(load(archive, "missing.bin"), "<none>");
    }
}

TEST_F(Zip, ChecksumByNameThenByCrc)
{
    const std::string a = sample_bytes(3000, 3), b = sample_bytes(4000, 4);
    std::string archive = make_zip("c.zip", {{"a.rom", a}, {"b.rom", b}});
    // crc works both ways: on entry it is the CRC to fall back on when the name is not found, and
    // after a match by name it holds that member's CRC.
    std::uint32_t length = 0, crc = 0;
    ASSERT_EQ(checksum_zipped_file(archive.c_str(), "A.ROM", length, crc), 0);
    EXPECT_EQ(length, a.size());
    EXPECT_EQ(crc, crc_of(a));

    length = 0;
    crc = crc_of(b);   // no member of that name: the CRC passed in finds b.rom
    ASSERT_EQ(checksum_zipped_file(archive.c_str(), "renamed.rom", length, crc), 0);
    EXPECT_EQ(length, b.size());

    crc = 0;
    EXPECT_EQ(checksum_zipped_file(archive.c_str(), "renamed.rom", length, crc), -1);
    crc = 0x12345678;
    EXPECT_EQ(checksum_zipped_file(archive.c_str(), "renamed.rom", length, crc), -1);
}

TEST_F(Zip, LongCommentIsFoundAfterOneRetry)
{
    std::string archive = make_zip("comment.zip", {{"a.rom", "abc"}});
    // The end record takes 22 bytes ahead of its comment, so its signature lies at least 2022
    // bytes before the end of the file. A read of 2048 bytes reaches it and leaves room for 26
    // more comment bytes. The log is compared whole, so a second retry would fail the test.
    write_file(dir / "comment.txt", std::string(2000, 'x'));
    ASSERT_EQ(run_in(dir.path(), "zip -q -z comment.zip < comment.txt"), 0);
    LogCapture log(dir);
    zip_ptr zip = zip_open(archive.c_str());
    ASSERT_TRUE(zip);
    ASSERT_GE(zip->zipfile_comment_length, 2000);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(zip->zipfile_comment), 10), std::string(10, 'x'));
    EXPECT_EQ(log.text(), "Retry reading of zip ecd for 2048 bytes\n");
}

// Each broken or unsupported archive fails with its step in the log and its
// user message on the console.
TEST_F(Zip, FailuresReportTheStepAndTheUserMessage)
{
    const char *corrupt = "The zipfile seems to be corrupt, please check it";
    const char *unsupported = "The format of this zipfile is not supported, please recompress it";
    const char *filesystem = "Your filesystem seems to be corrupt, please check it";
    const std::string data = sample_bytes(20000, 5);

    struct Case {
        const char *what;
        std::string archive;
        const char *step;
        const char *user;
        const char *extra_log;   // a further log line expected, or null
        const char *member = "a.rom";
    };
    std::vector<Case> cases;
    // Builds a valid archive named base_ plus the case's name, lets change edit its bytes in
    // memory and writes the result under the plain name. The default -9 applies, so the member is
    // deflated.
    auto variant = [&](const char *name, auto change) {
        std::string bytes = read_file(make_zip(std::string("base_") + name, {{"a.rom", data}}));
        change(bytes);
        write_file(dir / name, bytes);
        return dir / name;
    };

    // A member of a split archive lies on another disk, stored or deflated.
    write_file(dir / "split/a.rom", sample_bytes(300000, 6));
    // Stored, 300000 bytes need at least five parts of 64k, since four hold only 262144. The file
    // ending in .zip is the last part and holds the directory, while the member begins in an
    // earlier one.
    run_in(dir / "split", "zip -q -0 -s 64k stored.zip a.rom && zip -q -9 -s 64k deflated.zip a.rom");
    cases.push_back({"split, stored", dir / "split/stored.zip", "Cannot span disks", unsupported, nullptr});
    cases.push_back({"split, deflated", dir / "split/deflated.zip", "Cannot span disks", unsupported, nullptr});
    cases.push_back({"bzip2", make_zip("bz.zip", {{"a.rom", data}}, "-Z bzip2"),
                     "Compression method unsupported", unsupported, nullptr});
    write_file(dir / "stream.in", data);
    // The first dash sends the archive to standard output and the second reads the member from
    // standard input. zip names such a member "-", hence the last value of the case below.
    run_in(dir.path(), "zip -q - - < stream.in > streamed.zip");
    cases.push_back({"streamed", dir / "streamed.zip", "Version too new", unsupported, nullptr, "-"});
    std::string whole = read_file(make_zip("whole.zip", {{"a.rom", data}}));
    write_file(dir / "truncated.zip", whole.substr(0, whole.size() / 2));
    cases.push_back({"truncated", dir / "truncated.zip", "Reading ECD (end of central directory)", corrupt, nullptr});
    write_file(dir / "short.zip", "PK\x05\x06junk");
    cases.push_back({"shorter than an end record", dir / "short.zip", "Reading ECD (end of central directory)",
                     corrupt, nullptr});
    write_file(dir / "junk.zip", sample_bytes(5000, 7));
    cases.push_back({"junk", dir / "junk.zip", "Reading ECD (end of central directory)", corrupt,
                     "Retry reading of zip ecd for 8192 bytes\n"});
    write_file(dir / "empty.zip", "");
    cases.push_back({"empty", dir / "empty.zip", "Empty file", corrupt, nullptr});
    cases.push_back({"absent", dir / "absent.zip", "Opening for reading", filesystem, nullptr});
    // A bare end record of 4 + 18 = 22 bytes with its counts at zero. It is expected to fail at
    // the same step as a split archive.
    write_file(dir / "noentries.zip", std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    cases.push_back({"no entries", dir / "noentries.zip", "Cannot span disks", unsupported, nullptr});
    // Without a comment, the last two bytes are the comment length, which now claims 500 bytes
    // that are not there.
    cases.push_back({"comment past the end",
                     variant("comment.zip", [](std::string &b) { patch16(b, b.size() - 2, 500); }),
                     "Reading ECD (end of central directory)", corrupt, nullptr});
    // Ten bytes from the end is offset 12 of the 22-byte end record, the size of the central
    // directory.
    cases.push_back({"directory past the end",
                     variant("cdsize.zip", [](std::string &b) { patch32(b, b.size() - 10, 0x7fffffff); }),
                     "Reading central directory", corrupt, nullptr});
    // Offset 28 of a directory entry is the length of its name; 4000 runs past a directory that
    // holds one short entry.
    cases.push_back({"name past the directory",
                     variant("namelen.zip", [](std::string &b) { patch16(b, first_entry(b) + 28, 4000); }),
                     "Invalid filename length in directory", corrupt, nullptr});
    // Offset 24 is the uncompressed size. The stream yields 20000 bytes where 20001 are now
    // announced, so inflating ends one byte short.
    cases.push_back({"deflated data ends early",
                     variant("short_inflate.zip",
                             [&](std::string &b) { patch32(b, first_entry(b) + 24, std::uint32_t(data.size() + 1)); }),
                     "Inflating compressed data", corrupt, "zip size mismatch. 0\n"});
    // Offset 42 is the position of the local header; 0x100000 is 1 MiB, far beyond an archive of
    // 20000 bytes of data.
    cases.push_back({"local header past the end",
                     variant("header.zip", [](std::string &b) { patch32(b, first_entry(b) + 42, 0x100000); }),
                     "Reading header", corrupt, nullptr});
    // Sizes no archive of this length can hold are refused before any
    // memory is taken for the member.
    cases.push_back({"length beyond what its bytes give",
                     variant("huge.zip", [](std::string &b) { patch32(b, first_entry(b) + 24, 0xfffffff0); }),
                     "Member sizes larger than the archive can hold", corrupt, nullptr});
    // Offset 20 is the compressed size, the number of bytes the member takes up in the archive.
    cases.push_back({"stored bytes beyond the archive",
                     variant("huge_packed.zip", [](std::string &b) { patch32(b, first_entry(b) + 20, 0x7ffffff0); }),
                     "Member sizes larger than the archive can hold", corrupt, nullptr});
    std::string stored = read_file(make_zip("stored_base.zip", {{"a.rom", data}}, "-0"));
    // A stored member has equal sizes. Here the directory says 19999 uncompressed against 20000
    // packed, a difference too small to make the sizes implausible for the archive.
    patch32(stored, first_entry(stored) + 24, std::uint32_t(data.size() - 1));
    write_file(dir / "stored.zip", stored);
    cases.push_back({"stored sizes differ", dir / "stored.zip", "Wrong uncompressed size in store compression",
                     corrupt, nullptr});

    for (const Case &c : cases) {
        unzip_cache_clear();
        LogCapture log(dir);
        console_capture_start();
        EXPECT_EQ(load(c.archive, c.member), "<none>") << c.what;
        std::string console = console_capture_end();
        // The console text must match exactly, while the log is only searched, since retry or
        // mismatch lines may stand beside the step.
        EXPECT_EQ(console, "Error in zipfile " + c.archive + "\n" + c.user + "\n") << c.what;
        std::string expected_log = "Error in zipfile " + c.archive + ": " + c.step + "\n";
        if (c.extra_log) {
            EXPECT_NE(log.text().find(c.extra_log), std::string::npos) << c.what << "\n" << log.text();
        }
        EXPECT_NE(log.text().find(expected_log), std::string::npos) << c.what << "\n" << log.text();
    }
}

// A failure is told on the console once however often the member is looked
// for (the loader asks by name, then by CRC); another member's failure, or
// the archive's, is told too. The log has every one.
TEST_F(Zip, EachFailureIsToldOnce)
{
    std::string bytes = read_file(make_zip("base.zip", {{"a.rom", sample_bytes(20000, 5)}, {"b.rom", sample_bytes(20000, 6)}}));
    std::size_t a = first_entry(bytes);
    // The search starts four bytes on, past the first entry's own signature, which it would
    // otherwise find again.
    std::size_t b = bytes.find(std::string("PK\x01\x02", 4), a + 4);
    patch32(bytes, a + 24, 20001);   // both lengths lie: inflating fails
    patch32(bytes, b + 24, 20001);
    write_file(dir / "bad.zip", bytes);
    write_file(dir / "empty.zip", "");
    std::string archive = dir / "bad.zip", empty = dir / "empty.zip";
    LogCapture log(dir);
    console_capture_start();
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(load(archive, "a.rom"), "<none>");
        EXPECT_EQ(load(archive, "b.rom"), "<none>");
        EXPECT_EQ(load(empty, "a.rom"), "<none>");
    }
    const std::string told = "\nThe zipfile seems to be corrupt, please check it\n";
    // The first round tells a.rom, b.rom and the empty archive in that order. The message names
    // only the archive, so the line for bad.zip appears twice.
    EXPECT_EQ(console_capture_end(), "Error in zipfile " + archive + told + "Error in zipfile " + archive + told +
                                         "Error in zipfile " + empty + told);
    std::string text = log.text();
    std::size_t logged = 0;
    for (std::size_t at = 0; (at = text.find("Error in zipfile", at)) != std::string::npos; at++)
        logged++;
    // Three rounds of three failing loads.
    EXPECT_EQ(logged, 9u);
}

TEST_F(Zip, TheTwoMostRecentArchivesStayCached)
{
    std::string a = make_zip("a.zip", {{"a.rom", "aaaa"}});
    std::string b = make_zip("b.zip", {{"b.rom", "bbbb"}});
    std::string c = make_zip("c.zip", {{"c.rom", "cccc"}});
    EXPECT_EQ(load(a, "a.rom"), "aaaa");
    EXPECT_EQ(load(b, "b.rom"), "bbbb");
    // With the files gone, only a cached directory can still answer.
    fs::remove(a);
    fs::remove(b);
    std::uint32_t length = 0, crc = 0;
    EXPECT_EQ(checksum_zipped_file(a.c_str(), "a.rom", length, crc), 0);   // a is now the most recent
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(load(c, "c.rom"), "cccc");                                   // evicts b
    crc = 0;
    // This tells recency of use from order of loading: had the check before c not renewed a,
    // loading c would have evicted a instead of b, and this call would fail with the file gone.
    EXPECT_EQ(checksum_zipped_file(a.c_str(), "a.rom", length, crc), 0);
    console_capture_start();
    EXPECT_EQ(checksum_zipped_file(b.c_str(), "b.rom", length, crc), -1);
    // The message shows that b's archive had to be opened again, not merely that a member was
    // missing from a cached directory.
    EXPECT_NE(console_capture_end().find("Error in zipfile"), std::string::npos);
}
