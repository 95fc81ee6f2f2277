// The drawing primitives against the test's reference renderer, the UI area
// and the message line. Positions in the expectations are worked out by
// hand from the layout rules for a 384x224 area and the 6x8 font, unless a
// case says otherwise.
#include "ui_kit.h"
#include "ui_text.h"

#include <string>
#include <vector>

namespace {

using ui_test::reference;
using ui_test::UiMachine;
class UiDrawTest : public UiMachine {};

const std::string arrow_l = ui_text_table[30], arrow_r = ui_text_table[31];
const std::string more_above = ui_text_table[32], more_below = ui_text_table[33];
const std::string mark_l = ui_text_table[34], mark_r = ui_text_table[35];

TEST_F(UiDrawTest, TextAtAndTheRowReader)
{
    ui_text_at(bitmap(), "Hello, World!", 10, 20);
    reference r = expected();
    r.text("Hello, World!", 0, 10, 20);
    EXPECT_TRUE(matches(r));
    const auto runs = read_row(20);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].x, 10);
    EXPECT_EQ(runs[0].text, "Hello, World!");
    EXPECT_FALSE(runs[0].inverted);
}

TEST_F(UiDrawTest, TextListWrapsBreaksAndInverts)
{
    const display_text list[] = {
        {"abc defg", 0, 340, 10},   // the blank at 358: 358 + 6 + 4 x 6 > 384, so "defg" wraps
        {"abc defg", 0, 330, 40},   // 348 + 6 + 24 fits: the blank is drawn
        {"x\ny", 1, 10, 60},
        {" z", 0, 100, 90},         // a blank at the item's start is drawn
        {nullptr, 0, 0, 0},
    };
    ui_display_text(bitmap(), list);
    reference r = expected();
    r.text("abc", 0, 340, 10);
    r.text("defg", 0, 340, 19);
    r.text("abc defg", 0, 330, 40);
    r.text("x", 1, 10, 60);
    r.text("y", 1, 10, 69);
    r.text(" z", 0, 100, 90);
    EXPECT_TRUE(matches(r));
    EXPECT_EQ(read_row(60).at(0).inverted, true);
    EXPECT_EQ(row_text(19), "defg");
}

TEST_F(UiDrawTest, BoxFrameAndClampedCorner)
{
    ui_draw_box(bitmap(), 10, 20, 50, 30);
    ui_draw_box(bitmap(), -5, -7, 20, 12);   // moved to (0, 0), size kept
    reference r = expected();
    r.box(10, 20, 50, 30);
    r.box(0, 0, 20, 12);
    EXPECT_TRUE(matches(r));
    EXPECT_EQ(pixel(10, 20), 1u);
    EXPECT_EQ(pixel(11, 21), 0u);
    EXPECT_EQ(pixel(59, 49), 1u);
    EXPECT_EQ(pixel(19, 11), 1u);
    EXPECT_EQ(pixel(20, 12), ui_test::background);
}

TEST_F(UiDrawTest, SliderBarAtZeroDefaultAndFull)
{
    // 101 wide, 16 high: ticks 2 high at x + 50, the bar rows 2-13.
    struct bar_case {
        int percent, filled;
    } const cases[] = {{0, 1}, {50, 51}, {100, 101}};
    for (const bar_case &c : cases) {
        SCOPED_TRACE(c.percent);
        clear();
        ui_draw_slider_bar(bitmap(), 20, 40, 101, 16, c.percent, 50);
        reference r = expected();
        r.rect(70, 40, 1, 2, 1);
        r.rect(20, 42, 101, 1, 1);
        r.rect(20, 42, c.filled, 12, 1);
        r.rect(20, 53, 101, 1, 1);
        r.rect(70, 54, 1, 2, 1);
        EXPECT_TRUE(matches(r));
        EXPECT_EQ(filled_width(20, 47), c.filled);
    }
}

