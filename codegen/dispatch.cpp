// The entry of expression code and the first link of the generator chain.
#include <cstdio>
#include <cstdlib>

#include "codegen/internal.h"
#include "driver/driver.h"

// gexpr = HOLD gexpr9 HREL
i16 gexpr(int trace, int tree, int mode) {
  regmgr(RM_HOLD, 1006);
  i16 r = gexpr9(trace, tree, mode);
  regmgr(RM_HREL, 1007);
  return r;
}

// Leaves and calls to the loads, everything else to the operator chain.
i16 gexpr9(int trace, int tree, int mode) {
  int k = car(tree);
  if ((k >= N_GADDR && k <= N_INDWORD) || k == N_CALL) return gexpr10(trace, tree, mode);
  return gexpr11(trace, tree, mode);
}

void aset(int v) {
  v &= 255;
  if (aflg != v) flags_lost();  // CLRA and the other forms set N and Z from A
  if (aflg < 0) {
    if (v == 0) outf("\tCLRA\n");
    else outf("\tLDAA\t#%u\n", U(v));
  } else if (aflg != v) {
    int a = aflg;
    if (v == 0) outf("\tCLRA\n");
    else if (((a * 2) & 255) == v) outf("\tASLA\n");
    else if (((a / 2) & 255) == v) outf("\tLSRA\n");
    else if (((a - 1) & 255) == v) outf("\tDECA\n");
    else if (((a + 1) & 255) == v) outf("\tINCA\n");
    else outf("\tLDAA\t#%u\n", U(v));
  }
  set_a(v);
}

const char *regname(int mode) {
  if (mode == R_D || mode == R_DDISP) return "D";
  if (mode == R_B) return "AB";
  return "X";
}

bool xmode(int mode) { return mode == R_X || mode == R_XREG || mode == R_XDISP; }

void gexpr_trace(int trace, int tree, int mode) {
  if (debug != 1)
    outf(";* Gexpr %d %d %d %d %d %d \n", D(trace), D(tree), D(mode), D(cadr(tree)), D(car(tree)),
         D(car(cadr(tree))));
}

void lsize_trace(int f) {
  if (debug == 0) outf(";* Lsize %d e2 %d\n", D(lsize), D(f));
}

bool is_const(int t) { return car(t) == N_CONST; }

bool ptr_in_gword(int t, int kind) { return car(t) == kind && car(cadr(t)) == N_GWORD; }

bool ptr_in_lword(int t, int kind) {
  return car(t) == kind && car(cadr(t)) == N_LWORD && cadr(cadr(t)) + lsize < 256 &&
         cadr(cadr(t)) + lsize >= 0;
}

void xto(int mode) {
  if (mode == R_X || mode == R_XDISP) {
    exgdx();
    regmgr(RM_UKIL, 1040);
  }
}

void codegen_forget() {
  forget_ab();
  flags_lost();
  x_lost();
}

void codegen_abandon() {
  stack_reset();
  coptr = coff;
  forget_ab();
  flags_lost();
  assdepth = 0;
  stmflg = 0;
  voidtree = 0;
  flagsub = 0;
}

void no_code_for(int tree) {
  out_flush();
  fprintf(stderr, "tovik: internal error: no code for node kind %d\n", car(tree));
  abort();
}

#ifdef TOV_CHECKS
void codegen_check(const char *where) {
  if (coptr == coff && tptr == 0 && pxsh == 0) return;
  fprintf(stderr, "tovik: internal check failed at the end of a %s: %d displacement(s), %d hold(s), %d pushed word(s)\n",
          where, static_cast<int>(coptr - coff), tptr, pxsh);
  abort();
}
#else
void codegen_check(const char *) {}
#endif
