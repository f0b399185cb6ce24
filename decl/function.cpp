// Function definitions: declarations of parameters and locals, prologue, the body's
// statements, epilogue and the closing comments; the chain of undeclared called functions.
#include "codegen/codegen.h"
#include "decl/decl.h"
#include "driver/driver.h"
#include "expr/expr.h"
#include "lexer/lexer.h"
#include "output/output.h"
#include "stmt/stmt.h"

i16 ifunc;
i16 iflg = 1;
i16 refptr = -1;
const char *funame;
i16 disp;
i16 ARGC;
i16 lvar;
i16 stkbase;
i16 Return;

namespace {

// Words that begin a local declaration.
bool local_word(int s) {
  switch (s) {
    case T_INT: case T_CHAR: case T_UNSIGNED: case T_AUTO: case T_DIRECT: case T_STRUCT:
    case T_UNION: case T_STATIC: case T_EXTERN:
      return true;
    default:
      return false;
  }
}

// The frame routine for code size: s bytes of locals and the frame pointer.
void frame_call(int s) {
  const char *routine = ARGC != 0 ? "__flm1" : "__flm0";
  if (ARGC != 0) flm1ext();
  else flm0ext();
  outf("\tJSR\t%s\n", routine);
  outf("\t%s\t%u\n", template_text(O_DB), U(s));
}

void prologue() {
  if (ARGC != 0) {
    if (disp == 2) outf("\tPSHX\n\t%s", template_text(O_PUSHD));
    else outf("\tPSHX\n\tTSX\n\t%s", template_text(O_PUSHD));
    stkbase = static_cast<i16>(disp == 2 ? 6 : 4);
  } else if (iflg) {
    outf("\tPSHX\n");
    stkbase = 4;
  } else {
    stkbase = 7;
  }
  forget_ab();
  if (debug == 0) outf("\n;*** Disp %d\n", D(disp));
  int s = 2 - disp;
  if (s == 0) {
    lvar = 0;
    frame_bias(-2);
    return;
  }
  if (s >= 3) {
    if (spflg == 1) {
      frame_call(s);
    } else if (s > 9) {
      if (ARGC == 0) outf("\tTSX\n");
      outf("\tXGDX\n\tTSX\n\tXGDX\n\tSUBD\t#%u\n\tXGDX\n", U(s));
      outf("\tTXS\n\t%s", template_text(O_PUSHD));
    } else {
      if (ARGC == 0) outf("\tTSX\n");
      for (int i = 0; i < s; i++) outf("\tDES\n");
      outf("\tPSHX\n");
    }
    stkbase = static_cast<i16>(stkbase + 2);
    lvar = static_cast<i16>(s);
    frame_bias(s);
  } else {
    for (int i = 0; i < s; i++) outf("\tDES\n");
    lvar = static_cast<i16>(s - 2);
    frame_bias(s - 2);
  }
}

void local_map() {
  if (vptr == -1) return;
  outf(";** Local value mapping information \n");
  int guard = 0;
  for (int s = vptr; s >= 0 && s < NSLOTS && ntable[s] && guard < NSLOTS; guard++) {
    const Entry *e = ntable[s];
    outf(";** ");
    out_obj(O_EQU, chp[e->nm], U(e->dsp + lsize));
    if (e->lnk == s || e->lnk <= 0) break;
    s = e->lnk;
  }
}

}  // namespace

