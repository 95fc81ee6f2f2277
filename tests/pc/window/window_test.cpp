// The presenter shows the display model's picture in a real window: a frame
// of colour bars is drawn into the model, the window is captured from the X
// server with the standard tools, and its pixels are compared with the bars.
#include "osd_bitmap.h"
#include "dos/blit.h"
#include "dos/dispmode.h"
#include "dos/msdos.h"
#include "dos/osinput.h"
#include "dos/video.h"
#include "pc/clock.h"
#include "pc/gfx.h"
#include "pc/selectors.h"
#include "pc/window.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Eight bars of fully saturated colours, exact in every depth.
constexpr std::array<std::uint32_t, 8> bars = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF,
                                               0xFFFF00, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// Returns what the shell command printed, or an empty string if it could not be started or exited
// with a non-zero status. A command that succeeds silently also gives an empty string, so callers
// that need to tell the two apart append an echo.
std::string run(const std::string &command)
{
    std::string out;
    if (FILE *p = popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        if (pclose(p) != 0)
            return "";
    }
    return out;
}

bool have(const char *tool) { return !run(std::string("command -v ") + tool).empty(); }

// An image with 8-bit samples, rows from top to bottom without padding. A width of 0 means that no
// image was read or captured.
struct ppm {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    // Returns 0xRRGGBB, the form used by bars. The position is not range-checked, so x and y must
    // lie inside the image.
    std::uint32_t at(int x, int y) const
    {
        const unsigned char *p = &rgb[(std::size_t(y) * w + x) * 3];
        return std::uint32_t(p[0]) << 16 | p[1] << 8 | p[2];
    }
};

ppm read_ppm(const std::string &path)
{
    ppm image;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    in >> magic >> image.w >> image.h >> maxval;
    // Exactly one whitespace byte separates the header from the pixels. Left unread, it would
    // shift every sample by one byte.
    in.get();
    // A header that failed to parse leaves a zero or an empty magic behind, so it is rejected here
    // as well.
    if (magic != "P6" || maxval != 255 || image.w <= 0 || image.h <= 0)
        return {};
    image.rgb.resize(std::size_t(image.w) * image.h * 3);
    in.read(reinterpret_cast<char *>(image.rgb.data()), std::streamsize(image.rgb.size()));
    // A file shorter than its header promises puts the stream in a failed state and yields the
    // empty image.
    return in ? image : ppm{};
}

// Captures the program's window as a PPM (checking the PNG made from it).
ppm capture(const std::string &name)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the X driver draws asynchronously
    // The anchors ask for the whole title, and the search may print several window ids, one per
    // line.
    std::string ids = run(std::string("xdotool search --name '^") + pc::window_title + "$'");
    std::istringstream list(ids);
    std::string id;
    std::string dir = ::testing::TempDir();
    // The process id keeps the files of test programs running at the same time apart.
    std::string base = dir + "/window_" + name + "_" + std::to_string(getpid());
    while (list >> id) {
        // The steps are joined with &&, so "ok" is printed only if the dump, both conversions and
        // the PNG check succeeded. Otherwise the next id is tried.
        if (run("xwd -silent -id " + id + " > " + base + ".xwd && xwdtopnm " + base + ".xwd > " + base +
                ".ppm 2>/dev/null && pnmtopng " + base + ".ppm > " + base + ".png 2>/dev/null && pngcheck -q " +
                base + ".png && echo ok")
                .empty())
            continue;
        ppm image = read_ppm(base + ".ppm");
        for (const char *ext : {".xwd", ".ppm", ".png"})
            std::remove((base + ext).c_str());
        // A match of one pixel in width or height cannot hold the picture, so the search goes on.
        if (image.w > 1 && image.h > 1)
            return image;
    }
    return {};
}

// Samples the middle of each bar at three heights. A bar is an eighth of the width, so its centre
// is (2b + 1) / 16 of it: at 640 pixels, x = 40, 120 and so on up to 600. Colours must match
// exactly.
bool shows_bars(const ppm &image)
{
    if (image.w <= 0)
        return false;
    for (int b = 0; b < 8; b++)
        for (int y : {image.h / 4, image.h / 2, 3 * image.h / 4})
            if (image.at((2 * b + 1) * image.w / 16, y) != bars[b])
                return false;
    return true;
}

