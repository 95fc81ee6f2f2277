/*
 * Precomputes every v * i >> 8 product and keeps two row pointers as the current source and
 * destination weights.
 */
#include "alpha.h"

std::uint8_t alpha_rows[257][256];
const std::uint8_t *alpha_source_row = alpha_rows[256];
const std::uint8_t *alpha_dest_row = alpha_rows[0];
int alpha_active = 0;

void build_alpha_tables()
{
    for (int i = 0; i <= 256; i++)
        for (int v = 0; v < 256; v++)
            alpha_rows[i][v] = std::uint8_t((v * i) >> 8);
    alpha_source_row = alpha_rows[256];
    alpha_dest_row = alpha_rows[0];
}
