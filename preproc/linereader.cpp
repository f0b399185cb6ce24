// Reading source lines: echo, comments, line counting, includes ending, #asm blocks.
#include <cstdint>
#include <cstring>

#include "driver/driver.h"
#include "output/output.h"
#include "preproc/directives.h"
#include "preproc/preproc.h"

char linebuf[LINEBUF];
const char *chptr = linebuf;
i16 ch;
i16 fdep;
i16 lineno;
i16 comment = 1;
i16 comcnt;
char csv;
i16 hpos;
i16 lpass;
uint8_t difdef;
IfdefLevel fdef[MAXIFDEF];
bool endif_reported;
bool in_error_read;
bool dirscan;

int cmatch(const char *text, const char *word) { return strncmp(text, word, strlen(word)) != 0; }

// A source that opened but cannot be read (a directory, a failing device) is one that
// cannot be opened: an include is skipped as such, the main file ends the compilation.
static void unreadable() {
  SrcFile &f = fnp[fdep];
  if (fdep > 0) {
    errfmt("Open failed %s\n", fstr[fdep].c_str());
    return;
  }
  fprintf(stderr, "%s: %s open failed\n", cname, fstr[0].c_str());
  f.eof = true;
  throw CompileEnd{255};
}

// Sources are read a block at a time, one block buffer per include depth.
constexpr size_t INBLOCK = 1 << 14;
static unsigned char inbuf[MAXDEPTH][INBLOCK];

// The next block of the current source; false at its end.
static bool refill(SrcFile &f) {
  if (f.eof || !f.fp) return false;
  unsigned char *buf = inbuf[fdep];
  size_t got = fread(buf, 1, INBLOCK, f.fp);
  if (got == 0) {
    if (ferror(f.fp)) unreadable();
    f.eof = true;
    return false;
  }
  f.pos = buf;
  f.end = buf + got;
  return true;
}

static int raw(SrcFile &f) {
  if (f.pos == f.end && !refill(f)) return EOF;
  return *f.pos++;
}

// One character of the current source in DOS text mode: CR before LF dropped, Ctrl-Z ends.
static int rdc() {
  SrcFile &f = fnp[fdep];
  if (f.pushback >= 0) {
    int c = f.pushback;
    f.pushback = -1;
    return c;
  }
  if (f.eof) return EOF;
  int c = raw(f);
  if (c >= ' ') return c;  // the common case: no end, no Ctrl-Z, no CR
  if (c == EOF || c == 0x1A) {
    f.eof = true;
    return EOF;
  }
  if (c == '\r') {
    if (f.pos == f.end) refill(f);
    if (f.pos != f.end && *f.pos == '\n') {
      f.pos++;
      return '\n';
    }
  }
  return c;
}

// ";*** \t %6d\t" with the line number, or ";*** \t\t" in an included file.
static void prefix() {
  if (fdep == 0) {
    char *d = out_reserve(16);
    memcpy(d, ";*** \t ", 7);
    d += 7;
    int v = D(lineno);
    unsigned u = v < 0 ? 0U - static_cast<unsigned>(v) : static_cast<unsigned>(v);
    char num[8], *end = num + sizeof num, *t = end;
    do *--t = static_cast<char>('0' + u % 10);
    while (u /= 10);
    if (v < 0) *--t = '-';
    for (auto k = 6 - (end - t); k > 0; k--) *d++ = ' ';  // right-aligned in six places
    while (t < end) *d++ = *t++;
    *d++ = '\t';
    out_commit(d);
  } else {
    out_text(";*** \t\t", 7);
  }
  hpos = 16;
}

static void new_line() {
  if (fdep == 0) lineno++;
  if (!lpass) prefix();
}

// Echo one character, folding a line that has grown past column 101.
static inline void echo(int c) {
  if (soutf) {
    char b = static_cast<char>(c);
    out_text(&b, 1);
  }
  if (c == '\t') hpos = static_cast<i16>((hpos / 8 + 1) * 8);
  else hpos++;
  if (hpos > 101) {
    hpos = 8;
    out_text("\n;*\t", 4);
  }
}

// End of the current file. Returns true when reading goes on in the including file.
static bool end_of_file() {
  if (fdep > 0) {
    SrcFile &f = fnp[fdep];
    if (f.fp) fclose(f.fp);
    f = SrcFile{};
    fdep--;
    outf("\n");
    hpos = 0;
    return true;
  }
  if (difdef != 0 && !endif_reported) {
    endif_reported = true;
    Terror(E_ORDINARY, " Need #endif ");
  }
  error(E_ENDINPUT, "End ");
}

// The lines of an #asm block, copied unchanged up to #endasm.
static void asm_block() {
  for (;;) {
    if (fdep == 0) lineno++;
    std::string raw;
    int c;
    bool any = false;
    while ((c = rdc()) != '\n') {
      if (c == EOF) {
        if (any) break;
        if (end_of_file()) continue;
      }
      if (c == 0) continue;  // NUL bytes carry nothing here either
      any = true;
      raw += static_cast<char>(c);
    }
    if (cmatch(raw.c_str(), "#endasm") == 0) {
      outf(";*** \t %6d\t%s", D(lineno), "#endasm\n");
      hpos = 0;
      lpass = 0;
      return;
    }
    hpos = 0;
    for (char r : raw) echo(static_cast<unsigned char>(r));
    outf("\n");
    hpos = 0;
  }
}

