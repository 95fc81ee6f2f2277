#include "xobu.h"

static machine_record the_machine;
machine_record *Machine = &the_machine;
