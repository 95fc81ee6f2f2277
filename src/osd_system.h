// The platform around one game's run, and the program's version text.
#pragma once

// Starts sound, then input; 1 when sound fails (input is not started then).
int osd_init();
// Stops sound, then input.
void osd_exit();

// The version text of the start-up banner: a number and the build date.
extern const char xobu_version[];
