// The machine life cycle: builds the machine of one game, runs it until the
// user quits, and tears it down again in reverse order.
#include "xobu.h"

#include "alpha.h"
#include "artwork.h"
#include "cheat.h"
#include "common.h"
#include "cpuexec.h"
#include "cpuintrf.h"
#include "osd_options.h"
#include "osd_file.h"
#include "osd_log.h"
#include "osd_system.h"
#include "osd_video.h"
#include "gfxdecode.h"
#include "inpconfig.h"
#include "inptport.h"
#include "input.h"
#include "memory.h"
#include "palette.h"
#include "pixel.h"
#include "romload.h"
#include "sndintrf.h"
#include "sprite.h"
#include "state.h"
#include "tilemap.h"
#include "ui_text.h"
#include "usrintrf.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>

// Colour depth from the machine's records, then the depth option where the
// machine can take it.
int choose_color_depth(const game_driver *gamedrv, int depth_option)
{
    const machine_driver *drv = gamedrv->drv;
    bool direct = drv->video_attributes & VIDEO_RGB_DIRECT;
    int depth;
    if (direct)
        depth = (drv->video_attributes & VIDEO_RGB_DIRECT_32) ? 32 : 15;
    else
        depth = (gamedrv->flags & GAME_REQUIRES_16BIT) ? 16 : 8;

    // An option the machine cannot take leaves the automatic depth: 16 on a direct-colour machine
    // still gives 15 or 32, and 32 on a palette machine still gives 8 or 16. Only 8 is accepted by
    // both kinds.
    if (depth_option == 8)
        depth = 8;
    else if ((depth_option == 15 || depth_option == 32) && direct)
        depth = depth_option;
    else if (depth_option == 16 && !direct)
        depth = 16;
    return depth;
}

// Turns an orientation a quarter to the right (or left): when exactly one
// flip is set both flips invert, then the flip of one axis and the swap do.
static int rotate(int orientation, int flip_axis)
{
    // The inversion makes quarter turns add up. Two right turns from 0 give FLIP_X and SWAP_XY,
    // then FLIP_X and FLIP_Y, a half turn; without it the second turn would cancel the first. A
    // left turn likewise undoes a right one.
    int flips = orientation & (ORIENTATION_FLIP_X | ORIENTATION_FLIP_Y);
    if (flips == ORIENTATION_FLIP_X || flips == ORIENTATION_FLIP_Y)
        orientation ^= ORIENTATION_FLIP_X | ORIENTATION_FLIP_Y;
    return orientation ^ (flip_axis | ORIENTATION_SWAP_XY);
}

void choose_orientation(const game_driver *gamedrv, const options_record &opts, int &orientation,
                        int &ui_orientation)
{
    orientation = gamedrv->flags & ORIENTATION_MASK;
    // Starts from 0, not from the game's own orientation, so the user interface follows just the
    // rotation and flip options and stays upright on a rotated game.
    ui_orientation = 0;
    // Drops only the game's own orientation; the options below still apply on top of it.
    if (opts.norotate)
        orientation = 0;
    if (opts.ror) {
        orientation = rotate(orientation, ORIENTATION_FLIP_X);
        ui_orientation = rotate(ui_orientation, ORIENTATION_FLIP_X);
    }
    if (opts.rol) {
        orientation = rotate(orientation, ORIENTATION_FLIP_Y);
        ui_orientation = rotate(ui_orientation, ORIENTATION_FLIP_Y);
    }
    // The flips come after the turns, and the order matters: from 0, a right turn and then flipx
    // gives SWAP_XY alone, while the flip first would give both flips and SWAP_XY.
    if (opts.flipx) {
        orientation ^= ORIENTATION_FLIP_X;
        ui_orientation ^= ORIENTATION_FLIP_X;
    }
    if (opts.flipy) {
        orientation ^= ORIENTATION_FLIP_Y;
        ui_orientation ^= ORIENTATION_FLIP_Y;
    }
}

