// Char through a pointer, address-of, negation and complement.
#include "codegen/internal.h"
#include "driver/driver.h"

namespace {

bool is_global_array(int q) { return car(q) == N_ADDR && car(cadr(q)) == N_GADDR; }

bool is_char_step(int k) {
  return k == N_POSTINCC || k == N_PREINCC || k == N_POSTDECC || k == N_PREDECC;
}

void clear_a_unless_zero() {
  if (aflg != 0) aset(0);
}

// The char at n,X with A cleared first.
void read_char(int n) {
  aset(0);
  outf("\tLDAB\t%u,X\n", U(n));
}

// p++ of a local char pointer: the char at the old p, p + s stored back. X is
// the frame copy; n is the pointer's offset from it.
void char_post_step_local(int n, int s) {
  if (debug == 0) outf(";* Lsize %d e3 %d\n", D(lsize), D(n - lsize));
  regmgr(RM_UKIL, 1103);
  int at = 0;
  if (n > 255) {
    addxi(n, 0);  // X = the pointer's address
    n = 0;
  }
  outf("\tLDD\t%u,X\n", U(n));
  forget_ab();
  if (s > 0) {
    outf("\tADDD\t#%u\n", U(s));
    outf("\tSTD\t%u,X\n\tXGDX\n", U(n));
    forget_ab();
    makinx(-s);
  } else {
    outf("\tSUBD\t#%u\n", U(-s));
    outf("\tSTD\t%u,X\n\tXGDX\n", U(n));
    forget_ab();
    regmgr(RM_UKIL, 6966);
    if (s >= -255) at = -s;
    else makinx(-s);
  }
  read_char(at);
  regmgr(RM_UGET, 1105);
  flags_nz_d();
}

// q + e for e a local word at offset g: q + e in X, the char at its r,X.
void plus_local_word(int q, int g) {
  int r = gexpr(1112, q, R_DDISP);
  regmgr(RM_UGET, 1087);
  lsize_trace(g);
  if (g + lsize <= 255) {
    outf("\tADDD\t%u,X\n", U(g + lsize));
    exgdx();
  } else {
    // too far for n,X: fetch e into X through its address, then add q
    ixg("\tLDX\t", g + lsize, 0, 1);
    addxd();
  }
  forget_ab();
  read_char(r);
  regmgr(RM_UKIL, 1088);
  flags_nz_d();
}

// q + e for any other e: q's base in X, e in D, added, the char at the sum of
// both displacements.
void plus_any(int q, int e) {
  if (debug == 0) outf(";* Xdeff %d\n", D(car(e)));
  int r1 = gexpr(1912, q, R_XDISP);
  int r2;
  if (xlife != 0) {
    pushx(1022);
    int depth = pxsh;
    regmgr(RM_HOLD, 1096);
    r2 = gexpr(1023, e, R_DDISP);
    regmgr(RM_HREL, 1097);
    while (pxsh > depth) ins(1069);  // a word e's code left above q's copy
    pulx(12000);
  } else {
    // r1 counts from the frame copy; if e loses X, the copy is taken again at
    // the present depth, and r1 moves with its bias
    int bias = lsize;
    regmgr(RM_HOLD, 1096);
    r2 = gexpr(1023, e, R_DDISP);
    regmgr(RM_HREL, 1097);
    regmgr(RM_UGET, 12000);
    r1 += lsize - bias;
  }
  int o = r1 + r2;
  while (o > 255) {
    outf("\tINCA\n");
    o -= 256;
    if (aflg >= 0) set_a((aflg + 1) & 255);
  }
  if (aflg == 0) {
    outf("\tABX\n");
    regmgr(RM_UKIL, 1098);
  } else {
    adddx();
    exgdx();
    regmgr(RM_UKIL, 1099);
    forget_a();
  }
  clear_a_unless_zero();
  outf("\tLDAB\t%u,X\n", U(o));
  flags_nz_d();
}

// q + e, the shapes with forms of their own before the general one.
void char_at_sum(int q, int e) {
  int ek = car(e);
  stmflg++;
  if (ek == N_GWORD) {
    gexpr(1012, q, R_D);
    outf("\tADDD\t%s\n", gname(e));
    regmgr(RM_UKIL, 1086);
    exgdx();
    clear_a_unless_zero();
    outf("\tLDAB\t0,X\n");
  } else if (ek == N_GCHAR) {
    gexpr(6012, q, R_X);
    regmgr(RM_UKIL, 1084);
    int b = bflg;
    outf("\tPSHB\n");
    byte_pushed();
    outf("\tLDAB\t%s\n\tABX\n", gname(e));
    forget_b();
    outf("\tPULB\n");
    byte_pulled();
    set_b(b);
    clear_a_unless_zero();
    outf("\tLDAB\t0,X\n");
  } else if (ek == N_LWORD) {
    plus_local_word(q, cadr(e));
    return;
  } else if (ek == N_LCHAR && is_global_array(q)) {
    int g = cadr(e);
    if (g + uget_bias() <= 255) {
      clear_a_unless_zero();
      regmgr(RM_UGET, 1087);
      outf("\tLDAB\t%u,X\n", U(g + lsize));
    } else {
      regmgr(RM_UGET, 1087);
      ixg("\tLDAB\t", g + lsize, 0, 0);  // D = the offset, then the char in B
      forget_b();
      aset(0);
    }
    outf("\tADDD\t#%s\n", gname(cadr(q)));
    regmgr(RM_UKIL, 10841);
    exgdx();
    forget_ab();
    aset(0);
    outf("\tLDAB\t0,X\n");
  } else if (ek == N_CONST) {
    int r = gexpr(1012, q, R_XDISP);
    int o = r + cadr(e);
    if (o < 0 || o > 255) {
      // XGDX twice leaves D, and what is known of it, as it was
      outf("\tXGDX\n\tADDD\t#%u\n\tXGDX\n", U(o));
      flags_lost();
      regmgr(RM_UKIL, 1092);
      clear_a_unless_zero();
      outf("\tLDAB\t0,X\n");
    } else {
      forget_a();
      read_char(o);
      regmgr(RM_UKIL, 1091);
    }
  } else if (is_char_step(ek) && car(cadr(e)) == N_GADDR && car(q) == N_ADDR) {
    gexpr(9021, q, R_X);
    gexpr(9022, e, R_B);
    outf("\tABX\n");
    regmgr(RM_UKIL, 2084);
    clear_a_unless_zero();
    outf("\tLDAB\t0,X\n");
  } else if (is_char_step(ek) && car(cadr(e)) == N_LADDR && is_global_array(q)) {
    gexpr(9022, e, R_B);
    clear_a_unless_zero();
    outf("\tADDD\t#%s\n", gname(cadr(q)));
    regmgr(RM_UKIL, 2084);
    exgdx();
    aset(0);
    outf("\tLDAB\t0,X\n");
  } else if (ek == N_ADD && is_global_array(q)) {
    stmflg++;
    int r = gexpr(1023, e, R_DDISP);
    outf("\tADDD\t#%s\n", gname(cadr(q)));
    forget_ab();
    exgdx();
    regmgr(RM_UKIL, 1094);
    aset(0);
    outf("\tLDAB\t%d,X\n", D(r));
  } else {
    plus_any(q, e);
    return;
  }
  flags_nz_d();
}

// N_INDCHAR: the char at *p, zero-extended in D (A = 0, B = the char).
void char_through(int p, int mode) {
  int k = car(p);
  int lv = cadr(p);
  // these two forms keep the flag state they found: after CLRA and LDAB, N and Z
  // tell of D (Z) and B (N) whatever LDX did to them
  int z = zflg;
  if (k == N_GWORD) {
    aset(0);
    outf("\tLDX\t%s\n", gname(p));
    outf("\tLDAB\t0,X\n");
    flags_kept(z);
    regmgr(RM_UKIL, 1078);
  } else if (k == N_LWORD) {
    int f = cadr(p);
    regmgr(RM_UGET, 1079);
    lsize_trace(f);
    ldx_local(f, 0);
    aset(0);
    outf("\tLDAB\t0,X\n");
    flags_kept(z);
    regmgr(RM_UKIL, 1080);
  } else if (k == N_POSTW && car(lv) == N_GADDR) {
    aset(0);
    outf("\tLDX\t%s\n\tLDAB\t0,X\n", gname(lv));
    forget_b();
    makinx(caddr(p));
    outf("\tSTX\t%s\n", gname(lv));
    regmgr(RM_UKIL, 1101);
  } else if (k == N_POSTW && car(lv) == N_LADDR) {
    regmgr(RM_UGET, 1102);
    char_post_step_local(cadr(lv) + lsize, caddr(p));
  } else if (k == N_ADD) {
    char_at_sum(cadr(p), caddr(p));
  } else {
    int r = gexpr(14, p, R_XDISP);
    aset(0);
    outf("\tLDAB\t%u,X\n", U(r));
    flags_nz_d();
  }
  forget_b();
  if (xmode(mode)) {
    exgdx();
    if (xlife == 0) regmgr(RM_UKIL, 1081);
    flags_lost();
  }
}

}  // namespace