TEST_F(UiDrawTest, MeasureMultiline)
{
    struct measure_case {
        const char *text;
        int cols, width, height;   // in pixels for the 6x8 font
    } const cases[] = {
        {"abc", 10, 24, 16},
        {"hello world", 5, 36, 28},           // "hello" fills the line; its blank goes with it
        {"ab cd ef", 5, 36, 28},              // "ab cd" / "ef"
        {"abcdefghij", 4, 30, 40},            // a long word is cut every 4
        {" abcdefgh", 4, 30, 40},             // at a line start the blank is taken with 3 more
        {"a\n\nb", 10, 12, 40},               // an empty line counts
        {"ab  cd", 10, 42, 16},
        {"trailing\n", 20, 54, 16},
        {"", 10, 6, 16},                      // an empty text is one empty line
        {"abc", 0, 12, 40},                   // no columns: one character a line
    };
    for (const measure_case &c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" at " << c.cols);
        int w = -1, h = -1;
        ui_measure_multiline(&w, &h, c.text, c.text + std::strlen(c.text), c.cols);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }
    make(640, 480);   // 12x16: height 2 fh + lines x 3 fh / 2
    int w, h;
    const char *t = "hello world";
    ui_measure_multiline(&w, &h, t, t + 11, 5);
    EXPECT_EQ(w, 72);
    EXPECT_EQ(h, 56);
}

TEST_F(UiDrawTest, MultilineDrawsTheMeasuredLines)
{
    const char *t = "hello world and more";
    ui_draw_multiline(bitmap(), t, t + std::strlen(t), 9, 10, 10, 1);
    reference r = expected();
    r.text("hello", 1, 10, 10);   // "hello world" is 11: the blank ends the line
    r.text("world and", 1, 10, 22);
    r.text("more", 1, 10, 34);
    EXPECT_TRUE(matches(r));
}

TEST_F(UiDrawTest, ShortMenuIsCentred)
{
    const char *items[] = {"Alpha", "Beta", "Gamma Ray", nullptr};
    ui_display_menu(bitmap(), items, nullptr, nullptr, 1, 0);
    // M = 12 columns, 3 rows: box (156, 92) 72x40, rows at y 96, 108, 120.
    reference r = expected();
    r.box(156, 92, 72, 40);
    r.text("Alpha", 0, 177, 96);
    r.text("Beta", 0, 180, 108);
    r.text("Gamma Ray", 0, 165, 120);
    r.text(mark_r, 0, 219, 108);
    r.text(mark_l, 0, 159, 108);
    EXPECT_TRUE(matches(r));
    EXPECT_EQ(row_text(108), mark_l + "|Beta|" + mark_r);
}

TEST_F(UiDrawTest, LongMenuScrollsAroundTheSelection)
{
    std::vector<std::string> names;
    for (int i = 0; i < 40; i++)
        names.push_back("Item " + std::to_string(i));
    std::vector<const char *> items;
    for (const auto &n : names)
        items.push_back(n.c_str());
    items.push_back(nullptr);
    ui_display_menu(bitmap(), items.data(), nullptr, nullptr, 20, 0);
    // 17 rows from item 12; M = 10: box (162, 8) 60x208; row r at 12 + 12 r.
    reference r = expected();
    r.box(162, 8, 60, 208);
    r.text(more_above, 0, 189, 12);
    for (int row = 1; row < 16; row++) {
        const std::string &n = names[std::size_t(12 + row)];
        r.text(n, 0, (384 - 6 * int(n.size())) / 2, 12 + 12 * row);
    }
    r.text(more_below, 0, 189, 12 + 12 * 16);
    r.text(mark_r, 0, 213, 12 + 12 * 8);
    r.text(mark_l, 0, 165, 12 + 12 * 8);
    EXPECT_TRUE(matches(r));
    EXPECT_EQ(row_text(12), more_above);
    EXPECT_EQ(row_text(204), more_below);
    EXPECT_EQ(row_text(108), mark_l + "Item 20" + mark_r);   // the cells line up: one run

    // At the end the last item shows instead of the more-below glyph.
    clear();
    ui_display_menu(bitmap(), items.data(), nullptr, nullptr, 39, 0);
    EXPECT_EQ(row_text(204), mark_l + "Item 39" + mark_r);
    EXPECT_EQ(row_text(12), more_above);
}

