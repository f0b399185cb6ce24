// Addition, subtraction and the arithmetic operator stage. A constant part of an
// address may be handed back to the caller as a displacement instead of being added.
#include "codegen/internal.h"
#include "driver/driver.h"
#include "stmt/stmt.h"

bool sub_flags_older;

namespace {

i16 common_exit(int reg) { return value_exit(reg, 1041); }

constexpr OperandOp add_op = TOV_OPERAND_OP("ADDD", "ADDB", "\tADCA\t#0\n", false);
// the right operand taken after the left one is in D, and the left one after the right
constexpr OperandTraces right_traces{0, 1123, 1126, 1127, 1132, 1134, 1136, 1128, 1133, 1137, 1135, 1138, true};
constexpr OperandTraces left_traces{0, 0, 0, 0, 0, 0, 0, 1119, 1120, 0, 0, 0, false};

// The pending sum t of an addition whose operands are in D.
i16 add_tail(int t, int reg) {
  setcfg();
  switch (reg) {
    case R_X:
      if (t != 0) outf("\tADDD\t#%u\n", U(t));
      outf("\tXGDX\n");
      forget_ab();
      flags_lost();
      regmgr(RM_UKIL, 1042);
      return 0;
    case R_XDISP:
      outf("\tXGDX\n");
      forget_ab();
      flags_lost();
      regmgr(RM_UKIL, 1043);
      return static_cast<i16>(t);
    case R_DDISP:
      return static_cast<i16>(t);
    default:
      if (t != 0) {
        outf("\tADDD\t#%u\n", U(t));
        forget_ab();
        flags_nz_d();
      }
      return 0;
  }
}

// D + s where s has a zero low byte needs only A.
void add_high(int s) {
  int hi = (U(s) >> 8) & 255;
  if (hi == 1) outf("\tINCA\n");
  else outf("\tADDA\t#%u\n", U(hi));
  if (aflg >= 0) set_a((aflg + hi) & 255);
  flags_lost();
}

i16 add_const(int left, int n, int reg) {
  if (xreg(reg)) {
    int o = gexpr(1101, left, R_XDISP);
    int s = static_cast<i16>(n + o);
    if (reg == R_XDISP && s >= 0 && s <= 255) {
      setcfg();
      return static_cast<i16>(s);
    }
    if (s != 0) {
      outf("\tXGDX\n\tADDD\t#%u\n\tXGDX\n", U(s));
      regmgr(RM_UKIL, 1044);
    }
    setcfg();
    flags_lost();
    return 0;
  }
  int o = gexpr(1102, left, R_DDISP);
  int s = static_cast<i16>(n + o);
  if (s == 0) {
  } else if (reg == R_DDISP && s >= 0 && s < 256) {
    setcfg();
    return static_cast<i16>(s);
  } else if ((s & 255) == 0) {
    add_high(s);
  } else {
    outf("\tADDD\t#%u\n", U(s));
    abupd(s, N_ADD);
    flags_nz_d();
  }
  setcfg();
  return 0;
}

// The sum is in D; the displacement b is left to the caller only in the displacement modes.
int two_register_tail(int b, int reg) {
  if (xreg(reg)) {
    outf("\tXGDX\n");
    if (reg == R_X) {
      addxi(b, 0);
      b = 0;
    }
    regmgr(RM_UKIL, 1109);
  } else if ((reg == R_D || reg == R_B) && b != 0) {
    outf("\tADDD\t#%u\n", U(b));
    b = 0;
  }
  return b;
}

// Both operands need code: the left into X, the right into D.
i16 two_register(int left, int right, int reg) {
  if (debug == 0) outf(";* A_ %d \n", D(car(left)));
  int b = gexpr(1103, left, R_XDISP);
  if (debug == 0) outf(";* ADD_ %d \n", D(car(right)));
  if (xlife == 0) {
    // b is relative to the frame copy of this bias; the copy used may be taken again
    int bias = lsize;
    regmgr(RM_HOLD, 1104);
    b += gexpr(1105, right, R_DDISP);
    regmgr(RM_HREL, 1106);
    if (aflg == 0 && xlife == 0 && xreg(reg)) {
      b += lsize - bias;
      outf("\tABX\n");
      regmgr(RM_UKIL, 1107);
      flags_lost();
      if (reg == R_X) {
        addxi(b, 0);
        b = 0;
      }
      return static_cast<i16>(b);
    }
    regmgr(RM_UGET, 1108);
    b += lsize - bias;
    adddx();
    return two_register_tail(b, reg);
  }
  pushx(1110);
  regmgr(RM_HOLD, 1111);
  b += gexpr(1112, right, R_DDISP);
  regmgr(RM_HREL, 1113);
  addds(1114);
  b = two_register_tail(b, reg);
  dmypop();
  return static_cast<i16>(b);
}

// The right operand needs code of its own: it goes into D first.
i16 add_complex(int left, int right, int reg) {
  if (debug == 0) outf(";* Gex2 %d \n", D(car(left)));
  int l = left;
  if (car(l) == N_ADDR) {
    l = cadr(l);
    if (debug == 0) outf(";* Gex21 %d \n", D(car(l)));
  }
  Operand o = operand_form(l, OF_GADDR | OF_GWORD | OF_GCHAR | OF_LWORD | OF_LCHAR);
  if (!o && car(l) != N_CONST) return two_register(left, right, reg);
  regmgr(RM_HOLD, 1116);
  int t = gexpr(1117, right, R_DDISP);
  regmgr(RM_HREL, 1118);
  if (o) {
    operand_op(o, add_op, left_traces);
    if (o.byte()) flags_lost();
    forget_ab();
  } else {
    int m = cadr(l);
    if (m == 0) {
      if (xreg(reg)) {
        outf("\tXGDX\n");
        regmgr(RM_UKIL, 1121);
      }
      return static_cast<i16>(t);
    }
    if ((m & 255) == 0) {
      add_high(m);
    } else {
      outf("\tADDD\t#%u\n", U(m));
      abupd(m, N_ADD);
    }
  }
  return add_tail(t, reg);
}

// N_ADD: left + right
i16 addition(int tree, int reg) {
  int left = cadr(tree), right = caddr(tree);
  int rk = car(right);
  if (rk == N_CONST && reg == R_X && cadr(right) + *coptr < 255) {
    // the pending displacement goes into X here, so the store must not add it again
    int sum = cadr(right) + *coptr;
    *coptr = 0;
    gexpr(1122, left, R_X);
    makinx(sum);
    return 0;
  }
  if (rk == N_CONST) return add_const(left, cadr(right), reg);
  Operand o = operand_form(right, OF_GWORD | OF_GCHAR | OF_LWORD | OF_LCHAR | OF_PWORD | OF_PCHAR);
  if (o.form == OF_GCHAR && xreg(reg)) {
    int t = gexpr(1124, left, reg);
    forget_b();
    regmgr(RM_UKIL, 1125);
    outf("\tLDAB\t%s\n\tABX\n", gname(right));
    return static_cast<i16>(t);
  }
  if (o.form == OF_GCHAR) {
    int t = gexpr(1126, left, reg);
    forget_ab();
    operand_insn(o, add_op, right_traces);
    setcfg();
    flags_lost();
    return static_cast<i16>(t);
  }
  if (o.form == OF_LCHAR && car(left) == N_ADDR && xreg(reg)) {
    // the char is the index of an address: into B first, then added to X
    regmgr(RM_UGET, 1129);
    forget_b();
    outf("\tLDAB\t%u,X\n", U(loff(right)));
    int t = gexpr(1130, left, reg);
    outf("\tABX\n");
    regmgr(RM_UKIL, 1131);
    return static_cast<i16>(t);
  }
  if (o) {
    int t = gexpr(operand_left_trace(o, right_traces), left, R_DDISP);
    operand_reach(o, add_op, right_traces);
    if (o.form == OF_LCHAR) forget_ab();
    operand_insn(o, add_op, right_traces);
    if (o.through_pointer()) {
      forget_ab();
      set_flags(o.byte() ? 0 : -1);
    } else if (o.byte()) {
      flags_lost();
    } else {
      forget_ab();
    }
    return add_tail(t, reg);
  }
  return add_complex(left, right, reg);
}

// The subtraction being written, and whether its byte forms stand: A must be 0, and its
// value either a char's (the dialect makes it a byte) or wanted only for the flags of
// a comparison.
int subtree, subleft;
bool subeight;  // this subtraction took a byte form
bool subomit;   // this subtraction of 0 wrote nothing
bool eight_bit() {
  return aflg == 0 && (subtree == flagsub || (stmflg <= 1 && charchk(subleft) == 0));
}

// The high byte of a char subtraction, unless the 8-bit form stands.
void sub_char_tail() {
  if (eight_bit()) {
    forget_b();
    subeight = true;
  } else {
    outf("\tSBCA\t#0\n");
    forget_ab();
    setdfg();
    flags_nz_d_v0();
  }
}

void sub_const(int n) {
  n = static_cast<i16>(n);
  bool entry = cfg[casptr] != 0;
  if (U(n) <= 255 && eight_bit()) {
    if (n != 0) {
      outf("\tSUBB\t#%u\n", U(n & 255));
    } else if (zflg == F_NONE || entry) {
      if (entry) {
        outf("\tSUBB\t#0\n");
        cfg[casptr] = 0;
      } else {
        outf("\tTSTB\n");
      }
      flags_nz_d();
    } else {
      subomit = true;
    }
    if (bflg >= 0) set_b((bflg - n) & 255);
    subeight = true;
    return;
  }
  if (n == 0 && zflg == F_NZ_D && !entry) {
    subomit = true;
    return;
  }
  if (n != 0) {
    outf("\tSUBD\t#%u\n", U(n));
    flags_nz_d();
  } else if (aflg != 0) {
    outf("\tSUBD\t#%u\n", 0u);
    flags_nz_d();
  } else if (zflg == F_NONE || entry) {
    outf("\tSUBB\t#0\n");
    cfg[casptr] = 0;
    flags_nz_d();
  } else {
    subomit = true;
  }
  abupd(n, N_SUB);
}

// N_SUB: left - right
i16 subtraction(int tree, int reg) {
  int left = cadr(tree), right = caddr(tree);
  sbf = 0;
  struct Current {  // the operands evaluated below may hold subtractions of their own
    int tree, left;
    bool eight, omit;
    Current(int t, int l) : tree(subtree), left(subleft), eight(subeight), omit(subomit) {
      subtree = t;
      subleft = l;
      subeight = subomit = false;
    }
    ~Current() {
      sbf = subeight;  // what the caller learns is about this subtraction only
      if (subtree == flagsub) sub_flags_older = subomit;  // the comparison's own
      subtree = tree;
      subleft = left;
      subeight = eight;
      subomit = omit;
    }
  } current(tree, left);
  if (debug == 0) {
    outf(";* SUB e2 %d %d\n", D(left), D(car(left)));
    outf(";* %d\n", D(car(right)));
  }
  if (car(right) == N_CONST) {
    gexpr(1151, left, R_D);
    sub_const(cadr(right));
    return common_exit(reg);
  }
  constexpr SubTraces traces{{1141, 1140, 1144, 1142, 1146, 1148, 1148, 1143, 1147, 1149, 1150, 1150, true}, 1145, 1041};
  int r = sub_operand(left, right, reg, traces, sub_char_tail);
  if (r >= 0) return static_cast<i16>(r);
  sub_by_stack(left, right, {1152, 1153, 1154, 1155, 1156, 1157});
  return common_exit(reg);
}

}  // namespace

