// Structure and union declarations: tags, member lists, packed offsets.
#include "decl/decl.h"
#include "driver/driver.h"
#include "expr/expr.h"
#include "lexer/lexer.h"
#include "output/output.h"

i16 vptr = -1;

namespace {

// Members of a structure declared at file level, or inside such a member list, are
// global names; inside a function they are local ones.
i16 member_mode(int code, int enclosing) {
  bool file = enclosing == MD_FILE || enclosing == MD_DIRECT || enclosing == MD_STATIC ||
              enclosing == MD_EXTERN || enclosing == MD_SMEMBER || enclosing == MD_UMEMBER;
  if (file) return code == TY_STRUCT ? MD_SMEMBER : MD_UMEMBER;
  return code == TY_STRUCT ? MD_LSMEMBER : MD_LUMEMBER;
}

// Declarations up to the closing brace; the token after it is current afterwards.
void members() {
  for (;;) {
    gettoken(0);
    if (sym == T_RBRACE) break;
    decl();
  }
  gettoken(0);
}

// A tag is a global name, so its type lives as long as the tag, even when the tag
// is first declared inside a function.
i16 tag_type(int code) {
  i16 keep = mode;
  mode = MD_SMEMBER;
  i16 t = list2(code, -1);
  mode = keep;
  return t;
}

}  // namespace

i16 sdecl(int code) {
  DeclNest nest;
  i16 saved_mode = mode;
  i16 saved_disp = disp;
  disp = 0;
  i16 member = member_mode(code, saved_mode);
  mode = code == TY_STRUCT ? MD_SMEMBER : MD_UMEMBER;  // tags are looked up globally
  gettoken(0);
  i16 t;
  if (sym == T_IDENT) {
    i16 slot = symno;
    Entry *e = ntable[slot];
    bool fresh = sc_new(e->sc);
    // After a known tag the declarator follows: it belongs to the enclosing range.
    mode = fresh ? member : saved_mode;
    gettoken(0);
    if (sym == T_LBRACE) {
      if (!fresh) error(E_ORDINARY, "Declare 16 error at strage assign ");
      if (debug == 0) outf(";** %s\n", chp[e->nm]);
      e->sc = SC_TAG;
      e->ty = t = tag_type(code);
      members();
      rplacad(t, disp);
    } else {
      if (e->sc != SC_TAG) {
        outf(";* %s %d \n", chp[e->nm], e->sc);
        error(E_ORDINARY, "Declare 17 error at strage assign ");
      }
      t = e->ty;
    }
  } else if (sym == T_LBRACE) {
    mode = member;
    members();
    t = list2(code, disp);
  } else {
    error(E_ORDINARY, "Declare 18 error at strage assign ");
  }
  disp = saved_disp;
  mode = saved_mode;
  return t;
}
