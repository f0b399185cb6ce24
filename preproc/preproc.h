// Source input and preprocessor: line reader, directives, macros, switches.
#pragma once
#include <cstdint>

#include "base/int16.h"

// ---- linereader.cpp ----
constexpr int LINEBUF = 260;               // one line, its newline and a zero
constexpr int MAXLINE = 257;               // characters a line may hold before its newline
constexpr int MAXIFDEF = 10;               // #ifdef records, level 0 included

struct IfdefLevel {
  uint8_t def;                             // the tested name is a macro
  uint8_t defelse;                         // #else seen
  uint8_t defend;                          // #endif seen
  uint8_t deadflg;                         // lines of this level are skipped
};
extern char linebuf[LINEBUF];              // the current source line
extern const char *chptr;                  // lexer read position (line or macro text)
extern i16 ch;                             // current character of the lexer
extern i16 fdep;                           // include depth, 0 = main file
extern i16 lineno;                         // line number in the main file
extern i16 comment;                        // 1 outside a comment, 0 inside
extern i16 comcnt;                         // comment nesting depth
extern char csv;                           // previous character read
extern i16 hpos;                           // column of the echo line
extern i16 lpass;                          // 1 inside #asm
extern uint8_t difdef;                     // current #ifdef depth
extern IfdefLevel fdef[MAXIFDEF];          // conditional state by depth
extern bool endif_reported;                // " Need #endif " already reported
extern bool in_error_read;                 // the reporter is reading the next line

void gtline();
i16 getch_more();                          // the next character past the end of the text
inline i16 getch(int = 0) {
  if (*chptr) return ch = static_cast<int8_t>(*chptr++);
  return getch_more();
}
inline i16 skipspc() {
  while (ch == '\t' || ch == '\n' || ch == ' ' || ch == '\r') getch(0);
  return ch;
}
int cmatch(const char *text, const char *word);

// ---- macro.cpp ----
constexpr int MAXMDEPTH = 8;               // expansion tables; depth 0 has no entry
constexpr int ARGBUF = 256;                // actual arguments of one call
constexpr int MAXARGS = 32;                // parameters / arguments of one macro
constexpr int MAXEXPANSIONS = 512;         // expansions before one token is found
extern i16 mflag;                          // expansion depth, 0 reading source
extern i16 chsave[MAXMDEPTH];              // character after the macro use, by depth
extern uint8_t macsave[MAXMDEPTH];         // `macroex` before the expansion
extern const char *chptrsave[MAXMDEPTH];   // read position after that character
extern uint8_t macroex;                    // parameters are looked up first
extern i16 macrost;                        // parameter list of the macro being read
extern char argbuf[ARGBUF];                // actual arguments, each zero-terminated
extern const char *pargv[MAXARGS];         // the arguments in `argbuf`
extern char prebuf[256];                   // text of a predefined macro

const char *mdefine(const char *text, int slot, int c);
void cmacro(const char *text);
i16 msearch();
i16 nsearch(const char *text, int *out);
const char *expline(const char *text, int *out, int kind);
void macexpand(int slot);                  // start the expansion of the macro in `slot`
void macro_abort();                        // end every open expansion (after an error)