// The common line, read and echoed in one piece: whole in the block, outside a comment,
// opening none, short, with no control characters but tabs and no fold in its echo.
static bool whole_line() {
  SrcFile &f = fnp[fdep];
  if (!comment || f.eof || f.pushback >= 0 || f.pos == f.end) return false;
  const unsigned char *p = f.pos;
  const auto *nl = static_cast<const unsigned char *>(memchr(p, '\n', static_cast<size_t>(f.end - p)));
  if (!nl || nl - p > MAXLINE) return false;
  size_t n = static_cast<size_t>(nl - p);
  if (n && p[0] == '*' && csv == '/') return false;
  // Eight characters at a time: a word with no control character and no "/" needs no
  // closer look (bytes from 0x80 up are neither).
  constexpr uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
  bool tabs = false;
  for (size_t i = 0; i < n; i += 8) {
    uint64_t w;
    size_t k = n - i < 8 ? n - i : 8;
    if (k == 8) {
      memcpy(&w, p + i, 8);
    } else {
      w = 0x2020202020202020ULL;  // spaces after the line's end
      memcpy(&w, p + i, k);
    }
    uint64_t slash = w ^ (0x2f * ones);
    if (!((((w - 0x20 * ones) & ~w) | ((slash - ones) & ~slash)) & highs)) continue;
    for (size_t j = i; j < i + k; j++) {
      if (p[j] < ' ') {
        if (p[j] != '\t') return false;
        tabs = true;
      }
      if (p[j] == '/' && j + 1 < n && p[j + 1] == '*') return false;
    }
  }
  int h = hpos + static_cast<int>(n);
  if (tabs) {
    h = hpos;
    for (size_t i = 0; i < n; i++) h = p[i] == '\t' ? (h / 8 + 1) * 8 : h + 1;
  }
  if (h > 101) return false;  // the columns only grow along the line
  char *d = out_reserve(n + 1);
  memcpy(d, p, n);
  d[n] = '\n';
  out_commit(d + n + 1);
  memcpy(linebuf, p, n);
  linebuf[n] = '\n';
  linebuf[n + 1] = 0;
  hpos = static_cast<i16>(h);
  csv = '\n';
  f.pos = nl + 1;
  return true;
}

// Reads one line into the buffer; false for the lines of an #asm block.
static bool read_line() {
  chptr = linebuf;
  linebuf[0] = 0;
  if (lpass) {
    asm_block();
    return false;
  }
  new_line();
  if (whole_line()) {
    if (debug == 0) errfmt("Gtline %s\n", linebuf);
    return true;
  }
  int n = 0;
  bool any = false;  // characters read on this line
  for (;;) {
    int c = rdc();
    if (c == EOF) {
      if (any) {
        c = '\n';  // a last line without its newline
      } else {
        if (end_of_file()) {
          n = 0;
          new_line();
        }
        continue;
      }
    }
    if (c == '\n') {
      if (comment == 0) {
        csv = '\n';
        out_text("\n", 1);
        new_line();
        any = false;
        continue;
      }
      break;
    }
    if (c == 0) continue;  // NUL bytes carry nothing
    any = true;
    if (comment && n >= MAXLINE) {
      fnp[fdep].pushback = c;
      linebuf[n] = 0;
      error(E_ORDINARY, " Sorry too long line not compiled ");
    }
    echo(c);
    if (comment) {
      linebuf[n++] = static_cast<char>(c);
      if (csv == '/' && c == '*' && n >= 2) {
        n -= 2;
        comment = 0;
        comcnt = 1;
      }
    } else if (csv == '/' && c == '*') {
      comcnt++;
    } else if (csv == '*' && c == '/') {
      if (--comcnt == 0) {
        comment = 1;
        c = 0;  // the "/" that closed a comment opens no other
      }
    }
    csv = static_cast<char>(c);
  }
  csv = '\n';
  out_text("\n", 1);
  linebuf[n++] = '\n';
  linebuf[n] = 0;
  chptr = linebuf;
  if (debug == 0) errfmt("Gtline %s\n", linebuf);
  return true;
}

void gtline() {
  while (read_line()) {
    if (linebuf[0] == '#') return directive();
    // A skipped line never reaches the lexer, even when an error left the skipping loop.
    if (fdef[difdef].deadflg != 1) return;
  }
}

i16 getch_more() {
  for (;;) {
    if (*chptr) {
      ch = static_cast<int8_t>(*chptr++);
      return ch;
    }
    if (mflag > 0) {
      chptr = chptrsave[mflag];
      macroex = macsave[mflag];
      ch = chsave[mflag];
      mflag--;
      if (debug == 0) errfmt("MacroDec %d\n", D(mflag));
      return ch;
    }
    if (dirscan) return ch = 0;
    gtline();
  }
}

