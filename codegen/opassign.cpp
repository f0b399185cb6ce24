// Compound assignment to int targets, TIM bit tests and constant loads into D.
#include <cctype>
#include <cstring>
#include <utility>

#include "codegen/internal.h"
#include "driver/driver.h"
#include "stmt/stmt.h"

namespace {

bool bitop(int op) { return op == N_AND || op == N_XOR || op == N_OR; }

// n,X with n above 255 cannot be encoded: a form that reaches the low byte at h + 1
// moves X onto the target first.
int reach_low_byte(int h) {
  if (h <= 254) return h;
  addxi(h, 0);
  return 0;
}

// The constants with a form of their own on a target addressed through X.
bool xform(int op, int m) {
  switch (op) {
    case N_MUL: return (m >= 0 && m <= 10) || m == 16 || m == 32 || m == 256;
    case N_DIV: return m == 2 || m == 4 || m == 8 || m == 16 || m == 32;
    case N_UDIV: return m == 1 || m == 2 || m == 4 || m == 8 || m == 16 || m == 32 || m == 256;
    case N_SHR: return m >= 0 && m <= 4;
    case N_USHR: return m >= 0 && m <= 8;
    case N_SHL: case N_AND: case N_XOR: case N_OR: return true;
    default: return false;
  }
}

void ldd(int h) {
  outf("\tLDD\t%u,X\n", U(h));
  forget_ab();
}

void store(int h) {
  outf("\t%s\t%u,X\n", "STD", U(h));
  cfg[casptr] = 1;
  flags_nz_d();
}

// One byte of a mask on memory; a byte the mask keeps needs nothing.
void mask_byte(int op, int mask, int h) {
  if (op == N_AND) {
    if (mask == 255) return;
    if (mask == 0) outf("\tCLR\t%u,X\n", U(h));
    else out_obj(O_AIMX, U(mask), U(h));
  } else if (mask != 0) {
    out_obj(imm_forms(op).on_x, U(mask), U(h));
  }
}

// The value of a form that left D as it was: the target is read back.
void reload(const char *from, int h) {
  if (from) outf("\tLDD\t%s\n", from);
  else outf("\tLDD\t%u,X\n", U(h));
  forget_ab();
  flags_nz_d();
  setcfg();
}

// x op= M with X addressing the target at h,X.
void xconst(int op, int m, int h, bool used) {
  int hi = (m >> 8) & 255, lo = m & 255;
  switch (op) {
    case N_MUL:
      if (m == 0) {
        outf("\tCLRA\n\tCLRB\n");
        set_ab(0, 0);
      } else if (m == 256) {
        h = reach_low_byte(h);
        outf("\tLDAA\t%u,X\n\tCLRB\n", U(h + 1));
        forget_a();
        set_b(0);
      } else if ((m & (m - 1)) == 0) {
        ldd(h);
        for (int i = log2of(m); i > 0; i--) asld();
      } else {
        // 3 = 2+1, 5 = 4+1, 6 = (2+1)2, 7 = 8-1, 9 = 8+1, 10 = (4+1)2
        ldd(h);
        int shifts = m == 3 || m == 6 ? 1 : m == 5 || m == 10 ? 2 : 3;
        for (int i = 0; i < shifts; i++) asld();
        outf(m == 7 ? "\tSUBD\t%u,X\n" : "\tADDD\t%u,X\n", U(h));
        forget_ab();
        if (m == 6 || m == 10) asld();
      }
      break;
    case N_DIV:
      ldd(h);
      for (int i = log2of(m); i > 0; i--) asrd();
      break;
    case N_UDIV:
      if (m == 256) {
        outf("\tLDAB\t%u,X\n", U(h));
        outf("\tCLRA\n");
        set_a(0);
        forget_b();
        break;
      }
      ldd(h);
      for (int i = log2of(m); i > 0; i--) lsrd();
      break;
    case N_SHR:
      ldd(h);
      for (int i = 0; i < m; i++) asrd();
      break;
    case N_USHR:
      ldd(h);
      if (m == 8) {
        outf("\tTAB\n\tCLRA\n");
        set_a(0);
      } else {
        for (int i = 0; i < m; i++) lsrd();
      }
      break;
    case N_SHL:
      if (U(m) > 15) {
        outf("\tCLRA\n\tCLRB\n");
        set_ab(0, 0);
        break;
      }
      ldd(h);
      for (int i = 0; i < m % 8; i++) asld();
      if (m >= 8) {
        outf("\tTBA\n\tCLRB\n");
        set_a(bflg);
        set_b(0);
      }
      break;
    default:  // &=, ^=, |= on memory: no store, D untouched
      h = reach_low_byte(h);
      mask_byte(op, hi, h);
      mask_byte(op, lo, h + 1);
      if (used) reload(nullptr, h);
      return;
  }
  store(h);
}

// *p op= e: the right operand in D, then the operation with the target at h,X.
void word_opassign_through_pointer(int target, int right, int op) {
  int h = gexpr(5420, target, R_XDISP);
  if (bitop(op)) h = reach_low_byte(h);
  h = right_to_d(right, h);
  switch (op) {
    case N_MUL: case N_UMUL:
      pushx(5421);
      outf("\tLDX\t%u,X\n", U(h));
      regmgr(RM_UKIL, 5422);
      lib(RT_MULT);
      pulx(5423);
      break;
    case N_DIV: case N_UDIV: case N_MOD: case N_UMOD: case N_SHL: case N_USHR: case N_SHR:
      pushx(5424);
      outf("\tLDX\t%u,X\n", U(h));
      regmgr(RM_UKIL, 5425);
      exgdx();
      lib(op_routine(op));
      pulx(5426);
      break;
    case N_ADD:
      outf("\tADDD\t%u,X\n", U(h));
      forget_ab();
      break;
    case N_SUB:
      outf("\tSUBD\t%u,X\n", U(h));
      outf("\tCOMA\n\tCOMB\n\tADDD\t#1\n");
      forget_ab();
      break;
    default: {
      const char *s = op == N_AND ? "AND" : op == N_XOR ? "EOR" : "ORA";
      outf("\t%sA\t%u,X\n\t%sB\t%u,X\n", s, U(h), s, U(h + 1));
      forget_ab();
      break;
    }
  }
  store(h);
}

// x op= e as (op, x value, e) in D, stored back.
void general(int target, int right, int op) {
  int k = car(target);
  if (k == N_GADDR) {
    gexpr2(list3(op, list2(N_GWORD, cadr(target)), right), R_D);
    outf("\tSTD\t%s\n", gname(target));
  } else if (k == N_LADDR) {
    gexpr2(list3(op, list2(N_LWORD, cadr(target)), right), R_D);
    regmgr(RM_UGET, 5430);
    frame_op("\tSTD\t", loff(target), 0, 1);
  } else {
    word_opassign_through_pointer(target, right, op);
  }
}

// (N_OPASSW, target, right, operator): w op= e for a word target
i16 word_opassign(int tree, int mode) {
  int target = cadr(tree), right = caddr(tree), op = cadddr(tree);
  stmflg++;
  if (debug == 0) outf(";* ASSOP\n");
  assdepth++;
  bool used = stmflg != 1 || xmode(mode);
  if (is_const(right)) {
    int m = cadr(right);
    if (debug == 0) outf(";* ASSOP CONST %d %d %d\n", D(op), D(m), D(car(target)));
    int hi = (m >> 8) & 255, lo = m & 255;
    if (bitop(op) && car(target) == N_GADDR && direct_name(cadr(target))) {
      const char *nm = gname(target);
      bool skip_hi = op == N_AND ? hi == 255 : hi == 0;
      bool skip_lo = op == N_AND ? lo == 255 : lo == 0;
      ImmForms f = imm_forms(op);
      if (!skip_hi) out_obj(f.on_name, U(hi), nm);
      if (!skip_lo) out_obj(f.on_low, U(lo), nm);
      if (used) reload(nm, 0);
    } else if (xform(op, m)) {
      int h = gexpr(5400, target, R_XDISP);
      xconst(op, m, h, used);
    } else {
      general(target, right, op);
    }
  } else {
    general(target, right, op);
  }
  // lowered on every path, so that assignments later in the statement see the depth
  --assdepth;
  if (used) xto(mode);
  return 0;
}

}  // namespace

