// Declarations at file level. Until declarators are parsed, a declaration is
// read up to its ";" and dropped.
#include "driver/tovik.h"

i16 args;

void decl() {
  while (sym != T_SEMI) gettoken(0);
}
