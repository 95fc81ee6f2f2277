// Common machine services: coin counters and coin lock-out.
#pragma once

// Per coin slot 0-3: coins counted, the last value written to the counter,
// and non-zero while the slot is locked out.
extern int coin_count[4];
extern unsigned last_coin_state[4];
extern unsigned coin_lockedout[4];
