// The output writer: the templates of the assembly text, the collected text of
// `soutf`, the banner and the section state.
#pragma once
#include <cstddef>
#include <type_traits>

#include "base/int16.h"

// The output templates: index, name, text, and the kinds of its arguments in order
// (s a text, u a 16-bit unsigned number).
#define TOV_TEMPLATES(X)                                                           \
  X(0, O_EQU, "%s\tEQU\t%u\n", "su")                                              \
  X(1, O_EXTERN, "\tEXTERN\t%s\n", "s")                                           \
  X(2, O_GLOBAL, "\tGLOBAL\t%s\n", "s")                                           \
  X(3, O_DB, "DB", "")                                                           \
  X(4, O_DBYTE, ".DBYTE", "")                                                    \
  X(5, O_DS, "\tDS\t%u\n", "u")                                                   \
  X(6, O_GLOBALF, "\tGLOBAL\t_%s\n", "s")                                         \
  X(7, O_JSRF, "\tJSR\t_%s\n", "s")                                               \
  X(8, O_BRA, "\tBRA\tL%u\n", "u")                                                \
  X(9, O_CSEG, "\tCSEG\n", "")                                                    \
  X(10, O_DSEG, "\tDSEG\n", "")                                                   \
  X(11, O_JSR, "\tJSR\t%s\n", "s")                                                \
  X(12, O_BCOND, "\tB%s\tL%u\n", "su")                                            \
  X(13, O_JMP, "\tJMP\tL%u\n", "u")                                               \
  X(14, O_EXTERNF, "\tEXTERN\t_%s\n", "s")                                        \
  X(15, O_INCLUDE, "\tINCLUDE\t630X.LIB\n", "")                                   \
  X(16, O_END, "\tEND\n", "")                                                     \
  X(17, O_DBLINE, "\tDB\t", "")                                                   \
  X(18, O_LABEL, "%s:\n", "s")                                                   \
  X(19, O_LABELF, "_%s:\n", "s")                                                 \
  X(20, O_DBYTEF, "\t.DBYTE\t_%s\n", "s")                                         \
  X(21, O_AIMX, "\tAIM\t#%u,%u,X\n", "uu")                                        \
  X(22, O_TIMX, "\tTIM\t#%u,%u,X\n", "uu")                                        \
  X(23, O_EIMX, "\tEIM\t#%u,%u,X\n", "uu")                                        \
  X(24, O_OIMX, "\tOIM\t#%u,%u,X\n", "uu")                                        \
  X(25, O_AIM, "\tAIM\t#%u,%s\n", "us")                                           \
  X(26, O_TIM, "\tTIM\t#%u,%s\n", "us")                                           \
  X(27, O_EIM, "\tEIM\t#%u,%s\n", "us")                                           \
  X(28, O_OIM, "\tOIM\t#%u,%s\n", "us")                                           \
  X(29, O_AIM1, "\tAIM\t#%u,%s+1\n", "us")                                        \
  X(30, O_TIM1, "\tTIM\t#%u,%s+1\n", "us")                                        \
  X(31, O_EIM1, "\tEIM\t#%u,%s+1\n", "us")                                        \
  X(32, O_OIM1, "\tOIM\t#%u,%s+1\n", "us")                                        \
  X(33, O_PAGE, "\tPAGE\n", "")                                                   \
  X(34, O_PUSHD, "PSHB\n\tPSHA\n", "")                                            \
  X(35, O_PULLD, "PULA\n\tPULB\n", "")                                            \
  X(36, O_ASEG, "\tASEG\n", "")                                                   \
  X(37, O_ORG, "\tORG\t%u\n", "u")

#define TOV_TEMPLATE_ENUM(i, name, text, kinds) name = i,
enum : int { TOV_TEMPLATES(TOV_TEMPLATE_ENUM) NTEMPLATES };
#undef TOV_TEMPLATE_ENUM

struct Template {
  const char *name;
  const char *text;
  const char *kinds;
};
#define TOV_TEMPLATE_ROW(i, name, text, kinds) {#name, text, kinds},
inline constexpr Template templates[] = {TOV_TEMPLATES(TOV_TEMPLATE_ROW)};
#undef TOV_TEMPLATE_ROW

// Two texts alike, at compile time (the checks of the rows of a list).
constexpr bool same_text(const char *a, const char *b) {
  for (; *a && *a == *b; a++, b++) {
  }
  return *a == *b;
}

// The argument kinds a template's conversions take, read off its text.
constexpr bool kinds_agree(const char *text, const char *kinds) {
  for (; *text; text++) {
    if (*text != '%') continue;
    text++;
    if (*text == '%') continue;
    if (*kinds != *text) return false;
    kinds++;
  }
  return *kinds == 0;
}

template <class T>
constexpr char kind_of() {
  if constexpr (std::is_same_v<T, const char *> || std::is_same_v<T, char *>) return 's';
  else if constexpr (std::is_same_v<T, unsigned>) return 'u';
  else return '?';
}

template <class... A>
constexpr bool args_agree(const char *kinds) {
  const char have[] = {kind_of<A>()..., 0};
  for (int i = 0;; i++) {
    if (have[i] != kinds[i]) return false;
    if (have[i] == 0) return true;
  }
}

extern i16 PProg;                          // 1 while in a code section
extern i16 DData;                          // 1 while in a data section
extern uint8_t codem, datam;               // code / data placed in the absolute section

void header();
void progg();
void dataa();
void outf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));   // to `soutf`
void errfmt(const char *fmt, ...) __attribute__((format(printf, 1, 2))); // to `errf`
void out_template(int index, ...);         // one template to `soutf`
const char *template_text(int index);      // a template's text, for a line that holds it among others
void out_text(const char *text, size_t len); // text as it stands to `soutf`
char *out_reserve(size_t n);               // room for n bytes at the end of the collected text
void out_commit(const char *end);          // the text up to end joins it (nothing without `soutf`)
void out_flush();                          // the collected text of `soutf` to the stream
void out_discard();                        // forget collected text (a new compilation)
size_t out_size();                         // the collected text, for the belief writer
const char *out_at(size_t pos);
size_t out_line_start(size_t at);          // where the line holding `at` begins
void out_insert(size_t at, const char *text, size_t len);
[[noreturn]] void template_misuse(int index);
// One template, its arguments checked against the kinds of its row: a call that does
// not fit stops the compiler at once (every call is met by some test).
template <class... A>
void out_obj(int index, A... a) {
  static_assert(((kind_of<A>() != '?') && ...), "a template takes texts and unsigned numbers");
  if (index < 0 || index >= NTEMPLATES || !args_agree<A...>(templates[index].kinds))
    template_misuse(index);
  out_template(index, a...);
}
