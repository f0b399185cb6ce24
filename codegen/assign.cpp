// Bitwise operators, the conditional expression and assignment to int and char
// targets, with the target's constant displacement kept aside for the store.
#include "codegen/internal.h"
#include "driver/driver.h"
#include "stmt/stmt.h"

i16 voidtree;

namespace {

bool byte_disp(int k) { return k >= 0 && k <= 255; }

void to_x(int reg) {
  if (xreg(reg)) {
    exgdx();
    regmgr(RM_UKIL, 1300);
  }
}

// After a byte operation: N and Z tell about D only when the other byte is 0.
void byte_flags(int other) { set_flags(other == 0 ? -1 : 0); }

void const_op(const char *op, int v) {
  int hi = (U(v) >> 8) & 255, lo = v & 255;
  bool is_and = op[0] == 'A', is_eor = op[0] == 'E';
  if (debug == 0) outf(";* Debug Const \n");
  flags_lost();
  if (!is_and) {
    if (hi != 0) {
      if (is_eor && hi == 255) outf("\tCOMA\n");
      else outf("\t%sA\t#%u\n", op, U(hi));
      if (aflg >= 0) set_a(is_eor ? aflg ^ hi : aflg | hi);
      byte_flags(bflg);
    }
    if (lo != 0) {
      if (is_eor && lo == 255) outf("\tCOMB\n");
      else outf("\t%sB\t#%u\n", op, U(lo));
      if (bflg >= 0) set_b(is_eor ? bflg ^ lo : bflg | lo);
      byte_flags(aflg);
    }
  } else {
    if (hi != 255) {
      if (hi == 0) {
        if (aflg != 0) {
          outf("\tCLRA\n");
          set_a(0);
          byte_flags(bflg);
        }
      } else {
        outf("\t%sA\t#%u\n", op, U(hi));
        if (aflg >= 0) set_a(aflg & hi);
        byte_flags(bflg);
      }
    }
    if (lo != 255) {
      if (lo == 0) {
        if (bflg != 0) {
          outf("\tCLRB\n");
          set_b(0);
          byte_flags(aflg);
        }
      } else {
        outf("\t%sB\t#%u\n", op, U(lo));
        if (bflg >= 0) set_b(bflg & lo);
        byte_flags(aflg);
      }
    }
  }
  if (debug == 0) outf(";*** CONST OP %s\n", op);
}

// The operand forms genop3 takes.
bool genop_operand(int r) {
  int k = car(r), p = cadr(r);
  switch (k) {
    case N_GWORD: case N_GCHAR: case N_CONST: return true;
    case N_LWORD: return loff(r) >= 0 && loff(r) <= 254;
    case N_LCHAR: return near(r);
    case N_INDWORD: case N_INDCHAR: return car(p) == N_GWORD || (car(p) == N_LWORD && near(p));
    default: return false;
  }
}

i16 bitwise(int tree, int reg, const char *op) {
  int right = caddr(tree);
  gexpr(1301, cadr(tree), R_D);
  if (debug != 1) outf(";chk%d\n", D(car(right)));
  if (genop_operand(right)) {
    genop3(1, op, right, reg);
    return 0;
  }
  pushd(1302);
  regmgr(RM_HOLD, 1303);
  gexpr(1304, right, R_D);
  regmgr(RM_HREL, 1305);
  stkop(op);
  to_x(reg);
  return 0;
}

i16 conditional(int tree, int reg) {
  i16 g = fwdlabel();
  stmflg--;
  bexpr(cadr(tree), 0, g);
  stmflg++;
  gexpr(1306, caddr(tree), R_D);
  i16 f = fwdlabel();
  jmp(f);
  fwddef(g);
  gexpr(1307, cadddr(tree), R_D);
  fwddef(f);
  to_x(reg);
  return 0;
}

// Brings the target's address into X with its constant part in the new entry of the
// pending-displacement stack; an entry above 255 is added into X.
void target_into_x(int target, int keepd) {
  regmgr(RM_HOLD, 1308);
  coff_push();
  *coptr = static_cast<i16>(*coptr + gexpr(1309, target, R_XDISP));
  if (debug == 0) outf(";* CRGIND %d \n", D(*coptr));
  regmgr(RM_HREL, 1310);
  if (*coptr > 255 || *coptr < 0) {
    addxi(*coptr, keepd);
    *coptr = 0;
  }
}

// The value is in D (or B); the target needs code of its own.
void store_general(int target, const char *prefix) {
  if (debug == 0 && car(target) != N_IND) outf(";* CMM %d\n", D(car(target)));
  pushd(1311);
  i16 a = aflg, b = bflg;
  target_into_x(target, 0);
  set_a(a);
  set_b(b);
  puld();
  outf("%s%u,X\n", prefix, U(*coptr));
  coff_pop();
}

// Stores through a pointer in the forms that need no general address: false when none fits.
bool store_indirect(int target, const char *prefix, bool used) {
  int p = cadr(target);
  int pk = car(p);
  if (pk == N_GWORD) {
    if (debug == 0) outf(";****  %d %d %d %d \n", D(target), D(p), D(pk), D(cadr(p)));
    outf("\tLDX\t%s\n", gname(p));
    outf("%s0,X\n", prefix);
    regmgr(RM_UKIL, 1312);
    return true;
  }
  if (pk == N_LWORD) {
    regmgr(RM_UGET, 1313);
    lsize_trace(cadr(p));
    int n = loff(p);
    if (n <= 255) {
      outf("\tLDX\t%u,X\n", U(n));
      outf("%s0,X\n", prefix);
      regmgr(RM_UKIL, 1314);
    } else {
      int a = aflg, b = bflg;
      pushd(1315);
      outf("\tLDD\t#%u\n", U(n));
      set_ab((n >> 8) & 255, n & 255);
      addxd();
      regmgr(RM_UKIL, 1316);
      outf("\tLDX\t0,X\n");
      puld();
      set_ab(a, b);
      outf("%s0,X\n", prefix);
    }
    return true;
  }
  if (pk == N_POSTW || pk == N_PREW) {
    int lv = cadr(p), step = caddr(p);
    bool global = car(lv) == N_GADDR, local = car(lv) == N_LADDR;
    if (global && pk == N_POSTW) {
      outf("\tLDX\t%s\n", gname(lv));
      outf("%s0,X\n", prefix);
      makinx(step);
      outf("\tSTX\t%s\n", gname(lv));
      regmgr(RM_UKIL, 1317);
      return true;
    }
    if (global) {
      outf("\tLDX\t%s\n", gname(lv));
      makinx(step);
      regmgr(RM_UKIL, 1318);
      outf("\tSTX\t%s\n", gname(lv));
      outf("%s0,X\n", prefix);
      return true;
    }
    if (local && pk == N_POSTW && (stmflg > 2 || used)) {
      regmgr(RM_UGET, 1319);
      lsize_trace(cadr(lv));
      int n = loff(lv);
      if (n > 255) return false;
      pushd(1320);
      outf("\tLDD\t%u,X\n", U(n));
      forget_ab();
      makind(step);
      outf("\tSTD\t%u,X\n", U(n));
      regmgr(RM_UKIL, 1321);
      step = static_cast<i16>(step);
      if (step == 1 || step == 2) {
        outf("\tXGDX\n");
        makinx(-step);
        puld();
        outf("%s0,X\n", prefix);
      } else if (step >= -255 && step <= -2) {
        outf("\tXGDX\n");
        puld();
        outf("%s%u,X\n", prefix, U(-step));
      } else {
        makind(-step);
        outf("\tXGDX\n");
        puld();
        outf("%s0,X\n", prefix);
      }
      regmgr(RM_UGET, 1322);
      forget_ab();
      return true;
    }
    if (local && !used && near(lv)) {
      regmgr(RM_UGET, 1323);
      lsize_trace(cadr(lv));
      frame_op("\tLDX\t", loff(lv), 0, 1);
      if (pk == N_POSTW) {
        regmgr(RM_UKIL, 1324);
        outf("%s0,X\n", prefix);
        makinx(step);
        outf("\tXGDX\n");
      } else {
        makinx(step);
        outf("%s0,X\n", prefix);
        outf("\tXGDX\n");
        regmgr(RM_UKIL, 1325);
      }
      regmgr(RM_UGET, 1326);
      frame_op("\tSTD\t", loff(lv), 1, 1);
      forget_ab();
      return true;
    }
    return false;
  }
  if (pk == N_ADD && car(caddr(p)) == N_CONST) {
    int base = cadr(p), k = cadr(caddr(p));
    if (byte_disp(k) && car(base) == N_GWORD) {
      if (debug == 0) outf(";* CKK %d,%d\n", D(k), D(car(base)));
      outf("\tLDX\t%s\n", gname(base));
      regmgr(RM_UKIL, 1327);
      outf("%s%u,X\n", prefix, U(k));
      return true;
    }
    if (byte_disp(k) && car(base) == N_LWORD && near(base)) {
      regmgr(RM_UGET, 1328);
      frame_op("\tLDX\t", loff(base), 0, 1);
      regmgr(RM_UKIL, 1329);
      outf("%s%u,X\n", prefix, U(k));
      return true;
    }
    if (car(base) == N_ADD && car(caddr(base)) == N_CONST) {
      int q = cadr(base), jk = cadr(caddr(base)) + k;
      bool g = car(q) == N_GWORD, l = car(q) == N_LWORD && near(q);
      if (byte_disp(jk) && (g || l)) {
        if (debug == 0) outf(";* CNN %d,%d\n", D(cadr(caddr(base))), D(k));
        regmgr(RM_UGET, 1330);
        if (l) frame_op("\tLDX\t", loff(q), 0, 1);
        else outf("\tLDX\t%s\n", gname(q));
        regmgr(RM_UKIL, 1331);
        outf("%s%u,X\n", prefix, U(jk));
        return true;
      }
    }
  }
  return false;
}

i16 assignment(int tree, int reg) {
  int target = cadr(tree), value = caddr(tree);
  bool word = car(tree) == N_ASSIGNW;
  bool used = tree != voidtree;
  stmflg++;
  assdepth++;
  const char *prefix = word ? "\tSTD\t" : "\tSTAB\t";
  int vmode = assdepth > 1 || word ? R_D : R_B;
  int vk = car(value), tk = car(target);
  bool simple = vk == N_GADDR || vk == N_GWORD || vk == N_GCHAR || vk == N_CONST;
  if (simple && tk == N_IND) {
    target_into_x(target, 0);
    gexpr(1332, value, vmode);
    outf("%s%u,X\n", prefix, U(*coptr));
    coff_pop();
  } else {
    if (debug == 0) {
      if (!simple) outf(";* Dbg %d\n", D(vk));
      else if (tk == N_GADDR || tk == N_LADDR) outf(";* Dbg001 %d\n", D(tk));
    }
    gexpr(1333, value, vmode);
    if (tk == N_GADDR) {
      outf("%s%s\n", prefix, gname(target));
    } else if (tk == N_LADDR) {
      regmgr(RM_UGET, 1334);
      lsize_trace(cadr(target));
      ixg(prefix, loff(target), 0, 1);
    } else if (tk != N_IND || !store_indirect(target, prefix, used)) {
      store_general(target, prefix);
    }
  }
  // the value of a char assignment is the byte stored; CLRA leaves N and Z telling of A
  if (!word && used && aflg != 0) {
    outf("\tCLRA\n");
    set_a(0);
    flags_lost();
  }
  assdepth--;
  to_x(reg);
  return 0;
}

}  // namespace

