// The lexer: identifiers by mode, numbers, character constants, strings, operators.
#include <cstring>
#include <string>

#include "decl/decl.h"
#include "driver/driver.h"
#include "expr/expr.h"
#include "lexer/lexer.h"
#include "output/output.h"
#include "preproc/preproc.h"

i16 sym, sym1, sym2, sym3;
i16 symno, symno1, symno2, symno3;
i16 lostbrace;
bool in_lexer;
i16 symval;
i16 glist;
i16 strcnt;
i16 strglen;
i16 strpc;

int alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
int digit(int c) { return c >= '0' && c <= '9'; }
int binary(int c) { return c == '0' || c == '1'; }

static int hexval(int c) {
  if (digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Modes whose identifiers are looked up in the global range only.
static bool global_mode(int m) {
  return m == -1 || (m >= 1 && m <= 3) || (m >= 10 && m <= 13);
}

i16 escape(int) {
  if (ch != '\\') {
    if (ch == '\n' || ch == 0) error(E_ORDINARY, " Escape sequence error ");
    i16 v = static_cast<int8_t>(ch);
    getch(0);
    return v;
  }
  getch(0);
  if (digit(ch)) {
    uint8_t v = 0;
    for (int i = 0; i < 3 && digit(ch); i++) {
      v = static_cast<uint8_t>(v * 8 + (ch - '0'));
      getch(0);
    }
    return static_cast<int8_t>(v);
  }
  if (ch == 0) error(E_ORDINARY, " Escape sequence error ");
  int c = ch;  // a newline after the backslash stands for itself
  getch(0);
  switch (c) {
    case 'b': return 8;
    case 'f': return 12;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    default: return static_cast<int8_t>(c);
  }
}

void str(int n) {
  if (debug == 0) outf(";* str %d\n", D(n));
  std::string t = n < 0 ? "-0" : "+";
  unsigned v = n < 0 ? static_cast<unsigned>(-n) : static_cast<unsigned>(n);
  std::string digits;
  do {
    digits.insert(digits.begin(), trans[v % 10]);
    v /= 10;
  } while (v);
  t += digits;
  copyy(t.c_str());
}

void getstring(int) {
  i16 saved = mode;
  mode = 1;
  std::string text;  // collected first: a directive between joined literals may use the heap
  getch(0);
  for (;;) {
    while (ch != '"') {
      text += static_cast<char>(escape(0));
      if (text.size() > 0x7ff0) error(E_ORDINARY, " character que overflow ");
    }
    getch(0);
    skipspc();
    if (ch != '"') break;
    getch(0);
  }
  text += '\0';
  strglen = static_cast<i16>(text.size());
  for (int e = glist; e > 0; e = cadddr(e)) {
    if (cadr(e) != strglen) continue;
    if (memcmp(chp[car(e)], text.data(), text.size()) != 0) continue;
    glist = list6(car(e), cadr(e), caddr(e), glist, caddddr(e), 1);
    symno = glist;
    mode = saved;
    return;
  }
  heap_need(static_cast<int>(text.size()) + 8);
  i16 t = regchp(cheapp);
  heap_put(text.data(), static_cast<int>(text.size()));
  char *label = cheapp;
  i16 l = regchp(label);
  str(strcnt);
  label[0] = 'S';
  glist = list6(t, strglen, l, glist, strcnt, 0);
  strpc = static_cast<i16>(strpc + strglen);
  strcnt++;
  symno = glist;
  mode = saved;
}

void unstring() {
  if (glist <= 0) return;
  if (cadddddr(glist) == 0) strpc = static_cast<i16>(strpc - cadr(glist));
  glist = cadddr(glist);
}

namespace {
struct Saved { i16 n, n1, n2; };

i16 identifier(int flag, const Saved &before, bool &expanded) {
  int len = 0;
  u16 h = 0;
  while (alpha(ch) || digit(ch)) {
    if (len < 15) {
      name[len++] = static_cast<char>(ch);
      h = static_cast<u16>(h * 7 + ch);
    }
    getch(0);
  }
  name[len] = 0;
  hash = h;
  symno3 = symno2;
  symno2 = symno1;
  symno1 = symno;
  symno = gsearch(1);
  Entry *e = ntable[symno];
  if (e->sc == SC_KEYWORD) return sym = e->dsp;
  if (e->sc == SC_MACRO && flag == 0) {
    // The text's first token follows the tokens before the name, as if the name
    // had never been read: `sym` keeps its shift, the slots get their values back.
    i16 slot = symno;
    symno = before.n;
    symno1 = before.n1;
    symno2 = before.n2;
    macexpand(slot);
    expanded = true;
    return 0;
  }
  if (global_mode(mode)) return sym = T_IDENT;
  i16 global = symno;
  i16 local = lsearch(0);
  if (mode == 9 && sc_new(ntable[local]->sc)) {
    symno = global;
    return sym = T_IDENT;
  }
  symno3 = symno2;
  symno2 = symno1;
  symno1 = symno;
  symno = local;
  return sym = T_IDENT;
}

i16 number() {
  u16 v = 0;
  if (ch == '0') {
    getch(0);
    if (ch == 'x' || ch == 'X') {
      getch(0);
      while (hexval(ch) >= 0) {
        v = static_cast<u16>(v * 16 + hexval(ch));
        getch(0);
      }
    } else if (ch == 'b' || ch == 'B') {
      getch(0);
      while (binary(ch)) {
        v = static_cast<u16>(v * 2 + (ch - '0'));
        getch(0);
      }
    } else {
      while (digit(ch)) {
        if (ch > '7') error(E_ORDINARY, " Octal number error ");
        v = static_cast<u16>(v * 8 + (ch - '0'));
        getch(0);
      }
    }
  } else {
    while (digit(ch)) {
      v = static_cast<u16>(v * 10 + (ch - '0'));
      getch(0);
    }
  }
  symval = static_cast<i16>(v);
  return sym = T_NUMBER;
}

// An operator that takes a following "=" as its compound form.
i16 compound(i16 code) {
  if (ch == '=') {
    getch(0);
    return static_cast<i16>(code + T_COMPOUND);
  }
  return code;
}

i16 op(bool &again) {
  int c = ch;
  const char *rest = chptr;
  getch(0);
  switch (c) {
    case '!':
      if (ch == '=') { getch(0); return T_NE; }
      return T_NOT;
    case '~': return compound(T_COMPL);
    case '+':
      if (ch == '+') { getch(0); return T_INC; }
      return compound(T_PLUS);
    case '-':
      if (ch == '-') { getch(0); return T_DEC; }
      if (ch == '>') { getch(0); return T_ARROW; }
      return compound(T_MINUS);
    case '*': return compound(T_STAR);
    case '/':
      if (ch == '*') {
        getch(0);
        int prev = 0;
        while (!(prev == '*' && ch == '/') && ch != 0) {
          prev = ch;
          getch(0);
        }
        getch(0);
        again = true;
        return 0;
      }
      return compound(T_DIV);
    case '%': return compound(T_MOD);
    case '>':
      if (ch == '>') { getch(0); return compound(T_SHR); }
      if (ch == '=') { getch(0); return T_GE; }
      return T_GT;
    case '<':
      if (ch == '<') { getch(0); return compound(T_SHL); }
      if (ch == '=') { getch(0); return T_LE; }
      return T_LT;
    case '=':
      if (ch == '=') { getch(0); return T_EQ; }
      return T_ASSIGN;
    case '&':
      if (ch == '&') { getch(0); return T_ANDAND; }
      return compound(T_AND);
    case '^': return compound(T_XOR);
    case '|':
      if (ch == '|') { getch(0); return T_OROR; }
      return compound(T_OR);
    case '?': return T_QUEST;
    case ',': return T_COMMA;
    case '(': return T_LPAREN;
    case ')': return T_RPAREN;
    case '[': return T_LBRACK;
    case ']': return T_RBRACK;
    case '{': return T_LBRACE;
    case '}': return T_RBRACE;
    case ':': return T_COLON;
    case ';': return T_SEMI;
    case '.': return T_DOT;
    default:
      snprintf(emsg, sizeof emsg, "Symbol Error '%c' %d %s", c, static_cast<int8_t>(c), rest);
      error(E_ORDINARY, emsg);
  }
}
}  // namespace

i16 gettoken(int flag) {
  sym3 = sym2;
  sym2 = sym1;
  sym1 = sym;
  // a "}" lost with the rest of a line after an error still closes its block
  if (lostbrace > 0 && ifunc) {
    lostbrace--;
    return sym = T_RBRACE;
  }
  struct Lexing {
    Lexing() { in_lexer = true; }
    ~Lexing() { in_lexer = false; }
  } lexing;
  const Saved before{symno, symno1, symno2};
  // A macro that names itself in its last word never deepens the expansion:
  // bound the expansions that one token may take.
  for (int expansions = 0;; expansions++) {
    if (expansions > MAXEXPANSIONS) error(E_ORDINARY, " Macro nesting too deep ");
    skipspc();
    if (alpha(ch)) {
      bool expanded = false;
      i16 t = identifier(flag, before, expanded);
      if (!expanded) return t;
      continue;  // the first token of the macro's text
    }
    if (digit(ch)) return number();
    if (ch == '\'') {
      getch(0);
      symval = escape(0);
      if (ch != '\'') error(E_ORDINARY, " Not '");
      getch(0);
      return sym = T_NUMBER;
    }
    if (ch == '"') {
      getstring(0);
      return sym = T_STRING;
    }
    bool again = false;
    i16 t = op(again);
    if (!again && t == T_RBRACE && lostbrace < 0 && ifunc) {
      lostbrace++;  // closes a block whose "{" was lost with an abandoned line
      continue;
    }
    if (!again) return sym = t;
  }
}
