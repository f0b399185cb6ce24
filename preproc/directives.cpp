// #include, #ifdef/#else/#endif, #asm, #pragma, #define and #undef.
#include <cstring>
#include <exception>

#include "codegen/codegen.h"
#include "decl/decl.h"
#include "driver/driver.h"
#include "lexer/lexer.h"
#include "output/output.h"
#include "preproc/directives.h"
#include "preproc/preproc.h"

namespace {

// Saves what a directive's own token reading changes, and puts it back.
struct TokenState {
  i16 s[4], n[4], val, md, c;
  const char *p;
  char nm[16];
  u16 h;
  TokenState() : s{sym, sym1, sym2, sym3}, n{symno, symno1, symno2, symno3}, val(symval),
                 md(mode), c(ch), p(chptr), h(hash) {
    memcpy(nm, name, sizeof nm);
  }
  ~TokenState() {
    mode = md;
    dirscan = false;
    if (std::uncaught_exceptions()) return;  // the reporter has moved to the next line
    sym = s[0]; sym1 = s[1]; sym2 = s[2]; sym3 = s[3];
    symno = n[0]; symno1 = n[1]; symno2 = n[2]; symno3 = n[3];
    symval = val;
    mode = md;
    ch = c;
    chptr = p;
    hash = h;
    memcpy(name, nm, sizeof nm);
    dirscan = false;
  }
};

const char *skip_blanks(const char *t) {
  while (*t == ' ' || *t == '\t') t++;
  return t;
}

// The text after the first blank or tab of the line, or null when there is none.
const char *after_word(const char *line) {
  const char *t = strpbrk(line, " \t");
  return t ? skip_blanks(t) : nullptr;
}

void empty_buffer() {
  linebuf[0] = 0;
  chptr = linebuf;
}

// Reads lines until the flag of this level is set; each line goes through gtline.
void skip_until(int level, uint8_t IfdefLevel::*a, uint8_t IfdefLevel::*b) {
  while (!(fdef[level].*a) && !(b && fdef[level].*b)) gtline();
}

void do_ifdef() {
  if (difdef >= MAXIFDEF - 1) error(E_ORDINARY, " Too deep #ifdef ");
  int level = ++difdef;
  fdef[level].defelse = 0;
  fdef[level].defend = 0;
  fdef[level].def = 0;
  fdef[level].deadflg = fdef[level - 1].deadflg;
  if (msearch() == SC_MACRO) {
    fdef[level].def = 1;
    fdef[level].deadflg = fdef[level - 1].deadflg;
    empty_buffer();
    return;
  }
  fdef[level].def = 0;
  fdef[level].deadflg = 1;
  skip_until(level, &IfdefLevel::defelse, &IfdefLevel::defend);
  empty_buffer();
}

void do_else() {
  int level = difdef;
  if (level == 0 || fdef[level].defelse) error(E_ORDINARY, " Too many #else ");
  fdef[level].defelse = 1;
  if (fdef[level].def == 1) {
    fdef[level].deadflg = 1;
    skip_until(level, &IfdefLevel::defend, nullptr);
  } else {
    fdef[level].deadflg = fdef[level - 1].deadflg;
  }
  empty_buffer();
}

void do_endif() {
  if (difdef == 0) error(E_ORDINARY, " Too many #endif ");
  fdef[difdef].defend = 1;
  difdef--;
  empty_buffer();
}

void do_include() {
  const char *q = strpbrk(linebuf, "\"<");
  if (!q) error(E_ORDINARY, " Include file name error ");
  const char *end = strchr(q + 1, *q == '"' ? '"' : '>');
  if (!end) error(E_ORDINARY, " Include file name error ");
  if (fdep + 1 >= MAXDEPTH) error(E_ORDINARY, " Too deep #include ");
  std::string file(q + 1, end);
  bool quoted = *q == '"';
  empty_buffer();
  fdep++;
  FILE *fp = nullptr;
  std::string path;
  if (quoted && !ipath.empty()) {
    path = ipath + "/" + file;
    fp = fopen(path.c_str(), "r");
  }
  if (!fp) {
    path = file;
    fp = fopen(path.c_str(), "r");
  }
  if (!fp) {
    errfmt("Open failed %s\n", path.c_str());
    fdep--;
    return;
  }
  fnp[fdep] = SrcFile{};
  fnp[fdep].fp = fp;
  fstr[fdep] = path;
}

void do_pragma() {
  const char *w = after_word(linebuf);
  std::string line(linebuf);
  empty_buffer();
  if (!w) error(E_ORDINARY, " Pragma error ");
  if (!cmatch(w, "size")) {
    spflg = 1;
  } else if (!cmatch(w, "speed")) {
    spflg = 0;
  } else if (!cmatch(w, "acode")) {
    if (codem != 1) out_obj(O_ASEG);
    codem = 1; PProg = 1; DData = 0;
  } else if (!cmatch(w, "adata")) {
    if (datam != 1) out_obj(O_ASEG);
    datam = 1; PProg = 0; DData = 1;
  } else if (!cmatch(w, "rcode")) {
    if (codem == 1) out_obj(O_CSEG);
    codem = 0; PProg = 1; DData = 0;
  } else if (!cmatch(w, "rdata")) {
    if (datam == 1) out_obj(O_DSEG);
    datam = 0; DData = 1; PProg = 0;
  } else if (!cmatch(w, "origin")) {
    if (!((DData && datam) || (PProg && codem))) error(E_ORDINARY, " Origin phase Error ");
    int v = 0;
    if (expline(w + 6, &v, 0)) error(E_ORDINARY, " Not Constant at Origin ");
    out_obj(O_ORG, U(v));
  } else if (!cmatch(w, "debug")) {
    if (ifunc)
      outf("\tPSHX\n\tPSHB\n\tPSHA\n\tLDD\t#%d\n\tLDX\t#_%s\n\tJSR\t__dbg1\n\tPULA\n\tPULB\n\tPULX\n",
           D(lineno), funame ? funame : "");
  } else {
    error(E_ORDINARY, " Pragma error ");
  }
}

// Positions the lexer inside the line after the directive word; false when nothing follows.
bool scan_after_word() {
  const char *t = strpbrk(linebuf, " \t");
  if (!t) return false;
  t = skip_blanks(t);
  if (*t == '\n' || *t == 0) return false;
  chptr = t;
  ch = ' ';
  dirscan = true;
  return true;
}

void do_define() {
  TokenState keep;
  mode = 1;
  if (debug == 0) errfmt("Define get\n");
  if (!scan_after_word() || gettoken(1) != T_IDENT) {
    empty_buffer();
    error(E_ORDINARY, " Macro define not identical ");
  }
  int s = symno;
  int sc = ntable[s]->sc;
  if (sc_new(sc)) {
    mdefine(chptr, s, ch);
  } else {
    if (debug == 0) {
      errfmt("Symno=%d ", s);
      errfmt("ntable[Symno]->sc=%d \n", sc);
    }
    empty_buffer();
    error(E_ORDINARY, " Macro duplicate define ");
  }
}

void do_undef() {
  TokenState keep;
  mode = 1;
  if (!scan_after_word()) return;
  if (gettoken(1) != T_IDENT) return;
  Entry *e = ntable[symno];
  if (e->sc != SC_MACRO) error(E_ORDINARY, " Macro Not defined ");
  e->sc = SC_RELEASED;
  e->yobi = -9;
  e->dfg = -9;
  e->lnk = 0;
  e->fwd = -2;
  e->bak = -2;
}

}  // namespace

void directive() {
  if (!cmatch(linebuf, "#ifdef")) return do_ifdef();
  if (!cmatch(linebuf, "#else")) return do_else();
  if (!cmatch(linebuf, "#endif")) return do_endif();
  if (fdef[difdef].deadflg == 1) return empty_buffer();
  if (!cmatch(linebuf, "#asm")) {
    lpass = 1;
    if (ifunc) codegen_forget();  // the block may change any register
    strcpy(linebuf, ";\n");
    chptr = linebuf;
    return;
  }
  if (!cmatch(linebuf, "#include")) return do_include();
  if (!cmatch(linebuf, "#pragma")) return do_pragma();
  if (!cmatch(linebuf, "#define")) {
    do_define();
    return empty_buffer();
  }
  if (!cmatch(linebuf, "#undef")) {
    do_undef();
    return empty_buffer();
  }
  empty_buffer();
  error(E_ORDINARY, " Preprcessor error ");
}
