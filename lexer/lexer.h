// Lexer and symbol table: entries, the character heap, keywords and tokens.
#pragma once
#include <cstdint>

#include "base/int16.h"

// ---- symtab.cpp ----
constexpr int NSLOTS = 4232;
constexpr int GLOBAL_SLOTS = 4000;         // 0..3999 global names
constexpr int LOCAL_BASE = 4000;           // 4000..4199 local names
constexpr int LOCAL_SLOTS = 200;
constexpr int MPARAM_BASE = 4200;          // 4200..4231 macro parameters
constexpr int NCHP = 2000;                 // text numbers
constexpr int CHEAPSIZE = 31744;           // character heap bytes

// `sc` kinds
enum : int8_t {
  SC_FREE = -9, SC_NAMED = -45, SC_RELEASED = -50, SC_KEYWORD = -23, SC_MACRO = -28,
  SC_GLOBAL = 1, SC_LOCAL = 4, SC_FUNC = -8, SC_TAG = -24, SC_MEMBER = -25,
  SC_LABEL = -29, SC_LABELFWD = -30,
};
constexpr int8_t DFG_NEW = -9;
constexpr int8_t DFG_DIRECT = -32;

struct Entry {
  i16 nm;                                  // text number of the name
  i16 lnk;                                 // link to another slot; 0 none
  i16 ty;                                  // type
  i16 dsp;                                 // value, address or displacement
  i16 yobi;                                // spare word
  i16 fwd;                                 // forward link; -2 none
  i16 bak;                                 // backward link; -2 none
  int8_t sc;                               // kind / storage class
  int8_t dfg;                              // definition flag
  u16 h;                                   // hash of the name, to pass over others quickly
};
extern Entry *ntable[NSLOTS];              // the symbol table
extern char name[16];                      // identifier being looked up
extern u16 hash;                           // its hash
extern char cheap[CHEAPSIZE];              // character heap
extern char *cheapp;                       // its first free byte
extern const char *chp[NCHP];              // texts by number
inline const char *chp_text(int n) {     // text n, "" for none
  return n >= 0 && n < NCHP && chp[n] ? chp[n] : "";
}
extern i16 chpend;                         // next free text number

bool sc_new(int sc);                       // free, named or released: nothing declared
i16 gsearch(int flag);
i16 gsearch_name(const char *text);        // gsearch(0) of text; the lexer's `name` and `hash` kept
i16 lsearch(int flag);
int neqname(const char *text);
char *copy(char *dst);
char *copyy(const char *src);
void scopy(const char *src);
void rehash();
i16 regchp(const char *text);
void reserve(const char *word, int code);
void premac(const char *word, int code);
char *heap_put(const char *src, int n);    // append n bytes to the character heap
void heap_need(int n);                     // raise when n more bytes do not fit

// ---- keywords.cpp ----
// token codes
enum : int16_t {
  T_INT = -1, T_CHAR = -2, T_UNSIGNED = -3, T_STRUCT = -6, T_UNION = -7, T_STATIC = -10,
  T_GOTO = -11, T_RETURN = -12, T_BREAK = -13, T_CONTINUE = -14, T_IF = -15, T_ELSE = -16,
  T_FOR = -17, T_DO = -18, T_WHILE = -19, T_SWITCH = -20, T_CASE = -21, T_DEFAULT = -22,
  T_IDENT = -26, T_STRING = -27, T_EXTERN = -31, T_DIRECT = -32, T_REGISTER = -33,
  T_ENABLE = -35, T_ASM = -36, T_DISABLE = -37, T_WAIT = -38, T_TRACE = -39,
  T_UNTRACE = -40, T_TYPEDEF = -41, T_SIZEOF = -43, T_INTERRUPT = -44, T_AUTO = -46,
  T_SOFTINT = -47, T_HASH = -48, T_STACK = -55,
  M_FILE = -51, M_LINE = -52, M_TIME = -53, M_DATE = -54,
  T_NUMBER = 7, T_NOT = 14, T_COMPL = 15, T_INC = 16, T_DEC = 21, T_STAR = 24, T_DIV = 26,
  T_MOD = 28, T_PLUS = 30, T_MINUS = 31, T_SHR = 32, T_SHL = 33, T_GT = 36, T_GE = 38,
  T_LT = 40, T_LE = 42, T_EQ = 44, T_NE = 45, T_AND = 46, T_XOR = 47, T_OR = 48,
  T_ANDAND = 49, T_OROR = 50, T_QUEST = 51, T_ASSIGN = 52, T_COMMA = 56, T_LPAREN = 57,
  T_RPAREN = 58, T_LBRACK = 59, T_RBRACK = 60, T_LBRACE = 61, T_RBRACE = 62, T_COLON = 63,
  T_SEMI = 64, T_DOT = 65, T_ARROW = 66, T_COMPLEQ = 115,
  T_COMPOUND = 100,                        // an operator followed by "=" adds this
};
extern char trans[10];                     // digit characters

void enter_keywords();                     // keywords and predefined macros into an empty table

// ---- lexer.cpp ----
extern i16 sym, sym1, sym2, sym3;          // current token and the three before it
extern i16 symno, symno1, symno2, symno3;  // slot / literal element and the ones before
extern i16 symval;                         // value of a number or character constant
extern i16 glist;                          // string literals, newest first
extern i16 strcnt;                         // number of the next new literal
extern i16 strglen;                        // length of the literal just read
extern i16 strpc;                          // bytes of all distinct literals

extern i16 lostbrace;                      // "}" less "{" abandoned with lines after errors in a body
extern bool in_lexer;                      // a token is being read

i16 gettoken(int flag);
int alpha(int c);
int digit(int c);
int binary(int c);
i16 escape(int flag = 0);
void getstring(int flag = 0);
void str(int n);
void unstring();
