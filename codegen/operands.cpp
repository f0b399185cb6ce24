// One instruction on an operand, by the operand's form: a name, #name, n,X of the frame
// copy, or 0,X once X holds the pointer. The stages give the mnemonics, the byte forms
// and the trace numbers; this is the one place that knows how each form is reached.
#include "codegen/internal.h"

// The node kind picks one candidate bit, which `takes` then accepts or refuses. `reach` is asked
// only about a local used directly; a local pointer is tested with `near` whatever the caller
// passes. With lsize 10, a local at 250 gives offset 260, which `near` refuses.
Operand operand_form(int t, unsigned takes, bool (*reach)(int)) {
  int k = car(t), p = cadr(t);
  unsigned f = OF_NONE;
  switch (k) {
    case N_GADDR: f = OF_GADDR; break;
    case N_ADDR: f = car(p) == N_GADDR ? OF_ADDR_OF : OF_NONE; break;
    case N_GWORD: f = OF_GWORD; break;
    case N_GCHAR: f = OF_GCHAR; break;
    case N_LWORD: f = reach(t) ? OF_LWORD : OF_NONE; break;
    case N_LCHAR: f = reach(t) ? OF_LCHAR : OF_NONE; break;
    case N_INDWORD: case N_INDCHAR: {
      if (car(p) == N_GWORD || (car(p) == N_LWORD && near(p))) {
        f = k == N_INDWORD ? OF_PWORD : OF_PCHAR;
        // From here the node is the pointer itself, since later steps need its name or offset to
        // load X.
        t = p;
      }
      break;
    }
    default: break;
  }
  if (!(f & takes)) return {OF_NONE, t};
  // The & is stripped so that gname finds the name in the N_GADDR node.
  if (f == OF_ADDR_OF) t = p;
  return {static_cast<OperandForm>(f), t};
}

int operand_left_trace(const Operand &o, const OperandTraces &tr) {
  switch (o.form) {
    case OF_GADDR: case OF_ADDR_OF: return tr.gaddr;
    case OF_GWORD: return tr.gword;
    case OF_GCHAR: return tr.gchar;
    case OF_LWORD: return tr.lword;
    case OF_LCHAR: return tr.lchar;
    case OF_PWORD: case OF_PCHAR: return car(o.node) == N_GWORD ? tr.gptr : tr.lptr;
    default: return 0;
  }
}

void operand_reach(const Operand &o, const OperandOp &op, const OperandTraces &tr) {
  switch (o.form) {
    case OF_LWORD: case OF_LCHAR:
      // The frame copy comes first because it can change lsize, and operand_insn works out the
      // offset from lsize afterwards.
      regmgr(op.frame_mode, o.form == OF_LWORD ? tr.lword_frame : tr.lchar_frame);
      if (tr.offset) lsize_trace(cadr(o.node));
      return;
    case OF_PWORD: case OF_PCHAR:
      if (car(o.node) == N_GWORD) {
        // Otherwise operand_insn writes this LDX in one text with the instruction.
        if (op.pointer_apart) outf("\tLDX\t%s\n", gname(o.node));
      } else {
        regmgr(op.frame_mode, tr.lptr_frame);
        frame_op("\tLDX\t", loff(o.node), 0, 1);
      }
      return;
    default:
      return;
  }
}

void operand_insn(const Operand &o, const OperandOp &op, const OperandTraces &tr) {
  switch (o.form) {
    case OF_GADDR: case OF_ADDR_OF:
      outf("%s#%s\n", op.word, gname(o.node));
      return;
    case OF_GWORD:
      outf("%s%s\n", op.word, gname(o.node));
      return;
    case OF_GCHAR:
      outf(op.byte_name, gname(o.node));
      return;
    case OF_LWORD:
      frame_op(op.word, loff(o.node), 1, 1);
      return;
    case OF_LCHAR:
      if (op.byte_frame) {
        // The offset is printed as it stands, so it must already lie within 0 to 255.
        outf(op.byte_frame, U(loff(o.node)));
      } else {
        frame_op(op.byte_x, loff(o.node), 1, 1);
        if (*op.byte_tail) outf("%s", op.byte_tail);
      }
      return;
    case OF_PWORD: case OF_PCHAR: {
      bool g = car(o.node) == N_GWORD, w = o.form == OF_PWORD;
      const char *head = w ? op.word : op.byte_x, *tail = w ? "" : op.byte_tail;
      // For a word row "\tADDD\t" and a global pointer p this gives LDX p, then ADDD 0,X.
      if (g && !op.pointer_apart) outf("\tLDX\t%s\n%s0,X\n%s", gname(o.node), head, tail);
      else outf("%s0,X\n%s", head, tail);
      // X held the pointer and not the frame copy, so a later local must request the frame again.
      regmgr(RM_UKIL, g ? tr.gptr_release : tr.lptr_release);
      return;
    }
    default:
      return;
  }
}
