// Function definitions and references to undeclared functions.
#include "driver/tovik.h"

i16 ifunc;
i16 iflg = 1;
i16 refptr = -1;
const char *funame;
