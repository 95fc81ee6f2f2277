// What the vector generators use of the artwork support: a backdrop picture
// loaded with its colours placed from a first game colour on, and those
// colours read back for the palette.
//
// Until the artwork module defines backdrop_load and its backdrop record,
// artwork_services.cpp provides a weak stand-in that "loads" only pictures
// registered with provisional_backdrop (by name, with their colours).
#pragma once

// Loads a picture as the backdrop, its colours taking game colours from
// start_pen on (at most max_pens of them); no backdrop when it fails.
void backdrop_load(const char *file_name, unsigned start_pen, unsigned max_pens);

// The loaded backdrop's colours (R, G, B each), their count and first game
// colour; false when no backdrop is loaded.
bool backdrop_colours(const unsigned char **rgb, int *count, int *start_pen);

// The stand-in's pictures: the colours of a picture found under that name
// (null rgb forgets every picture and the loaded backdrop).
void provisional_backdrop(const char *file_name, const unsigned char *rgb, int count);
