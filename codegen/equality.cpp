// Equality comparison by subtraction: only Z has to say whether the operands are equal.
#include "codegen/internal.h"
#include "stmt/stmt.h"

namespace {


i16 eq_exit(int reg) {
  setcfg();
  if (xreg(reg)) {
    exgdx();
    regmgr(RM_UKIL, 1200);
  }
  return 0;
}

// The high byte of a char comparison joins in unless A is 0 in a lone comparison.
void char_high() {
  if (aflg != 0 || stmflg > 1) {
    outf("\tSBCA\t#0\n");
    forget_ab();
    setdfg();
    flags_nz_d_v0();
  } else {
    forget_b();
  }
}

void eq_const(int n) {
  n = static_cast<i16>(n);
  if (U(n) <= 255 && aflg == 0 && stmflg > 1) {
    if (n == 1) outf("\tDECB\n");
    else if (n == 255) outf("\tINCB\n");
    else if (n != 0) outf("\tSUBB\t#%u\n", U(n));
    else if (zflg == F_NONE || cfg[casptr]) {
      outf("\tTSTB\n");
      cfg[casptr] = 0;
      flags_nz_d();
    }
    if (bflg >= 0) set_b((bflg - n) & 255);
    return;
  }
  if (!(n == 0 && zflg == F_NZ_D)) {
    outf("\tSUBD\t#%u\n", U(n));
    flags_nz_d();
  }
  abupd(n, N_SUB);
}

// One row for the right operand, the left already chosen; -1 when no row fits.
int eq_row(int left, int right, int reg) {
  int rk = car(right), p = cadr(right);
  switch (rk) {
    case N_GWORD:
      gexpr(1201, left, R_D);
      outf("\tSUBD\t%s\n", gname(right));
      break;
    case N_ADDR:
      if (car(p) != N_GADDR) {
        if (debug == 0) outf(";* ADCK %d\n", D(car(p)));
        return -1;
      }
      gexpr(1202, left, R_D);
      outf("\tSUBD\t#%s\n", gname(p));
      break;
    case N_LWORD:
      if (!near(right)) return -1;
      gexpr(1203, left, R_D);
      regmgr(RM_UGET, 1204);
      lsize_trace(cadr(right));
      frame_op("\tSUBD\t", loff(right), 1, 1);
      break;
    case N_GCHAR:
      gexpr(1205, left, R_D);
      if (xreg(reg)) {
        outf("\tSUBB\t%s\n\tSBCA\t#0\n", gname(right));
        regmgr(RM_UKIL, 1206);
        outf("\tXGDX\n");
        forget_ab();
        setcfg();
        return 0;
      }
      outf("\tSUBB\t%s\n", gname(right));
      char_high();
      setcfg();
      return 0;
    case N_LCHAR:
      if (!near(right)) return -1;
      gexpr(1207, left, R_D);
      regmgr(RM_UGET, 1208);
      lsize_trace(cadr(right));
      frame_op("\tSUBB\t", loff(right), 1, 1);
      char_high();
      return eq_exit(reg);
    case N_INDCHAR: case N_INDWORD: {
      bool g = car(p) == N_GWORD, l = car(p) == N_LWORD && near(p);
      if (!g && !l) return -1;
      gexpr(1209, left, R_D);
      if (l) {
        regmgr(RM_UGET, 1210);
        frame_op("\tLDX\t", loff(p), 0, 1);
      } else {
        outf("\tLDX\t%s\n", gname(p));
      }
      outf(rk == N_INDWORD ? "\tSUBD\t0,X\n" : "\tSUBB\t0,X\n");
      regmgr(RM_UKIL, 1211);
      if (rk == N_INDCHAR) char_high();
      else forget_ab();
      flags_nz_d();
      return eq_exit(reg);
    }
    case N_CONST:
      if (p == 0 && car(left) == N_AND && gexpr4(cadr(left), caddr(left)) == 0) return 1;
      gexpr(1212, left, R_D);
      eq_const(p);
      return eq_exit(reg);
    default:
      return -1;
  }
  forget_ab();
  flags_nz_d();
  return eq_exit(reg);
}

}  // namespace

// gexpr200 = N_BREQ equality compare, else gexpr21
i16 gexpr200(int tree, int mode) {
  if (debug == 0) outf(";** Gexpr200 \n");
  if (car(tree) != N_BREQ) return gexpr21(tree, mode);
  int left = cadr(tree), right = caddr(tree);
  if (debug == 0) {
    outf(";* SBE e2 %d %d\n", D(left), D(car(left)));
    outf(";* %d\n", D(car(right)));
  }
  int r = eq_row(left, right, mode);
  if (r < 0) r = eq_row(right, left, mode);
  if (r >= 0) return static_cast<i16>(r);
  gexpr(1213, right, R_D);
  pushd(1214);
  regmgr(RM_HOLD, 1215);
  gexpr(1216, left, R_D);
  regmgr(RM_HREL, 1217);
  forget_ab();
  subds(1218);
  flags_nz_d();
  return eq_exit(mode);
}
