// The declarator parser: storage and type words, declarators, array initialisers, typedef.
#include <string>

#include "decl/decl.h"
#include "driver/driver.h"
#include "expr/expr.h"
#include "lexer/lexer.h"
#include "output/output.h"
#include "preproc/preproc.h"
#include "stmt/stmt.h"

i16 args;
i16 declnest;

DeclNest::DeclNest() {
  if (declnest >= MAXDECLNEST) error(E_ORDINARY, " Declaration nesting too deep ");
  declnest++;
}

namespace {

// The storage word's mode ends with the declaration.
void restore_mode() {
  switch (mode) {
    case MD_LEXTERN: case MD_LSTATIC: mode = MD_LOCAL; break;
    case MD_EXTERN: case MD_DIRECT: case MD_STATIC: mode = MD_FILE; break;
    default: break;
  }
}

// "= { ... }" or "= string" after the brackets of an array of n elements of type t.
void initialiser(int slot, int t, int n) {
  if (!(mode == MD_FILE || mode == MD_LSTATIC || mode == MD_STATIC))
    error(E_ORDINARY, "Declare not in phase ");
  gettoken(0);
  i16 chain = 0;
  if (sym == T_LBRACE) {
    gettoken(0);
    ntable[slot]->yobi = 1;
    while (sym == T_NUMBER || sym == T_AND || sym == T_STRING) {
      if (sym == T_NUMBER) {
        chain = chain3(T_NUMBER, symval, chain);
      } else if (sym == T_AND) {
        gettoken(0);
        if (sym != T_IDENT) {
          snprintf(emsg, sizeof emsg, " 5Expression error %d", D(car(sym)));
          error(E_ORDINARY, emsg);
        }
        // in a function, a name it has not declared is the global one
        i16 s = symno;
        if (s >= LOCAL_BASE && sc_new(ntable[s]->sc)) s = symno1;
        chain = chain3(T_IDENT, s, chain);
      } else {
        chain = chain3(T_STRING, caddddr(symno), chain);
      }
      gettoken(0);
      if (sym == T_COMMA) gettoken(0);
      else if (sym != T_RBRACE) error(E_ORDINARY, "Declare 80 error at array strage assign ");
    }
    type = list4(TY_ARRAY, t, n, chain);
    gettoken(0);
    return;
  }
  if (sym != T_STRING || t != TY_CHAR) error(E_ORDINARY, "Array Initialize missing left par");
  // The characters become the array's data: the literal leaves the pool.
  ntable[slot]->yobi = 1;
  i16 lit = symno;
  const char *text = chp[car(lit)];
  int m = static_cast<u16>(cadr(lit));
  unstring();
  for (int i = 0; i < m; i++) chain = chain3(T_NUMBER, static_cast<unsigned char>(text[i]), chain);
  type = list4(TY_ARRAY, TY_CHAR, n < 0 || n > m ? n : m, chain);  // a longer array is padded
  gettoken(0);
}

// Brackets inside parentheses, as in int (*fp[1])() = {&f}: the initialiser follows
// the whole declarator and fills the array it makes.
void late_initialiser(int slot) {
  if (sym != T_ASSIGN || car(type) != TY_ARRAY || ntable[slot]->yobi == 1) return;
  initialiser(slot, cadr(type), caddr(type));
}

// One or more bracket pairs, multiplied into one count, and an optional initialiser.
void array_suffix(int slot) {
  int t = type;
  i16 n = 1;
  long count = 1;  // the product without wrapping; -1 once it leaves 0..32767
  while (sym == T_LBRACK) {
    gettoken(0);
    if (sym == T_RBRACK) {
      gettoken(0);
      break;
    }
    i16 d = cexpr(expr());
    if (count >= 0) count = d < 0 || count * d > INT16_MAX ? -1 : count * d;
    n = static_cast<i16>(count);  // a negative count is reported where the size is taken
    if (debug == 0) outf(";Dim() %d\n", D(n));
    if (sym != T_RBRACK) error(E_ORDINARY, "Array Declare missing ']' assign ");
    gettoken(0);
  }
  if (sym == T_ASSIGN) initialiser(slot, t, n);
  else type = list3(TY_ARRAY, t, n);
}

// "(" of a function declarator is current.
void function_suffix() {
  if (mode == MD_FILE) {
    // the first parameter name becomes a local entry
    mode = MD_PARAM;
    gettoken(0);
    mode = MD_FILE;
  } else {
    gettoken(0);
  }
  if (sym == T_RPAREN) gettoken(0);
  else adecl(0);
  type = list2(TY_FUNC, type);
}

// A type name made by typedef: a macro whose body is the type word or the structure text.
void typedef_form() {
  i16 saved = mode;
  mode = MD_FILE;
  gettoken(0);
  int code;
  switch (sym) {
    case T_UNION: code = TY_UNION; break;
    case T_STRUCT: code = TY_STRUCT; break;
    case T_UNSIGNED: code = TY_UNSIGNED; break;
    case T_CHAR: code = TY_CHAR; break;
    case T_INT: code = TY_INT; break;
    default: error(E_ORDINARY, " typedef define error ");
  }
  bool aggregate = code == TY_STRUCT || code == TY_UNION;
  gettoken(0);
  if (sym == T_IDENT) {
    Entry *e = ntable[symno];
    if (!sc_new(e->sc)) error(E_ORDINARY, " typedef not ident error ");
    if (aggregate) error(E_ORDINARY, " typedef struct error ");
    e->sc = SC_MACRO;
    e->dsp = static_cast<i16>(code);
    e->yobi = 0;
  } else if (sym == T_LBRACE && aggregate) {
    // The type word and the member list up to the brace that closes the first one;
    // the text is rebuilt from the word so that a "{" on a later line is no trouble.
    std::string text = code == TY_STRUCT ? "struct {" : "union {";
    for (int depth = 1; depth > 0; getch(0)) {
      if (ch == '{') depth++;
      else if (ch == '}') depth--;
      text += static_cast<char>(ch);
      if (text.size() >= CHEAPSIZE) error(E_ORDINARY, " character que overflow ");
    }
    gettoken(0);
    if (sym != T_IDENT || !sc_new(ntable[symno]->sc)) error(E_ORDINARY, " typedef struct error ");
    heap_need(static_cast<int>(text.size()) + 1);
    i16 t = regchp(cheapp);
    copyy(text.c_str());
    Entry *e = ntable[symno];
    e->sc = SC_MACRO;
    e->dsp = static_cast<i16>(code);
    e->yobi = t;
  } else {
    error(E_ORDINARY, " typedef struct error ");
  }
  mode = saved;
}

}  // namespace

