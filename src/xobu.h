// The machine record of the running game and the machine life cycle.
#pragma once
#include "driver.h"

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
    memory_region_slot memory_region[MAX_MEMORY_REGIONS];
    gfx_element *gfx[MAX_GFX_ELEMENTS];
    osd_bitmap *scrbitmap;
    rectangle visible_area;
    std::uint32_t *pens;
    std::uint16_t *game_colortable;
    std::uint32_t *remapped_colortable;
    const game_driver *gamedrv;
    const machine_driver *drv;
    int color_depth;          // 8, 15, 16 or 32
    int sample_rate;          // 0: no sound
    sample_set *samples;
    InputPort *input_ports;
    InputPort *input_ports_default;
    int orientation;          // ORIENTATION_* bits
    gfx_element *uifont;
    int uifontwidth, uifontheight;
    int uixmin, uiymin, uiwidth, uiheight;
    int ui_orientation;
    rectangle absolute_visible_area;
    osd_bitmap *debug_bitmap;
    std::uint32_t *debug_pens;
    std::uint32_t *debug_remapped_colortable;
    gfx_element *debugger_font;
};

extern machine_record *Machine;

// The once-per-frame step the vblank timing calls: sound, drawing, the user
// interface and the display. 1 when the user asked to quit during the frame.
int frame_update();

// The open input recording and playback files of the run, or null.
extern FakeFileHandle *record_file;
extern FakeFileHandle *playback_file;

// The next drawn frame is a full refresh.
extern int full_refresh_pending;
void schedule_full_refresh();

// Set once a start-up failure has printed its console message, so that later
// failures of the same start stay silent.
extern int startup_message_printed;

// 1 unless an input recording or playback is open or a cheat has been
// switched on; the file layer asks before it opens a high-score file.
int highscore_enabled();