int right_to_d(int right, int h) {
  if (xlife != 0) {
    pushx(5410);
    gexpr(5411, right, R_D);
    pulx(5412);
    regmgr(RM_UKIL, 5413);
    return h;
  }
  // a new frame copy taken at another depth moves the target's offset with it
  int before = lsize;
  gexpr(5414, right, R_D);
  regmgr(RM_UGET, 5415);
  return h + lsize - before;
}

bool direct_name(int t) {
  if (t < 0 || t >= chpend || !chp[t]) return false;
  // a folded name (x+4) or a literal's label names no declared variable
  for (const char *p = chp[t]; *p; p++)
    if (!isalnum(static_cast<unsigned char>(*p)) && *p != '_') return false;
  return ntable[gsearch_name(chp[t])]->dfg == DFG_DIRECT;
}

// gexpr2 = N_OPASSW compound assignment | gexpr20 (arithmetic, bitwise, ?:, =) | gexpr201
i16 gexpr2(int tree, int mode) {
  if (debug == 0) outf(";** Gexpr2 \n");
  switch (car(tree)) {
    case N_MUL: case N_DIV: case N_UDIV: case N_MOD: case N_UMOD: case N_ADD: case N_SUB:
    case N_SHR: case N_SHL: case N_USHR: case N_AND: case N_XOR: case N_OR: case N_COND:
    case N_ASSIGNW: case N_ASSIGNC: case N_BREQ:
      return gexpr20(tree, mode);
    case N_OPASSW:
      return word_opassign(tree, mode);
    default:
      return gexpr201(tree, mode);
  }
}