i16 value_exit(int reg, int trace) {
  setcfg();
  if (xreg(reg)) {
    exgdx();
    regmgr(RM_UKIL, trace);
  }
  return 0;
}

namespace {
constexpr OperandOp sub_op = TOV_OPERAND_OP("SUBD", "SUBB", "", true);
constexpr OperandOp sub_with_carry = TOV_OPERAND_OP("SUBD", "SUBB", "\tSBCA\t#0\n", true);
}  // namespace

int sub_operand(int left, int right, int reg, const SubTraces &t, void (*char_tail)()) {
  if (car(right) == N_ADDR && car(cadr(right)) != N_GADDR) {
    if (debug == 0) outf(";* ADCK %d\n", D(car(cadr(right))));
    return -1;
  }
  Operand o = operand_form(right, OF_ADDR_OF | OF_GWORD | OF_GCHAR | OF_LWORD | OF_LCHAR | OF_PWORD | OF_PCHAR);
  if (!o) return -1;
  gexpr(operand_left_trace(o, t.op), left, R_D);
  if (o.form == OF_GCHAR && xreg(reg)) {
    operand_insn(o, sub_with_carry, t.op);
    regmgr(RM_UKIL, t.gchar_ukil);
    outf("\tXGDX\n");
    forget_ab();
    setcfg();
    return 0;
  }
  operand_op(o, sub_op, t.op);
  if (o.byte()) char_tail();
  else forget_ab();
  if (!o.byte() || o.through_pointer()) flags_nz_d();
  return value_exit(reg, t.exit_ukil);
}

void sub_by_stack(int left, int right, const StackTraces &t) {
  gexpr(t.right, right, R_D);
  pushd(t.push);
  regmgr(RM_HOLD, t.hold);
  gexpr(t.left, left, R_D);
  regmgr(RM_HREL, t.release);
  forget_ab();
  subds(t.sub);
  flags_nz_d();
}

// gexpr20 = (+ | -) forms | (* / % >> <<) through the library, else gexpr200
i16 gexpr20(int tree, int mode) {
  if (debug == 0) outf(";** Gexpr20 \n");
  switch (car(tree)) {
    case N_MUL: case N_DIV: case N_UDIV: case N_MOD: case N_UMOD: case N_SHR: case N_SHL: case N_USHR:
      binexpr(tree, mode, op_routine(car(tree)));
      return common_exit(mode);
    case N_ADD: return addition(tree, mode);
    case N_SUB: return subtraction(tree, mode);
    default: return gexpr200(tree, mode);
  }
}
