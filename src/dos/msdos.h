// The platform library's start and stop, and its configuration.
#pragma once
#include "osd_system.h"

// Starts Allegro for this program: with the display system when there is
// one, else the system without drivers (configuration functions still work).
// 0 on success.
int platform_start_allegro();
// Shuts Allegro down.
void platform_stop_allegro();
// Gives Allegro a configuration of its own in memory, bound to no file, so
// that what the program sets there is never written anywhere (the settings
// file is read and completed by cfgfile).
void platform_config_in_memory();
