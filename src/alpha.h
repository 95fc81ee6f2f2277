// Blend tables of the alpha drawing modes: a blended component is
// alpha_source_row[source component] + alpha_dest_row[destination component].
#pragma once
#include <cstdint>

// Row i maps v to (v * i) >> 8: row 0 all zero, row 256 the identity.
extern std::uint8_t alpha_rows[257][256];
extern const std::uint8_t *alpha_source_row;
extern const std::uint8_t *alpha_dest_row;
// 1 once the tables are built (15-bit and 32-bit direct-colour screens).
extern int alpha_active;

// Fills the rows and selects rows 256 and 0, so that blending gives the source.
void build_alpha_tables();
