#include "dos/config.h"

options_record options;
