/*
 * Exercises the shared video helpers: video and colour RAM with their dirty marks, sprite RAM with
 * its buffered copies, and the refresh from tmpbitmap. The helpers work on globals, so the fixture
 * points these at vectors it owns and detaches them in TearDown. The tests call the handlers
 * directly and then look at the arrays behind them. Writes that mark cells need generic_vh_start
 * first, because dirtybuffer exists only between start and stop.
 */
#include "chips/generic_video.h"

#include "osd_bitmap.h"
#include "fixtures/chip_kit.h"
#include "xobu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using chip_kit::DrawingMachine;

namespace {

class GenericVideo : public ::testing::Test {
protected:
    DrawingMachine machine{8, 64};
    std::vector<unsigned char> video = std::vector<unsigned char>(32), colour = std::vector<unsigned char>(32);

    void SetUp() override
    {
        Machine->visible_area = {0, 63, 0, 63};
        videoram = video.data();
        colorram = colour.data();
        // Must be set before generic_vh_start, which returns 1 when the size is 0.
        videoram_size = video.size();
    }
    void TearDown() override
    {
        // Also runs after tests that have already stopped the video or never got it started, so a
        // stop with both buffers null has to be harmless.
        generic_vh_stop();
        videoram = colorram = nullptr;
        videoram_size = 0;
    }
};

} // namespace

TEST_F(GenericVideo, StartMarksEveryCellAndWritesMarkOnlyChanges)
{
    ASSERT_EQ(generic_vh_start(), 0);
    ASSERT_NE(tmpbitmap, nullptr);
    EXPECT_EQ(tmpbitmap->width, 64);
    for (std::size_t i = 0; i < videoram_size; i++)
        EXPECT_EQ(dirtybuffer[i], 1);
    // Start leaves each mark at 1, so without this clear the checks below could not tell a new
    // mark from an old one.
    std::memset(dirtybuffer, 0, videoram_size);
    videoram_w(3, 0x41);
    EXPECT_EQ(dirtybuffer[3], 1);
    dirtybuffer[3] = 0;
    videoram_w(3, 0x41);                                  // the same value: left alone
    EXPECT_EQ(dirtybuffer[3], 0);
    colorram_w(4, 0);                                     // already 0
    EXPECT_EQ(dirtybuffer[4], 0);
    colorram_w(4, 7);
    EXPECT_EQ(dirtybuffer[4], 1);
    EXPECT_EQ(videoram_r(3), 0x41);
    EXPECT_EQ(colorram_r(4), 7);
    generic_vh_stop();
    EXPECT_EQ(dirtybuffer, nullptr);
    EXPECT_EQ(tmpbitmap, nullptr);
}

TEST_F(GenericVideo, StartWithoutAVideoRamSizeFails)
{
    chip_kit::LogLines log;
    videoram_size = 0;
    EXPECT_EQ(generic_vh_start(), 1);
    EXPECT_EQ(dirtybuffer, nullptr);
    EXPECT_EQ(tmpbitmap, nullptr);
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "Error: generic_vh_start() called but videoram_size not initialized"});
}

TEST_F(GenericVideo, SpriteRamHandlersAndBufferCopies)
{
    std::vector<std::uint16_t> sprites = {0x1234, 0x5678, 0x9abc, 0xdef0};
    std::vector<std::uint16_t> buffered(4);
    spriteram16 = sprites.data();
    // Both pointers share one array, so a byte written through spriteram shows up in sprites; the
    // size of 8 is in bytes, for 4 words.
    spriteram = reinterpret_cast<unsigned char *>(sprites.data());
    spriteram_size = 8;
    buffered_spriteram16 = buffered.data();
    buffered_spriteram = reinterpret_cast<unsigned char *>(buffered.data());

    // Set mask bits protect the old data: 0x5678 keeps 0x78 and takes 0xaa, giving 0xaa78.
    spriteram16_w(1, 0xaaaa, 0x00ff);                     // the high byte alone
    EXPECT_EQ(spriteram16_r(1, 0), 0xaa78);
    spriteram16_w(2, 0x5555, 0xff00);
    EXPECT_EQ(sprites[2], 0x9a55);
    spriteram16_w(3, 0x1111, 0);
    EXPECT_EQ(sprites[3], 0x1111);
    buffer_spriteram16_w(0, 0, 0);
    EXPECT_EQ(buffered, sprites);
    spriteram_w(0, 0x99);
    EXPECT_EQ(spriteram_r(0), 0x99);
    buffer_spriteram_w(0, 0);
    EXPECT_EQ(buffered, sprites);
    // Two bytes replace only buffered[0]; buffered[1] keeps the earlier copy.
    const unsigned char block[2] = {0x01, 0x02};
    buffer_spriteram(block, 2);
    EXPECT_EQ(buffered_spriteram[0], 0x01);
    EXPECT_EQ(buffered_spriteram[1], 0x02);
    EXPECT_EQ(buffered[1], sprites[1]);

    std::vector<unsigned char> second(4, 0x33), second_buffer(4);
    spriteram_2 = second.data();
    spriteram_2_size = 4;
    buffered_spriteram_2 = second_buffer.data();
    spriteram_2_w(1, 0x44);
    EXPECT_EQ(spriteram_2_r(1), 0x44);
    buffer_spriteram_2_w(0, 0);
    EXPECT_EQ(second_buffer, second);

    // The vectors are local to this test, so the globals would dangle once it returns.
    spriteram = spriteram_2 = nullptr;
    spriteram16 = nullptr;
    spriteram_size = spriteram_2_size = 0;
    buffered_spriteram = buffered_spriteram_2 = nullptr;
    buffered_spriteram16 = nullptr;
}

TEST_F(GenericVideo, BitmappedUpdateCopiesOnlyOnAFullRefresh)
{
    ASSERT_EQ(generic_bitmapped_vh_start(), 0);
    tmpbitmap->line[10][20] = DrawingMachine::GREEN;
    osd_bitmap *screen = osd_alloc_bitmap(64, 64, 8);
    generic_bitmapped_vh_update(screen, 0);
    EXPECT_EQ(screen->line[10][20], 0);
    generic_bitmapped_vh_update(screen, 1);
    EXPECT_EQ(screen->line[10][20], DrawingMachine::GREEN);
    osd_free_bitmap(screen);
    generic_bitmapped_vh_stop();
    EXPECT_EQ(tmpbitmap, nullptr);
}
