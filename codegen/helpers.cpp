// Stack, transfer and index helpers: each writes one short sequence and keeps the
// register state true.
#include <cstring>

#include "codegen/codegen.h"
#include "driver/driver.h"
#include "expr/expr.h"
#include "output/output.h"
#include "preproc/preproc.h"

i16 opext[NOPEXT];
i16 fAddxd, fAdddx, xgxs, fAddds, xgds, setdf, FLM0, FLM1;
i16 coff[NCOFF];
i16 *coptr = coff;
i16 assdepth;
i16 stmflg;
i16 sbf;
i16 flagsub;

namespace {

bool tracing(int trace) { return debug != 1 && trace != 0; }

// X must be a copy of the stack pointer taken at the present depth.
void top_in_x(int mode) {
  if (lsave + 2 * pxsh != lsize || xlife != 0) {
    regmgr(RM_UKIL, 1370);
    regmgr(mode, 1371);
  }
}

}  // namespace

void extern_once(i16 &flag, const char *name) {
  if (flag) return;
  out_obj(O_EXTERNF, name);
  flag = 1;
}

void coff_push() {
  if (coptr >= coff + NCOFF - 1) error(E_ORDINARY, " Expression too complex ");
  *++coptr = 0;
}

void coff_pop() {
  if (coptr > coff) coptr--;
}

void lsmax() {
  int v = lsave + 2 * pxsh;
  stack_use(v);
}

void pushd(int trace) {
  if (tracing(trace)) outf("\n;* PUSHD %d\n", D(trace));
  regmgr(RM_DEST, 1374);
  outf("\t%s", template_text(O_PUSHD));
  word_pushed();
  lsmax();
}

void pushx(int trace) {
  if (tracing(trace)) outf(";* PSHX %d\n", D(trace));
  outf("\tPSHX\n");
  word_pushed();
  lsmax();
}

void pulx(int trace) {
  if (tracing(trace)) outf(";* PULX %d\n", D(trace));
  if (pxsh > 0) {
    outf("\tPULX\n");
    word_pulled();
  }
}

void puld() {
  outf("\t%s", template_text(O_PULLD));
  word_pulled();
}

void ins(int trace) {
  if (tracing(trace)) outf(";* PULX %d\n", D(trace));
  outf("\tINS\n\tINS\n");
  word_pulled();
}

void dmypop() {
  if (debug != 1) outf("\n;* Dmy POP \n");
  outf("\tINS\n\tINS\n");
  if (pxsh != 0) word_pulled();
}

void adddx() {
  extern_once(fAdddx, "_adddx");
  out_obj(O_JSRF, "_adddx");
  forget_ab();
}

void addxd() {
  extern_once(fAddxd, "_addxd");
  out_obj(O_JSRF, "_addxd");
}

void exgdx() {
  outf("\tXGDX\n");
  forget_ab();
}

void lsrd() {
  outf(aflg == 0 ? "\tLSRB\n" : "\tLSRD\n");
  if (aflg >= 0 && bflg >= 0) {
    unsigned v = (static_cast<unsigned>(aflg) << 8 | bflg) >> 1;
    set_a(v >> 8);
    set_b(v & 255);
  } else {
    forget_ab();
  }
}

void asld() {
  outf("\tASLD\n");
  if (aflg >= 0 && bflg >= 0) {
    unsigned v = ((static_cast<unsigned>(aflg) << 8 | bflg) << 1) & 0xFFFF;
    set_a(v >> 8);
    set_b(v & 255);
  } else if (bflg >= 0) {
    set_b((bflg * 2) & 255);
    forget_a();
  } else {
    forget_a();
  }
}

void asrd() {
  if (aflg == 0) {
    outf("\tLSRB\n");
    if (bflg >= 0) set_b(bflg >> 1);
    return;
  }
  outf("\tASRA\n\tRORB\n");
  flags_lost();  // RORB sets N and Z from B alone: they tell nothing of D
  if (aflg >= 0 && bflg >= 0) {
    int v = static_cast<i16>(aflg << 8 | bflg) >> 1;
    set_a((v >> 8) & 255);
    set_b(v & 255);
  } else {
    forget_ab();
  }
}