// gexpr11 = (N_INDCHAR | N_ADDR | N_NEG | N_COMPL) unary forms, else gexpr110
i16 gexpr11(int trace, int tree, int mode) {
  gexpr_trace(trace, tree, mode);
  int t = cadr(tree);
  switch (car(tree)) {
    case N_INDCHAR:
      char_through(t, mode);
      return 0;
    case N_ADDR: {
      i16 r = gexpr(1589, t, mode);
      if (debug == 0) outf(";* ADDRE__SS %d %s \n", D(car(t)), car(t) == N_GADDR ? gname(t) : "");
      return r;
    }
    case N_NEG:
      gexpr(16, t, R_D);
      outf("\tCOMA\n\tCOMB\n\tADDD\t#1\n");
      forget_ab();
      if (xmode(mode)) {
        exgdx();
        regmgr(RM_UKIL, 1106);
        flags_lost();
      }
      return 0;
    case N_COMPL:
      gexpr(17, t, R_D);
      outf("\tCOMA\n\tCOMB\n");
      if (xmode(mode)) {
        exgdx();
        regmgr(RM_UKIL, 1107);
      }
      forget_ab();
      flags_lost();  // COMB sets N and Z from B alone, not from D
      return 0;
    default:
      return gexpr110(trace, tree, mode);
  }
}
