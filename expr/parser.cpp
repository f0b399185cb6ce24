// The expression parser: one routine per precedence level, building trees in the
// node heap and leaving the type of each result in `type`.
#include <cstring>

#include "codegen/codegen.h"
#include "decl/decl.h"
#include "driver/driver.h"
#include "expr/expr.h"
#include "lexer/lexer.h"
#include "output/output.h"

i16 svm;
i16 exprnest;

namespace {

// Every level of nesting counts, so a deep expression is an error, not a stack overflow.
struct ExprNest {
  ExprNest() {
    if (exprnest >= MAXEXPRNEST) error(E_ORDINARY, " Expression nesting too deep ");
    exprnest++;
  }
  ~ExprNest() { exprnest--; }
};

bool integer(int t) { return t == TY_INT || t == TY_UNSIGNED || t == TY_CHAR; }

bool compound(int s) {
  switch (s) {
    case T_STAR + T_COMPOUND: case T_DIV + T_COMPOUND: case T_MOD + T_COMPOUND:
    case T_PLUS + T_COMPOUND: case T_MINUS + T_COMPOUND: case T_SHR + T_COMPOUND:
    case T_SHL + T_COMPOUND: case T_AND + T_COMPOUND: case T_XOR + T_COMPOUND:
    case T_OR + T_COMPOUND:
      return true;
    default:
      return false;
  }
}

i16 step_of(int t, int sign) { return static_cast<i16>(car(t) == TY_PTR ? sign * size(cadr(t)) : sign); }

// A left-grouping level of binop operators.
template <i16 (*next)()>
i16 bitwise(int tok, int trace) {
  i16 l = next();
  while (sym == tok) {
    l = rvalue(l);
    int lt = type;
    gettoken(0);
    i16 r = rvalue(next());
    l = binop(tok, l, r, lt, type, 0, trace);
  }
  return l;
}

}  // namespace

void checksym(int t) {
  if (sym != t) error(E_ORDINARY, " 12Expression error ");
  gettoken(0);
}

// expr = expr0, made a value
i16 expr() { return rvalue(expr0()); }

// expr0 = expr1 ("," expr1)*
i16 expr0() {
  ExprNest nest;
  i16 l = expr1();
  while (sym == T_COMMA) {
    gettoken(0);
    i16 r = rvalue(expr1());
    l = list3(N_COMMA, l, r);
  }
  return l;
}

// expr1 = expr2 (("=" | op"=") expr1)?
i16 expr1() {
  ExprNest nest;
  i16 l = expr2();
  if (sym == T_ASSIGN) {
    lcheck(l);
    int lt = type;
    gettoken(0);
    i16 r = rvalue(expr1());
    if (lt == TY_CHAR) {
      type = TY_INT;
      return list3(N_ASSIGNC, l, r);
    }
    type = static_cast<i16>(lt);
    return list3(N_ASSIGNW, l, r);
  }
  if (!compound(sym)) return l;
  int op = sym - T_COMPOUND;
  lcheck(l);
  int lt = type;
  gettoken(0);
  i16 r = rvalue(expr1());
  if (!integer(type)) error(E_ORDINARY, " 1Expression error ");
  if (lt == TY_CHAR) {
    type = TY_INT;
    return list4(N_OPASSC, l, r, op);
  }
  if (lt == TY_UNSIGNED) {
    if (op == N_DIV) op = N_UDIV;
    else if (op == N_MOD) op = N_UMOD;
    else if (op == N_SHR) op = N_USHR;
  }
  if (car(lt) == TY_PTR) {
    if (op != N_ADD && op != N_SUB) error(E_ORDINARY, " 2Expression error ");
    r = binop(N_MUL, r, list2(N_CONST, size(cadr(lt))), TY_INT, TY_UNSIGNED, 0, 140);
  }
  type = static_cast<i16>(lt);
  return list4(N_OPASSW, l, r, op);
}

