// The on-screen display: a list of sliders (master and channel volumes,
// CPU overclock, brightness, gamma, vector intensity), one shown at a time
// at the bottom of the UI area and changed with UI Left / UI Right.
#pragma once
#include "osd_bitmap.h"

// A slider: applies the increment (-1, 0 or +1) with its own step and
// limits, then draws itself with onscreen_display_slider.
using slider_proc = void (*)(osd_bitmap *bitmap, int increment, int arg);

struct slider_entry {
    slider_proc proc;
    int arg;
};

inline constexpr int MAX_SLIDERS = 30;

// Builds the list for the running machine: with sound the master volume and
// every named mixer channel, with cheats an overclock slider per CPU, then
// brightness and gamma, and for a vector game the vector intensity. Also
// forgets the remembered slider and the relative-volume snapshot.
void onscreen_display_init();
int onscreen_slider_count();
const slider_entry *onscreen_sliders();

// One frame of the open display; selected is the state (-1 just opened,
// else slider + 1). Returns the new state, 0 when it closed.
int onscreen_display(osd_bitmap *bitmap, int selected);

// The slider box: the text centred under a bar at percent with a tick at
// the default percent.
void onscreen_display_slider(osd_bitmap *bitmap, const char *text, int percent, int default_percent);

void onscreen_master_volume(osd_bitmap *bitmap, int increment, int arg);
void onscreen_channel_volume(osd_bitmap *bitmap, int increment, int channel);
void onscreen_overclock_slider(osd_bitmap *bitmap, int increment, int cpu);
void onscreen_brightness(osd_bitmap *bitmap, int increment, int arg);
void onscreen_gamma(osd_bitmap *bitmap, int increment, int arg);
void onscreen_vector_intensity_slider(osd_bitmap *bitmap, int increment, int arg);
