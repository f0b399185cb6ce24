// Switch-level flags shared by the statement parser and the code generator.
#include "driver/tovik.h"

i16 casptr;
i16 cfg[MAXSWITCH];
i16 castk[MAXSWITCH];

void setcfg() { cfg[casptr] = 1; }