TEST_F(UiDrawTest, MenuValuesArrowsAndFlags)
{
    const char *items[] = {"Volume", "Sound", nullptr};
    const char *values[] = {"75%", "On", nullptr};
    const char flags[] = {0, 1};
    ui_display_menu(bitmap(), items, values, flags, 0, UI_ARROW_DECREASE | UI_ARROW_INCREASE);
    // M = 14: box (150, 98) 84x28; rows at 102 and 114; values end at 225.
    reference r = expected();
    r.box(150, 98, 84, 28);
    r.text("Volume", 0, 159, 102);
    r.text("75%", 0, 207, 102);
    r.text("Sound", 0, 159, 114);
    r.text("On", 1, 213, 114);
    r.text(arrow_l, 0, 150 + 9 * 6 - 3 - 1, 102);
    r.text(arrow_r, 0, 225, 102);
    r.text(mark_l, 0, 153, 102);
    EXPECT_TRUE(matches(r));
    ASSERT_EQ(read_row(114).size(), 2u);
    EXPECT_TRUE(read_row(114)[1].inverted);
    EXPECT_EQ(read_row(114)[1].text, "On");

    // Only the increase arrow; the marker goes where no arrow is asked.
    clear();
    ui_display_menu(bitmap(), items, values, nullptr, 1, UI_ARROW_INCREASE);
    EXPECT_EQ(row_text(114), mark_l + "Sound|On" + arrow_r);
    clear();
    ui_display_menu(bitmap(), items, values, nullptr, 1, 0);
    EXPECT_EQ(row_text(114), mark_l + "Sound|On" + mark_r);
}

TEST_F(UiDrawTest, CutValueShowsAPopUpBelowOrAbove)
{
    const std::string value(80, 'v');   // wider than the menu may be
    const char *items[] = {"Name", "Sound", nullptr};
    const char *values[] = {value.c_str(), "On", nullptr};
    make(384, 60);
    // M = 64 (the UI width), 2 rows: box (0, 16) 384x28, rows at 20 and 32.
    // The pop-up is 63 columns wide at x 6: 62 + 18 characters, 28 high.
    struct popup_case {
        int selected, top;   // below the selected row, or above it when that passes H
    } const cases[] = {{0, 28}, {1, 0}};
    for (const popup_case &c : cases) {
        SCOPED_TRACE(c.selected);
        std::vector<const char *> vals = {value.c_str(), value.c_str(), nullptr};
        clear();
        ui_display_menu(bitmap(), items, vals.data(), nullptr, c.selected, UI_ARROW_DECREASE | UI_ARROW_INCREASE);
        reference r = expected();
        r.box(0, 16, 384, 28);
        const int y = 20 + 12 * c.selected;
        r.text("Name", 0, 9, 20);
        r.text("...", 0, 357, 20);
        r.text("Sound", 0, 9, 32);
        r.text("...", 0, 357, 32);
        r.text(arrow_l, 0, 350, y);
        r.text(arrow_r, 0, 375, y);
        r.text(mark_l, 0, 3, y);
        r.box(6, c.top, 378, 28);
        r.text(value.substr(0, 62), 0, 9, c.top + 4);
        r.text(value.substr(62), 0, 9, c.top + 16);
        EXPECT_TRUE(matches(r));
    }
    (void)values;
}

