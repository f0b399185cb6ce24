// Small helpers the stages of the code generator share (codegen/*.cpp only).
#pragma once
#include "codegen/codegen.h"
#include "expr/expr.h"
#include "lexer/lexer.h"
#include "output/output.h"

// The name of the global of node `tree`.
inline const char *gname(int tree) { return chp_text(cadr(tree)); }

// Offset from the frame copy in X of the local variable of node t.
inline int loff(int t) { return cadr(t) + lsize; }
// The local of node t is within n,X reach of the frame copy as X holds it now.
inline bool near(int t) { return loff(t) >= 0 && loff(t) <= 255; }
// A result mode that leaves the value in X.
inline bool xreg(int reg) { return reg == R_X || reg == R_XDISP; }
// The bias of the frame copy once a UGET has been written.
inline int uget_bias() { return xlife == 1 ? lsave + 2 * pxsh : lsize; }

// X = the word of the local at f, X the frame copy (beyond n,X reach by addxi, which
// keeps D when keepd).
inline void ldx_local(int f, int keepd) {
  if (f + lsize < 256) {
    outf("\tLDX\t%u,X\n", U(f + lsize));
  } else {
    addxi(f + lsize, keepd);
    outf("\tLDX\t0,X\n");
  }
}

// The exponent of a power of two (floor of log2 for other n > 0; 0 for n <= 1).
inline int log2of(int n) {
  int k = 0;
  while (n > 1) {
    n >>= 1;
    k++;
  }
  return k;
}

// The immediate-to-memory templates of &=, ^= and |= (AIM, EIM, OIM; else OIM): on
// n,X, on a name, on the low byte of a name.
struct ImmForms {
  int on_x, on_name, on_low;
};
constexpr ImmForms imm_forms(int op) {
  if (op == N_AND) return {O_AIMX, O_AIM, O_AIM1};
  if (op == N_XOR) return {O_EIMX, O_EIM, O_EIM1};
  return {O_OIMX, O_OIM, O_OIM1};
}

// ---- arith.cpp: subtraction by the class of the right operand ----
// The trace numbers of one caller of `sub_operand`, by row.
struct SubTraces {
  int gword, gaddr, lword, lword_uget, gchar, gchar_ukil, lchar, lchar_uget, ind, ind_uget, ind_ukil;
  int exit_ukil;                           // the XGDX of a result wanted in X
};
// left - right with right a word or char global, the address of a global, a local
// within reach, or a word or char through a global or near local pointer: the left
// operand into D, then the one instruction that takes the right one; `char_tail`
// finishes a char. -1 when no row fits (the caller computes right first).
int sub_operand(int left, int right, int reg, const SubTraces &t, void (*char_tail)());
// The trace numbers of `sub_by_stack`.
struct StackTraces {
  int right, push, hold, left, release, sub;
};
// D = left - right for any operands: right computed and pushed, then left, then the
// pushed word subtracted.
void sub_by_stack(int left, int right, const StackTraces &t);
// The end of a value in D: the switch's case tests told, and D into X when wanted.
i16 value_exit(int reg, int trace);