int run_game(int game)
{
    record_file = options.record;
    playback_file = options.playback;
    debug_active = options.debug;

    Machine->gamedrv = driver_list[game];
    Machine->drv = Machine->gamedrv->drv;

    Machine->color_depth = choose_color_depth(Machine->gamedrv, options.color_depth);
    // Depths 15 and 32 are the direct-colour ones, and only they get the alpha tables. This tests
    // the chosen depth, so a direct-colour machine forced to 8 bits goes without.
    if (Machine->color_depth == 15 || Machine->color_depth == 32) {
        alpha_active = 1;
        build_alpha_tables();
    } else {
        alpha_active = 0;
    }

    // A size of 0 means not set. It has to be replaced before vh_open, which divides these by the
    // screen size and would otherwise scale a vector bitmap down to nothing.
    if (options.vector_width == 0)
        options.vector_width = 640;
    if (options.vector_height == 0)
        options.vector_height = 480;

    Machine->sample_rate = options.samplerate;
    choose_orientation(Machine->gamedrv, options, Machine->orientation, Machine->ui_orientation);

    set_pixel_functions();
    // Cleared so that the first failure of this run is the one printed. If decoding graphics runs
    // out of memory, that message appears, and the more general ones from run_machine and from
    // here stay silent.
    startup_message_printed = 0;

    if (options.savegame)
        cpu_schedule_state(2, options.savegame);
    else
        cpu_clear_scheduled_state();

    if (osd_init()) {
        std::printf("Unable to initialize system\n");
        return 1;
    }
    // A failed init_machine has already undone its own work, so shutdown_machine must not follow;
    // only the system layer is left to close.
    if (init_machine()) {
        startup_message("Unable to initialize machine emulation\n");
        osd_exit();
        return 1;
    }
    int res = run_machine();
    if (res)
        startup_message("Unable to start machine emulation\n");
    // Needed after a failed run_machine too: that function closes the video side, but what
    // init_machine set up is still there.
    shutdown_machine();
    osd_exit();
    return res ? 1 : 0;
}

// Frees what init_machine set up: both input-port arrays, the input-code
// table and the memory regions. Also the way back from a failed start.
static void undo_machine_init()
{
    free_memory_regions();
    input_port_free(Machine->input_ports);
    input_port_free(Machine->input_ports_default);
    // init_machine assigns these only for a game that has input ports, so a stale pointer would
    // otherwise carry over to the next game and be freed again.
    Machine->input_ports = Machine->input_ports_default = nullptr;
    code_close();
}

int init_machine()
{
    if (uisting_init(options.language_file) != 0) {
        log_printf("uisting_init failed\n");
        return 1;
    }
    if (code_init() != 0) {
        log_printf("code_init failed\n");
        return 1;
    }
    // Emptied before the first path that can reach undo_machine_init, which frees the regions and
    // must not find slots left from another game.
    for (auto &region : Machine->regions)
        region = {};

    if (const input_port_template *ports = Machine->gamedrv->input_ports) {
        Machine->input_ports = input_port_allocate(ports);
        if (!Machine->input_ports) {
            log_printf("could not allocate Machine->input_ports\n");
            // Neither port array exists yet, so only the input codes need closing.
            code_close();
            return 1;
        }
        Machine->input_ports_default = input_port_allocate(ports);
        if (!Machine->input_ports_default) {
            log_printf("could not allocate Machine->input_ports_default\n");
            undo_machine_init();
            return 1;
        }
    }

    if (readroms() != 0) {
        log_printf("readroms failed\n");
        undo_machine_init();
        return 1;
    }
    // The memory maps fill these in, so they are reset ahead of memory_init. vh_open later sizes
    // its buffers from them, and a game without sprite RAM must not inherit the last game's sizes.
    spriteram_size = spriteram_2_size = 0;
    cpu_init();
    // Kept for run_machine, which shows the disclaimer only when no settings were read.
    settings_loaded = load_input_port_settings();
    if (!memory_init()) {
        log_printf("memory_init failed\n");
        undo_machine_init();
        return 1;
    }
    // Called last, so the driver finds its ROM regions loaded and the memory system set up.
    if (Machine->gamedrv->driver_init)
        Machine->gamedrv->driver_init();
    return 0;
}

// Fills a region with pseudo-random bytes before it is freed, so a driver
// that keeps using a disposed region shows it at once.
static void dispose_regions()
{
    // The fixed seed gives the same bytes in each run, so a fault caused by reading a disposed
    // region can be repeated.
    std::minstd_rand random(12345);
    for (auto &region : Machine->regions)
        if (region.base && (region.flags & ROMREGION_DISPOSE)) {
            for (std::size_t i = 0; i < region.length; i++)
                region.base[i] = static_cast<unsigned char>(random());
            std::free(region.base);
            // A null base marks the slot as empty, so the region is not freed a second time at
            // shutdown.
            region.base = nullptr;
        }
}

