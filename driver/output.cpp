// Output templates, the banner and the section state.
#include <cstdarg>

#include "driver/tovik.h"

const char *obj[NOBJ];
i16 PProg;
i16 DData;
uint8_t codem, datam;
const char *AsM, *ErF, *CiN, *ReX;

static const char *const templates[] = {
    "%s\tEQU\t%u\n", "\tEXTERN\t%s\n", "\tGLOBAL\t%s\n", "DB", ".DBYTE", "\tDS\t%u\n",
    "\tGLOBAL\t_%s\n", "\tJSR\t_%s\n", "\tBRA\tL%u\n", "\tCSEG\n", "\tDSEG\n", "\tJSR\t%s\n",
    "\tB%s\tL%u\n", "\tJMP\tL%u\n", "\tEXTERN\t_%s\n", "\tINCLUDE\t630X.LIB\n", "\tEND\n",
    "\tDB\t", "%s:\n", "_%s:\n", "\t.DBYTE\t_%s\n", "\tAIM\t#%u,%u,X\n", "\tTIM\t#%u,%u,X\n",
    "\tEIM\t#%u,%u,X\n", "\tOIM\t#%u,%u,X\n", "\tAIM\t#%u,%s\n", "\tTIM\t#%u,%s\n",
    "\tEIM\t#%u,%s\n", "\tOIM\t#%u,%s\n", "\tAIM\t#%u,%s+1\n", "\tTIM\t#%u,%s+1\n",
    "\tEIM\t#%u,%s+1\n", "\tOIM\t#%u,%s+1\n", "\tPAGE\n", "PSHB\n\tPSHA\n", "PULA\n\tPULB\n",
    "\tASEG\n", "\tORG\t%u\n",
};

void objini() {
  AsM = "src";
  ErF = "cer";
  CiN = "c";
  ReX = "rex";
  for (auto &t : obj) t = "";
  for (size_t i = 0; i < sizeof templates / sizeof *templates; i++) obj[i] = templates[i];
}

// Nothing is written before the output file is open (an error while -D options are read).
void outf(const char *fmt, ...) {
  if (!soutf) return;
  va_list ap;
  va_start(ap, fmt);
  vfprintf(soutf, fmt, ap);
  va_end(ap);
}

void errfmt(const char *fmt, ...) {
  if (!errf) return;
  va_list ap;
  va_start(ap, fmt);
  vfprintf(errf, fmt, ap);
  va_end(ap);
}

void out_obj(int index, ...) {
  if (!soutf) return;
  va_list ap;
  va_start(ap, index);
  vfprintf(soutf, obj[index], ap);
  va_end(ap);
}

void header() {
  out_obj(O_INCLUDE);
  outf("\n;***** %s version %s *****", cname, version);
  outf(" %s \n", company);
  outf(";***** (C) %s  %s  All rights reserved *****\n", company, makerid);
}

void progg() {
  if (PProg) return;
  out_obj(codem == 1 ? O_ASEG : O_CSEG);
  PProg = 1;
  DData = 0;
}

void dataa() {
  if (DData) return;
  out_obj(datam == 1 ? O_ASEG : O_DSEG);
  DData = 1;
  PProg = 0;
}
