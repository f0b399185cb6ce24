// The statement parser.
#include "driver/tovik.h"

i16 statemno;
i16 swit;
