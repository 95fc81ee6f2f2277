/*
 * Takes a hand-built machine with eight colours through palette start, change, recalc and stop on
 * an 8-bit VESA mode, first with no colour initialisation and then with stripes(). The test points
 * the global Machine at its own local objects and puts the old pointer back at the end.
 */
#include "display_fixture.h"
#include "driver.h"
#include "palette.h"
#include "xobu.h"

namespace {

using Palette = DisplayTest;

// Fills eight greys in steps of 32, so colour 7 is 7 * 32 = 224, the value read back below.
void stripes(unsigned char *colours, unsigned short *, const unsigned char *)
{
    for (int i = 0; i < 8; i++)
        colours[i * 3] = colours[i * 3 + 1] = colours[i * 3 + 2] = std::uint8_t(i * 32);
}

TEST_F(Palette, ChangesReachTheDisplayOnlyForAModifiablePalette)
{
    machine_driver drv{};
    drv.total_colors = 8;
    machine_record machine{};
    machine.drv = &drv;
    machine.color_depth = 8;
    machine_record *old = Machine;
    Machine = &machine;
    video_depth = 8;
    video_attributes = 0;
    set_color_depth(8);
    ASSERT_EQ(set_gfx_mode(GFX_VESA3, 640, 480, 0, 0), 0);

    // No colour initialisation in the driver: modifiable.
    ASSERT_EQ(palette_start(), 0);
    ASSERT_EQ(palette_init(), 0);
    EXPECT_EQ(modifiable_palette, 1);
    EXPECT_EQ(Machine->remapped_colortable[3], game_palette[3]);
    EXPECT_EQ(palette_recalc(), nullptr);
    palette_change_color(3, 200, 100, 0);
    // Recalc hands back a table indexed by pen, with 1 for a changed one. Reporting uses the
    // change up, so the next call gives null.
    const std::uint8_t *changed = palette_recalc();
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed[game_palette[3]], 1);
    EXPECT_EQ(palette_recalc(), nullptr);
    unsigned char r, g, b;
    osd_get_pen(int(game_palette[3]), &r, &g, &b);
    EXPECT_EQ(r, 200);
    EXPECT_EQ(g, 100);
    palette_stop();

    // With a colour initialisation: fixed, and changes stay in the palette.
    drv.vh_init_palette = stripes;
    ASSERT_EQ(palette_start(), 0);
    ASSERT_EQ(palette_init(), 0);
    EXPECT_EQ(modifiable_palette, 0);
    osd_get_pen(int(game_palette[7]), &r, &g, &b);
    EXPECT_EQ(r, 224);
    palette_change_color(7, 1, 2, 3);
    EXPECT_EQ(palette_recalc(), nullptr);
    // This error would be logged if the change had been passed on to osd_modify_pen() for a fixed
    // palette.
    EXPECT_EQ(log_text().find("error: osd_modify_pen()"), std::string::npos);
    palette_stop();
    osd_close_display();
    Machine = old;
}

}  // namespace