void abupd(int n, int op) {
  if (op != N_MUL && op != N_DIV && op != N_MOD && op != N_ADD && op != N_SUB) return;
  n = static_cast<i16>(n);
  if (aflg < 0 && bflg >= 0) {
    switch (op) {
      case N_MUL: set_b((bflg * n) & 255); break;
      case N_ADD: set_b((bflg + n) & 255); break;
      case N_SUB: set_b((bflg - n) & 255); break;
      default: forget_b(); break;
    }
  } else if (aflg >= 0 && bflg >= 0) {
    int v = static_cast<i16>(aflg << 8 | bflg), r = 0;
    switch (op) {
      case N_MUL: r = v * n; break;
      case N_DIV: r = n ? v / n : 0; break;
      case N_MOD: r = n ? v % n : 0; break;
      case N_ADD: r = v + n; break;
      default: r = v - n; break;
    }
    if ((op == N_DIV || op == N_MOD) && n == 0) {
      forget_ab();
      return;
    }
    set_a((r >> 8) & 255);
    set_b(r & 255);
  } else if (aflg >= 0) {
    int h = (n >> 8) & 255, l = n & 255;
    switch (op) {
      case N_MUL: case N_DIV: if (n != 1) forget_a(); break;
      case N_MOD: forget_a(); break;
      case N_ADD: set_a(l ? -1 : static_cast<i16>((aflg + h) & 255)); break;
      default: set_a(l ? -1 : static_cast<i16>((aflg - h) & 255)); break;
    }
  }
}

void addds(int trace) {
  top_in_x(RM_UGET);
  if (debug != 1) outf("\n;* Add D&stack %d\n", D(trace));
  outf("\tADDD\t0,X\n");
  forget_ab();
}

void subds(int trace) {
  top_in_x(RM_UGET);
  if (debug != 1) outf("\n;* Sub D&stackd %d\n", D(trace));
  outf("\tSUBD\t0,X\n");
  outf("\tINS\n\tINS\n");
  word_pulled();
  forget_ab();
}

void stkop(const char *op) {
  top_in_x(RM_SGET);
  if (debug != 1) outf(";* stkop %s %d %d %d\n", op, D(lsave), D(lsize), D(pxsh));
  bool is_and = op[0] == 'A';
  if (!(is_and && aflg == 0)) {
    outf("\t%sA\t0,X\n", op);
    forget_a();
  }
  if (!(is_and && bflg == 0)) {
    outf("\t%sB\t1,X\n", op);
    forget_b();
  }
  outf("\tINS\n\tINS\n");
  word_pulled();
  // the last operation set N and Z from B: they tell of D only when A is 0
  set_flags(aflg == 0 ? -1 : 0);
}

void makind(int n) {
  n = static_cast<i16>(n);
  if (n > 0) outf("\tADDD\t#%u\n", U(n));
  else if (n < 0) outf("\tSUBD\t#%u\n", U(-n));
}

void makinx(int n) {
  n = static_cast<i16>(n);
  regmgr(RM_UKIL, 1390);
  if (bflg >= 0 && bflg == n && n > 0) outf("\tABX\n");
  else if (n == 0) return;
  else if (n >= 1 && n <= 3) for (int i = 0; i < n; i++) outf("\tINX\n");
  else if (n >= 4) outf("\tXGDX\n\tADDD\t#%u\n\tXGDX\n", U(n));
  else if (n >= -3) for (int i = 0; i < -n; i++) outf("\tDEX\n");
  else outf("\tXGDX\n\tSUBD\t#%u\n\tXGDX\n", U(-n));
}