// The window as captured once it shows the bars (the X driver draws from a
// thread of its own, later on a loaded machine), or the last try.
ppm capture_bars(const std::string &name)
{
    ppm image;
    // Each attempt begins with the 300 ms wait in capture(), so a picture that never arrives costs
    // at least three seconds.
    for (int attempt = 0; attempt < 10; attempt++) {
        image = capture(name);
        if (shows_bars(image))
            break;
    }
    return image;
}

// Checks the same points as shows_bars(), but reports each wrong pixel with its bar and position.
// The ASSERT leaves only this helper, not the calling test.
void expect_bars(const ppm &image, const char *what)
{
    ASSERT_GT(image.w, 0) << what << ": no window captured";
    for (int b = 0; b < 8; b++) {
        int x = (2 * b + 1) * image.w / 16;
        for (int y : {image.h / 4, image.h / 2, 3 * image.h / 4})
            EXPECT_EQ(image.at(x, y), bars[b]) << what << " bar " << b << " at " << x << "," << y;
    }
}

// The display, the tools and the library are checked once for the whole suite. The first thing
// found missing is kept in skip_reason, and SetUp() then skips every test with that text.
class PcWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const char *display = std::getenv("DISPLAY");
        if (!display || !*display) {
            skip_reason = "no display";
            return;
        }
        for (const char *tool : {"xdotool", "xwd", "xwdtopnm", "pnmtopng", "pngcheck"})
            if (!have(tool)) {
                skip_reason = std::string(tool) + " missing";
                return;
            }
        if (platform_start_allegro() != 0)
            skip_reason = "the library did not start";
    }
    static void TearDownTestSuite() { pc::gfx_reset(); }
    void SetUp() override
    {
        if (!skip_reason.empty())
            GTEST_SKIP() << "window smoke test skipped: " << skip_reason;
    }
    // Static because each test gets a fixture object of its own, while the reason is found once
    // before the first of them.
    static std::string skip_reason;
};
std::string PcWindow::skip_reason;

TEST_F(PcWindow, VgaModeShowsItsBars)
{
    ASSERT_EQ(set_gfx_mode(GFX_VGA, 320, 200, 0, 0), 0);
    ASSERT_TRUE(pc::window_is_open());
    for (int b = 0; b < 8; b++) {
        // The palette takes six bits per channel, so each shift drops the two low bits of its
        // byte: 0xFF becomes 63.
        RGB c{std::uint8_t((bars[b] >> 18) & 63), std::uint8_t((bars[b] >> 10) & 63), std::uint8_t((bars[b] >> 2) & 63), 0};
        set_color(b, &c);
    }
    _farsetsel(screen->seg);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
            _farnspokeb(bmp_write_line(screen, y) + x, std::uint8_t(x / 40));
    pc::display_present();
    expect_bars(capture_bars("vga"), "VGA 320x200");
}

TEST_F(PcWindow, Vesa16BitModeShowsItsBars)
{
    set_color_depth(16);
    ASSERT_EQ(set_gfx_mode(GFX_VESA3, 640, 480, 0, 0), 0);
    _farsetsel(screen->seg);
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            std::uint32_t c = bars[x / 80];
            // A pixel takes two bytes, hence x * 2, and makecol() packs the colour for the depth
            // set above.
            _farnspokew(bmp_write_line(screen, y) + x * 2, std::uint16_t(makecol(c >> 16, (c >> 8) & 0xFF, c & 0xFF)));
        }
    pc::display_present();
    ppm image = capture_bars("vesa16");
    EXPECT_EQ(image.w, 640);
    EXPECT_EQ(image.h, 480);
    expect_bars(image, "VESA 640x480x16");
    EXPECT_EQ(pc::dropped_writes(), 0);
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    EXPECT_FALSE(pc::window_is_open());
}

