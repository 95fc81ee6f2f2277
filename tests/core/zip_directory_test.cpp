// The central directory's file headers are checked for their signature: an
// entry whose first four bytes are not "PK" 1 2 ends the walk as a corrupt
// archive instead of being taken for a member.
#include "unzip.h"

#include "fixtures/fixture_files.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ZipDirectory, EntryWithoutItsSignatureIsRefused)
{
    TempDir dir;
    unzip_cache_clear();
    write_file(dir / "src/a.rom", "first member");
    write_file(dir / "src/b.rom", "second member");
    ASSERT_EQ(run_in(dir.path() / "src", "zip -q -9 ../set.zip a.rom b.rom"), 0);
    std::string zip = read_file(dir / "set.zip");
    std::size_t ecd = zip.rfind(std::string("PK\x05\x06", 4));
    std::uint32_t cd = 0;
    std::memcpy(&cd, zip.data() + ecd + 16, 4);
    std::size_t second = zip.find(std::string("PK\x01\x02", 4), cd + 4);
    ASSERT_NE(second, std::string::npos);
    zip[second + 3] = 0x06;   // the second header now reads "PK" 1 6
    write_file(dir / "bad.zip", zip);

    std::string path = dir / "bad.zip";
    std::unique_ptr<unsigned char[]> data;
    std::uint32_t length = 0;
    EXPECT_EQ(load_zipped_file(path.c_str(), "a.rom", data, length), 0);   // before the damage
    EXPECT_EQ(std::string(reinterpret_cast<char *>(data.get()), length), "first member");
    LogCapture log(dir);
    console_capture_start();
    EXPECT_EQ(load_zipped_file(path.c_str(), "b.rom", data, length), -1);
    std::string console = console_capture_end();
    EXPECT_NE(console.find("Error in zipfile " + path + "\nThe zipfile seems to be corrupt, please check it\n"),
              std::string::npos)
        << console;
    EXPECT_NE(log.text().find("Error in zipfile " + path + ": Invalid central directory header signature\n"),
              std::string::npos)
        << log.text();
    unzip_cache_clear();
}

} // namespace
