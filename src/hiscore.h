// High-score support.
#pragma once

void hiscore_open(const char *name);
void hiscore_init();
void hiscore_update();
void hiscore_close();