// expr2 = expr3 ("?" expr2 ":" expr2)?
i16 expr2() {
  ExprNest nest;
  i16 c = expr3();
  if (sym != T_QUEST) return c;
  stmflg++;
  c = rvalue(c);
  gettoken(0);
  i16 a = rvalue(expr2());
  int ta = type;
  checksym(T_COLON);
  i16 b = rvalue(expr2());
  int tb = type;
  if (car(c) == N_CONST) {
    type = static_cast<i16>(cadr(c) ? ta : tb);
    return cadr(c) ? a : b;
  }
  type = static_cast<i16>(tb == TY_INT || (ta != TY_INT && tb == TY_UNSIGNED) ? ta : tb);
  return list4(N_COND, c, a, b);
}

// expr3 = expr4 ("||" expr4)*
i16 expr3() {
  i16 l = expr4();
  while (sym == T_OROR) {
    l = rvalue(l);
    gettoken(0);
    l = list3(N_OROR, l, rvalue(expr4()));
    type = TY_INT;
  }
  return l;
}

// expr4 = expr5 ("&&" expr5)*
i16 expr4() {
  i16 l = expr5();
  while (sym == T_ANDAND) {
    l = rvalue(l);
    gettoken(0);
    l = list3(N_ANDAND, l, rvalue(expr5()));
    type = TY_INT;
  }
  return l;
}

// expr5 = expr6 ("|" expr6)*; expr6 = expr7 ("^" expr7)*; expr7 = expr8 ("&" expr8)*
i16 expr7() { return bitwise<expr8>(T_AND, 170); }
i16 expr6() { return bitwise<expr7>(T_XOR, 160); }
i16 expr5() { return bitwise<expr6>(T_OR, 150); }

// expr8 = expr9 (("==" | "!=") expr9)*
i16 expr8() {
  i16 l = expr9();
  while (sym == T_EQ || sym == T_NE) {
    int op = sym;
    stmflg++;
    l = rvalue(l);
    gettoken(0);
    l = list3(op, l, rvalue(expr9()));
    type = TY_INT;
  }
  return l;
}

// expr9 = expr10 ((">" | ">=" | "<" | "<=") expr10)*
i16 expr9() {
  i16 l = expr10();
  while (sym == T_GT || sym == T_GE || sym == T_LT || sym == T_LE) {
    int op = sym;
    stmflg = static_cast<i16>(stmflg + 2);
    l = rvalue(l);
    int lt = type;
    gettoken(0);
    i16 r = rvalue(expr10());
    int rt = type;
    bool sgn = (lt == TY_INT && (rt == TY_INT || rt == TY_CHAR)) || (lt == TY_CHAR && rt == TY_INT);
    l = list3(sgn ? op : op + 1, l, r);
    type = TY_INT;
  }
  return l;
}

// expr10 = expr11 ((">>" | "<<") expr11)*
i16 expr10() {
  i16 l = expr11();
  while (sym == T_SHR || sym == T_SHL) {
    int op = sym;
    l = rvalue(l);
    int lt = type;
    gettoken(0);
    i16 r = rvalue(expr11());
    int rt = type;
    if (lt == TY_UNSIGNED || rt == TY_UNSIGNED) {
      type = TY_UNSIGNED;
      if (op == T_SHR) op = N_USHR;
    } else {
      bool ok = (lt == TY_INT || lt == TY_CHAR) && (rt == TY_INT || rt == TY_CHAR);
      if (!ok) error(E_ORDINARY, " 3Expression error ");
      type = TY_INT;
    }
    l = list3(op, l, r);
  }
  return l;
}

// expr11 = expr12 (("+" | "-") expr12)*
i16 expr11() {
  i16 l = expr12();
  while (sym == T_PLUS || sym == T_MINUS) {
    int op = sym;
    stmflg++;
    l = rvalue(l);
    int lt = type;
    gettoken(0);
    i16 r = rvalue(expr12());
    int both = car(l) == N_CONST && car(r) == N_CONST;
    l = binop(op, l, r, lt, type, !both, 180);
  }
  return l;
}

