// The symbol table: global, local and macro-parameter ranges; the character heap.
#include <cstring>
#include <new>

#include "driver/driver.h"
#include "expr/expr.h"
#include "lexer/lexer.h"
#include "output/output.h"
#include "preproc/preproc.h"

Entry *ntable[NSLOTS];
char name[16];
u16 hash;
char cheap[CHEAPSIZE];
char *cheapp = cheap;
const char *chp[NCHP];
i16 chpend = 1;

void heap_need(int n) {
  if (n < 0 || cheapp + n > cheap + CHEAPSIZE) error(E_ORDINARY, " character que overflow ");
}

char *heap_put(const char *src, int n) {
  heap_need(n);
  char *at = cheapp;
  memcpy(at, src, n);
  cheapp += n;
  return at;
}

i16 regchp(const char *text) {
  if (chpend >= NCHP) error(E_ORDINARY, "Character heap Over flow ");
  chp[chpend] = text;
  return chpend++;
}

bool sc_new(int sc) { return sc == SC_FREE || sc == SC_NAMED || sc == SC_RELEASED; }

// strncmp(name, text, 15) != 0, for the short names of the table
int neqname(const char *text) {
  for (int i = 0; i < 15; i++) {
    if (name[i] != text[i]) return 1;
    if (!name[i]) return 0;
  }
  return 0;
}

char *copy(char *dst) {
  size_t n = strlen(name) + 1;
  memcpy(dst, name, n);
  return dst + n;
}

char *copyy(const char *src) { return heap_put(src, static_cast<int>(strlen(src)) + 1); }

void rehash() {
  u16 h = 0;
  for (int i = 0; i < 16 && name[i]; i++) h = static_cast<u16>(h * 7 + name[i]);
  hash = h;
}

void scopy(const char *src) {
  strncpy(name, src, 15);
  name[15] = 0;
  rehash();
}

static Entry *new_entry() {
  Entry *e = new (std::nothrow) Entry{};
  if (!e) error(E_ORDINARY, " Memory Over flow ");
  e->sc = SC_FREE;
  e->yobi = -9;
  e->dfg = DFG_NEW;
  e->lnk = 0;
  e->fwd = -2;
  e->bak = -2;
  return e;
}

// A free entry takes the name now in `name`.
static void claim(Entry *e) {
  heap_need(static_cast<int>(strlen(name)) + 1);
  i16 nm = regchp(cheapp);
  copyy(name);
  e->sc = SC_NAMED;
  e->nm = nm;
  e->h = hash;
}

static bool holds_name(const Entry *e) { return e->nm > 0 && e->nm < chpend && !neqname(chp[e->nm]); }

// The parameter of the function-like macro being expanded that `name` names, or -1.
static int macro_parameter() {
  if (debug == 0) errfmt("Macrocheck\n");
  int n = car(macrost);
  if (debug == 0) errfmt("Checkcount %d\n", n);
  for (int k = 0; k < n && k < MAXARGS; k++) {
    if (debug == 0) errfmt("Checkmacro %d\n", k);
    int t = nth(macrost, k + 1);
    if (t > 0 && t < chpend && !neqname(chp[t])) return k;
  }
  return -1;
}

// Open addressing inside one range: released entries and other names are passed
// over; a null slot or a free entry takes the name.
static i16 probe(int base, int count, const char *full) {
  int start = base + hash % count;
  int i = start;
  for (;;) {
    Entry *e = ntable[i];
    if (!e) ntable[i] = e = new_entry();
    if (e->sc == SC_FREE) {
      claim(e);
      return static_cast<i16>(i);
    }
    if (e->sc != SC_RELEASED && e->h == hash && holds_name(e)) return static_cast<i16>(i);
    i = i + 1 == base + count ? base : i + 1;
    if (i == start) error(E_ORDINARY, full);
  }
}

i16 gsearch(int flag) {
  if (macroex) {
    int k = macro_parameter();
    if (k >= 0) {
      int s = MPARAM_BASE + k;
      if (!ntable[s]) ntable[s] = new_entry();
      Entry *e = ntable[s];
      e->sc = SC_MACRO;
      e->yobi = 0;
      e->dsp = regchp(pargv[k] ? pargv[k] : "");
      e->fwd = e->bak = -2;
      return static_cast<i16>(s);
    }
  }
  return probe(0, GLOBAL_SLOTS, flag ? " Undifined global symbol " : " Symbol table over ");
}

i16 gsearch_name(const char *text) {
  // the lexer's current identifier stays as it was for the statements after this one
  char saved[sizeof name];
  memcpy(saved, name, sizeof name);
  u16 saved_hash = hash;
  scopy(text);
  i16 s = gsearch(0);
  memcpy(name, saved, sizeof name);
  hash = saved_hash;
  return s;
}

i16 lsearch(int) { return probe(LOCAL_BASE, LOCAL_SLOTS, " Undifined local symbol "); }

void reserve(const char *word, int code) {
  scopy(word);
  int s = gsearch(0);
  ntable[s]->sc = SC_KEYWORD;
  ntable[s]->dsp = static_cast<i16>(code);
}

void premac(const char *word, int code) {
  scopy(word);
  int s = gsearch(0);
  ntable[s]->sc = SC_MACRO;
  ntable[s]->dsp = static_cast<i16>(code);
  ntable[s]->yobi = 0;
}