void addxi(int n, int keepd) {
  n = static_cast<i16>(n);
  regmgr(RM_UKIL, 1368);
  if (debug != 1) outf(";* addxi \n");
  if (bflg >= 0 && bflg == n && n > 0) {
    outf("\tABX\n");
  } else if (n >= 0 && (keepd ? n <= 5 : n <= 3)) {
    for (int i = 0; i < n; i++) outf("\tINX\n");
  } else if (n >= 0 && n <= 255) {
    if (keepd) {
      int b = bflg;
      outf("\tPSHB\n");
      byte_pushed();
      outf("\tLDAB\t#%u\n\tABX\n", U(n));
      set_b(n);
      outf("\tPULB\n");
      byte_pulled();
      set_b(b);
    } else {
      outf("\tLDAB\t#%u\n\tABX\n", U(n));
      set_b(n);
    }
  } else if (keepd) {
    int a = aflg, b = bflg;
    pushd(0);
    outf("\tLDD\t#%u\n", U(n));
    set_ab((U(n) >> 8) & 255, n & 255);
    addxd();
    puld();
    set_ab(a, b);
  } else {
    outf("\tLDD\t#%u\n", U(n));
    addxd();
    set_a((U(n) >> 8) & 255);
    set_b(n & 255);
  }
  flags_lost();  // INX, ABX and the pulls leave N and Z telling nothing of D
}

namespace {

// The long indexed form: X = X + n so that 0,X is the operand, with X (on the stack)
// and D kept when asked. long_index_end gives X its copy back.
struct LongIndex {
  i16 was, a, b, z;
  int keepx;
};

LongIndex long_index(int n, int keepx, int keepd) {
  LongIndex s{xlife, aflg, bflg, zflg, keepx};
  if (keepx) pushx(0);
  if (keepd) pushd(18);
  outf("\tLDD\t#%u\n", U(n));
  set_ab((n >> 8) & 255, n & 255);
  addxd();
  flags_lost();  // the addition's flags
  regmgr(RM_UKIL, 1364);
  if (keepd) {
    puld();
    set_ab(s.a, s.b);
  }
  return s;
}

void long_index_end(const LongIndex &s) {
  if (!s.keepx) return;
  // X gets its copy back at once: left on the stack it would sit among pushed operands
  pulx(0);
  x_restore(s.was);
}

}  // namespace

void ixg(const char *prefix, int n, int keepx, int keepd) {
  if (debug != 1) outf(";* index \n");
  n = static_cast<u16>(n);
  if (n <= 255) {
    outf("%s%u,X\n", prefix, U(n));
  } else {
    LongIndex s = long_index(n, keepx, keepd);
    outf("%s0,X\n", prefix);
    // a store sets N and Z from the register it stores, as they were said to be
    if (cmatch(prefix, "\tSTD\t") == 0) flags_kept(s.z);
    // the load of the prefix replaces the offset left in D
    if (!keepd && cmatch(prefix, "\tLDD\t") == 0) forget_ab();
    else if (!keepd && strstr(prefix, "LDAB")) forget_b();
    if (!keepd && strstr(prefix, "CLRA")) set_a(0);
    long_index_end(s);
  }
  if (cmatch(prefix, "\tLDX\t") == 0) regmgr(RM_UKIL, 1365);
}

void frame_op(const char *prefix, int n, int keepx, int keepd) {
  if (n >= 0 && n <= 255) outf("%s%u,X\n", prefix, U(n));
  else ixg(prefix, n, keepx, keepd);
}

void frame_pair(const char *op, int n) {
  if (n >= 0 && n <= 254) {
    outf("\t%sA\t%u,X\n", op, U(n));
    outf("\t%sB\t%u,X\n", op, U(n + 1));
    return;
  }
  LongIndex s = long_index(n, 1, 1);
  outf("\t%sA\t0,X\n", op);
  outf("\t%sB\t1,X\n", op);
  long_index_end(s);
}

void setdfg() {
  extern_once(setdf, "_SET__\n");
  outf("\tSTD\t__SET__\n");
}

void flm0ext() { extern_once(FLM0, "_flm0"); }

void flm1ext() { extern_once(FLM1, "_flm1"); }