// One frame of bars through the display's blitter in each VESA depth.
TEST_F(PcWindow, UpdateScreenShowsAFrameInEachVesaDepth)
{
    for (int depth : {8, 16, 32}) {
        SCOPED_TRACE(depth);
        set_color_depth(depth);
        ASSERT_EQ(set_gfx_mode(GFX_VESA3, 640, 480, 0, 0), 0);
        // These globals describe a plain one-to-one copy of the full frame, without scaling,
        // offsets, dirty tracking or scanlines. They are set before choose_blitter(), which in
        // turn comes before update_screen().
        gfx_width = 640;
        gfx_height = 480;
        use_vesa = 1;
        video_depth = depth;
        use_lookup = 0;
        use_dirty = 0;
        use_scanlines = 0;
        use_mmx = 0;
        use_triplebuf = 0;
        xmultiply = ymultiply = 1;
        gfx_xoffset = gfx_yoffset = 0;
        skipcolumns = skiplines = 0;
        gfx_display_columns = 640;
        gfx_display_lines = 480;
        choose_blitter();
        osd_bitmap *frame = osd_alloc_bitmap(640, 480, depth);
        ASSERT_NE(frame, nullptr);
        for (int b = 0; b < 8; b++) {
            RGB c{std::uint8_t((bars[b] >> 18) & 63), std::uint8_t((bars[b] >> 10) & 63), std::uint8_t((bars[b] >> 2) & 63), 0};
            set_color(b, &c);
        }
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++) {
                std::uint32_t c = bars[x / 80];
                // At depth 8 a pixel is a palette index, so x = 200 stores 2 and gets its colour
                // from the entries set above. The other depths store the packed colour itself.
                std::uint32_t v = depth == 8 ? std::uint32_t(x / 80) : std::uint32_t(makecol(c >> 16, (c >> 8) & 0xFF, c & 0xFF));
                if (depth == 8)
                    frame->line[y][x] = std::uint8_t(v);
                else if (depth == 16)
                    bitmap_line<std::uint16_t>(frame, y)[x] = std::uint16_t(v);
                else
                    bitmap_line<std::uint32_t>(frame, y)[x] = v;
            }
        update_screen(frame);
        // The frame is gone before the window is captured, so the picture has to be in the display
        // model by now.
        osd_free_bitmap(frame);
        pc::display_present();
        expect_bars(capture_bars("frame" + std::to_string(depth)), "update_screen");
    }
    EXPECT_EQ(pc::dropped_writes(), 0);
}

// A key sent to the window by the X server reads as pressed through the
// input layer, and its release as released.
TEST_F(PcWindow, KeysSentToTheWindowReadAsPressed)
{
    ASSERT_EQ(set_gfx_mode(GFX_VGA, 320, 200, 0, 0), 0);
    ASSERT_TRUE(pc::window_is_open());
    msdos_init_input();
    unsigned code_a = 0;
    // The list ends at a row with a null name. Code 0 stands for "not found", which the check
    // below rejects.
    for (const KeyboardInfo *row = osd_get_key_list(); row->name; row++)
        if (std::string(row->name) == "A")
            code_a = row->code;
    ASSERT_NE(code_a, 0u);
    std::string id = run(std::string("xdotool search --name '^") + pc::window_title + "$' | head -n 1");
    ASSERT_FALSE(id.empty());
    // The trailing newline has to go, or it would cut the later shell commands in two after the
    // id.
    id.erase(id.find_last_not_of("\n") + 1);
    run("xdotool windowfocus --sync " + id + " >/dev/null 2>&1; echo");
    // Polls up to 100 times, 20 ms apart, so about two seconds, until the key reads as wanted.
    // Polling belongs inside the loop because the key event arrives some time after xdotool has
    // returned.
    auto wait_for = [&](int want) {
        for (int i = 0; i < 100; i++) {
            msdos_poll_input();
            if (osd_is_key_pressed(code_a) == want)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    };
    // The key must read as released first, so that the press seen next can only come from the
    // key-down sent below.
    EXPECT_TRUE(wait_for(0));
    run("xdotool keydown --window " + id + " a; echo");
    EXPECT_TRUE(wait_for(1)) << "the key-down was not seen";
    run("xdotool keyup --window " + id + " a; echo");
    EXPECT_TRUE(wait_for(0)) << "the key-up was not seen";
    msdos_shutdown_input();
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
}

}  // namespace