void decl() {
  // At file level no function is open: a chain left by an abandoned one is dead.
  if (mode == MD_FILE) vptr = -1;
  if (sym == T_DIRECT) {
    if (mode != MD_FILE) error(E_ORDINARY, "Declare 1 error at strage assign ");
    mode = MD_DIRECT;
    gettoken(0);
  }
  if (sym == T_AUTO) {
    mode = MD_LOCAL;
    gettoken(0);
  }
  if (sym == T_EXTERN) {
    if (mode == MD_LOCAL) mode = MD_LEXTERN;
    else if (mode == MD_FILE) mode = MD_EXTERN;
    else error(E_ORDINARY, "Declare 2 error at strage assign ");
    gettoken(0);
  }
  if (sym == T_STATIC) {
    if (mode == MD_LOCAL) mode = MD_LSTATIC;
    else if (mode == MD_FILE) mode = MD_STATIC;
    else error(E_ORDINARY, "Declare 3 error at strage assign ");
    gettoken(0);
  }
  if (sym == T_TYPEDEF) {
    typedef_form();
    return;
  }
  i16 base;
  switch (sym) {
    case T_INTERRUPT:
      iflg = 0;
      base = TY_INT;
      gettoken(0);
      break;
    case T_INT: case T_CHAR: case T_UNSIGNED:
      base = sym;
      gettoken(0);
      break;
    case T_STRUCT: case T_UNION:
      base = sdecl(sym);
      break;
    default:
      if (mode == MD_LOCAL) return;  // the local declarations are over
      base = TY_INT;
      break;
  }
  if (sym == T_SEMI) {
    restore_mode();
    return;
  }
  type = base;
  i16 slot = decl0();
  reverse(base);
  if (args != 0 || sym == T_LBRACE) {
    fdecl(slot);
    if (mode == MD_LEXTERN) mode = MD_LOCAL;
    else if (mode == MD_EXTERN) mode = MD_FILE;
    return;
  }
  late_initialiser(slot);
  def(slot);
  while (sym == T_COMMA) {
    gettoken(0);
    type = base;
    slot = decl0();
    reverse(base);
    if (args != 0) error(E_ORDINARY, "Declare 4 error at strage assign ");
    late_initialiser(slot);
    def(slot);
  }
  if (sym != T_SEMI) {
    snprintf(emsg, sizeof emsg, "Declare 5 error at strage assign  %s", name);
    error(E_ORDINARY, emsg);
  }
  restore_mode();
}

i16 decl0() {
  DeclNest nest;
  if (sym != T_STAR) return decl1();
  gettoken(0);
  i16 slot = decl0();
  type = list2(TY_PTR, type);
  return slot;
}

i16 decl1() {
  i16 slot;
  if (sym == T_LPAREN) {
    gettoken(0);
    slot = decl0();
    if (sym != T_RPAREN) error(E_ORDINARY, "Declare 6 error at strage assign ");
  } else if (sym == T_IDENT) {
    slot = symno;
    // a mark left by a declarator that failed before its definition means nothing now
    if (sc_new(ntable[slot]->sc)) ntable[slot]->yobi = -9;
  } else {
    if (debug == 0) outf(";* decl1 sym=%d\n", D(sym));
    error(E_ORDINARY, "Declare 7 error at strage assign ");
  }
  gettoken(0);
  if (sym == T_LBRACK) array_suffix(slot);
  else if (sym == T_LPAREN) function_suffix();
  return slot;
}

// Parameter names: offsets 2, 4, then 8, 10, ... past the return address.
void adecl(int) {
  if (mode != MD_FILE) error(E_ORDINARY, "Declare 9 error at strage assign ");
  mode = MD_PARAM;
  args = 0;
  for (;;) {
    if (sym != T_IDENT) error(E_ORDINARY, "Argument not identical ");
    Entry *e = ntable[symno];
    e->ty = type;
    e->sc = SC_LOCAL;
    args = static_cast<i16>(args + 2);
    e->dsp = args;
    if (e->lnk == 0) {
      e->lnk = vptr;
      vptr = symno;
    }
    if (args == 4) args = static_cast<i16>(args + 2);
    gettoken(0);
    if (sym != T_COMMA) break;
    gettoken(0);
  }
  if (sym != T_RPAREN) error(E_ORDINARY, "Not close error ");
  gettoken(0);
  mode = MD_FILE;
}
