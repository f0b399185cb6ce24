// Operand rules: values from lvalues, assignability, indirection, members, and the
// binary operators with their types, pointer scaling and constant folding.
#include "decl/decl.h"
#include "driver/driver.h"
#include "expr/expr.h"
#include "lexer/lexer.h"
#include "output/output.h"

namespace {

bool integer(int t) { return t == TY_INT || t == TY_UNSIGNED || t == TY_CHAR; }
bool pointer(int t) { return car(t) == TY_PTR; }

// A new name text: the text of name number nm followed by k as `str` writes it.
i16 folded_name(int nm, int k) {
  const char *base = chp[nm];
  i16 t = regchp(cheapp);
  copyy(base);
  cheapp--;
  str(static_cast<i16>(k));
  return t;
}

i16 fold(int op, int x, int y) {
  x = static_cast<i16>(x);
  y = static_cast<i16>(y);
  switch (op) {
    case N_MUL: return static_cast<i16>(x * y);
    case N_DIV:
      if (y == 0) error(E_ORDINARY, " 16Expression error ");
      return static_cast<i16>(x / y);
    case N_MOD:
      if (y == 0) error(E_ORDINARY, " 17Expression error ");
      return static_cast<i16>(x % y);
    case N_ADD:
      if (debug == 0) outf(";* DEBUG510 \n");
      return static_cast<i16>(x + y);
    case N_SUB: return static_cast<i16>(x - y);
    case N_AND: return static_cast<i16>(x & y);
    case N_XOR: return static_cast<i16>(x ^ y);
    case N_OR: return static_cast<i16>(x | y);
    default: return 0;
  }
}

// The integer index scaled by the size of what the pointer type points to.
i16 scale(int index, int itype, int ptype, int trace) {
  return binop(N_MUL, index, list2(N_CONST, size(cadr(ptype))), itype, TY_INT, 0, trace);
}

}  // namespace

i16 rvalue(int tree) {
  int t = type;
  int arr = car(t) == TY_ARRAY ? t : car(car(t)) == TY_ARRAY ? car(t) : 0;
  if (arr) {
    type = list2(TY_PTR, cadr(arr));
    return car(tree) == N_IND ? cadr(tree) : list2(N_ADDR, tree);
  }
  int k = car(t);
  if (t >= 0 && k != TY_PTR && k != TY_STRUCT) {
    errfmt(";* DEBUG %d %d \n", D(k), D(cadr(t)));
    error(E_ORDINARY, " 11Expression error ");
  }
  bool c = t == TY_CHAR;
  switch (car(tree)) {
    case N_GADDR: return list2(c ? N_GCHAR : N_GWORD, cadr(tree));
    case N_LADDR: return list2(c ? N_LCHAR : N_LWORD, cadr(tree));
    case N_IND: return list2(c ? N_INDCHAR : N_INDWORD, cadr(tree));
    default: return static_cast<i16>(tree);
  }
}

void lcheck(int tree) {
  int k = car(tree);
  if ((integer(type) || pointer(type)) && (k == N_GADDR || k == N_LADDR || k == N_IND)) return;
  outf(";* %d %d %d %d %d\n", D(type), D(car(type)), D(cadr(type)), D(caddr(type)), D(cadddr(type)));
  error(E_ORDINARY, " 13 Illegal assgin Expression error ");
}

i16 indop(int tree) {
  if (debug == 0) errfmt(";* indop %d %d\n", D(type), D(tree));
  if (pointer(type)) {
    type = cadr(type);
  } else if (!integer(type)) {
    errfmt(";* %d %d %d %d\n", D(car(type)), D(cadr(type)), D(car(car(type))), D(cadr(car(type))));
    error(E_ORDINARY, " 14Expression error ");
  }
  if (debug == 0) errfmt(";* indop=1 %d %d\n", D(type), D(tree));
  if (car(tree) == N_ADDR) return cadr(tree);
  if (debug == 0) errfmt(";* indop=2 %d\n", D(tree));
  return list3(N_IND, tree, 0);
}

i16 strop(int tree) {
  gettoken(0);
  // after a token that is no name, symno may name no entry at all
  const Entry *m = symno >= 0 && symno < NSLOTS ? ntable[symno] : nullptr;
  if (sym != T_IDENT || !m || m->sc != SC_MEMBER) {
    const char *nm = m && m->nm > 0 && m->nm < chpend && chp[m->nm] ? chp[m->nm] : "";
    errfmt(";* %s %d \n", nm, D(sym));
    error(E_ORDINARY, " 15Expression error ");
  }
  if (car(type) != TY_STRUCT && car(type) != TY_UNION) tree = rvalue(tree);
  type = m->ty;
  int off = m->dsp;
  if (debug == 0) errfmt(";* INDDD %d %s\n", D(car(tree)), chp[m->nm]);
  i16 r;
  switch (car(tree)) {
    case N_GADDR:
      if (debug == 0) outf(";* rvalu \n");
      r = list2(N_GADDR, folded_name(cadr(tree), off));
      break;
    case N_LADDR:
      r = list2(N_LADDR, cadr(tree) + off);
      break;
    case N_IND:
      r = off ? list3(N_IND, list3(N_ADD, cadr(tree), list2(N_CONST, off)), 1) : static_cast<i16>(tree);
      break;
    default:
      r = list3(N_IND, list3(N_ADD, tree, list2(N_CONST, off)), 2);
      break;
  }
  gettoken(0);
  return r;
}

