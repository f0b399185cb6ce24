// Storage allocation of declared objects.
#include "driver/tovik.h"

i16 gpc;
i16 bpc;
i16 exc;
