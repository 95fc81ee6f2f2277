// The palette in its least form: the colours of the game are allocated once
// at start through the display (osd_allocate_colors) and, for a modifiable
// palette, each change goes to the display's pen. A machine counts as
// modifiable when it is not a direct-colour machine and its driver has no
// colour initialisation of its own (its palette is written at run time, as
// the boards' palette RAM is).
#include "palette.h"

#include "artwork.h"
#include "common.h"
#include "romload.h"
#include "osd_video.h"
#include "driver.h"
#include "xobu.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

std::uint16_t *shadow_table = nullptr;
std::uint32_t *game_palette = nullptr;
std::uint8_t *palette_used_colors = nullptr;

static std::vector<std::uint8_t> colours;   // 3 bytes a game colour
static std::vector<std::uint8_t> changed;   // per pen, since the last recalculation
static bool any_changed = false;
static bool modifiable = false;
static unsigned total_colours = 0;

static bool direct_colour()
{
    return Machine->drv->video_attributes & VIDEO_RGB_DIRECT &&
           (Machine->color_depth == 15 || Machine->color_depth == 32);
}

int palette_start()
{
    const machine_driver *drv = Machine->drv;
    total_colours = drv->total_colors;
    unsigned pens = std::max(total_colours, 3u);
    colours.assign(std::size_t(total_colours) * 3, 0);
    changed.assign(65536, 0);
    any_changed = false;
    modifiable = !direct_colour() && !drv->vh_init_palette;
    game_palette = static_cast<std::uint32_t *>(std::calloc(pens, sizeof(std::uint32_t)));
    Machine->pens = game_palette;
    unsigned table = std::max(drv->color_table_len, total_colours);
    Machine->game_colortable =
        static_cast<std::uint16_t *>(std::calloc(std::max(drv->color_table_len, 1u), sizeof(std::uint16_t)));
    Machine->remapped_colortable = static_cast<std::uint32_t *>(std::calloc(std::max(table, 1u), sizeof(std::uint32_t)));
    if (Machine->color_depth == 8)
        palette_used_colors = static_cast<std::uint8_t *>(std::calloc(std::max(total_colours, 1u), 1));
    if (!game_palette || !Machine->game_colortable || !Machine->remapped_colortable ||
        (Machine->color_depth == 8 && !palette_used_colors)) {
        palette_stop();
        return 1;
    }
    if (palette_used_colors)
        std::fill(palette_used_colors, palette_used_colors + total_colours, std::uint8_t(1));
    return 0;
}

void palette_stop()
{
    std::free(game_palette);
    std::free(palette_used_colors);
    if (Machine) {
        std::free(Machine->game_colortable);
        std::free(Machine->remapped_colortable);
        Machine->pens = nullptr;
        Machine->game_colortable = nullptr;
        Machine->remapped_colortable = nullptr;
    }
    game_palette = nullptr;
    palette_used_colors = nullptr;
    colours.clear();
    total_colours = 0;
}

// The remapped colour table: each entry is the pen of its colour.
static void remap_colortable()
{
    const machine_driver *drv = Machine->drv;
    if (drv->color_table_len)
        for (unsigned i = 0; i < drv->color_table_len; i++)
            Machine->remapped_colortable[i] = game_palette[std::min<unsigned>(Machine->game_colortable[i], total_colours ? total_colours - 1 : 0)];
    else
        for (unsigned i = 0; i < total_colours; i++)
            Machine->remapped_colortable[i] = game_palette[i];
}

int palette_init()
{
    const machine_driver *drv = Machine->drv;
    if (drv->vh_init_palette)
        drv->vh_init_palette(colours.data(), Machine->game_colortable, memory_region(REGION_PROMS));
    if (osd_allocate_colors(total_colours, colours.data(), game_palette, modifiable ? 1 : 0, nullptr, nullptr) != 0)
        return 1;
    if (!direct_colour())
        remap_colortable();
    artwork_remap();
    return 0;
}

void palette_post_screen_update() {}

void palette_change_color(int color, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    if (color < 0 || unsigned(color) >= total_colours || direct_colour())
        return;
    std::uint8_t *c = &colours[std::size_t(color) * 3];
    if (c[0] == red && c[1] == green && c[2] == blue)
        return;
    c[0] = red;
    c[1] = green;
    c[2] = blue;
    if (!modifiable)
        return;
    std::uint32_t pen = game_palette[color];
    osd_modify_pen(int(pen), red, green, blue);
    changed[pen & 0xFFFF] = 1;
    any_changed = true;
}

const std::uint8_t *palette_recalc()
{
    static std::vector<std::uint8_t> reported(65536);
    if (!any_changed)
        return nullptr;
    reported.swap(changed);
    std::fill(changed.begin(), changed.end(), std::uint8_t(0));
    any_changed = false;
    artwork_remap();
    return reported.data();
}