// A sprite-RAM buffer of the given size with its 16- and 32-bit views.
static bool buffer_spriteram(std::size_t size, unsigned char *&buffer, std::uint16_t *&view16,
                             std::uint32_t *&view32)
{
    // The views are the same memory under other types, not copies: only the byte pointer is ever
    // freed. malloc's alignment suits the 32-bit view, and on failure all three pointers are null.
    buffer = static_cast<unsigned char *>(std::malloc(size));
    view16 = reinterpret_cast<std::uint16_t *>(buffer);
    view32 = reinterpret_cast<std::uint32_t *>(buffer);
    return buffer != nullptr;
}

int vh_open()
{
    // Cleared before anything can fail, because each failure path calls vh_close, which frees
    // whatever these pointers hold.
    for (auto &g : Machine->gfx)
        g = nullptr;
    Machine->ui_font = nullptr;
    Machine->debug_font = nullptr;

    if (palette_start() != 0) {
        vh_close();
        return 1;
    }

    const machine_driver *drv = Machine->drv;
    // The list ends at a region of -1 or after MAX_GFX_ELEMENTS entries, and a machine may have no
    // list at all. Slots past the end stay null.
    for (int i = 0; drv->gfxdecodeinfo && i < MAX_GFX_ELEMENTS && drv->gfxdecodeinfo[i].region != -1; i++) {
        const gfx_decode_entry &entry = drv->gfxdecodeinfo[i];
        Machine->gfx[i] = decode_gfx_entry(&entry, memory_region(entry.region), memory_region_length(entry.region));
        if (!Machine->gfx[i]) {
            startup_message("Out of memory decoding gfx\n");
            vh_close();
            return 1;
        }
    }

    int bmwidth = drv->screen_width, bmheight = drv->screen_height;
    int width, height;
    if (drv->video_attributes & VIDEO_TYPE_VECTOR) {
        // The vector size options describe the display as the player sees it, so the sides are
        // swapped for working out the scale only; bmwidth and bmheight keep the game's own
        // orientation.
        double sw = bmwidth, sh = bmheight;
        if (Machine->orientation & ORIENTATION_SWAP_XY)
            std::swap(sw, sh);
        double scale_x = options.vector_width / sw, scale_y = options.vector_height / sh;
        // The smaller scale keeps the proportions and fits both sides. With 640 x 480 and a 410 x
        // 320 screen the scales are about 1.56 and 1.5; 1.5 gives 615 x 480, and rounding down to
        // a multiple of 4 makes it 612 x 480.
        double scale = scale_x < scale_y ? scale_x : scale_y;
        bmwidth = int(bmwidth * scale) & ~3;
        bmheight = int(bmheight * scale) & ~3;
        width = bmwidth;
        height = bmheight;
    } else {
        // The limits are inclusive, hence the 1: 0 to 255 is 256 pixels. The display covers the
        // visible area only, while the bitmap below has the full screen size.
        width = drv->default_visible_area.max_x - drv->default_visible_area.min_x + 1;
        height = drv->default_visible_area.max_y - drv->default_visible_area.min_y + 1;
    }
    if (Machine->orientation & ORIENTATION_SWAP_XY)
        std::swap(width, height);

    int attributes = drv->video_attributes;
    // The display must not be asked for direct colour when the depth option has forced such a
    // machine to 8 bits.
    if (Machine->color_depth != 15 && Machine->color_depth != 32)
        attributes &= ~VIDEO_RGB_DIRECT;
    if (osd_create_display(width, height, Machine->color_depth, int(drv->frames_per_second), attributes,
                           Machine->orientation) != 0) {
        vh_close();
        return 1;
    }

    Machine->screen_bitmap = bitmap_alloc_at_depth(bmwidth, bmheight, Machine->color_depth);
    if (!Machine->screen_bitmap) {
        vh_close();
        return 1;
    }

    // The debug bitmap is allocated under the user interface's orientation. Each way out, the
    // failure included, has to switch back, or later drawing would use the wrong one.
    switch_ui_orientation();
    if (debug_active) {
        Machine->debug_bitmap = bitmap_alloc_at_depth(options.debug_width, options.debug_height, Machine->color_depth);
        if (!Machine->debug_bitmap) {
            switch_true_orientation();
            vh_close();
            return 1;
        }
    }
    switch_true_orientation();

    change_visible_area(drv->default_visible_area.min_x, drv->default_visible_area.max_x,
                        drv->default_visible_area.min_y, drv->default_visible_area.max_y);

    if (drv->video_attributes & VIDEO_BUFFERS_SPRITERAM) {
        // A size of 0 is logged but is no failure: the machine starts with its buffer pointers
        // null. The second buffer is optional and made only when its size is set.
        if (spriteram_size == 0) {
            log_printf("vh_open():  Video buffers spriteram but spriteram_size is 0\n");
        } else {
            if (!buffer_spriteram(spriteram_size, buffered_spriteram, buffered_spriteram16, buffered_spriteram32) ||
                (spriteram_2_size && !buffer_spriteram(spriteram_2_size, buffered_spriteram_2,
                                                       buffered_spriteram16_2, buffered_spriteram32_2))) {
                vh_close();
                return 1;
            }
        }
    }

    Machine->ui_font = ui_build_font();
    if (palette_init() != 0) {
        vh_close();
        return 1;
    }
    led_status = 0;
    return 0;
}

