// Operand loads and function calls: the leaves of every expression tree.
#include "codegen/internal.h"
#include "decl/decl.h"
#include "driver/driver.h"
#include "stmt/stmt.h"

namespace {

// After an immediate or memory load into the register of `mode`.
void loaded(int mode) {
  if (xmode(mode)) {
    regmgr(RM_UKIL, 1299);
    return;
  }
  forget_b();
  flags_nz_d_v0();
  if (mode == R_D || mode == R_DDISP) forget_a();
}

i16 local_addr(int f, int mode) {
  lsize_trace(f);
  int n = 0;
  switch (mode) {
    case R_X:
      regmgr(RM_UGET, 1012);
      addxi(f + lsize, 1);
      return 0;
    case R_D:
      regmgr(RM_UGET, 1013);
      n = f + lsize;
      exgdx();
      regmgr(RM_UKIL, 1014);
      if (n != 0) outf("\tADDD\t#%u\n", U(n));
      return 0;
    case R_DDISP:
      regmgr(RM_UGET, 1013);
      n = f + lsize;
      exgdx();
      regmgr(RM_UKIL, 1014);
      if (n >= 0 && n <= 255) return static_cast<i16>(n);
      outf("\tADDD\t#%u\n", U(n));
      return 0;
    case R_XDISP:
      regmgr(RM_UGET, 1015);
      n = f + lsize;
      if (n >= 0 && n <= 255) return static_cast<i16>(n);
      addxi(n, 1);
      return 0;
    default:
      return 0;
  }
}

void local_word(int f, int mode) {
  if (debug == 0) outf(";*** RLVAR read \n");
  lsize_trace(f);
  if (mode == R_D || mode == R_DDISP) {
    regmgr(RM_UGET, 1018);
    ixg("\tLDD\t", f + lsize, 1, 0);
    forget_ab();
    flags_nz_d_v0();
  } else if (mode == R_B) {
    regmgr(RM_UGET, 1019);
    ixg("\tLDAB\t", f + lsize + 1, 1, 0);
    forget_b();
    flags_nz_d_v0();
  } else {
    regmgr(RM_UGET, 1020);
    ixg("\tLDX\t", f + lsize, 0, 1);
  }
}

void local_char(int f, int mode) {
  lsize_trace(f);
  regmgr(RM_UGET, 1022);
  int n = f + lsize;
  // the long form loads D with the offset, so A must be cleared after it
  bool clra = aflg != 0 || n > 255 || mode == R_X || mode == R_XDISP;
  ixg(clra ? "\tCLRA\n\tLDAB\t" : "\tLDAB\t", n, 1, 0);
  if (mode == R_X || mode == R_XDISP) {
    exgdx();
    regmgr(RM_UKIL, 1024);
    return;
  }
  set_a(0);
  forget_b();
  flags_nz_d_v0();
}

// Removes the n words of pushed arguments after a call.
void drop_args(int n) {
  if (n <= 0) return;
  if (n > (spflg == 1 ? 7 : 3)) {
    outf("\tTSX\n");
    outf("\tXGDX\n\tADDD\t#%u\n\tXGDX\n", U(2 * n));
    flags_lost();
    outf("\tTXS\n");
    words_pulled(n);
    setdfg();
    flags_nz_d_v0();
    regmgr(RM_UKIL, 1035);
  } else if (spflg == 1) {
    for (int i = 0; i < n; i++) pulx(1034);
    regmgr(RM_UKIL, 1035);
  } else {
    for (int i = 0; i < n; i++) ins(1034);
  }
}

// The second argument into X and the first into D, in the order their kinds allow.
void two_args(int first, int second) {
  int k1 = car(first), k2 = car(second);
  if (k1 == N_GADDR || k1 == N_GWORD || k1 == N_GCHAR || k1 == N_CONST) {
    gexpr(6003, second, R_X);
    regmgr(RM_UKIL, 1028);
    gexpr(6002, first, R_D);
  } else if (k2 == N_GADDR || k2 == N_GWORD || k2 == N_CONST) {
    gexpr(6652, first, R_D);
    gexpr(6653, second, R_X);
    regmgr(RM_UKIL, 1029);
  } else if (k2 == N_LWORD) {
    gexpr(6702, first, R_D);
    regmgr(RM_UGET, 1030);
    gexpr(6703, second, R_X);
    regmgr(RM_UKIL, 1031);
  } else if (k2 == N_ADDR && (car(cadr(second)) == N_GADDR || car(cadr(second)) == N_LADDR)) {
    gexpr(6602, first, R_D);
    gexpr(6603, second, R_X);
    regmgr(RM_UKIL, 1032);
  } else {
    if (k2 == N_ADDR && debug == 0) outf(";* CJJ %d\n", D(car(cadr(second))));
    gexpr(6802, first, R_D);
    pushd(1000);
    gexpr(6803, second, R_X);
    regmgr(RM_UKIL, 1033);
    puld();
  }
}

// (N_CALL, function, arguments): the last argument first in the list. A named function
// is a JSR to its label. A computed address is called as n,X when D and X are free for
// it; with two register arguments they are not, and the call becomes a jump by RTS.
i16 call(int tree, int mode) {
  // every argument is a used value, even in a statement that counted no operator
  struct Used {
    i16 saved = stmflg;
    Used() { if (stmflg == 0) stmflg = 1; }
    ~Used() { stmflg = saved; }
  } used;
  int fn = cadr(tree);
  int count = 0;
  for (int c = caddr(tree); c > 0; c = cadr(c)) count++;
  int pushed = 0, second = 0, label = 0, index = 0;
  bool computed = false, named = car(fn) == N_FUNC;
  for (int cell = caddr(tree); cell > 0; cell = cadr(cell), index++) {
    int after = count - 1 - index;
    int arg = car(cell);
    if (after >= 2) {
      gexpr(6001, arg, R_D);
      pushd(3);
      pushed++;
    } else if (after == 1) {
      second = arg;
      if (!named) computed = true;
    } else {
      if (debug == 0) outf(";* %d %d %d \n", D(cell), D(arg), D(cadr(cell)));
      if (!second) {
        gexpr(6902, arg, R_D);
      } else {
        if (computed) {
          // D and X carry the two arguments: push the return label, then the address
          label = fwdlabel();
          outf("\tLDD\t#L%u\n", U(label));
          forget_ab();
          pushd(101);
          gexpr(701, fn, R_D);
          pushd(100);
        }
        two_args(arg, second);
      }
    }
  }
  if (named) {
    const Entry *e = ntable[cadr(fn)];
    out_obj(O_JSRF, chp[e->nm]);
    forget_ab();  // the function's value
    if (e->ty == TY_CHAR) {
      outf("\tCLRA\n\tTSTB\n");
      set_a(0);
      forget_b();
    } else {
      forget_ab();
    }
    flags_nz_d();
  } else if (!computed) {
    i16 r = gexpr(7, fn, R_XDISP);
    outf("\tJSR\t%u,X\n", U(r));
    forget_ab();
    flags_nz_d();
  } else {
    // RTS pulls the address and jumps there; the function's own RTS pulls the label
    // and comes back here: both pushed words are gone
    outf("\tRTS\n");
    outf("L%u:\n", U(label));
    words_pulled(2);
    forget_ab();
    flags_nz_d();
  }
  drop_args(pushed);
  if (xmode(mode)) {
    exgdx();
    regmgr(RM_UKIL, 1035);
  } else if (xlife == 1) {
    regmgr(RM_UGET, 1035);
  }
  return 0;
}

}  // namespace