// expr12 = expr13 (("*" | "/" | "%") expr13)*
i16 expr12() {
  i16 l = expr13();
  while (sym == T_STAR || sym == T_DIV || sym == T_MOD) {
    int op = sym;
    l = rvalue(l);
    int lt = type;
    gettoken(0);
    i16 r = rvalue(expr13());
    l = binop(op, l, r, lt, type, 0, 190);
  }
  return l;
}

// expr13 = ("++" | "--" | "*" | "&" | "-" | "~" | "!") expr13 | expr14 ("++" | "--")?
i16 expr13() {
  ExprNest nest;
  int s = sym;
  i16 x;
  switch (s) {
    case T_INC: case T_DEC:
      gettoken(0);
      x = expr13();
      lcheck(x);
      if (type == TY_CHAR) {
        type = TY_UNSIGNED;
        return list2(s == T_INC ? N_PREINCC : N_PREDECC, x);
      }
      return list3(N_PREW, x, step_of(type, s == T_INC ? 1 : -1));
    case T_STAR:
      gettoken(0);
      return indop(rvalue(expr13()));
    case T_AND: {
      gettoken(0);
      x = expr13();
      int k = car(x);
      i16 r;
      if (k == N_GADDR || k == N_LADDR || k == N_FUNC) {
        r = list2(N_ADDR, x);
      } else if (k == N_IND) {
        r = cadr(x);
      } else {
        snprintf(emsg, sizeof emsg, " 5Expression error %d", D(k));
        error(E_ORDINARY, emsg);
      }
      type = list2(TY_PTR, type);
      return r;
    }
    case T_MINUS:
      gettoken(0);
      x = rvalue(expr13());
      if (!integer(type)) error(E_ORDINARY, " 6Expression error ");
      if (car(x) == N_CONST) return list2(N_CONST, static_cast<i16>(-cadr(x)));
      return list2(N_NEG, x);
    case T_COMPL:
      gettoken(0);
      x = rvalue(expr13());
      if (!integer(type) && car(type) != TY_PTR) error(E_ORDINARY, " 7Expression error ");
      if (car(x) == N_CONST) return list2(N_CONST, static_cast<i16>(~cadr(x)));
      return list2(N_COMPL, x);
    case T_NOT:
      gettoken(0);
      return list2(N_NOT, rvalue(expr13()));
    default:
      break;
  }
  x = expr14();
  if (sym == T_INC || sym == T_DEC) {
    bool inc = sym == T_INC;
    lcheck(x);
    if (type == TY_CHAR) {
      type = TY_UNSIGNED;
      x = list2(inc ? N_POSTINCC : N_POSTDECC, x);
    } else {
      x = list3(N_POSTW, x, step_of(type, inc ? 1 : -1));
    }
    gettoken(0);
  }
  return x;
}