void genop3(int flag, const char *op, int right, int reg) {
  int k = car(right), p = cadr(right);
  bool is_and = op[0] == 'A';
  if (debug != 1) outf(";* genop3 %d %d\n", D(flag), D(p));
  switch (k) {
    case N_GWORD:
      outf("\t%sA\t%s\n", op, gname(right));
      outf("\t%sB\t%s+1\n", op, gname(right));
      forget_ab();
      flags_lost();
      break;
    case N_LWORD:
      regmgr(RM_UGET, 1335);
      lsize_trace(p);
      frame_pair(op, loff(right));
      forget_ab();
      flags_lost();
      break;
    case N_GCHAR:
      if (is_and) aset(0);
      outf("\t%sB\t%s\n", op, gname(right));
      forget_b();
      byte_flags(aflg);
      break;
    case N_LCHAR:
      regmgr(RM_UGET, 1336);
      lsize_trace(p);
      if (is_and) aset(0);
      frame_op(("\t" + std::string(op) + "B\t").c_str(), loff(right), 1, 1);
      forget_b();
      byte_flags(aflg);
      break;
    case N_INDWORD: case N_INDCHAR:
      if (car(p) == N_GWORD) {
        outf("\tLDX\t%s\n", gname(p));
      } else {
        regmgr(RM_UGET, 1337);
        frame_op("\tLDX\t", loff(p), 0, 1);
      }
      regmgr(RM_UKIL, 1338);
      if (k == N_INDWORD) {
        outf("\t%sA\t0,X\n", op);
        outf("\t%sB\t1,X\n", op);
        forget_ab();
        flags_lost();
      } else {
        if (is_and) aset(0);
        outf("\t%sB\t0,X\n", op);
        forget_b();
        byte_flags(aflg);
      }
      break;
    case N_CONST:
      const_op(op, p);
      break;
    default:
      break;
  }
  to_x(reg);
}

// gexpr21 = (& ^ |) | ?: | (= to int, = to char)
i16 gexpr21(int tree, int mode) {
  if (debug == 0) outf(";** Gexpr2 \n");
  switch (car(tree)) {
    case N_AND: return bitwise(tree, mode, "AND");
    case N_XOR: return bitwise(tree, mode, "EOR");
    case N_OR: return bitwise(tree, mode, "ORA");
    case N_COND: return conditional(tree, mode);
    case N_ASSIGNW: case N_ASSIGNC: return assignment(tree, mode);
    default: no_code_for(tree);
  }
}
