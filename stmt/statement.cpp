// The statement parser: each statement's labels, jumps, conditions and expressions
// are written as soon as they are parsed.
#include <cstdlib>
#include <cstring>

#include "codegen/codegen.h"
#include "decl/decl.h"
#include "driver/driver.h"
#include "expr/expr.h"
#include "lexer/lexer.h"
#include "output/output.h"
#include "preproc/preproc.h"
#include "stmt/stmt.h"

i16 statemno;
i16 swit;
i16 Break, Continue, Case, Default;
i16 stmtnest;
i16 casptr;
i16 cfg[MAXSWITCH];
i16 castk[MAXSWITCH];

void setcfg() { cfg[casptr] = 1; }

namespace {

// Per switch level: byte forms of the case tests have changed only B since D was exact.
i16 bytesw[MAXSWITCH];

// Restores a global when the statement that changed it ends, also by an error.
struct Keep {
  i16 &ref;
  i16 saved;
  explicit Keep(i16 &r) : ref(r), saved(r) {}
  ~Keep() { ref = saved; }
};

struct StmtNest {
  StmtNest() {
    if (stmtnest >= MAXSTMTNEST) error(E_ORDINARY, " Statement nesting too deep ");
    stmtnest++;
  }
  ~StmtNest() { stmtnest--; }
};

void statm() { statemno++; }

// The switch value's constant already subtracted, raised by d.
void case_byte(int d, bool last) {
  if (d == 1) outf("\tDECB\n");
  else if (d == 0) {
    if (last || zflg == F_NONE) outf("\tTSTB\n");
  } else if (d == -1) outf("\tINCB\n");
  else if (d < -1) outf("\tADDB\t#%u\n", U(-d));
  else outf("\tSUBB\t#%u\n", U(d));
  if (bflg >= 0) set_b((bflg - d) & 255);
  bytesw[casptr] = 1;
}

void case_word(int d, bool last) {
  if (d < 0) outf("\tADDD\t#%u\n", U(-d));
  else if (d > 0 || last || zflg == F_NONE) outf("\tSUBD\t#%u\n", U(d));
  abupd(d, N_SUB);
  bytesw[casptr] = 0;
}

// One case value tested against the switch value in D.
void case_test(int v, bool last) {
  int m = castk[casptr];
  bool inbyte = v >= 0 && v <= 255;
  if (aflg == 0 && !inbyte && bytesw[casptr] && m != 0) {
    // back to the exact value before a 16-bit test: B holds it less m, modulo 256
    outf("\tADDB\t#%u\n", U(m & 255));
    if (bflg >= 0) set_b((bflg + m) & 255);
    castk[casptr] = 0;
    m = 0;
  }
  int d = static_cast<i16>(v - m);
  if (aflg == 0 && inbyte) case_byte(d, last);
  else case_word(d, last);
  flags_nz_d();
  castk[casptr] = static_cast<i16>(v);
}

void expression_statement() {
  Keep heap(lfree);
  stmflg = 0;
  while (pxsh >= 2) ins(1010);
  regmgr(RM_RELS, 1001);
  i16 t = expr();
  voidtree = t;
  gexpr(1, t, R_D);
  voidtree = 0;
  regmgr(RM_RELS, 1002);
  lfree = heap.saved;
  checksym(T_SEMI);
}

// "{" statement* "}"
void docomp() {
  bool body = swit != 0;
  gettoken(0);
  if (body) {
    castk[casptr] = 0;
    cfg[casptr] = 0;
    bytesw[casptr] = 0;
    swit = 0;
  }
  while (sym != T_RBRACE) {
    stmflg = 0;
    statement(0);
  }
  if (body) casptr--;
  gettoken(0);
}

// "if" "(" expr ")" statement ("else" statement)?
void doif() {
  stmflg++;
  gettoken(0);
  checksym(T_LPAREN);
  Keep heap(lfree);
  statm();
  i16 f = fwdlabel();
  bexpr(expr(), 0, f);
  lfree = heap.saved;
  checksym(T_RPAREN);
  statement(0);
  if (sym == T_ELSE) {
    i16 e = fwdlabel();
    jmp(e);
    fwddef(f);
    gettoken(0);
    statement(0);
    fwddef(e);
  } else {
    fwddef(f);
  }
}

// "while" "(" expr ")" statement
void dowhile() {
  stmflg++;
  Keep b(Break), c(Continue);
  Break = fwdlabel();
  Continue = backdef(0);
  gettoken(0);
  checksym(T_LPAREN);
  Keep heap(lfree);
  statm();
  bexpr(expr(), 0, Break);
  lfree = heap.saved;
  checksym(T_RPAREN);
  statement(0);
  jmp(Continue);
  fwddef(Break);
  backrel(Continue);
}

// "do" statement "while" "(" expr ")" ";"
void dodo() {
  stmflg++;
  Keep b(Break), c(Continue);
  Break = fwdlabel();
  Continue = fwdlabel();
  i16 head = backdef(0);
  gettoken(0);
  statement(0);
  fwddef(Continue);
  if (sym != T_WHILE) error(E_ORDINARY, " Do while statement format error ");
  gettoken(0);
  if (sym != T_LPAREN) error(E_ORDINARY, " Do while statement format error ");
  gettoken(0);
  Keep heap(lfree);
  statm();
  bexpr(expr(), 1, head);
  lfree = heap.saved;
  if (sym != T_RPAREN) error(E_ORDINARY, " Do while statement format error ");
  gettoken(0);
  if (sym != T_SEMI) error(E_ORDINARY, " Do while statement format error ");
  gettoken(0);
  fwddef(Break);
  backrel(head);
}

// "for" "(" expr? ";" expr? ";" expr? ")" statement
void dofor() {
  static const char *const bad = " For statement format error ";
  Keep b(Break), c(Continue);
  Break = fwdlabel();
  gettoken(0);
  if (sym != T_LPAREN) error(E_ORDINARY, bad);
  Keep heap(lfree);
  gettoken(0);
  if (sym != T_SEMI) {
    stmflg = 0;
    statm();
    voidtree = expr();
    gexpr(2, voidtree, R_D);
    voidtree = 0;
    if (sym != T_SEMI) error(E_ORDINARY, bad);
  }
  lfree = heap.saved;
  i16 head = backdef(0);
  gettoken(0);
  if (sym != T_SEMI) {
    stmflg = 0;
    statm();
    bexpr(expr(), 0, Break);
    if (sym != T_SEMI) error(E_ORDINARY, bad);
  }
  lfree = heap.saved;
  gettoken(0);
  if (sym == T_RPAREN) {
    Continue = head;
    gettoken(0);
    stmflg = 0;
    statement(0);
  } else {
    Continue = fwdlabel();
    stmflg = 0;
    i16 inc = expr();
    if (sym != T_RPAREN) error(E_ORDINARY, bad);
    gettoken(0);
    stmflg = 0;
    statement(0);
    fwddef(Continue);
    statm();
    stmflg = 0;
    voidtree = inc;
    gexpr(3, inc, R_D);
    voidtree = 0;
    lfree = heap.saved;
  }
  jmp(head);
  fwddef(Break);
  backrel(head);
}

// "switch" "(" expr ")" statement
void doswitch() {
  swit++;
  if (casptr >= MAXSWITCH - 1) error(E_ORDINARY, " Too many nested switch ");
  casptr++;
  int level = casptr;
  castk[casptr] = cfg[casptr] = bytesw[casptr] = 0;
  Keep b(Break), d(Default), c(Case);
  Break = fwdlabel();
  Default = 0;
  stmflg = 0;
  gettoken(0);
  checksym(T_LPAREN);
  Keep heap(lfree);
  statm();
  stmflg++;
  // a value already in D writes no load: the first test must not trust older flags
  flags_lost();
  gexpr(4, expr(), R_D);
  lfree = heap.saved;
  checksym(T_RPAREN);
  i16 t = fwdlabel();
  Case = t;
  jmp(t);
  statement(0);
  if (casptr == level) {
    // the body was no compound statement
    casptr--;
    swit = 0;
  }
  if (Default == 0) fwddef(Case);
  Case = c.saved;
  Default = d.saved;
  fwddef(Break);
}

// ("case" expr ":")+
void docase() {
  Keep heap(lfree);
  if (Default != 0) error(E_ORDINARY, " Case after Default ");
  i16 list = 0;
  while (sym == T_CASE) {
    gettoken(0);
    list = list2(cexpr(expr()), list);
    checksym(T_COLON);
  }
  i16 b = 0;
  if (aflg != -2) {
    b = fwdlabel();
    jmp(b);
  }
  fwddef(Case);
  for (int cell = list; cell > 0; cell = cadr(cell)) {
    int v = car(cell);
    if (cadr(cell) > 0) {
      bool bytes = aflg == 0 && v >= 0 && v <= 255;
      case_test(v, false);
      if (b == 0) b = fwdlabel();
      jcond(b, 0, 0);
      if (!bytes) forget_a();
      forget_b();
    } else {
      lfree = heap.saved;
      case_test(v, true);
      Case = fwdlabel();
      jcond(Case, 1, 0);
      set_ab(0, 0);
    }
  }
  if (b != 0) fwddef(b);
  cfg[casptr] = 1;
}

// "default" ":"
void dodefault() {
  gettoken(0);
  checksym(T_COLON);
  fwddef(Case);
  if (Default != 0) error(E_ORDINARY, " Unmatched Default Exist ");
  Default = backdef(0);
}

void doreturn() {
  gettoken(0);
  if (sym == T_SEMI) {
    gettoken(0);
    regmgr(RM_ALRS, 1003);
    return2();
    return;
  }
  Keep heap(lfree);
  regmgr(RM_ALRS, 1004);
  statm();
  stmflg++;
  gexpr(5, expr(), R_D);
  lfree = heap.saved;
  checksym(T_SEMI);
  regmgr(RM_ALRS, 1005);
  return2();
}

void dogoto() {
  gettoken(0);
  if (sym != T_IDENT) error(E_ORDINARY, " goto Label not identical ");
  Entry *e = ntable[symno];
  if (e->sc == SC_LABEL || e->sc == SC_LABELFWD) {
    jmp(e->dsp);
  } else if (sc_new(e->sc)) {
    e->sc = SC_LABELFWD;
    lblink(symno);
    e->dsp = fwdlabel();
    jmp(e->dsp);
  } else {
    error(E_ORDINARY, " Goto label error ");
  }
  gettoken(0);
  checksym(T_SEMI);
}

void dolabel() {
  Entry *e = ntable[symno];
  if (e->sc == SC_LABELFWD) {
    fwddef(e->dsp);
  } else if (sc_new(e->sc)) {
    e->sc = SC_LABEL;
    lblink(symno);
    e->dsp = backdef(0);
  } else {
    error(E_ORDINARY, " Miss use label ");
  }
  gettoken(0);
  checksym(T_COLON);
}

// wait(); disable(); enable();
void doword(const char *line) {
  gettoken(0);
  checksym(T_LPAREN);
  checksym(T_RPAREN);
  checksym(T_SEMI);
  outf("%s", line);
}

void dostack() {
  gettoken(0);
  checksym(T_LPAREN);
  Keep heap(lfree);
  int n = cexpr(expr());
  checksym(T_RPAREN);
  outf("\tLDS\t#%d\n", D(n));
}

void dotrace(int v) {
  gettoken(0);
  checksym(T_LPAREN);
  checksym(T_RPAREN);
  checksym(T_SEMI);
  debug = static_cast<i16>(v);
}

// An identifier followed by ":" (blanks between them skipped) names a label.
bool label_follows() {
  if (ch == ':') return true;
  if (ch != ' ' && ch != '\t') return false;
  for (const char *p = chptr; *p; p++) {
    if (*p == ':') return p[1] != '=';
    if (*p != ' ' && *p != '\t') return false;
  }
  return false;
}

void dispatch() {
  switch (sym) {
    case T_LBRACE: docomp(); break;
    case T_SEMI: gettoken(0); break;
    case T_STACK: dostack(); break;
    case T_TRACE: dotrace(0); break;
    case T_UNTRACE: dotrace(1); break;
    case T_WAIT: doword("\tWAI\n"); break;
    case T_DISABLE: doword("\tSEI\n"); break;
    case T_ENABLE: doword("\tCLI\n"); break;
    case T_ASM:
      // no code is defined for the word: it is passed over
      gettoken(0);
      break;
    case T_DEFAULT: dodefault(); statement(0); break;
    case T_CASE: docase(); statement(0); break;
    case T_SWITCH: doswitch(); break;
    case T_WHILE: dowhile(); break;
    case T_DO: dodo(); break;
    case T_FOR: dofor(); break;
    case T_IF: doif(); break;
    case T_CONTINUE: jmp(Continue); gettoken(0); checksym(T_SEMI); break;
    case T_BREAK: jmp(Break); gettoken(0); checksym(T_SEMI); break;
    case T_RETURN: doreturn(); break;
    case T_GOTO: dogoto(); break;
    default:
      if (sym == T_IDENT && label_follows()) {
        dolabel();
        statement(0);
      } else {
        expression_statement();
      }
  }
}

// After an error inside a statement: nothing of the abandoned expression stays.
void abandon(i16 heapmark) {
  lfree = heapmark;
  codegen_abandon();
  mode = MD_BODY;
}

}  // namespace

void return2() {
  if (pxsh >= 0) {
    while (pxsh > 0) ins(1011);
    x_said_frame();
  }
  jmp(Return);
}

void statement(int) {
  StmtNest nest;
  statm();
  i16 heapmark = lfree;
  bool resumed = false;
  for (;;) {
    try {
      if (resumed) {
        gettoken(0);
        if (sym == T_RBRACE) break;
      }
      dispatch();
      break;
    } catch (Resume &) {
      abandon(heapmark);
      resumed = true;
    }
  }
  codegen_check("statement");
}

void stmt_reset() {
  casptr = 0;
  memset(cfg, 0, sizeof cfg);
  memset(castk, 0, sizeof castk);
  statemno = swit = 0;
  Break = Continue = Case = Default = 0;
  stmtnest = 0;
  for (auto &b : bytesw) b = 0;
}
