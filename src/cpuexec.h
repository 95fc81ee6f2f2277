// The run loop and its frame timing.
#pragma once

// Frames ended since the last reset.
int cpu_get_current_frame();
