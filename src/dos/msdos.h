// Platform start and stop around one game's run.
#pragma once

// Starts sound, then input; 1 when sound fails (input is not started then).
int osd_init();
// Stops sound, then input.
void osd_exit();

// Starts Allegro for this program: with the display system when there is
// one, else the system without drivers (configuration functions still work).
// 0 on success.
int platform_start_allegro();
// Shuts Allegro down (writing a changed configuration file back).
void platform_stop_allegro();
// Makes the named file Allegro's configuration file.
void platform_use_config_file(const char *name);
