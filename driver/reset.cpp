// The one reset path: every global of the compiler back to its start value, the
// templates and the keywords in place, so that a compilation can run in-process
// more than once.
#include <cstring>

#include "codegen/codegen.h"
#include "decl/decl.h"
#include "driver/driver.h"
#include "expr/expr.h"
#include "lexer/lexer.h"
#include "output/output.h"
#include "preproc/directives.h"
#include "preproc/preproc.h"
#include "stmt/stmt.h"

void reset_all() {
  // driver
  for (auto &f : fnp) f = SrcFile{};
  for (auto &s : fstr) s.clear();
  errf = stdout;
  soutf = nullptr;
  out_discard();
  rxf.clear();
  cer.clear();
  ipath.clear();
  cdb = spflg = 0;
  debug = 1;
  mode = MODE_STARTUP;
  errcnt = errline = errsame = 0;
  memset(emsg, 0, sizeof emsg);
  PProg = DData = 0;
  codem = datam = 0;
  // preprocessor
  memset(linebuf, 0, sizeof linebuf);
  chptr = linebuf;
  ch = 0;
  fdep = lineno = 0;
  comment = 1;
  comcnt = 0;
  csv = 0;
  hpos = lpass = 0;
  difdef = 0;
  memset(fdef, 0, sizeof fdef);
  endif_reported = in_error_read = dirscan = false;
  mflag = 0;
  memset(chsave, 0, sizeof chsave);
  memset(macsave, 0, sizeof macsave);
  for (auto &p : chptrsave) p = nullptr;
  macroex = 0;
  macrost = 0;
  memset(argbuf, 0, sizeof argbuf);
  for (auto &p : pargv) p = nullptr;
  // symbol table and lexer
  memfre();
  memset(name, 0, sizeof name);
  hash = 0;
  cheapp = cheap;
  for (auto &p : chp) p = nullptr;
  chpend = 1;
  sym = sym1 = sym2 = sym3 = 0;
  symno = symno1 = symno2 = symno3 = 0;
  lostbrace = 0;
  in_lexer = false;
  symval = glist = strcnt = strglen = strpc = 0;
  // node heap and declarations
  memset(heap, 0, sizeof heap);
  gfree = 1;
  lfree = HEAPSIZE;
  type = args = gpc = bpc = exc = disp = ARGC = declnest = 0;
  vptr = -1;
  ifunc = 0;
  iflg = 1;
  refptr = -1;
  funame = nullptr;
  // statements and labels
  stmt_reset();
  labelno = 1;
  lbase = labcount = 0;
  for (int i = 0; i < NLABELS; i++) used[i] = taflg[i] = tbflg[i] = lablist[i] = 0;
  // code generator
  machine_reset();
  beliefs_start();
  lvar = stkbase = Return = 0;
  svm = exprnest = 0;
  stmflg = sbf = voidtree = flagsub = 0;
  memset(opext, 0, sizeof opext);
  fAddxd = fAdddx = xgxs = fAddds = xgds = setdf = FLM0 = FLM1 = 0;
  memset(coff, 0, sizeof coff);
  coptr = coff;
  assdepth = 0;
  forget_ab();
  stack_reset();
  // the tables every compilation starts from
  enter_keywords();
  lbase = labelno;
  label_reset();
  lblink(-1);
}
