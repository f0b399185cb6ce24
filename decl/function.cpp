// Function definitions and references to undeclared functions.
// For now a definition declares its parameters and locals, writes its label and
// passes over the statements of its body.
#include "driver/tovik.h"

i16 ifunc;
i16 iflg = 1;
i16 refptr = -1;
const char *funame;
i16 disp;
i16 ARGC;

namespace {

// Words that begin a local declaration.
bool local_word(int s) {
  switch (s) {
    case T_INT: case T_CHAR: case T_UNSIGNED: case T_AUTO: case T_DIRECT: case T_STRUCT:
    case T_UNION: case T_STATIC: case T_EXTERN:
      return true;
    default:
      return false;
  }
}

// Statements up to the "}" that closes the body, which stays current.
void skip_body() {
  for (int depth = 1;; gettoken(0)) {
    if (sym == T_LBRACE) depth++;
    else if (sym == T_RBRACE && --depth == 0) return;
  }
}

}  // namespace

void fdecl(int slot) {
  Entry *e = ntable[slot];
  bool placed = mode == MD_FILE || mode == MD_DIRECT || mode == MD_LEXTERN || mode == MD_EXTERN;
  if (!placed || car(type) != TY_FUNC) error(E_ORDINARY, "Declare 19 error at assign");
  ifunc = 1;
  ARGC = 0;
  args = 0;
  funame = chp[e->nm];
  e->sc = SC_FUNC;
  e->ty = cadr(type);
  mode = MD_PARAM;
  lfree = HEAPSIZE;
  while (sym != T_LBRACE) {
    decl();
    gettoken(0);
  }
  disp = 2;
  for (;;) {
    mode = MD_BODY;
    gettoken(0);
    if (!local_word(sym)) break;
    mode = MD_LOCAL;
    decl();
  }
  progg();
  out_obj(O_GLOBALF, funame);
  out_obj(O_LABELF, funame);
  if (debug == 0) outf(";* ARGC %d \n", D(ARGC));
  skip_body();
  ifunc = 0;
  vptr = -1;
  iflg = 1;
}
