// Char compound assignment, the comma operator and conditions as values.
#include "codegen/internal.h"
#include "driver/driver.h"
#include "stmt/stmt.h"

namespace {

bool pow2_byte(int n) { return n >= 2 && n <= 128 && (n & (n - 1)) == 0; }

// The constants with a memory form of their own.
bool memform(int op, int n) {
  switch (op) {
    case N_OR: case N_AND: case N_XOR: case N_SHL: case N_SHR: return true;
    case N_MUL: case N_DIV: return pow2_byte(n);
    default: return false;
  }
}

// Where the target lies: by name (a global) or at t,X.
struct Place {
  const char *name;                        // null: t,X
  int t;
};

void load(const Place &p) {
  if (p.name) outf("\tCLRA\n\tLDAB\t%s\n", p.name);
  else outf("\tCLRA\n\tLDAB\t%u,X\n", U(p.t));
  set_a(0);
  forget_b();
}

void on_memory(const char *op, const Place &p, int times) {
  for (int i = 0; i < times; i++) {
    if (p.name) outf("\t%s\t%s\n", op, p.name);
    else outf("\t%s\t%u,X\n", op, U(p.t));
  }
}

// c op= n with a read-modify-write on memory.
void memory(int target, int op, int n, bool used) {
  int e = n & 255;
  bool global = car(target) == N_GADDR;
  bool direct = global && direct_name(cadr(target));
  if (op == N_OR && debug == 0) outf(";* DOR %d\n", D(car(target)));
  Place p{nullptr, 0};
  if ((op == N_SHL || op == N_SHR) && global) p.name = gname(target);
  else if (direct && (op == N_OR || op == N_AND || op == N_XOR)) p.name = gname(target);
  else p.t = gexpr(5500, target, R_XDISP);
  bool loaded = false;
  switch (op) {
    case N_OR: case N_AND: case N_XOR: {
      int keep = op == N_AND ? 255 : 0;
      if (e == keep) {
        if (used) {
          load(p);
          loaded = true;
        }
      } else if (op == N_AND && e == 0 && !p.name) {
        outf("\tCLR\t%u,X\n", U(p.t));
      } else {
        ImmForms f = imm_forms(op);
        if (p.name) out_obj(f.on_name, U(e), p.name);
        else out_obj(f.on_x, U(e), U(p.t));
      }
      break;
    }
    case N_SHL: case N_SHR: {
      int most = op == N_SHR && !p.name ? 15 : 7;
      const char *m = op == N_SHL ? "ASL" : "LSR";
      if (n >= 1 && n <= most) {
        on_memory(m, p, n);
        setcfg();
      } else if (n != 0) {
        on_memory("CLR", p, 1);
      }
      break;
    }
    default:  // *= and /= by 2 to 128
      on_memory(op == N_MUL ? "ASL" : "LSR", p, log2of(n));
      setcfg();
      break;
  }
  if (used && !loaded) {
    load(p);
    setcfg();
  }
  // after LDAB, N follows bit 7 of B and not the sign of D
  flags_lost();
}

void stab(int t) { outf("\t%s\t%u,X\n", "STAB", U(t)); }

// *p op= e
void char_opassign_through_pointer(int target, int right, int op) {
  int t = gexpr(5520, target, R_XDISP);
  t = right_to_d(right, t);
  switch (op) {
    case N_MUL: case N_UMUL:
      outf("\tLDAA\t%u,X\n\tMUL\n", U(t));
      stab(t);
      break;
    case N_DIV: case N_UDIV: case N_MOD: case N_UMOD: case N_SHR: case N_SHL: case N_USHR:
      pushx(5521);
      outf("\t%s\tLDAB\t%u,X\n\tCLRA\n\tPULX\n", template_text(O_PUSHD), U(t));
      regmgr(RM_UKIL, 5522);
      lib(op_routine(op));
      pulx(5523);
      stab(t);
      break;
    case N_ADD:
      outf("\tADDB\t%u,X\n", U(t));
      stab(t);
      setcfg();
      break;
    case N_SUB:
      outf("\tSUBB\t%u,X\n\tSBCA\t#0\n", U(t));
      outf("\tCOMA\n\tCOMB\n\tADDD\t#1\n\tSTAB\t%u,X\n", U(t));
      setcfg();
      break;
    default:
      outf(op == N_AND ? "\tANDB\t%u,X\n" : op == N_XOR ? "\tEORB\t%u,X\n" : "\tORAB\t%u,X\n", U(t));
      stab(t);
      break;
  }
  forget_ab();
  flags_nz_d();
}

// (N_OPASSC, target, right, operator): c op= e for a char target
i16 char_opassign(int tree, int mode) {
  int target = cadr(tree), right = caddr(tree), op = cadddr(tree);
  stmflg++;
  if (debug == 0) outf(";* CASSOP %d %d\n", D(car(right)), D(op));
  assdepth++;
  bool used = stmflg != 1 || xmode(mode);
  if (is_const(right) && memform(op, cadr(right))) {
    memory(target, op, cadr(right), used);
  } else {
    int k = car(target);
    if (k == N_GADDR) {
      if (debug == 0) outf(";*check-0 %d\n", D(car(right)));
      gexpr2(list3(op, list2(N_GCHAR, cadr(target)), right), R_D);
      outf("\tSTAB\t%s\n", gname(target));
    } else if (k == N_LADDR) {
      if (debug == 0) outf(";*check-1 %d\n", D(car(right)));
      gexpr2(list3(op, list2(N_LCHAR, cadr(target)), right), R_D);
      regmgr(RM_UGET, 5530);
      frame_op("\tSTAB\t", loff(target), 0, 1);
    } else {
      char_opassign_through_pointer(target, right, op);
    }
    // D holds the 16-bit result; the value is the byte stored, and N and Z no
    // longer follow D once A is cleared
    if (used && mode != R_B) {
      aset(0);
      flags_lost();
    }
  }
  --assdepth;
  if (used) xto(mode);
  return 0;
}

// A condition as the value 0 or 1 in D.
void truth(int tree) {
  if (debug == 0) outf(";*check*parser**;%d\n", D(car(tree)));
  int e = fwdlabel();
  bexpr(tree, 1, e);
  bool nz0 = dset(0);
  setcfg();
  int f = fwdlabel();
  // D is 0 on the way of the BRA; the way into E that the BRA ends keeps what the
  // state said before, as the join at E has always taken it
  int a = aflg, b = bflg;
  set_ab(0, 0);
  out_obj(O_BRA, U(f));
  jrecord(f, 0, 0);  // the label learns what X holds on this way too
  set_ab(a, b);
  fwddef(e);
  bool nz1 = dset(1);
  set_ab(0, 1);
  fwddef(f);
  set_a(0);
  forget_b();
  set_flags(nz0 && nz1 ? -1 : 0);
}

}  // namespace

// gexpr201 = N_OPASSC char compound assignment | N_COMMA | a condition as 0 or 1
i16 gexpr201(int tree, int mode) {
  if (debug == 0) outf(";** Gexpr2 \n");
  switch (car(tree)) {
    case N_OPASSC:
      return char_opassign(tree, mode);
    case N_COMMA:
      gexpr(5540, cadr(tree), R_D);
      return gexpr(5541, caddr(tree), mode);
    default:
      truth(tree);
      xto(mode);
      return 0;
  }
}
