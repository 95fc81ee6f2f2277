// The sprite-list manager and the graphic-object lists.
#pragma once

int sprite_init();
void sprite_close();
int gfxobj_init();
void gfxobj_close();
