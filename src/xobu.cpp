#include "xobu.h"

#include "cheat.h"

static machine_record the_machine;
machine_record *Machine = &the_machine;

int full_refresh_pending = 0;
int startup_message_printed = 0;

void schedule_full_refresh() { full_refresh_pending = 1; }

FakeFileHandle *record_file = nullptr;
FakeFileHandle *playback_file = nullptr;

int highscore_enabled()
{
    return record_file == nullptr && playback_file == nullptr && !cheat_used ? 1 : 0;
}
