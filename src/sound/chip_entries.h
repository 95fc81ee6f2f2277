// The entry points of the sound chips that the sound-chip table calls, from
// the chip modules that define them.
#pragma once
#include "sound/adpcm.h"
#include "sound/qsound.h"
#include "sound/ym2151.h"
