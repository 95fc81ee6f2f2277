// The per-frame step of the display: which frames are drawn, the speed
// measurement and its display, the throttle that keeps the game at its rate,
// automatic frame skipping, and the platform's frame keys (frame skip,
// throttle, speed display, panning, debugger display).
#pragma once
#include <array>
#include <cstdint>

// 1 = the frame at that counter (0-11) is not drawn at that level (0-11).
extern const std::array<std::array<std::uint8_t, 12>, 12> frameskip_table;
// For each drawn frame: the emulated frames since the previous drawn one.
extern const std::array<std::array<std::uint8_t, 12>, 12> frameskip_count_table;

// frameskip and autoframeskip (the level and the automatic flag) are the
// options in dos/video.h; throttle (1 at start) is defined there too.
extern int throttle;
extern int frameskip_counter;   // 0-11
extern int frameskip_adjust;
extern int speed;               // percent, measured over each 12-frame cycle
extern int shown_frame_rate;    // drawn frames over the last second of game frames
extern int showfps, showfpstemp;

// The pan step of the pan keys, in bitmap pixels.
inline constexpr int pan_step = 8;

// Back to the state of a new game: counter 0, speed 100 %, throttle as
// throttle_at_start (1), no speed display, the cycle starting now.
void frame_update_reset();
// The throttle each game starts with: 1; test and measuring programs set 0
// to run as fast as the host allows.
extern int throttle_at_start;

// Set by the mode setting when a mode was set: the next frame update moves
// its throttle reference back by three frames.
extern int display_mode_changed;

// Where the speed text goes (ui_text_at); tests replace it.
struct osd_bitmap;
extern void (*frame_text_out)(osd_bitmap *bitmap, const char *text, int x, int y);

// The frame's audio step (msdos_update_audio); tests replace it.
extern int (*frame_audio_step)();
