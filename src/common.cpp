// Provisional common machine services: the coin state that the input ports
// read and the settings file keeps. The common-services module replaces this
// file with the counters' write handlers and the rest of its services.
#include "common.h"

int coin_count[4];
unsigned last_coin_state[4];
unsigned coin_lockedout[4];