// gexpr4 = TIM #mask on a local char within reach or a direct char
i16 gexpr4(int left, int right) {
  if (stmflg >= 3) return 1;
  if (is_const(left)) std::swap(left, right);
  if (!is_const(right)) return 1;
  // the mask meets an unsigned char: its low byte is the whole test
  unsigned mask = U(cadr(right)) & 255;
  if (car(left) == N_LCHAR) {
    int bias = xlife == 1 ? lsave + 2 * pxsh : lsize;
    int n = cadr(left) + bias;
    if (n < 0 || n > 255) return 1;
    regmgr(RM_UGET, 5440);
    out_obj(O_TIMX, mask, U(cadr(left) + lsize));
  } else if (car(left) == N_GCHAR && direct_name(cadr(left))) {
    out_obj(O_TIM, mask, gname(left));
  } else {
    return 1;
  }
  set_flags(F_BYTE);
  return 0;
}

bool dset(int v) {
  bool was = zflg == F_NZ_D;
  flags_lost();
  int hi = (v >> 8) & 255, lo = v & 255;
  bool adiff = aflg != hi, bdiff = bflg != lo;
  if (!adiff && !bdiff) return was;
  if (adiff && !bdiff) {
    if (aflg < 0) outf("\tLDAA\t#%u\n", U(hi));
    else if (hi == bflg) outf("\tTBA\n");
    else if (hi == aflg + 1) outf("\tINCA\n");
    else if (hi == aflg - 1) outf("\tDECA\n");
    else outf("\tLDAA\t#%u\n", U(hi));
    // N and Z come from A alone
    return lo == 0 || hi != 0;
  }
  if (bdiff && !adiff) {
    if (bflg < 0) outf("\tLDAB\t#%u\n", U(lo));
    else if (lo == aflg) outf("\tTAB\n");
    else if (lo == bflg + 1) outf("\tINCB\n");
    else if (lo == bflg - 1) outf("\tDECB\n");
    else outf("\tLDAB\t#%u\n", U(lo));
    // N and Z come from B alone
    return (lo & 128) == (hi & 128) && (lo != 0 || hi == 0);
  }
  outf("\tLDD\t#%u\n", U(v));
  set_flags(F_BYTE);
  return true;
}