TEST_F(UiDrawTest, MessageWindowCentresWrapsAndCuts)
{
    // 63 columns a line, at most 18 lines.
    const std::string x60(60, 'x'), a70(70, 'A');
    const std::string text = "\tCentred title\nshort line\n" + a70 + "\n" + x60 + " yyyyyy\nlast";
    ui_display_message_window(bitmap(), text.c_str());
    // Lines: the title, "short line", 63 + 7 A, 60 x (the break moves back to
    // the blank), "yyyyyy", "last": 7 lines, 64 columns wide, 88 high.
    reference r = expected();
    r.box(0, 68, 384, 88);
    r.text("Centred title", 0, 153, 72);
    r.text("short line", 0, 3, 84);
    r.text(a70.substr(0, 63), 0, 3, 96);
    r.text(a70.substr(63), 0, 3, 108);
    r.text(x60, 0, 3, 120);
    r.text("yyyyyy", 0, 3, 132);
    r.text("last", 0, 3, 144);
    EXPECT_TRUE(matches(r));

    // The row limit: 30 lines give 18.
    std::string many;
    for (int i = 0; i < 30; i++)
        many += "line " + std::to_string(i) + "\n";
    clear();
    ui_display_message_window(bitmap(), many.c_str());
    // 18 lines: 220 high from y 2; line i at 6 + 12 i; 8 columns wide from x 168.
    EXPECT_EQ(pixel(168, 2), 1u);
    EXPECT_EQ(pixel(168, 221), 1u);
    EXPECT_EQ(pixel(168, 222), ui_test::background);
    EXPECT_EQ(row_text(6), "line 0");
    EXPECT_EQ(row_text(6 + 12 * 17), "line 17");
}

TEST_F(UiDrawTest, MessageWindowWorkBufferEnds)
{
    // A tall area whose row limit (166) would let a long text past the
    // 2,048-character work buffer: 31 lines of 65 characters and their ends
    // fill 2,046, the 32nd line gets the one character left.
    make(400, 2000);
    const std::string huge(5000, 'w');
    ui_display_message_window(bitmap(), huge.c_str());
    const int top = (2000 - (3 * 32 + 1) * 8 / 2) / 2;
    EXPECT_EQ(row_text(top + (3 * 30 + 1) * 4), std::string(65, 'w'));
    EXPECT_EQ(row_text(top + (3 * 31 + 1) * 4), "w");
    EXPECT_EQ(pixel(3, top + (3 * 32 + 1) * 4 - 1), 1u);   // the bottom of the box
    EXPECT_EQ(pixel(3, top + (3 * 32 + 1) * 4), ui_test::background);
}

TEST_F(UiDrawTest, MessageLine)
{
    ui_display_message_line(bitmap(), "Hello");
    reference r = expected();
    r.box(171, 200, 42, 16);
    r.text("Hello", 0, 177, 204);
    EXPECT_TRUE(matches(r));

    // Wider than the area: the same as a message window.
    std::string wide;
    for (int i = 0; i < 12; i++)
        wide += "wordy words ";
    clear();
    ui_display_message_line(bitmap(), wide.c_str());
    const auto as_line = oriented_image();
    clear();
    ui_display_message_window(bitmap(), wide.c_str());
    EXPECT_EQ(as_line, oriented_image());
}

TEST_F(UiDrawTest, VisibleAreaFollowsTheUiOrientation)
{
    struct area_case {
        const char *name;
        int screen_w, screen_h, game_o, ui_o, attributes;
        int x, y, w, h;
    } const cases[] = {
        {"upright", 384, 224, 0, 0, 0, 10, 20, 291, 181},
        {"flip x", 384, 224, 0, ORIENTATION_FLIP_X, 0, 83, 20, 291, 181},
        {"flip y", 384, 224, 0, ORIENTATION_FLIP_Y, 0, 10, 23, 291, 181},
        {"swap", 384, 224, 0, ORIENTATION_SWAP_XY, 0, 20, 10, 181, 291},
        {"rotate 90", 384, 224, 0, ROT90, 0, 20, 83, 181, 291},
        {"game swaps: extents exchanged", 384, 224, ORIENTATION_SWAP_XY, ORIENTATION_FLIP_X, 0, -77, 20, 291, 181},
        {"vector: flips ignored", 384, 224, 0, ROT180, VIDEO_TYPE_VECTOR, 10, 20, 291, 181},
        {"vector: swap kept", 384, 224, 0, ROT90, VIDEO_TYPE_VECTOR, 20, 10, 181, 291},
    };
    for (const area_case &c : cases) {
        SCOPED_TRACE(c.name);
        driver.screen_width = c.screen_w;
        driver.screen_height = c.screen_h;
        driver.video_attributes = c.attributes;
        Machine->orientation = c.game_o;
        Machine->ui_orientation = c.ui_o;
        set_ui_visible_area(10, 20, 300, 200);
        EXPECT_EQ(Machine->ui_x, c.x);
        EXPECT_EQ(Machine->ui_y, c.y);
        EXPECT_EQ(Machine->ui_width, c.w);
        EXPECT_EQ(Machine->ui_height, c.h);
    }
    Machine->orientation = 0;
    Machine->ui_orientation = 0;
    driver.video_attributes = 0;
    set_ui_visible_area(0, 0, 383, 223);
}

