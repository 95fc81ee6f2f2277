// The UI font: the cell data, the choice of size and the doubled layouts.
#include "ui_kit.h"

#include <set>

namespace {

using ui_test::UiMachine;
// Checks the UI font against its raw data: one byte per row, eight rows per cell, with the
// leftmost pixel in the top bit. The tests go from the bytes, to the cell size picked for a given
// screen, to the enlarged layouts decoded from the same bytes, and last to the colour table of a
// freshly built font. The fixture adds nothing to its base, so each test starts from whatever
// machine that sets up.
class UiFontTest : public UiMachine {};

// True when all eight row bytes of the cell are zero; cell 0x41, for example, starts at byte 520.
bool blank_cell(int code)
{
    for (int y = 0; y < 8; y++)
        if (ui_font_cells[std::size_t(code) * 8 + y])
            return false;
    return true;
}

TEST_F(UiFontTest, CellsHoldAsciiAndArrowsOnly)
{
    // Keyed by the whole eight-byte cell, so a second insert of the same shape fails. Blank cells
    // are skipped before the insert, since they would all count as repeats of each other.
    std::set<std::vector<std::uint8_t>> seen;
    for (int code = 0; code < UI_FONT_CELLS; code++) {
        const bool drawn = (code > 0x20 && code < 0x7f) || code == 0x10 || code == 0x11 ||
                           (code >= 0x18 && code <= 0x1b);
        EXPECT_EQ(!blank_cell(code), drawn) << "cell " << code;
        if (!drawn)
            continue;
        // Distinct glyphs, so text reads back unambiguously; the sixth
        // column stays blank as the gap between characters.
        std::vector<std::uint8_t> rows(ui_font_cells.begin() + code * 8, ui_font_cells.begin() + code * 8 + 8);
        EXPECT_TRUE(seen.insert(rows).second) << "cell " << code << " repeats another";
        // A row uses bits 7 to 2 for its six columns. The mask 0x07 covers the sixth column (0x04)
        // and the two bits beyond the cell.
        for (std::uint8_t r : rows)
            EXPECT_EQ(r & 0x07, 0) << "cell " << code;
    }
}

TEST_F(UiFontTest, SizeFollowsAreaAndPixelShape)
{
    // The pairs around 420 pin the limit: both sides must reach it, so 419x480 stays small while
    // 420x420 doubles. With 1:2 pixels only one direction doubles, and ROT90 swaps which one.
    struct size_case {
        int w, h, attributes, game_flags, fw, fh;
    } const cases[] = {
        {384, 224, 0, 0, 6, 8},
        {640, 480, 0, 0, 12, 16},
        {419, 480, 0, 0, 6, 8},
        {480, 419, 0, 0, 6, 8},
        {420, 420, 0, 0, 12, 16},
        {640, 480, VIDEO_PIXEL_ASPECT_RATIO_1_2, 0, 12, 8},
        {640, 480, VIDEO_PIXEL_ASPECT_RATIO_1_2, ROT90, 6, 16},
        {384, 224, VIDEO_PIXEL_ASPECT_RATIO_2_1, 0, 6, 8},   // 0x40 is not the wide-pixel shape
    };
    for (const size_case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " attributes " << c.attributes);
        make(c.w, c.h, 0, c.attributes, c.game_flags);
        EXPECT_EQ(fw(), c.fw);
        EXPECT_EQ(fh(), c.fh);
        EXPECT_EQ(Machine->ui_font->width, c.fw);
        EXPECT_EQ(Machine->ui_font->height, c.fh);
        EXPECT_EQ(Machine->ui_font->total_colors, 2u);
        EXPECT_EQ(Machine->ui_font->element_count, 256u);
    }
}

TEST_F(UiFontTest, DoubledCellsArePixelDoubles)
{
    const gfx_layout *layouts[] = {&ui_font_layout_12x8, &ui_font_layout_6x16, &ui_font_layout_12x16};
    gfx_element *plain = decode_gfx(ui_font_cells.data(), ui_font_cells.size(), &ui_font_layout_6x8);
    ASSERT_NE(plain, nullptr);
    for (const gfx_layout *l : layouts) {
        gfx_element *big = decode_gfx(ui_font_cells.data(), ui_font_cells.size(), l);
        ASSERT_NE(big, nullptr);
        // Scale factors of this layout: 12x8 gives 2 and 1, so its pixel (7,5) must equal pixel
        // (3,5) of the plain cell.
        const int sx = big->width / 6, sy = big->height / 8;
        for (int code = 0; code < 256; code++)
            for (int y = 0; y < big->height; y++)
                for (int x = 0; x < big->width; x++)
                    ASSERT_EQ(big->pixels[code * big->element_stride + y * big->row_stride + x],
                              plain->pixels[code * plain->element_stride + (y / sy) * plain->row_stride + x / sx])
                        << "cell " << code << " at " << x << "," << y << " of " << big->width << "x" << big->height;
        free_gfx_element(big);
    }
    free_gfx_element(plain);
}

TEST_F(UiFontTest, PensStartBlack)
{
    // The old font is freed first, and the pointer is replaced at once by the new one.
    free_gfx_element(Machine->ui_font);
    Machine->ui_font = ui_build_font();
    ASSERT_NE(Machine->ui_font, nullptr);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(Machine->ui_font->colortable[i], 0u);
    // Two colours of two pens each, the second with the pens swapped. They are filled in again
    // because the rebuilt font has only zeros.
    const std::uint32_t pens[4] = {0, 1, 1, 0};
    std::copy(pens, pens + 4, Machine->ui_font->colortable);
}

} // namespace