void load_byte_const(int k) {
  int b = k & 255;
  if (bflg >= 0) {
    if (bflg == b) return;
    if (bflg * 2 == b || bflg / 2 == b) {
      outf(bflg * 2 == b ? "\tASLB\n" : "\tLSRB\n");
      set_b(b);
      flags_nz_d();
      return;
    }
  }
  if (b == 0) outf("\tCLRB\n");
  else if (bflg >= 0 && b - bflg == 1) outf("\tINCB\n");
  else if (bflg >= 0 && bflg - b == 1) outf("\tDECB\n");
  else outf("\tLD%s\t#%u\n", "AB", U(b));
  set_b(b);
  flags_nz_d();
}

void load_word_const(int k) {
  unsigned v = U(k);
  int a = v >> 8, b = v & 255;
  if (debug == 0) errfmt(";* DBG001x %d %d\n", a, b);
  bool both = aflg >= 0 && bflg >= 0;
  unsigned w = both ? static_cast<unsigned>(aflg << 8 | bflg) : 0;
  if (both && w == v) return;
  bool shift = false;
  if (both && ((w * 2) & 0xFFFF) == v) {
    outf("\tASLD\n");
    shift = true;
  } else if (both && (w >> 1) == v && (static_cast<i16>(w) < -2 || static_cast<i16>(w) > 1)) {
    if (debug == 0) outf(";* 3.06b Fixed\n");
    outf("\tLSRD\n");
    shift = true;
  } else if (aflg == a && bflg == b) {
    return;
  } else if (bflg == b) {
    if (a == 0) outf("\tCLRA\n");
    else if (aflg >= 0 && a - aflg == 1) outf("\tINCA\n");
    else if (aflg >= 0 && aflg - a == 1) outf("\tDECA\n");
    else if (bflg == a) outf("\tTBA\n");
    else outf("\tLDAA\t#%u\n", U(a));
    set_a(a);
    flags_lost();
    return;
  } else if (aflg == a) {
    if (b == 0) outf("\tCLRB\n");
    else if (bflg >= 0 && b - bflg == 1) outf("\tINCB\n");
    else if (bflg >= 0 && bflg - b == 1) outf("\tDECB\n");
    else if (aflg == b) outf("\tTAB\n");
    else outf("\tLDAB\t#%u\n", U(b));
    set_b(b);
    flags_lost();
    return;
  } else if (a == 0 && b == 0) {
    outf("\tCLRA\n\tCLRB\n");
  } else {
    outf("\tLDD\t#%u\n", v);
  }
  set_a(a);
  set_b(b);
  if (shift) flags_nz_d();
  else flags_nz_d_v0();  // CLRB or LDD
}

