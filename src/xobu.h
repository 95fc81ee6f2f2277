// The machine record of the running game and the machine life cycle.
#pragma once
#include "driver.h"

#include <cstddef>
#include <cstdint>

inline constexpr int MAX_MEMORY_REGIONS = 32;

struct memory_region_slot {
    unsigned char *base;
    std::size_t length;
    std::uint32_t type;    // region code
    std::uint32_t flags;   // region flags
};

struct sample_set;

// Everything about the game being run; Machine points to the one instance.
struct machine_record {
    memory_region_slot regions[MAX_MEMORY_REGIONS];
    gfx_element *gfx[MAX_GFX_ELEMENTS];
    osd_bitmap *screen_bitmap;
    rectangle visible_area;
    std::uint32_t *pens;
    std::uint16_t *game_colortable;
    std::uint32_t *remapped_colortable;
    const game_driver *gamedrv;
    const machine_driver *drv;
    int color_depth;          // 8, 15, 16 or 32
    int sample_rate;          // 0: no sound
    sample_set *samples;      // the game's samples, or null
    InputPort *input_ports;
    InputPort *input_ports_default;
    int orientation;          // ORIENTATION_* bits
    gfx_element *ui_font;
    int ui_font_width, ui_font_height;
    int ui_x, ui_y, ui_width, ui_height;   // the user-interface area on the screen bitmap
    int ui_orientation;
    rectangle absolute_visible_area;
    osd_bitmap *debug_bitmap;
    std::uint32_t *debug_palette;
    std::uint32_t *debug_pens;
    gfx_element *debug_font;
};

extern machine_record *Machine;

// The machine life cycle.

// Runs the game at this index of driver_list: 0 after a normal run, 1 when a
// start-up step failed.
int run_game(int game);
int init_machine();        // 0 on success
int run_machine();         // 0 when the game ran (or the user left at a start-up screen)
void shutdown_machine();
int vh_open();             // 0 on success; closes what it opened on failure
void vh_close();

// The once-per-frame step of the vblank timing: 1 when the user quit.
int frame_update();
// When above 0, the run ends as if the user quit after that many frames
// (set by test programs; the program never sets it).
extern int frames_until_quit;
// When set, called at the start of every update_video_and_audio (by test
// programs, to move a script on at each frame and inside every wait).
extern void (*update_video_hook)();
void draw_screen();
void update_video_and_audio();

// The next drawn frame is a full refresh.
void schedule_full_refresh();
// 1 unless a recording or playback is open or a cheat was switched on.
int highscore_enabled();
// Sets (state != 0) or clears LED bit (num & 31).
void set_led_status(int num, int state);

// Start-up failures print one console message, the first one reported:
// prints the message unless one was printed since run_game began.
void startup_message(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
extern int startup_message_printed;

// The colour depth for a game given the depth option (0 automatic).
int choose_color_depth(const game_driver *gamedrv, int depth_option);
// The game's orientation and the user interface's after the rotation options.
struct options_record;
void choose_orientation(const game_driver *gamedrv, const options_record &opts, int &orientation,
                        int &ui_orientation);

extern FakeFileHandle *record_file;    // the open input recording, or null
extern FakeFileHandle *playback_file;  // the open playback file, or null
extern int debug_active;
extern osd_bitmap *shown_bitmap;       // what goes to the display each frame
extern int settings_loaded;            // a per-game settings file was read
extern std::uint32_t led_status;
extern int full_refresh_pending;

// Sprite RAM sizes (filled by the memory maps) and the buffers of a machine
// that buffers sprite RAM, with their 16- and 32-bit views.
extern std::size_t spriteram_size, spriteram_2_size;
extern unsigned char *buffered_spriteram, *buffered_spriteram_2;
extern std::uint16_t *buffered_spriteram16, *buffered_spriteram16_2;
extern std::uint32_t *buffered_spriteram32, *buffered_spriteram32_2;
