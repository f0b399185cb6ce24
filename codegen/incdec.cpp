// Increments, decrements and multiply or divide by constants.
#include "codegen/internal.h"
#include "driver/driver.h"

namespace {

bool value_used() { return stmflg > 0; }

// The value built in D goes to X for the X modes.
void x_ending(int mode) {
  if (!xmode(mode)) return;
  exgdx();
  regmgr(RM_UKIL, 1291);
  flags_lost();
}

// "\tLDD\t%u,X\n" ... with the step as ADDD or SUBD; `restore` steps back again,
// leaving the old value in D.
void step_at(int h, int s, bool restore) {
  if (s >= 1) {
    outf("\tLDD\t%u,X\n\tADDD\t#%u\n\tSTD\t%u,X\n", U(h), U(s), U(h));
    forget_ab();
    flags_nz_d_v0();
    if (restore) outf("\tSUBD\t#%u\n", U(s)), flags_nz_d();
  } else {
    outf("\tLDD\t%u,X\n\tSUBD\t#%u\n\tSTD\t%u,X\n", U(h), U(-s), U(h));
    forget_ab();
    flags_nz_d_v0();
    if (restore) outf("\tADDD\t#%u\n", U(-s)), flags_nz_d();
  }
}

// N_POSTW: x++ or x-- of a word, the old value is the expression's value.
void post_word(int lv, int s, int mode) {
  if (car(lv) == N_GADDR) {
    const char *nm = gname(lv);
    if (xmode(mode)) {
      outf("\tLDX\t%s\n", nm);
      regmgr(RM_UKIL, 1114);
      makinx(s);
      outf("\tSTX\t%s\n", nm);
      if (value_used()) makinx(-s);
      return;
    }
    if (s == 1 || s == -1) {
      outf("\tLDX\t%s\n", nm);
      outf(s == 1 ? "\tINX\n" : "\tDEX\n");
      outf("\tSTX\t%s\n", nm);
      if (value_used()) outf(s == 1 ? "\tDEX\n\tXGDX\n" : "\tINX\n\tXGDX\n");
      regmgr(RM_UKIL, s == 1 ? 1113 : 1114);
      flags_lost();
    } else {
      outf("\tLDD\t%s\n", nm);
      forget_ab();
      if (s > 0) {
        outf("\tADDD\t#%u\n", U(s));
        outf("\tSTD\t%s\n", nm);
        if (value_used()) outf("\tSUBD\t#%u\n", U(s));
      } else {
        outf("\tSUBD\t#%u\n", U(-s));
        outf("\tSTD\t%s\n", nm);
        if (value_used()) outf("\tADDD\t#%u\n", U(-s));
      }
      flags_nz_d();
    }
    forget_ab();
    return;
  }
  if (car(lv) == N_LADDR) {
    if (debug == 0) errfmt("Base Pointer Bugs before V1.984");
    regmgr(RM_UGET, 1234);
    int h = cadr(lv) + lsize;
    if ((mode == R_D || mode == R_DDISP) && h >= 0 && h <= 255) {
      if (debug == 0) outf(";* Lsize %d e2 %d\n", D(lsize), D(h));
      step_at(h, s, value_used());
      forget_ab();
      flags_nz_d();
      return;
    }
    if (debug == 0) outf(";* LVAR 1212\n");
  }
  int d = gexpr(19, lv, R_XDISP);
  step_at(d, s, true);
  if (mode == R_XDISP) {
    exgdx();
    regmgr(RM_UKIL, 1116);
  } else if (mode == R_X || mode == R_XREG) {
    exgdx();
    regmgr(RM_UKIL, 1118);
  }
  forget_ab();
  set_flags(xmode(mode) ? 0 : -1);
}

// N_PREW: ++x or --x of a word, the new value is the expression's value.
void pre_word(int lv, int s, int mode) {
  if (car(lv) != N_GADDR) {
    int d = gexpr(18, lv, R_XDISP);
    if (s == 0) outf("\tLDD\t%u,X\n", U(d));  // nothing to store, but the value is wanted
    else if (s > 0) outf("\tLDD\t%u,X\n\tADDD\t#%u\n\tSTD\t%u,X\n", U(d), U(s), U(d));
    else outf("\tLDD\t%u,X\n\tSUBD\t#%u\n\tSTD\t%u,X\n", U(d), U(-s), U(d));
    forget_ab();
    flags_nz_d();
    if (mode != R_D && mode != R_B && mode != R_DDISP) {
      exgdx();
      regmgr(RM_UKIL, 1112);
      flags_lost();
    }
    return;
  }
  const char *nm = gname(lv);
  if (xmode(mode)) {
    outf("\tLDX\t%s\n", nm);
    regmgr(RM_UKIL, 1110);
    makinx(s);
    outf("\tSTX\t%s\n", nm);
    return;
  }
  if (s == 1 || s == -1) {
    outf("\tLDX\t%s\n", nm);
    outf(s == 1 ? "\tINX\n" : "\tDEX\n");
    outf("\tSTX\t%s\n\tXGDX\n", nm);
    regmgr(RM_UKIL, s == 1 ? 1111 : 1112);
    flags_lost();
  } else {
    outf("\tLDD\t%s\n", nm);
    forget_ab();
    if (s > 0) outf("\tADDD\t#%u\n", U(s));
    else if (s < 0) outf("\tSUBD\t#%u\n", U(-s));
    if (s != 0) outf("\tSTD\t%s\n", nm);
    flags_nz_d();
  }
  forget_ab();
}

// N_POSTINCC, N_PREINCC, N_POSTDECC, N_PREDECC: c++, ++c, c--, --c of a char, by INC or DEC in memory.
void char_step(int tree, int mode) {
  int k = car(tree), lv = cadr(tree);
  bool post = k == N_POSTINCC || k == N_POSTDECC;
  const char *op = k == N_POSTINCC || k == N_PREINCC ? "INC" : "DEC";
  bool used = k == N_POSTINCC ? stmflg != 0 : stmflg >= 1;
  bool global = car(lv) == N_GADDR;
  int d = 0;
  if (!global) {
    int trace = k == N_POSTINCC ? 20 : k == N_PREINCC ? 21 : k == N_POSTDECC ? 22 : 23;
    d = gexpr(trace, lv, R_XDISP);
  }
  char at[16];  // d,X for an lvalue reached through X
  snprintf(at, sizeof at, "%u,X", U(d));
  const char *nm = global ? gname(lv) : at;
  if (used) {
    aset(0);
    if (post) outf("\tLDAB\t%s\n\t%s\t%s\n", nm, op, nm);
    else outf("\t%s\t%s\n\tLDAB\t%s\n", op, nm, nm);
    forget_b();
  } else {
    outf("\t%s\t%s\n", op, nm);
    if (k == N_POSTINCC) forget_b();
  }
  flags_lost();
  if (used || k == N_POSTINCC) x_ending(mode);
}

// Whether generating t does more than compute a value.
bool has_effect(int t) {
  switch (car(t)) {
    case N_CALL: case N_POSTW: case N_PREW: case N_POSTINCC: case N_PREINCC: case N_POSTDECC:
    case N_PREDECC: case N_ASSIGNW: case N_ASSIGNC: case N_OPASSW: case N_OPASSC:
      return true;
    case N_GADDR: case N_GWORD: case N_GCHAR: case N_LADDR: case N_LWORD: case N_LCHAR:
    case N_CONST: case N_FUNC: case N_ADDR:
      return false;
    case N_IND: case N_INDWORD: case N_INDCHAR: case N_NEG: case N_NOT: case N_COMPL:
      return has_effect(cadr(t));
    case N_COND:
      return has_effect(cadr(t)) || has_effect(caddr(t)) || has_effect(cadddr(t));
    default:
      if (car(t) >= N_MUL && car(t) <= N_COMMA) return has_effect(cadr(t)) || has_effect(caddr(t));
      if (car(t) == N_BREQ) return has_effect(cadr(t)) || has_effect(caddr(t));
      return false;
  }
}

// The known bytes of D after multiplying by g, when both were known.
void known_product(int a, int b, int g) {
  if (a >= 0 && b >= 0) {
    unsigned v = ((static_cast<unsigned>(a) << 8 | static_cast<unsigned>(b)) * static_cast<unsigned>(g)) & 0xFFFF;
    set_a(v >> 8);
    set_b(v & 255);
  } else {
    forget_ab();
  }
}

int ceil_log2(int g) {
  int k = 0;
  while ((1 << k) < g) k++;
  return k;
}

// N_MUL and N_UMUL: multiply.
i16 multiply(int tree, int mode) {
  int left = cadr(tree), right = caddr(tree);
  int g = cadr(right);
  if (car(right) != N_CONST || g < 0 || g > 257) {
    binexpr(tree, R_D, RT_MULT);
    x_ending(mode);
    return 0;
  }
  if (debug == 0) outf(";* Trace MUL/UMUL \n");
  if (g == 0) {
    if (has_effect(left)) gexpr(1248, left, R_D);  // evaluated for its effect only
    outf("\tCLRA\n\tCLRB\n");
    set_ab(0, 0);
    x_ending(mode);
    return 0;
  }
  if (g == 1) return gexpr(1249, left, mode);
  if (g == 2 || g == 4 || g == 8 || g == 16) {
    int r = gexpr(1149, left, R_DDISP);
    int a = aflg, b = bflg;
    for (int i = ceil_log2(g); i > 0; i--) outf("\tASLD\n");
    known_product(a, b, g);
    int l = g * r;
    i16 result = 0;
    // the displacement is handed back only where the caller adds it
    if (l > 255 || (r != 0 && mode != R_DDISP && mode != R_XDISP)) {
      outf("\tADDD\t#%u\n", U(l));
      abupd(l, N_ADD);
    } else {
      result = static_cast<i16>(l);
    }
    x_ending(mode);
    return result;
  }
  if (g == 256) {
    gexpr(1329, left, R_D);
    outf("\tTBA\n\tCLRB\n");
    set_a(bflg);
    set_b(0);
    flags_lost();
    x_ending(mode);
    return 0;
  }
  gexpr(1549, left, R_D);
  int a = aflg, b = bflg;
  if (aflg == 0) {
    if (g <= 255) {
      outf("\tLDAA\t#%u\n\tMUL\n", U(g));
      flags_lost();
    } else {
      outf("\tTBA\n");  // g = 257: B × 257 is B:B
    }
    known_product(0, b, g);
  } else if (g == 32 || g == 64) {
    for (int i = ceil_log2(g); i > 0; i--) outf("\tASLD\n");
    known_product(a, b, g);
  } else {
    regmgr(RM_UKIL, 1120);
    outf("\tLDX\t#%u\n", U(g));
    regmgr(RM_UKIL, 13785);
    lib(RT_MULT);
    known_product(a, b, g);
  }
  x_ending(mode);
  return 0;
}

// N_DIV and N_UDIV: divide, by shifts for the powers of two that have a form.
void divide(int tree, int mode) {
  int k = car(tree), left = cadr(tree), right = caddr(tree);
  int n = car(right) == N_CONST ? cadr(right) : 0;
  int shifts = 0;
  if (k == N_DIV && (n == 2 || n == 4 || n == 8)) shifts = ceil_log2(n);
  if (k == N_UDIV && (n == 2 || n == 4 || n == 8 || n == 16 || n == 32)) shifts = ceil_log2(n);
  if (shifts == 0) {
    binexpr(tree, R_D, op_routine(k));
  } else {
    gexpr(24, left, R_D);
    for (int i = 0; i < shifts; i++) {
      if (k == N_DIV) asrd();
      else lsrd();
    }
  }
  x_ending(mode);
}

}  // namespace

// gexpr110 = (N_POSTW .. N_PREDECC | N_MUL .. N_UDIV by a constant) forms, else gexpr2
i16 gexpr110(int trace, int tree, int mode) {
  gexpr_trace(trace, tree, mode);
  switch (car(tree)) {
    case N_POSTW:
      post_word(cadr(tree), caddr(tree), mode);
      return 0;
    case N_PREW:
      pre_word(cadr(tree), caddr(tree), mode);
      return 0;
    case N_POSTINCC: case N_PREINCC: case N_POSTDECC: case N_PREDECC:
      char_step(tree, mode);
      return 0;
    case N_MUL: case N_UMUL:
      return multiply(tree, mode);
    case N_DIV: case N_UDIV:
      divide(tree, mode);
      return 0;
    default:
      if (debug == 0) outf(";* gexpr defa %d %d\n", D(car(tree)), D(mode));
      return gexpr2(tree, mode);
  }
}
