// Multiply, divide, remainder and shifts: inline where the operands allow, else a
// run-time routine with the left operand in D and the right one in X.
#include <algorithm>

#include "codegen/internal.h"
#include "driver/driver.h"
#include "stmt/stmt.h"

namespace {

struct RoutineRow {
  int number, op;
  const char *name;
};
#define TOV_ROUTINE_ROW(rt, n, op, name) {rt, op, name},
constexpr RoutineRow routines[] = {{RT_NONE, 0, ""}, TOV_ROUTINES(TOV_ROUTINE_ROW)};
#undef TOV_ROUTINE_ROW
#define TOV_ROUTINE_CHECK(rt, n, op, name) \
  static_assert(routines[rt].number == rt && rt < NOPEXT, "routine " #rt " does not stand at " #n);
TOV_ROUTINES(TOV_ROUTINE_CHECK)
#undef TOV_ROUTINE_CHECK

bool known_d() { return aflg >= 0 && bflg >= 0; }
unsigned dval() { return static_cast<unsigned>(aflg) << 8 | static_cast<unsigned>(bflg); }
void set_d(unsigned v) {
  set_a((v >> 8) & 255);
  set_b(v & 255);
}

// A local at offset f stays within n,X reach whether or not the frame copy is taken again.
bool near_any_frame(int f) {
  int n = f + std::max<int>(lsize, lsave + 2 * pxsh);
  return n >= 0 && n <= 255;
}

// The right operand into X, the left one in D: a char through D, which keeps the left
// operand in X meanwhile (or on the stack while X is the frame copy).
constexpr OperandOp into_x{"\tLDX\t", "\tXGDX\n\tCLRA\n\tLDAB\t%s\n\tXGDX\n", "\tLDAB\t", "",
                           "\tPSHB\n\tPSHA\n\tCLRA\n\tLDAB\t%u,X\n\tPULX\n\tXGDX\n", RM_UGDS, true};
constexpr OperandTraces into_x_traces{0, 0, 0, 0, 0, 0, 0, 1907, 1911, 0, 0, 0, true};

void left_into_d(int left) {
  regmgr(RM_DEST, 1901);
  gexpr(1902, left, R_D);
}

void call(int routine) {
  regmgr(RM_UKIL, 1903);
  lib(routine);
}

// D = 0 for a shift count of 16 or more; false for any other count (no inline form).
bool shifted_out(int n) {
  if (n < 16) return false;
  outf("\tCLRA\n\tCLRB\n");
  set_ab(0, 0);
  return true;
}

// D << n, n from 1 to 15 or more.
bool shl_const(int n) {
  if (n >= 1 && n <= 7) {
    for (int i = 0; i < n; i++) outf("\tASLD\n");
    if (known_d()) set_d(dval() << n & 0xFFFF);
    else forget_ab();
  } else if (n >= 8 && n <= 15) {
    outf("\tTBA\n\tCLRB\n");
    for (int i = 8; i < n; i++) outf("\tASLA\n");
    set_a(bflg >= 0 ? static_cast<i16>((bflg << (n - 8)) & 255) : -1);
    set_b(0);
    if (n == 8) flags_lost();
  } else {
    return shifted_out(n);
  }
  return true;
}

// D >> n with zeros shifted in.
bool ushr_const(int n) {
  if (n >= 0 && n <= 6) {
    for (int i = 0; i < n; i++) outf("\tLSRD\n");
    if (known_d()) set_d(dval() >> n);
    else forget_ab();
  } else if (n == 7) {
    outf("\tASLD\n\tTAB\n\tLDAA\t#0\n\tROLA\n");
    if (known_d()) set_d(dval() >> 7);
    else forget_ab();
    flags_lost();
  } else if (n >= 8 && n <= 15) {
    outf("\tTAB\n\tCLRA\n");
    for (int i = 8; i < n; i++) outf("\tLSRB\n");
    set_b(aflg >= 0 ? static_cast<i16>(aflg >> (n - 8)) : -1);
    set_a(0);
    if (n == 8) flags_lost();
  } else {
    return shifted_out(n);
  }
  return true;
}

// The inline form for left op n with the left operand in D; false when the routine is needed.
bool const_form(int routine, int n) {
  switch (routine) {
    case RT_LSHIFT:
      return shl_const(n);
    case RT_ULSHIFT:
      return ushr_const(n);
    case RT_RSHIFT:
      if (aflg >= 0 && aflg < 128) return ushr_const(n);
      if (n < 0 || n > 4) return false;
      for (int i = 0; i < n; i++) outf("\tASRA\n\tRORB\n");
      forget_ab();
      flags_lost();
      return true;
    case RT_MOD: {
      u16 m = static_cast<u16>(n);
      if (m == 0 || (m & (m - 1)) != 0) return false;
      unsigned low = m - 1u;
      if (low > 255) {
        outf("\tANDA\t#%u\n", low / 256);
        forget_a();
        flags_lost();
      } else {
        if (aflg != 0) outf("\tCLRA\n");
        outf("\tANDB\t#%u\n", low);
        set_a(0);
        forget_b();
        flags_nz_d();
      }
      return true;
    }
    case RT_DIV: {
      if (n != 1 && n != 2 && n != 4 && n != 8 && n != 16 && n != 32 && n != 64) return false;
      int k = 0;
      for (int v = n; v > 1; v >>= 1) k++;
      for (int i = 0; i < k; i++) asrd();
      if (k > 0) flags_lost();
      return true;
    }
    case RT_MULT:
      if (aflg != 0) return false;
      if (n >= 0 && n <= 255) {
        if (debug == 0) outf(";* Trace MLTOP\n");
        outf("\tLDAA\t#%u\n\tMUL\n", U(n));
        if (bflg >= 0) set_d(static_cast<unsigned>(bflg) * static_cast<unsigned>(n));
        else forget_ab();
        flags_lost();
        return true;
      }
      if (n == 257) {
        outf("\tTBA\n");
        set_a(bflg);
        return true;
      }
      if (n == 256) {
        outf("\tTBA\n\tCLRB\n");
        set_a(bflg);
        set_b(0);
        flags_lost();
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace

int op_routine(int op) {
  if (op == N_UMUL) return RT_MULT;  // the low 16 bits of a product are those of either
  for (const RoutineRow &r : routines)
    if (r.number != RT_NONE && r.op == op) return r.number;
  return RT_NONE;
}

void lib(int routine) {
  extern_once(opext[routine], routines[routine].name);
  out_obj(O_JSRF, routines[routine].name);
  setcfg();
  forget_ab();
  flags_lost();
  regmgr(RM_UKIL, 1900);
}

// binexpr = left op right, by the class of the right operand
i16 binexpr(int tree, int, int routine) {
  int left = cadr(tree), right = caddr(tree);
  int kl = car(left);
  if (debug == 0) outf(";* Binexpr %d\n", routine);
  Operand o = operand_form(right, OF_GWORD | OF_GCHAR | OF_LWORD | OF_LCHAR,
                           [](int t) { return near_any_frame(cadr(t)); });
  if (o.form == OF_GCHAR && routine == RT_MULT && (kl == N_GCHAR || kl == N_LCHAR)) {
    gexpr(1905, left, R_B);
    outf("\tLDAA\t%s\n\tMUL\n", gname(right));
    forget_ab();
    flags_lost();
    return 0;
  } else if (o.form == OF_LCHAR && routine == RT_MULT && kl == N_LCHAR && near_any_frame(cadr(left))) {
    regmgr(RM_UGDS, 1909);
    outf("\tLDAB\t%u,X\n\tLDAA\t%u,X\n\tMUL\n", U(cadr(left) + lsize), U(cadr(right) + lsize));
    forget_ab();
    flags_lost();
    return 0;
  } else if (o.form == OF_LCHAR && routine == RT_MULT && kl == N_GCHAR) {
    regmgr(RM_UGDS, 1910);
    outf("\tLDAB\t%u,X\n\tLDAA\t%s\n\tMUL\n", U(cadr(right) + lsize), gname(left));
    forget_ab();
    flags_lost();
    return 0;
  } else if (o) {
    left_into_d(left);
    operand_op(o, into_x, into_x_traces);
    regmgr(RM_UKIL, o.form == OF_GWORD ? 1904 : o.form == OF_GCHAR ? 1906 : o.form == OF_LWORD ? 1908 : 1912);
  } else if (car(right) == N_CONST) {
    int n = cadr(right);
    left_into_d(left);
    if (debug == 0) outf(";;;* check %d\n", routine);
    if (const_form(routine, n)) return 0;
    outf("\tLDX\t#%u\n", U(n));
    regmgr(RM_UKIL, 1913);
  } else {
    // the right operand first, so that a call in it cannot lose the left value
    gexpr(1914, right, R_D);
    pushd(1915);
    gexpr(1916, left, R_D);
    pulx(1917);
  }
  call(routine);
  return 0;
}
