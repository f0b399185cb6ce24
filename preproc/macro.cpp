// Macro definition, expansion in the lexer, and the constant evaluator of #pragma origin.
#include <cstring>
#include <ctime>
#include <cstdlib>
#include <string>

#include "decl/decl.h"
#include "driver/driver.h"
#include "expr/expr.h"
#include "lexer/lexer.h"
#include "output/output.h"
#include "preproc/preproc.h"

i16 mflag;
i16 chsave[MAXMDEPTH];
uint8_t macsave[MAXMDEPTH];
const char *chptrsave[MAXMDEPTH];
uint8_t macroex;
i16 macrost;
char argbuf[ARGBUF];
const char *pargv[MAXARGS];
char prebuf[256];

namespace {

int skip_spc(const char *&t) {
  while (*t == ' ' || *t == '\t') t++;
  return *t;
}

int terminate(int c) { return c != 0 && c != '\n'; }
int oct_chk(int c) { return c >= '0' && c <= '7'; }
int hexa(int c) {
  if (digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

const char *m_skp(const char *t) {
  while (alpha(*t) || digit(*t)) t++;
  return t;
}

// Copies the identifier at the cursor to the buffer; returns the position after its zero.
char *get_tk(char *buf, const char *end, const char *&cur) {
  while (alpha(*cur) || digit(*cur)) {
    if (buf + 1 >= end) error(E_ORDINARY, " Macro parameter names too long ");
    *buf++ = *cur++;
  }
  *buf++ = 0;
  return buf;
}

// Looks the identifier at t up among the globals; the slot of a macro, else -1.
int global_macro(const char *t) {
  int out = -1;
  return nsearch(t, &out) == SC_MACRO ? out : -1;
}

// The body text of a macro with a text of its own, or null.
const char *m_chk(const char *t) {
  int s = global_macro(t);
  if (s < 0) return nullptr;
  int d = ntable[s]->dsp;
  return d > 0 && d < chpend ? chp[d] : nullptr;
}

struct tm host_time() {
  time_t now = time(nullptr);
  const char *epoch = getenv("SOURCE_DATE_EPOCH");
  struct tm t {};
  if (epoch && *epoch) {
    char *end = nullptr;
    long long v = strtoll(epoch, &end, 10);
    if (end && *end == 0 && v >= 0) {
      time_t e = static_cast<time_t>(v);
      gmtime_r(&e, &t);
      return t;
    }
  }
  localtime_r(&now, &t);
  return t;
}

const char *predefined_text(int code) {
  struct tm t = host_time();
  switch (code) {
    case M_FILE: {
      static std::string longname;  // a path that does not fit the buffer keeps its quotes
      longname = "\"" + fstr[fdep] + "\"";
      if (longname.size() >= sizeof prebuf) return longname.c_str();
      snprintf(prebuf, sizeof prebuf, "%s", longname.c_str());
      break;
    }
    case M_LINE: snprintf(prebuf, sizeof prebuf, "\"%d\"", D(lineno)); break;
    case M_TIME: snprintf(prebuf, sizeof prebuf, "\"%02d:%02d:%02d\"", t.tm_hour, t.tm_min, t.tm_sec); break;
    default:
      snprintf(prebuf, sizeof prebuf, "\"%4d/%02d/%02d\"", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
      break;
  }
  return prebuf;
}

const char *body_of(const Entry *e) {
  switch (e->dsp) {
    case M_FILE: case M_LINE: case M_TIME: case M_DATE: return predefined_text(e->dsp);
    case TY_INT: return "\tint\t";
    case TY_CHAR: return "\tchar\t";
    case TY_UNSIGNED: return "\tunsigned\t";
    case TY_STRUCT: case TY_UNION:
      return e->yobi > 0 && e->yobi < chpend ? chp[e->yobi] : "";
    default:
      return e->dsp > 0 && e->dsp < chpend ? chp[e->dsp] : "";
  }
}

// The arguments of a function-like macro call, read from the source after its "(".
void read_arguments(int list) {
  const char *t = chptr;
  char *out = argbuf;
  int n = 0;
  for (;;) {
    skip_spc(t);
    if (n >= MAXARGS) error(E_ORDINARY, " Too many macro arguments ");
    pargv[n++] = out;
    while (*t != ',' && *t != ')') {
      if (!terminate(*t)) error(E_ORDINARY, "macro function style error");
      if (out + 1 >= argbuf + ARGBUF) error(E_ORDINARY, " Macro arguments too long ");
      *out++ = *t++;
    }
    *out++ = 0;
    if (debug == 0) errfmt("argp %s\n", pargv[n - 1]);
    if (*t++ == ')') break;
  }
  if (n == 1 && pargv[0][0] == 0 && car(list) == 0) n = 0;
  if (debug == 0) errfmt("Macarg %d\n", n);
  if (n != car(list)) error(E_ORDINARY, "macro parameter count mismatch");
  macrost = static_cast<i16>(list);
  macroex = 1;
  chsave[mflag] = static_cast<int8_t>(*t);
  chptrsave[mflag] = *t ? t + 1 : t;
  if (debug == 0) errfmt("Chsave %c\n", chsave[mflag]);
}

}  // namespace

void macro_abort() {
  mflag = 0;
  macroex = 0;
}

void macexpand(int slot) {
  Entry *e = ntable[slot];
  if (mflag + 1 >= MAXMDEPTH) error(E_ORDINARY, " Macro nesting too deep ");
  mflag++;
  chsave[mflag] = ch;
  macsave[mflag] = macroex;
  chptrsave[mflag] = chptr;
  if (debug == 0) {
    errfmt("Mflag=%d\n", D(mflag));
    errfmt("Symname=%s\n", name);
    errfmt("chsave %c\n", ch);
  }
  const char *body = body_of(e);
  // only a macro with a text of its own takes arguments, and only at depth 1
  if (e->dsp >= 0 && mflag == 1 && e->yobi != 0 && e->yobi != -9) {
    if (debug == 0) {
      errfmt("mflag %d\n", D(mflag));
      errfmt("chsave %d\n", ch);
    }
    if (ch != '(') error(E_ORDINARY, "macro function style error");
    read_arguments(e->yobi);
    if (debug == 0) errfmt("Passed Macro fetch\n");
  }
  if (debug == 0) {
    errfmt("Macp %s\n", body);
    errfmt("Pass2 Macro\n");
    errfmt("Pre-Macroexp %s\n", body);
  }
  chptr = body;
  getch(0);
}

const char *mdefine(const char *text, int slot, int c) {
  Entry *e = ntable[slot];
  if (c == ' ' || c == '\t') {
    skip_spc(text);
    c = *text ? *text++ : 0;
    if (debug == 0) errfmt("Mdef=%s %c\n", text, c);
    e->sc = SC_MACRO;  // blanks before a "(" make it part of an object-like body
    e->yobi = 0;
  } else if (c == '(') {
    // parameter names straight after the name: a function-like macro
    char names[256];
    char *end = names;
    const char *starts[MAXARGS];
    int n = 0;
    skip_spc(text);
    if (*text == ')') {
      text++;
    } else {
      for (;;) {
        skip_spc(text);
        if (!alpha(*text)) error(E_ORDINARY, "Functional Macro format error");
        if (n >= MAXARGS) error(E_ORDINARY, " Too many macro parameters ");
        starts[n] = end;
        end = get_tk(end, names + sizeof names, text);
        for (int k = 0; k < n; k++)
          if (strcmp(starts[k], starts[n]) == 0) error(E_ORDINARY, "Macro argument duplicate");
        n++;
        skip_spc(text);
        if (*text == ',') { text++; continue; }
        if (*text == ')') { text++; break; }
        error(E_ORDINARY, "Functional Macro format error");
      }
    }
    skip_spc(text);
    i16 list = listn(n + 1);
    heap[list] = static_cast<i16>(n);
    for (int k = 0; k < n; k++) {
      heap_need(static_cast<int>(strlen(starts[k])) + 1);
      i16 t = regchp(cheapp);
      copyy(starts[k]);
      heap[list + 1 + k] = t;
    }
    e->sc = SC_MACRO;
    e->yobi = list;
    c = *text ? *text++ : 0;
  } else {
    e->sc = SC_MACRO;
    e->yobi = 0;
  }
  // the body: the rest of the line, inner and trailing blanks kept
  std::string body;
  if (terminate(c)) {
    body += static_cast<char>(c);
    while (terminate(*text)) body += *text++;
  }
  // The line's newline ends the body: a parameter named last is then looked up
  // before the end of the body restores the parameter switch.
  body += '\n';
  heap_need(static_cast<int>(body.size()) + 1);
  e->dsp = regchp(cheapp);
  copyy(body.c_str());
  if (cheapp >= cheap + CHEAPSIZE - 1) error(E_ORDINARY, " character que overflow ");
  return text;
}

void cmacro(const char *text) {
  i16 saved = mode;
  mode = 1;
  char nm[16];
  int n = 0;
  const char *t = text;
  while (*t && *t != '=') {
    if (n < 15) nm[n++] = *t;
    t++;
  }
  nm[n] = 0;
  if (n > 0) {
    scopy(nm);
    int s = gsearch(0);
    Entry *e = ntable[s];
    if (sc_new(e->sc)) {
      e->sc = SC_MACRO;
      e->yobi = 0;
      e->dsp = regchp(*t == '=' ? t + 1 : "1");
    }
  }
  mode = saved;
}

i16 nsearch(const char *text, int *out) {
  char nm[16];
  int n = 0;
  while ((alpha(text[n]) || digit(text[n])) && n < 15) {
    nm[n] = text[n];
    n++;
  }
  nm[n] = 0;
  u16 h = 0;
  for (int i = 0; i < n; i++) h = static_cast<u16>(h * 7 + nm[i]);
  int start = h % GLOBAL_SLOTS;
  for (int i = start;;) {
    Entry *e = ntable[i];
    if (!e || e->sc == SC_FREE) return SC_FREE;
    if (e->sc != SC_RELEASED && e->nm > 0 && e->nm < chpend && strncmp(chp[e->nm], nm, 15) == 0) {
      if (e->sc == SC_MACRO) {
        *out = i;
        return SC_MACRO;
      }
      if (e->sc == SC_NAMED) return SC_FREE;
      error(E_ORDINARY, " Declared not as Macro ");
    }
    i = (i + 1) % GLOBAL_SLOTS;
    if (i == start) return SC_FREE;
  }
}

i16 msearch() {
  const char *t = strpbrk(linebuf, " \t");
  if (!t) error(E_ORDINARY, " Macro expression error ");
  skip_spc(t);
  if (!alpha(*t)) error(E_ORDINARY, " Macro name error ");
  int out = -1;
  return nsearch(t, &out);
}

namespace {
int expdepth;

const char *expline_at(const char *t, int *out, int kind) {
  if (debug == 0) errfmt("Expline=%s\n", t);
  if (++expdepth > 64) error(E_ORDINARY, " Macro nesting too deep ");
  int v = 0;
  for (;;) {
    int c = skip_spc(t);
    if (!terminate(c)) {
      *out = static_cast<i16>(v);
      expdepth--;
      return kind == 0 ? nullptr : t;
    }
    if (c == '0' && (t[1] == 'x' || t[1] == 'X')) {
      t += 2;
      while (hexa(*t) >= 0) v = static_cast<i16>(v * 16 + hexa(*t++));
    } else if (c == '0') {
      t++;
      while (oct_chk(*t)) v = static_cast<i16>(v * 8 + (*t++ - '0'));
    } else if (digit(c)) {
      while (digit(*t)) v = static_cast<i16>(v * 10 + (*t++ - '0'));
    } else if (strchr("+-*/%", c)) {
      int r = 0;
      t = expline_at(t + 1, &r, 1);
      if ((c == '/' || c == '%') && r == 0) {
        snprintf(emsg, sizeof emsg, "Expline bad format %s", t);
        error(E_ORDINARY, emsg);
      }
      switch (c) {
        case '+': v += r; break;
        case '-': v -= r; break;
        case '*': v *= r; break;
        case '/': v /= r; break;
        default: v %= r; break;
      }
      v = static_cast<i16>(v);
    } else if (c == '(') {
      int r = 0;
      t = expline_at(t + 1, &r, 2);
      v = r;
    } else if (c == ')' && kind == 2) {
      *out = static_cast<i16>(v);
      expdepth--;
      return t + 1;
    } else if (const char *body = alpha(c) ? m_chk(t) : nullptr) {
      int r = 0;
      expline_at(body, &r, 0);
      v = r;
      t = m_skp(t);
    } else {
      snprintf(emsg, sizeof emsg, "Expline bad format %s", t);
      error(E_ORDINARY, emsg);
    }
    if (kind == 1) {
      *out = static_cast<i16>(v);
      expdepth--;
      return t;
    }
    if (!t) t = "";
  }
}
}  // namespace

const char *expline(const char *text, int *out, int kind) {
  expdepth = 0;
  return expline_at(text, out, kind);
}