// gexpr10 = N_GADDR .. N_FUNC leaves | N_CALL, else gexpr101
i16 gexpr10(int trace, int tree, int mode) {
  gexpr_trace(trace, tree, mode);
  int k = car(tree);
  switch (k) {
    case N_GADDR:
      outf("\tLD%s\t#%s\n", regname(mode), gname(tree));
      loaded(mode);
      return 0;
    case N_GWORD:
      if (mode == R_B) {
        outf("\tLD%s\t%s+1\n", "AB", gname(tree));
        forget_b();
        flags_nz_d_v0();
      } else {
        outf("\tLD%s\t%s\n", regname(mode), gname(tree));
        loaded(mode);
      }
      return 0;
    case N_GCHAR:
      if (mode == R_D || mode == R_DDISP) {
        aset(0);
        outf("\tLDAB\t%s\n", gname(tree));
        forget_b();
        flags_nz_d_v0();
      } else if (mode == R_B) {
        outf("\tLDAB\t%s\n", gname(tree));
        forget_b();
        flags_nz_d_v0();
      } else {
        exgdx();
        aset(0);
        outf("\tLDAB\t%s\n", gname(tree));
        exgdx();
        regmgr(RM_UKIL, 1011);
      }
      return 0;
    case N_LADDR:
      return local_addr(cadr(tree), mode);
    case N_LWORD:
      local_word(cadr(tree), mode);
      return 0;
    case N_LCHAR:
      local_char(cadr(tree), mode);
      return 0;
    case N_CONST:
      if (xmode(mode)) {
        outf("\tLD%s\t#%u\n", "X", U(cadr(tree)));
        regmgr(RM_UKIL, 1299);
      } else if (mode == R_B) {
        load_byte_const(cadr(tree));
      } else {
        load_word_const(cadr(tree));
      }
      return 0;
    case N_FUNC:
      outf("\tLD%s\t#_%s\n", regname(mode), chp[ntable[cadr(tree)]->nm]);
      loaded(mode);
      return 0;
    case N_CALL:
      return call(tree, mode);
    default:
      return gexpr101(trace, tree, mode);
  }
}