// expr14 = primary ("[" expr0 "]" | "(" args ")" | "." member | "->" member)*
i16 expr14() {
  svm = symno;
  int first2 = symno2;
  i16 t;
  switch (sym) {
    case T_NUMBER:
      t = list2(N_CONST, symval);
      type = static_cast<i16>(symval >= 0 && symval <= 255 ? TY_CHAR : TY_INT);
      if (debug == 0) outf(";* Dbg002x %d\n", D(symval));
      gettoken(0);
      break;
    case T_LPAREN:
      gettoken(0);
      t = expr0();
      checksym(T_RPAREN);
      break;
    case T_SIZEOF: {
      gettoken(0);
      if (sym != T_LPAREN) error(E_ORDINARY, " sizeof Expression error ");
      gettoken(0);
      int n = sym == T_CHAR || (sym == T_IDENT && ntable[symno]->ty == TY_CHAR) ? 1 : 2;
      gettoken(0);
      if (sym != T_RPAREN) error(E_ORDINARY, " sizeof format error ");
      gettoken(0);
      type = TY_INT;
      return list2(N_CONST, n);
    }
    case T_STRING:
      t = list2(N_GADDR, caddr(symno));
      type = list4(TY_ARRAY, TY_CHAR, strglen, 0);
      gettoken(0);
      break;
    case T_IDENT: {
      int slot = symno;
      Entry *e = ntable[slot];
      switch (e->sc) {
        case SC_GLOBAL:
          t = list2(N_GADDR, e->nm);
          type = e->ty;
          gettoken(0);
          break;
        case SC_LOCAL:
          t = list2(N_LADDR, e->dsp);
          type = e->ty;
          gettoken(0);
          break;
        case SC_FUNC:
          t = list2(N_FUNC, slot);
          type = list2(TY_FUNC, e->ty);
          gettoken(0);
          break;
        case SC_FREE: case SC_NAMED: case SC_RELEASED: {
          char nm[sizeof name];
          memcpy(nm, name, sizeof nm);
          gettoken(0);
          if (sym != T_LPAREN) {
            snprintf(emsg, sizeof emsg, " undefined label (%s) ", nm);
            error(E_ORDINARY, emsg);
          }
          e->sc = SC_FUNC;
          e->ty = TY_INT;
          extlnk(slot);
          type = list2(TY_FUNC, TY_INT);
          t = expr15(list2(N_FUNC, slot));
          break;
        }
        default:
          errfmt("expr14: %d\n", D(e->sc));
          error(E_ORDINARY, " 9Expression error ");
      }
      break;
    }
    default:
      outf(";;;%3d %3d", D(sym), D(symno));
      error(E_ORDINARY, " 10Expression error ");
  }
  for (;;) {
    if (sym == T_LBRACK) {
      while (sym == T_LBRACK) {
        i16 base = rvalue(t);
        int bt = type;
        gettoken(0);
        i16 index = rvalue(expr0());
        int it = type;
        checksym(T_RBRACK);
        int sv = ntable[svm] ? ntable[svm]->sc : 0;
        int s2 = first2 >= 0 && first2 < NSLOTS && ntable[first2] ? ntable[first2]->sc : 0;
        int foldflag = sv == SC_GLOBAL || (sv == SC_MEMBER && s2 == SC_GLOBAL);
        if (!foldflag && debug == 0)
          outf(";* Dbg003 %d %s %d %s %d %s \n", D(svm), ntable[svm] ? chp[ntable[svm]->nm] : "",
               D(symno), ntable[symno] ? chp[ntable[symno]->nm] : "", D(first2), "");
        t = binop(N_ADD, base, index, bt, it, foldflag, 200);
      }
      t = indop(t);
    } else if (sym == T_LPAREN) {
      t = expr15(t);
    } else if (sym == T_DOT) {
      if (debug == 0) outf(";* Dbg005 \n");
      t = strop(t);
    } else if (sym == T_ARROW) {
      t = strop(indop(rvalue(t)));
    } else {
      break;
    }
  }
  if (debug == 0) outf(";* Dbg004 %d\n", D(sym));
  if (car(t) == N_FUNC) type = list2(TY_PTR, type);
  return t;
}

// expr15 = "(" (expr1 ("," expr1)*)? ")"
i16 expr15(int fn) {
  if (car(type) != TY_FUNC) error(E_ORDINARY, " 24Expression error ");
  int rt = cadr(type);
  gettoken(0);
  i16 list = 0;
  while (sym != T_RPAREN) {
    i16 a = rvalue(expr1());
    list = list2(a, list);
    if (sym != T_COMMA) break;
    gettoken(0);
  }
  checksym(T_RPAREN);
  type = static_cast<i16>(rt == TY_CHAR ? TY_INT : rt);
  return list3(N_CALL, fn, list);
}
