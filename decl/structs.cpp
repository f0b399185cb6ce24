// Structure and union declarations.
#include "driver/tovik.h"

i16 vptr = -1;
