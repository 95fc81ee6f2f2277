// Provisional frame step: the sound system's frame, the user interface's step
// and the driver's end of frame. The machine life cycle replaces this file
// with its own frame_update.
#include "sndintrf.h"
#include "usrintrf.h"
#include "xobu.h"

int frame_update()
{
    sound_update();
    if (handle_user_interface(Machine->scrbitmap))
        return 1;
    if (Machine->drv->video_eof)
        Machine->drv->video_eof();
    return 0;
}
