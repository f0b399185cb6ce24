// Equality comparison by subtraction: only Z has to say whether the operands are equal.
#include "codegen/internal.h"
#include "driver/driver.h"
#include "stmt/stmt.h"

namespace {

i16 eq_exit(int reg) { return value_exit(reg, 1200); }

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
  if (car(right) == N_CONST) {
    int p = cadr(right);
    if (p == 0 && car(left) == N_AND && gexpr4(cadr(left), caddr(left)) == 0) return 1;
    gexpr(1212, left, R_D);
    eq_const(p);
    return eq_exit(reg);
  }
  constexpr SubTraces traces{{1202, 1201, 1205, 1203, 1207, 1209, 1209, 1204, 1208, 1210, 1211, 1211, true}, 1206, 1200};
  return sub_operand(left, right, reg, traces, char_high);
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
  sub_by_stack(left, right, {1213, 1214, 1215, 1216, 1217, 1218});
  return eq_exit(mode);
}