i16 binop(int op, int a, int b, int ta, int tb, int foldflag, int n) {
  if (debug == 0)
    outf(";* Binop %d %d %d %d %d %d %d\n", D(n), D(op), D(a), D(b), D(ta), D(tb), D(foldflag));
  if (car(a) == N_CONST && car(b) == N_CONST) {
    // a constant subscripted by a constant folds as a sum too
    type = TY_INT;
    return list2(N_CONST, fold(op, cadr(a), cadr(b)));
  }
  if ((op == N_MUL || op == N_ADD || op == N_AND || op == N_XOR || op == N_OR) &&
      (car(a) == N_CONST || (car(b) != N_CONST && (car(a) == N_GWORD || car(a) == N_LWORD)))) {
    std::swap(a, b);
    std::swap(ta, tb);
  }
  if (op == N_ADD) {
    if (debug == 0) outf(";* Dbg5y %d %d %d %d\n", D(ta), D(car(ta)), D(tb), D(car(tb)));
    if (integer(ta) && integer(tb)) {
      type = static_cast<i16>(ta == TY_INT && tb == TY_UNSIGNED ? TY_UNSIGNED : ta);
      return list3(N_ADD, a, b);
    }
    if (integer(ta)) {
      if (!pointer(tb)) error(E_ORDINARY, " 18Expression error ");
      i16 s = scale(a, ta, tb, 100);
      type = static_cast<i16>(tb);
      return list3(N_ADD, s, b);
    }
    if (pointer(ta) && integer(tb)) {
      i16 s = scale(b, tb, ta, 110);
      type = static_cast<i16>(ta);
      if (car(a) == N_ADDR && car(s) == N_CONST) {
        int k = cadr(s), lv = cadr(a);
        if (car(lv) == N_GADDR) {
          if (debug == 0) outf(";* Dbg5 %d %s\n", D(k), chp_text(cadr(lv)));
          i16 nm = folded_name(cadr(lv), k);
          if (debug == 0) outf(";* Dbg06 %d %s\n", D(k), chp[nm]);
          return list2(N_ADDR, list2(N_GADDR, nm));
        }
        if (car(lv) == N_LADDR) {
          if (debug == 0) outf(";* Dbg07 %d %d\n", D(k), D(cadr(lv)));
          return list2(N_ADDR, list2(N_LADDR, cadr(lv) + k));
        }
      }
      return list3(N_ADD, a, s);
    }
    if (debug == 0) outf(";* Dbg5x %d %d %d\n", D(op), D(ta), D(tb));
    error(E_ORDINARY, " 19Expression error ");
  }
  if (op == N_SUB) {
    if (integer(ta)) {
      if (!integer(tb)) error(E_ORDINARY, " 20Expression error ");
      type = static_cast<i16>(ta == TY_INT && tb == TY_UNSIGNED ? TY_UNSIGNED : ta);
      return list3(N_SUB, a, b);
    }
    if (!pointer(ta)) error(E_ORDINARY, " 21Expression error ");
    if (integer(tb)) {
      i16 s = scale(b, tb, ta, 120);
      type = static_cast<i16>(ta);
      return list3(N_SUB, a, s);
    }
    if (!pointer(tb) || size(cadr(ta)) != size(cadr(tb))) error(E_ORDINARY, " 22Expression error ");
    int sz = size(cadr(ta));
    i16 diff = list3(N_SUB, a, b);
    if (sz != 1) diff = binop(N_DIV, diff, list2(N_CONST, sz), TY_UNSIGNED, TY_INT, 0, 130);
    type = TY_INT;
    return diff;
  }
  if (!integer(ta) || !integer(tb)) error(E_ORDINARY, " 23Expression error ");
  type = static_cast<i16>(ta == TY_INT ? tb : ta);
  if ((op == N_MUL || op == N_DIV) && car(b) == N_CONST && cadr(b) == 1) {
    type = static_cast<i16>(ta);
    return static_cast<i16>(a);
  }
  if (type == TY_UNSIGNED && (op == N_MUL || op == N_DIV || op == N_MOD)) op++;
  return list3(op, a, b);
}
