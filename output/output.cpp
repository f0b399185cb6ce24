// Output templates, the banner and the section state.
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "codegen/codegen.h"
#include "driver/driver.h"
#include "output/output.h"

i16 PProg;
i16 DData;
uint8_t codem, datam;

// Every row's index is its place in the list, and its kinds are those of its text.
#define TOV_TEMPLATE_CHECK(i, row, text, kinds)                                       \
  static_assert(i < NTEMPLATES && same_text(templates[i].name, #row), "template " #row \
                " does not stand at index " #i);                                       \
  static_assert(kinds_agree(text, kinds), "template " #row " and its kinds differ");
TOV_TEMPLATES(TOV_TEMPLATE_CHECK)
#undef TOV_TEMPLATE_CHECK
static_assert(std::size(templates) == NTEMPLATES);

const char *template_text(int index) {
  if (index < 0 || index >= NTEMPLATES) template_misuse(index);
  return templates[index].text;
}

namespace {

// Text for `soutf` collects here and reaches the stream in large pieces: out_flush()
// before anyone else writes to, reads, checks or closes the stream.
char obuf[1 << 14];
size_t on;
constexpr size_t SLACK = 64;  // room every conversion may take without a check

inline void need(char *&d, size_t n) {
  if (static_cast<size_t>(d - obuf) + n > sizeof obuf) {
    on = static_cast<size_t>(d - obuf);
    out_flush();
    d = obuf;
  }
}

inline void fill(char *&d, char c, size_t n) {
  while (n) {
    need(d, 1);
    size_t k = n < sizeof obuf - static_cast<size_t>(d - obuf) ? n : sizeof obuf - static_cast<size_t>(d - obuf);
    memset(d, c, k);
    d += k;
    n -= k;
  }
}

// One conversion of the output texts (%s %c %d %u %x, a width, the flags - and 0, %%);
// any other (a width above 255 too) is vfprintf's, with the rest of the text.
struct Conv {
  char conv;
  bool left, zero;
  uint8_t width;
};

// %s, %u and %d as they stand, written in place; false for the others.
inline bool plain(char *&d, const Conv &c, va_list *ap) {
  if (c.width || c.zero) return false;
  if (c.conv == 's') {
    const char *t = va_arg(*ap, const char *);
    if (!t) t = "(null)";
    for (char *lim = obuf + sizeof obuf - SLACK; *t; *d++ = *t++)
      if (d >= lim) need(d, SLACK);
    return true;
  }
  if (c.conv != 'u' && c.conv != 'd') return false;
  need(d, SLACK);  // room for the digits
  unsigned v;
  if (c.conv == 'd') {
    int i = va_arg(*ap, int);
    if (i < 0) *d++ = '-';
    v = i < 0 ? 0U - static_cast<unsigned>(i) : static_cast<unsigned>(i);
  } else {
    v = va_arg(*ap, unsigned);
  }
  char digits[12], *end = digits + sizeof digits, *t = end;
  do *--t = static_cast<char>('0' + v % 10);
  while (v /= 10);
  while (t < end) *d++ = *t++;
  return true;
}

bool convert(char *&d, const Conv &c, va_list *ap) {
  if (plain(d, c, ap)) return true;
  char digits[24];
  char *end = digits + sizeof digits, *t = end;
  const char *text;
  size_t len;
  bool negative = false;
  if (c.conv == 's' && !c.zero) {
    text = va_arg(*ap, const char *);
    if (!text) text = "(null)";
    len = strlen(text);
  } else if (c.conv == 'd' || c.conv == 'u' || c.conv == 'x') {
    unsigned long v;
    if (c.conv == 'd') {
      long i = va_arg(*ap, int);
      negative = i < 0;
      v = static_cast<unsigned long>(negative ? -i : i);
    } else {
      v = va_arg(*ap, unsigned);
    }
    unsigned base = c.conv == 'x' ? 16 : 10;
    do *--t = "0123456789abcdef"[v % base];
    while (v /= base);
    text = t;
    len = static_cast<size_t>(end - t);
  } else if (c.conv == 'c' && !c.zero) {
    digits[0] = static_cast<char>(va_arg(*ap, int));
    text = digits;
    len = 1;
  } else if (c.conv == '%') {
    text = "%";
    len = 1;
  } else {
    return false;
  }
  size_t all = len + negative;
  size_t pad = c.width > all ? c.width - all : 0;
  if (!c.left && !c.zero && pad) fill(d, ' ', pad);
  need(d, 1);
  if (negative) *d++ = '-';
  if (c.zero && !c.left && pad) fill(d, '0', pad);
  if (len > sizeof obuf / 2) {
    on = static_cast<size_t>(d - obuf);
    out_flush();
    if (soutf) fwrite(text, 1, len, soutf);
    d = obuf;
  } else {
    need(d, len);
    memcpy(d, text, len);
    d += len;
  }
  if (c.left && pad) fill(d, ' ', pad);
  return true;
}

// The conversion at p (its "%" already passed); p ends after it.
Conv parse_conv(const char *&p, const char *percent) {
  Conv c{0, false, false, 0};
  for (;; p++) {
    if (*p == '-') c.left = true;
    else if (*p == '0') c.zero = true;
    else break;
  }
  size_t width = 0;
  while (*p >= '0' && *p <= '9') width = width * 10 + static_cast<size_t>(*p++ - '0');
  c.conv = *p ? *p++ : 0;
  if (width > 0xff || (c.conv == '%' && p != percent + 2)) c.conv = '?';  // "%5%" and its like
  c.width = static_cast<uint8_t>(width);
  return c;
}

// The texts are static, so each is taken apart once: a run of literal text, then one
// conversion, piece by piece. The runs are kept with room to be copied 16 bytes at a time.
struct Piece {
  uint16_t at;  // the run in `runs`
  uint8_t len;
  bool last;    // no conversion follows the run
  Conv c;       // the conversion that does
};
constexpr uint32_t nopieces = ~0U;
struct Form {
  const char *fmt = nullptr;
  uint32_t first = nopieces;  // its pieces; `nopieces` for a text written the long way
  uint8_t xtail = 0;          // its last instruction sets N and Z from X (1), or the first
                              // %s names that instruction (2)
  int8_t regs = -1;           // what its lines do to A, B and the flags (RW_ bits of each
  uint32_t regbits = 0;       // line in turn, 6 bits a line); -1: read off the written text
  uint8_t xwrite = 0;         // an instruction of it changes X (1), or the first %s may (2);
                              // 3 in both: "\tLD%s" with the register's name first
#ifdef TOV_CHECKS
  std::string text;  // the text when it was taken apart
#endif
};
Form forms[512];
Piece pieces[4096];
uint32_t npieces;
char runs[1 << 15];
uint32_t nruns;

uint32_t take_apart(const char *fmt) {
  uint32_t first = npieces;
  for (const char *p = fmt;;) {
    const char *q = p;
    while (*q && *q != '%') q++;
    size_t len = static_cast<size_t>(q - p);
    if (len > 0xff || npieces == std::size(pieces) || nruns + len + 16 > sizeof runs) break;
    Piece &k = pieces[npieces++];
    k.at = static_cast<uint16_t>(nruns);
    k.len = static_cast<uint8_t>(len);
    memcpy(runs + nruns, p, len);
    nruns += static_cast<uint32_t>(len);
    k.last = !*q;
    if (k.last) return first;
    const char *percent = q++;
    k.c = parse_conv(q, percent);
    if (!k.c.conv || !strchr("sdxuc%", k.c.conv)) break;
    p = q;
  }
  npieces = first;  // out of room or an unusual conversion
  return nopieces;
}

// LDX, STX, INX, DEX and CPX set N and Z from X, and XGDX takes D away: N and Z no
// longer tell of D.
bool x_sets_flags(const char *m) {
  if (!m) return false;
  bool x = !strncmp(m, "LDX", 3) || !strncmp(m, "INX", 3) || !strncmp(m, "DEX", 3) ||
           !strncmp(m, "CPX", 3) || !strncmp(m, "STX", 3);
  if (!strncmp(m, "XGDX", 4)) return m[4] == '\t' || m[4] == '\n' || m[4] == 0;
  return x && (m[3] == '\t' || m[3] == '\n' || m[3] == 0);
}

uint8_t x_tail(const char *fmt) {
  uint8_t t = 0;
  bool conv = false;  // a conversion came before
  for (const char *p = fmt; *p; p++) {
    if (p != fmt && p[-1] != '\n') {
      if (*p == '%') conv = true;
      continue;
    }
    if (!strncmp(p, "\tLD%s", 5) && !conv) t = 3;
    else if (*p == '\t') t = x_sets_flags(p + 1) ? 1 : 0;
    else if (p[0] == '%' && p[1] == 's' && !conv) t = 2;
    else if (*p != '\n') t = 0;
    if (*p == '%') conv = true;
  }
  return t;
}

// LDX, INX, DEX, ABX, PULX and XGDX change X: it is no frame copy after them.
bool x_changes(const char *m) {
  if (!m) return false;
  bool x = !strncmp(m, "LDX", 3) || !strncmp(m, "INX", 3) || !strncmp(m, "DEX", 3) ||
           !strncmp(m, "ABX", 3) || !strncmp(m, "PULX", 4) || !strncmp(m, "XGDX", 4);
  size_t n = m[0] == 'P' || m[0] == 'X' ? 4 : 3;
  return x && (m[n] == '\t' || m[n] == '\n' || m[n] == 0);
}

uint8_t x_write(const char *fmt) {
  bool conv = false;
  for (const char *p = fmt; *p; p++) {
    bool start = p == fmt || p[-1] == '\n';
    if (start && !strncmp(p, "\tLD%s", 5) && !conv) return 3;
    if (start && *p == '\t' && x_changes(p + 1)) return 1;
    if (start && p[0] == '%' && p[1] == 's' && !conv) return 2;
    if (*p == '%') conv = true;
  }
  return 0;
}

// The effect on A and B of each instruction line of a text, when its mnemonics are
// all fixed: a conversion in a mnemonic leaves it to the text as written.
void static_regs(const char *fmt, Form &f) {
  int lines = 0;
  uint32_t bits = 0;
  for (const char *p = fmt; *p; p++) {
    if (p != fmt && p[-1] != '\n') continue;
    if (*p == '%') return;  // a conversion begins the line: the text decides
    if (*p != '\t') continue;
    const char *q = p + 1;
    while (*q && *q != '\t' && *q != '\n' && *q != ' ') q++;
    if (!strncmp(p, "\tB%s\t", 5)) continue;  // a conditional branch changes no register
    if (memchr(p + 1, '%', static_cast<size_t>(q - p - 1))) return;
    unsigned w = reg_writes(p + 1, static_cast<size_t>(q - p - 1));
    if (!w) continue;
    if (lines == 5) return;
    bits |= w << (6 * lines++);
  }
  f.regs = static_cast<int8_t>(lines);
  f.regbits = bits;
}

// The instruction lines written since `at`, as to what they do to A and B.
void regs_of_text(size_t at) {
  for (size_t p = at; p < on; p++) {
    if (p != 0 && obuf[p - 1] != '\n') continue;
    if (obuf[p] != '\t') continue;
    size_t q = p + 1;
    while (q < on && obuf[q] != '\t' && obuf[q] != '\n' && obuf[q] != ' ') q++;
    if (unsigned w = reg_writes(obuf + p + 1, q - p - 1)) regs_written(w);
  }
}

const Form &form_of(const char *fmt) {
  static_assert((std::size(forms) & (std::size(forms) - 1)) == 0);
  size_t i = static_cast<size_t>((reinterpret_cast<uintptr_t>(fmt) * 0x9E3779B97F4A7C15ULL) >> 55);
  for (size_t n = 0; n < std::size(forms); n++, i = (i + 1) & (std::size(forms) - 1)) {
    Form &f = forms[i];
    if (f.fmt == fmt) {
#ifdef TOV_CHECKS
      if (f.text != fmt) {  // no output text is built at run time
        fprintf(stderr, "tovik: internal error: output text changed after its first use: %s\n", fmt);
        abort();
      }
#endif
      return f;
    }
    if (!f.fmt) {
      f.fmt = fmt;
      f.first = take_apart(fmt);
      f.xtail = x_tail(fmt);
      f.xwrite = x_write(fmt);
      static_regs(fmt, f);
#ifdef TOV_CHECKS
      f.text = fmt;
#endif
      return f;
    }
  }
  static const Form none;
  return none;
}

// printf for the output texts, conversion by conversion.
void write_slowly(const char *fmt, va_list *ap) {
  char *d = obuf + on;
  char *lim = obuf + sizeof obuf - SLACK;
  for (const char *p = fmt;;) {
    while (*p != '%') {
      if (!*p) {
        on = static_cast<size_t>(d - obuf);
        return;
      }
      if (d >= lim) need(d, SLACK);
      *d++ = *p++;
    }
    const char *percent = p++;
    Conv c = parse_conv(p, percent);
    if (!convert(d, c, ap)) {
      on = static_cast<size_t>(d - obuf);
      out_flush();
      if (soutf) vfprintf(soutf, percent, *ap);
      return;
    }
  }
}

void write_pieces(const Form &f, va_list *ap);

void write_formatted(const char *fmt, va_list *ap) {
  regs_settle();
  const Form &f = form_of(fmt);
  // what the text does to X and to the flags' claim, its first text argument read ahead
  const char *first = nullptr;
  if (f.xwrite >= 2 || f.xtail >= 2) {
    va_list peek;
    va_copy(peek, *ap);
    first = va_arg(peek, const char *);
    va_end(peek);
  }
  bool reg_x = first && !strcmp(first, "X");                  // "\tLD%s" with "X"
  const char *insn = first && *first == '\t' ? first + 1 : first;  // a "%s" prefix
  if (f.xwrite == 1 || (f.xwrite == 2 && first && *first == '\t' && x_changes(insn)) ||
      (f.xwrite == 3 && reg_x))
    x_written();
  if (f.xtail == 1 || (f.xtail == 2 && x_sets_flags(insn)) || (f.xtail == 3 && reg_x))
    flags_by_x();
  size_t at = on;
  if (f.first == nopieces) {
    write_slowly(fmt, ap);
  } else {
    write_pieces(f, ap);
  }
  if (f.regs > 0) {
    for (int i = 0; i < f.regs; i++) regs_written((f.regbits >> (6 * i)) & 63);
  } else if (f.regs < 0) {
    if (on < at) at = 0;  // the text went to the stream on the way
    while (at > 0 && obuf[at - 1] != '\n') at--;
    regs_of_text(at);
  }
}

void write_pieces(const Form &f, va_list *ap) {
  char *d = obuf + on;
  for (const Piece *k = pieces + f.first;; k++) {
    need(d, k->len + SLACK);
    const char *r = runs + k->at;
    for (size_t i = 0; i < k->len; i += 16) memcpy(d + i, r + i, 16);
    d += k->len;
    if (k->last) break;
    if (!plain(d, k->c, ap)) convert(d, k->c, ap);
  }
  on = static_cast<size_t>(d - obuf);
}

}  // namespace

void out_flush() {
  if (on && soutf) fwrite(obuf, 1, on, soutf);
  on = 0;
}

void out_discard() { on = 0; }

char *out_reserve(size_t n) {
  if (on + n > sizeof obuf) out_flush();
  return obuf + on;
}

void out_commit(const char *end) {
  if (soutf) on = static_cast<size_t>(end - obuf);
}

void out_text(const char *text, size_t len) {
  if (!soutf) return;
  if (on + len > sizeof obuf) {
    out_flush();
    if (len > sizeof obuf) {
      fwrite(text, 1, len, soutf);
      return;
    }
  }
  memcpy(obuf + on, text, len);
  on += len;
}

// The collected text as the belief writer sees it. With beliefs on, the text is sent
// to the stream only at the end of a line, so the line being written stays here.
size_t out_size() { return on; }
const char *out_at(size_t pos) { return obuf + pos; }
size_t out_line_start(size_t at) {
  while (at > 0 && obuf[at - 1] != '\n') at--;
  return at;
}
void out_insert(size_t at, const char *text, size_t len) {
  if (on + len > sizeof obuf) return;
  memmove(obuf + at + len, obuf + at, on - at);
  memcpy(obuf + at, text, len);
  on += len;
}

namespace {
size_t belief_room() {
  if (on > sizeof obuf / 2 && obuf[on - 1] == '\n') out_flush();
  return on;
}
}  // namespace

// Nothing is written before the output file is open (an error while -D options are read).
void outf(const char *fmt, ...) {
  if (!soutf) return;
  size_t at = beliefs_on ? belief_room() : 0;
  va_list ap;
  va_start(ap, fmt);
  write_formatted(fmt, &ap);
  va_end(ap);
  if (beliefs_on) beliefs_scan(at);
}

void errfmt(const char *fmt, ...) {
  if (!errf) return;
  if (errf == soutf) out_flush();
  va_list ap;
  va_start(ap, fmt);
  vfprintf(errf, fmt, ap);
  va_end(ap);
}

void template_misuse(int index) {
  fprintf(stderr, "tovik: internal error: template %d called with arguments of other kinds\n", index);
  abort();
}

void out_template(int index, ...) {
  if (!soutf) return;
  size_t at = beliefs_on ? belief_room() : 0;
  va_list ap;
  va_start(ap, index);
  write_formatted(templates[index].text, &ap);
  va_end(ap);
  if (beliefs_on) beliefs_scan(at);
}

void header() {
  out_obj(O_INCLUDE);
  outf("\n;***** %s version %s *****", cname, version);
  outf(" %s \n", company);
  outf(";***** (C) %s  %s  All rights reserved *****\n", company, makerid);
}

void progg() {
  if (PProg) return;
  if (codem == 1) out_obj(O_ASEG);
  else out_obj(O_CSEG);
  PProg = 1;
  DData = 0;
}

void dataa() {
  if (DData) return;
  if (datam == 1) out_obj(O_ASEG);
  else out_obj(O_DSEG);
  DData = 1;
  PProg = 0;
}