TEST_F(UiDrawTest, TimedMessage)
{
    driver.frames_per_second = 59.637f;
    ui_show_message("Saved state %d", 5);
    EXPECT_STREQ(ui_message.text, "Saved state 5");
    EXPECT_EQ(ui_message.frames, 119);
    ui_show_message_for(3, "%s", "three");
    EXPECT_EQ(ui_message.frames, 178);
    const std::string long_text(100, 'm');
    ui_show_message("%s", long_text.c_str());
    EXPECT_EQ(std::string(ui_message.text), long_text.substr(0, 79));
}

// Draws one of everything into the area.
void draw_all(osd_bitmap *b)
{
    const display_text list[] = {{"wrapped words here", 0, 150, 4}, {"inv", 1, 3, 30}, {nullptr, 0, 0, 0}};
    ui_display_text(b, list);
    ui_text_at(b, "at", 5, 40);
    ui_draw_box(b, 100, 50, 30, 20);
    ui_draw_slider_bar(b, 20, 80, 60, 16, 30, 50);
    const char *t = "some multi line text";
    ui_draw_multiline(b, t, t + std::strlen(t), 6, 120, 80, 1);
    const char *items[] = {"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Ten", nullptr};
    const char *values[] = {"1", nullptr, "a value much too long for the box", nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    ui_display_menu(b, items, values, nullptr, 2, UI_ARROW_INCREASE);
    ui_display_message_window(b, "\tTitle\nA message window");
    ui_display_message_line(b, "line");
}

TEST_F(UiDrawTest, EveryUiOrientationMatchesTheUprightRender)
{
    make(200, 120);
    draw_all(bitmap());
    const auto upright = oriented_image();
    for (int o = 1; o < 8; o++) {
        SCOPED_TRACE(o);
        make(200, 120, o);
        Machine->orientation = ORIENTATION_FLIP_Y;   // the game's own, put back after each call
        set_pixel_functions();
        ASSERT_EQ(W(), 200);
        ASSERT_EQ(H(), 120);
        draw_all(bitmap());
        EXPECT_EQ(Machine->orientation, ORIENTATION_FLIP_Y);
        EXPECT_EQ(ui_orientation_nesting(), 0);
        EXPECT_TRUE(upright == oriented_image());
    }
}

TEST_F(UiDrawTest, NothingLeavesTheUiArea)
{
    set_area(16, 8, 352, 208);
    ui_text_at(bitmap(), "past the right edge", 352 - 20, 30);
    reference r = expected();
    r.text("past the right edge", 0, 332, 30);
    EXPECT_TRUE(matches(r));
    EXPECT_EQ(row_text(30), "pas");

    const std::string word(100, 'W');
    const display_text list[] = {{word.c_str(), 0, 10, 60}, {"near the end", 1, 340, 70}, {nullptr, 0, 0, 0}};
    ui_display_text(bitmap(), list);
    ui_text_at(bitmap(), "left", -10, 90);
    ui_draw_box(bitmap(), 340, 200, 40, 40);
    ui_draw_slider_bar(bitmap(), 330, 100, 60, 16, 100, 90);
    const std::string line254(254, 'L');
    ui_display_message_line(bitmap(), line254.c_str());
    const std::string long_item(200, 'I');
    const char *items[] = {long_item.c_str(), nullptr};
    ui_display_menu(bitmap(), items, nullptr, nullptr, 0, 0);
    EXPECT_TRUE(outside_untouched());
}

} // namespace
