// Driver ids of the four VESA interfaces a user may pick, shared by the
// option reader and the display card model.
#pragma once

inline constexpr int GFX_VESA1 = ('V' << 24) | ('B' << 16) | ('E' << 8) | '1';
inline constexpr int GFX_VESA2B = ('V' << 24) | ('B' << 16) | ('2' << 8) | 'B';
inline constexpr int GFX_VESA2L = ('V' << 24) | ('B' << 16) | ('2' << 8) | 'L';
inline constexpr int GFX_VESA3 = ('V' << 24) | ('B' << 16) | ('E' << 8) | '3';
