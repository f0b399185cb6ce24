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

// ---- operands.cpp: one instruction on an operand, by the operand's form ----
enum OperandForm : unsigned {
  OF_NONE = 0,
  OF_GADDR = 1,     // #name: a global's address (N_GADDR)
  OF_ADDR_OF = 2,   // #name: the same taken by & (N_ADDR of N_GADDR)
  OF_GWORD = 4,     // name
  OF_GCHAR = 8,
  OF_LWORD = 16,    // n,X of the frame copy
  OF_LCHAR = 32,
  OF_PWORD = 64,    // 0,X once X holds a global or near local pointer
  OF_PCHAR = 128,
};
struct Operand {
  OperandForm form;
  int node;         // the variable, or the pointer of OF_PWORD and OF_PCHAR
  explicit operator bool() const { return form != OF_NONE; }
  bool byte() const { return form & (OF_GCHAR | OF_LCHAR | OF_PCHAR); }
  bool through_pointer() const { return form & (OF_PWORD | OF_PCHAR); }
};
// What a stage writes on an operand. Texts up to the operand end in a tab ("\tADDD\t");
// the byte forms are whole texts where the instruction needs more than one line.
struct OperandOp {
  const char *word;        // the word instruction up to its operand
  const char *byte_name;   // a byte instruction on a name, whole ("%s" the name)
  const char *byte_x;      // the byte instruction up to n,X or 0,X
  const char *byte_tail;   // the text after it ("" for none)
  const char *byte_frame;  // a byte on n,X as one whole text ("%u" the offset), or null:
                           // byte_x, then byte_tail as a text of its own
  int frame_mode;          // how X becomes the frame copy (RM_UGET, RM_UGDS)
  bool pointer_apart;      // through a global pointer, LDX is a text of its own
};
// The row of a two-byte operation whose byte form is B on the low byte and then `tail`.
#define TOV_OPERAND_OP(w, b, tail, apart) \
  OperandOp { "\t" w "\t", "\t" b "\t%s\n" tail, "\t" b "\t", tail, nullptr, RM_UGET, apart }
// The trace numbers of one caller, by form: the left operand's code, X made the frame
// copy, X released after a pointer; `offset`: the local's offset is traced.
struct OperandTraces {
  int gaddr, gword, gchar, lword, lchar, gptr, lptr;
  int lword_frame, lchar_frame, lptr_frame;
  int gptr_release, lptr_release;
  bool offset;
};
// The form of node t if it is one of those a stage `takes` (OF_ bits); a local only where
// `reach` holds of its node, a word or char through a global or near local pointer.
Operand operand_form(int t, unsigned takes, bool (*reach)(int) = near);
int operand_left_trace(const Operand &o, const OperandTraces &tr);
// X made ready for o: the frame copy for a local, the pointer for one through a pointer
// (for a global pointer only when the row writes its LDX apart).
void operand_reach(const Operand &o, const OperandOp &op, const OperandTraces &tr);
// The row's instruction on o, X ready; after one through a pointer, X is released.
void operand_insn(const Operand &o, const OperandOp &op, const OperandTraces &tr);
inline void operand_op(const Operand &o, const OperandOp &op, const OperandTraces &tr) {
  operand_reach(o, op, tr);
  operand_insn(o, op, tr);
}

// ---- arith.cpp: subtraction by the form of the right operand ----
// The trace numbers of one caller of `sub_operand`.
struct SubTraces {
  OperandTraces op;
  int gchar_ukil;                          // a char global's result wanted in X
  int exit_ukil;                           // the XGDX of a result wanted in X
};
// left - right with right a word or char global, the address of a global, a local
// within reach, or a word or char through a global or near local pointer: the left
// operand into D, then the one instruction that takes the right one; `char_tail`
// finishes a char. -1 when no form fits (the caller computes right first).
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
