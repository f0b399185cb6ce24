// Error reporting and the end-of-compilation report.
#include <cstdio>

#include "decl/decl.h"
#include "driver/driver.h"
#include "expr/expr.h"
#include "lexer/lexer.h"
#include "output/output.h"
#include "preproc/preproc.h"
#include "stmt/stmt.h"

i16 errcnt;
i16 errline;
i16 errsame;
char emsg[200];

int exit_status(int count) {
  // The host keeps 8 bits of the status: never let a count wrap to success.
  if (count <= 0) return 0;
  return count > 254 ? 254 : count;
}

void memfre() {
  for (auto &e : ntable) {
    delete e;
    e = nullptr;
  }
}

static void close_streams() {
  out_flush();
  if (errf == soutf) errf = nullptr;
  if (errf && errf != stdout && errf != stderr) fclose(errf);
  else if (errf) fflush(errf);
  if (soutf && soutf != stdout) fclose(soutf);
  else if (soutf) fflush(soutf);
  errf = nullptr;
  soutf = nullptr;
}

// String literals as DB blocks, 8 values a line; a pooled literal shares its label.
static void write_strings() {
  for (int e = glist; e > 0; e = cadddr(e)) {
    if (cadddddr(e) != 0 || car(e) <= 0 || car(e) >= chpend) continue;  // pooled, or no text
    progg();
    out_obj(O_LABEL, chp_text(caddr(e)));
    const char *text = chp[car(e)];
    int len = static_cast<u16>(cadr(e));
    for (int i = 0; i < len; i++) {
      unsigned v = static_cast<unsigned char>(text[i]);
      if (i % 8 == 0) outf(i ? "\n%s%u" : "%s%u", template_text(O_DBLINE), v);
      else outf(",%u", v);
    }
    if (len) outf("\n");
  }
}

// Functions called but never declared: a warning, the .rex header and EXTERN lines.
static void write_references() {
  if (refptr == -1) return;
  FILE *lf = rxf.empty() ? nullptr : fopen(rxf.c_str(), "w");
  errfmt("Warning No Declared Functions are founded!\n Following labels are changed to external referlence.\n");
  if (lf) fprintf(lf, "/** External referlence List **/\n");
  int guard = 0;
  for (int s = refptr; s != -1 && s != -2 && s >= 0 && s < NSLOTS && ntable[s]; s = ntable[s]->fwd) {
    if (++guard > NSLOTS) break;
    const char *nm = chp[ntable[s]->nm];
    if (lf) fprintf(lf, "extern\t%s();\n", nm);
    out_obj(O_EXTERNF, nm);
  }
  if (lf) fclose(lf);
}

static void end_of_compilation() {
  outf("\n");
  write_strings();
  write_references();
  outf(";* Direct page size     %d\n", D(bpc));
  outf(";* Global segment size  %d\n", D(gpc));
  outf(";* Character size       %d\n", D(strpc));
  outf(";* Executive step count %d\n", D(statemno));
  outf(";* Error count\t  %d\n", D(errcnt));
  out_obj(O_END);
  // a full disk must not pass for a compilation: the output is incomplete
  out_flush();
  bool lost = soutf && (fflush(soutf) != 0 || ferror(soutf));
  close_streams();
  if (errcnt == 0 && !cer.empty()) remove(cer.c_str());
  memfre();
  if (lost) {
    fprintf(stderr, "Output write error\n");
    throw CompileEnd{20};
  }
  throw CompileEnd{exit_status(errcnt)};
}

void Terror(int code, const char *msg) {
  if (lineno == errline) {
    if (++errsame > 5) {
      errfmt("So many erros Good-bye !!\n");
      close_streams();
      memfre();
      throw CompileEnd{255};
    }
  } else {
    errline = lineno;
  }
  if (debug == 0) errfmt(";* %3d %3d \n", D(type), D(sym));
  if (code == E_ENDINPUT && mode == MODE_TOPTOKEN) end_of_compilation();
  if (code == E_ENDINPUT) {
    errfmt("\nMany Errors so Good_bye !! %d\n", D(errcnt));
    close_streams();
    memfre();
    // a source that ends inside a declaration leaves an output without its end: never a success
    int status = exit_status(errcnt);
    if (status == 0 && mode != MODE_STARTUP) status = 1;
    throw CompileEnd{status};
  }
  errfmt("\nERROR %s in line %d\n", msg, D(lineno));
  if (errcnt < INT16_MAX) errcnt++;  // a 16-bit count that wrapped would end as success
}

// Braces of a function body abandoned with the rest of the line: "}" count less "{".
static int lost_braces() {
  int n = 0;
  if (!in_lexer) n += (sym == T_RBRACE) - (sym == T_LBRACE);
  if (chptr < linebuf || chptr > linebuf + LINEBUF) return n;
  n += (ch == '}') - (ch == '{');
  char quote = 0;
  for (const char *p = chptr; p < linebuf + LINEBUF && *p; p++) {
    if (quote) {
      if (*p == '\\' && p[1]) p++;
      else if (*p == quote) quote = 0;
    } else if (*p == '"' || *p == '\'') {
      quote = *p;
    } else {
      n += (*p == '}') - (*p == '{');
    }
  }
  return n;
}

// Reports, replaces the rest of the line with the next source line and unwinds.
// Errors met while that next line is read are reported in turn, without recursion.
void error(int code, const char *msg) {
  Terror(code, msg);
  if (ifunc && !in_error_read && mflag == 0) lostbrace = static_cast<i16>(lostbrace + lost_braces());
  macro_abort();
  if (in_error_read) throw Resume{};
  in_error_read = true;
  for (;;) {
    try {
      gtline();
      break;
    } catch (Resume &) {
    } catch (...) {
      in_error_read = false;
      throw;
    }
  }
  in_error_read = false;
  ch = ' ';  // the next token starts at the new line, never at the abandoned one
  throw Resume{};
}