// Serves both the normal end and each failure in vh_open, so it may find only part of the video
// side set up. Every pointer it frees is nulled, which lets vh_open start afresh for the next
// game.
void vh_close()
{
    for (auto &g : Machine->gfx) {
        free_gfx_element(g);
        g = nullptr;
    }
    free_gfx_element(Machine->ui_font);
    Machine->ui_font = nullptr;
    free_gfx_element(Machine->debug_font);
    Machine->debug_font = nullptr;
    osd_close_display();
    osd_free_bitmap(Machine->screen_bitmap);
    Machine->screen_bitmap = nullptr;
    osd_free_bitmap(Machine->debug_bitmap);
    Machine->debug_bitmap = nullptr;
    palette_stop();
    if (Machine->drv->video_attributes & VIDEO_BUFFERS_SPRITERAM) {
        std::free(buffered_spriteram);
        std::free(buffered_spriteram_2);
        buffered_spriteram = buffered_spriteram_2 = nullptr;
        buffered_spriteram16 = buffered_spriteram16_2 = nullptr;
        buffered_spriteram32 = buffered_spriteram32_2 = nullptr;
    }
}

int run_machine()
{
    // Stays 1 through the failure branches and becomes 0 only once the game, or a start-up screen,
    // has been left.
    int res = 1;
    if (vh_open()) {
        startup_message("Unable to start video emulation\n");
        return 1;
    }
    tilemap_init();
    sprite_init();
    gfxobj_init();

    if (Machine->drv->video_start && Machine->drv->video_start() != 0) {
        startup_message("Unable to start video emulation\n");
    } else if (sound_start() != 0) {
        startup_message("Unable to start audio emulation\n");
    } else {
        // Chosen after video_start, so that artwork loaded by then is what reaches the display.
        shown_bitmap = (artwork_backdrop || artwork_overlay) ? artwork_bitmap : Machine->screen_bitmap;
        // Waits until graphics decoding, video_start and sound_start have had their chance to read
        // these regions; from here on their contents are gone.
        dispose_regions();

        // Leaving the disclaimer skips the warnings as well. Either way the run still counts as
        // successful, but nothing is saved, neither NVRAM nor port settings.
        bool left = (!settings_loaded && ui_show_disclaimer(Machine->screen_bitmap) != 0) ||
                    ui_show_game_warnings(Machine->screen_bitmap) != 0;
        if (!left) {
            ui_init();
            // Changes the option itself, so the matching cheat_exit after the run is skipped too.
            if (!Machine->gamedrv->rom)
                options.cheat = 0;
            if (options.cheat)
                cheat_init();

            if (Machine->drv->nvram_handler) {
                FakeFileHandle *f = osd_fopen(Machine->gamedrv->name, nullptr, file_type_nvram, 0);
                // Called even when no file could be opened, with a null handle, so a handler must
                // cope with a first run. The write after the run is made only with an open file.
                Machine->drv->nvram_handler(f, 0);
                if (f)
                    osd_fclose(f);
            }

            cpu_run();

            if (Machine->drv->nvram_handler) {
                if (FakeFileHandle *f = osd_fopen(Machine->gamedrv->name, nullptr, file_type_nvram, 1)) {
                    Machine->drv->nvram_handler(f, 1);
                    osd_fclose(f);
                }
            }

            if (options.cheat)
                cheat_exit();
            save_input_port_settings();
        }

        sound_stop();
        if (Machine->drv->video_stop)
            Machine->drv->video_stop();
        artwork_kill();
        res = 0;
    }

    gfxobj_close();
    sprite_close();
    tilemap_close();
    vh_close();
    return res;
}

void shutdown_machine()
{
    // The memory system is shut down while the regions still exist; the next call frees them.
    memory_shutdown();
    undo_machine_init();
    ui_strings_free();
    state_reset();
}
