// Register, stack and helper state of the code generator.
#include "driver/tovik.h"

i16 aflg = -1, bflg = -1;
i16 opext[NOPEXT];
i16 fAddxd, fAdddx, xgxs, fAddds, xgds, setdf, FLM0, FLM1, pxsh;
i16 svsign[4];
i16 *sign = svsign;
i16 coff[32];
i16 *coptr = coff;
char optbuf[256];
char *opt_ptr = optbuf;
i16 STDS, postx, Fdepth, prit, dlife, Cast, retpas, assdepth;
