// Storage allocation of declared objects and the data lines that define them.
#include "decl/decl.h"
#include "driver/driver.h"
#include "expr/expr.h"
#include "lexer/lexer.h"
#include "output/output.h"

i16 gpc;
i16 bpc;
i16 exc;


namespace {

const char *name_of(int slot) {
  const Entry *e = slot >= 0 && slot < NSLOTS ? ntable[slot] : nullptr;
  return e && e->nm > 0 && e->nm < chpend ? chp[e->nm] : "";
}

// A parameter, local or member of a structure declared in a function joins the
// local-value map of the function.
void join(int slot) {
  Entry *e = ntable[slot];
  if (e->lnk != 0) return;
  e->lnk = vptr;
  vptr = static_cast<i16>(slot);
}

// The elements of an initialised array, one DB or .DBYTE line each, in source order.
void initialiser_lines(const char *nm) {
  int elem = cadr(type);
  bool array = car(type) == TY_ARRAY;  // only an array's list holds the chain
  const char *dir;
  if (array && elem == TY_CHAR) {
    dir = template_text(O_DB);
  } else if (array && (elem == TY_INT || elem == TY_UNSIGNED || car(elem) == TY_PTR)) {
    dir = template_text(O_DBYTE);
  } else {
    if (debug == 0) errfmt(";* Ad %d %d %s\n", D(car(elem)), D(cadr(elem)), nm);
    snprintf(emsg, sizeof emsg, "Error illegal %d", D(elem));
    error(E_ORDINARY, emsg);
  }
  int guard = 0;  // counts the elements written
  for (int c = cadddr(type); c > 0 && guard < HEAPSIZE; c = caddr(c), guard++) {
    int v = cadr(c);
    switch (car(c)) {
      case T_NUMBER: outf("\t%s\t%u\n", dir, U(v)); break;
      case T_STRING: outf("\t%s\tS%u\n", dir, U(v)); break;
      case T_IDENT:
        if (v >= 0 && v < NSLOTS && ntable[v] && ntable[v]->sc == SC_FUNC) outf("\t%s\t_%s\n", dir, name_of(v));
        else outf("\t%s\t%s\n", dir, name_of(v));
        break;
      default: outf(";* SD %d\n", D(car(c))); break;
    }
  }
  // the elements not initialised read 0, so the object fills its declared size
  for (int i = guard; i < caddr(type); i++) outf("\t%s\t%u\n", dir, 0u);
}

// An array takes 0 to 65535 bytes; its count is a signed 16-bit number.
void check_array_size() {
  if (mode == MD_PARAM || car(type) != TY_ARRAY) return;
  long count = caddr(type);
  if (count < 0 || count * size(cadr(type)) > 65535) error(E_ORDINARY, " Array size out of range ");
}

// A global or static object: initialised arrays in the code section, the rest reserved.
void global_object(Entry *e, const char *nm) {
  i16 n = size(type);
  if (e->yobi == 1) {
    progg();
    out_obj(O_LABEL, nm);
    initialiser_lines(nm);
  } else {
    dataa();
    out_obj(O_LABEL, nm);
    out_obj(O_DS, U(n));
  }
  e->sc = SC_GLOBAL;
  e->dsp = gpc;
  gpc = static_cast<i16>(gpc + n);
}

void direct_object(Entry *e, const char *nm) {
  i16 n = size(type);
  out_obj(O_EQU, nm, U(bpc));
  e->sc = SC_GLOBAL;
  e->dsp = bpc;
  e->dfg = DFG_DIRECT;
  bpc = static_cast<i16>(bpc + n);
  if (U(bpc) > 255) error(E_ORDINARY, " Caution direct page count over ");
}

void external(Entry *e, const char *nm) {
  if (car(type) == TY_FUNC) {
    out_obj(O_EXTERNF, nm);
    e->sc = SC_FUNC;
    e->ty = cadr(type);
    return;
  }
  i16 n = size(type);
  out_obj(O_EXTERN, nm);
  e->sc = SC_GLOBAL;
  e->dsp = exc;
  exc = static_cast<i16>(exc + n);
}

// A parameter declaration gives the type of a name from the parameter list.
void parameter(int slot, Entry *e, int sc) {
  ARGC++;
  if (sc != SC_LOCAL && sc != SC_NAMED) {
    outf(";** AD %d\n", sc);
    error(E_ORDINARY, "Declare 13 error at strage assign ");
  }
  int k = car(type);
  if (!(type == TY_INT || type == TY_CHAR || type == TY_UNSIGNED || k == TY_PTR || k == TY_ARRAY)) {
    outf(";* %d %d %d %d %d\n", D(type), D(k), D(cadr(type)), D(car(k)), D(cadr(k)));
    error(E_ORDINARY, "Declare 14 error at strage assign ");
  }
  if (sc == SC_NAMED) return;  // not in the list: counted, but given no place
  if (type == TY_CHAR) e->dsp++;  // the low byte of its 2-byte slot
  if (k == TY_ARRAY) e->yobi = -49;
  join(slot);
}

}  // namespace

void def(int slot) {
  Entry *e = ntable[slot];
  int sc = e->sc;
  const char *nm = name_of(slot);
  if (!(sc_new(sc) || sc == SC_LOCAL || sc == SC_MEMBER)) {
    snprintf(emsg, sizeof emsg, "Not identical assign %d %s", sc, nm);
    error(E_ORDINARY, emsg);
  }
  check_array_size();
  e->ty = type;
  // A function declared without extern, at file level or among locals, is still a
  // function: calls must reach its code, not a word of storage under its name.
  if (car(type) == TY_FUNC &&
      (mode == MD_FILE || mode == MD_STATIC || mode == MD_LSTATIC || mode == MD_LOCAL)) {
    external(e, nm);
    return;
  }
  switch (mode) {
    case MD_FILE:
      out_obj(O_GLOBAL, nm);
      global_object(e, nm);
      break;
    case MD_STATIC: case MD_LSTATIC:
      global_object(e, nm);
      break;
    case MD_DIRECT:
      direct_object(e, nm);
      break;
    case MD_EXTERN: case MD_LEXTERN:
      external(e, nm);
      break;
    case MD_PARAM:
      parameter(slot, e, sc);
      break;
    case MD_LOCAL: {
      i16 n = size(type);
      e->sc = SC_LOCAL;
      disp = static_cast<i16>(disp - n);
      e->dsp = disp;
      join(slot);
      break;
    }
    case MD_LSMEMBER: case MD_SMEMBER: {
      if (mode == MD_LSMEMBER) join(slot);
      i16 n = size(type);
      e->sc = SC_MEMBER;
      e->dsp = disp;
      disp = static_cast<i16>(disp + n);
      break;
    }
    case MD_LUMEMBER: case MD_UMEMBER: {
      if (mode == MD_LUMEMBER) join(slot);
      i16 n = size(type);
      e->sc = SC_MEMBER;
      e->dsp = 0;
      if (n > disp) disp = n;
      break;
    }
    default:
      error(E_ORDINARY, "Declare 15 error at strage assign ");
  }
}