void fdecl(int slot) {
  Entry *e = ntable[slot];
  bool placed = mode == MD_FILE || mode == MD_DIRECT || mode == MD_LEXTERN || mode == MD_EXTERN;
  if (!placed || car(type) != TY_FUNC) error(E_ORDINARY, "Declare 19 error at assign");
  ifunc = 1;
  lostbrace = 0;
  i16 steps = statemno;
  lbase = labelno;
  label_reset();
  lblink(-2);
  ARGC = 0;
  args = 0;
  funame = chp[e->nm];
  e->sc = SC_FUNC;
  e->ty = cadr(type);
  extdel(slot);
  struct Open {  // an error in a declaration resumes at the compile loop
    ~Open() {
      lostbrace = 0;
      ifunc = 0;
      vptr = -1;
      iflg = 1;
    }
  } open;
  mode = MD_PARAM;
  lfree = HEAPSIZE;
  while (sym != T_LBRACE) {
    decl();
    gettoken(0);
  }
  disp = 2;
  for (;;) {
    mode = MD_BODY;
    gettoken(0);
    if (!local_word(sym)) break;
    mode = MD_LOCAL;
    decl();
  }
  progg();
  out_obj(O_GLOBALF, funame);
  out_obj(O_LABELF, funame);
  if (debug == 0) outf(";* ARGC %d \n", D(ARGC));
  if (cdb) outf("\tPSHX\n\tPSHB\n\tPSHA\n\tJSR\t__dbg0\n\tPULA\n\tPULB\n\tPULX\n");
  prologue();
  if (debug == 0) outf(";* Lvar %d Lsize %d\n", D(lvar), D(lsize));
  if (lsize > 240) error(E_ORDINARY, "amount of local variable & argument is over");
  Return = fwdlabel();
  flags_lost();  // the flags at entry tell nothing of D
  regmgr(RM_INIT, 1000);
  stack_use_start(lsize);
  while (sym != T_RBRACE) {
    assdepth = 0;
    stmflg = 0;
    statement(0);
  }
  beliefs_no_x();
  fwddef(Return);
  return3(slot);
  codegen_check("function");
  local_map();
  outf(";* Function <%s>\n", funame);
  outf(";* Executive step count %d\n", D(statemno - steps));
  outf(";* Used stack size ===%d Byte===\n", D(lsizemax + stkbase + 2));
  out_obj(O_PAGE);
}

void return3(int slot) {
  const Entry *e = ntable[slot];
  if (e->ty == TY_CHAR && aflg != 0) {
    outf("\tCLRA\n\tTSTB\n");
  } else if (zflg != F_NZ_D) {
    if (e->ty == TY_CHAR) outf("\tTSTB\n");
    else setdfg();
  }
  beliefs_leave();
  if (pxsh >= 0) {
    while (pxsh > 0) ins(1012);
    x_said_frame();
  }
  const char *ret = iflg ? "\tPULX\n\tRTS\n" : "\tRTI\n";
  if (lvar == -1) {
    outf("\tINS\n");
  } else if (lvar == 0 && disp == 0) {
    outf(spflg == 1 ? "\tPULX\n" : "\tINS\n\tINS\n");
  } else if (lvar >= 3) {
    outf("\tPULX\n\tTXS\n");
    outf("%s", ret);
    iflg = 1;
    return;
  }
  if (ARGC != 0) outf(spflg == 1 ? "\tPULX\n" : "\tINS\n\tINS\n");
  outf("%s", ret);
  iflg = 1;
}

void extlnk(int slot) {
  Entry *e = ntable[slot];
  if (refptr == -1) {
    e->fwd = -2;
    e->bak = -1;
  } else if (e->fwd != -2 || e->bak != -2) {
    if (debug == 0) errfmt("Already Linked External Que %s\n", chp[e->nm]);
    return;
  } else {
    e->bak = -1;
    e->fwd = refptr;
    ntable[refptr]->bak = static_cast<i16>(slot);
  }
  refptr = static_cast<i16>(slot);
}

void extdel(int slot) {
  Entry *e = ntable[slot];
  if (refptr == -1 || e->bak == -2) return;
  if (e->bak == -1) {
    refptr = static_cast<i16>(e->fwd == -2 ? -1 : e->fwd);
    if (refptr != -1) ntable[refptr]->bak = -1;
  } else {
    ntable[e->bak]->fwd = e->fwd;
    if (e->fwd != -2) ntable[e->fwd]->bak = e->bak;
  }
  e->fwd = e->bak = -2;
}
