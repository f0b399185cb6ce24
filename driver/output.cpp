// Output templates, the banner and the section state.
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "driver/tovik.h"

const char *obj[NOBJ];
i16 PProg;
i16 DData;
uint8_t codem, datam;
const char *AsM, *ErF, *CiN, *ReX;

#define TOV_TEMPLATE_CHECK(i, name, text, kinds) \
  static_assert(kinds_agree(text, kinds), "template " #name " and its kinds differ");
TOV_TEMPLATES(TOV_TEMPLATE_CHECK)
#undef TOV_TEMPLATE_CHECK

void objini() {
  AsM = "src";
  ErF = "cer";
  CiN = "c";
  ReX = "rex";
  for (auto &t : obj) t = "";
  for (int i = 0; i < NTEMPLATES; i++) obj[i] = templates[i].text;
}

namespace {

// Text for `soutf` collects here and reaches the stream in large pieces: out_flush()
// before anyone else writes to, reads, checks or closes the stream.
char obuf[1 << 16];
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

// printf for the conversions the output texts use (%s %c %d %u %x, a width, the flags -
// and 0, %%); from any other conversion on, vfprintf writes the rest.
void write_formatted(const char *fmt, va_list ap) {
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
    const char *conversion = p++;
    bool left = false, zero = false;
    for (;; p++) {
      if (*p == '-') left = true;
      else if (*p == '0') zero = true;
      else break;
    }
    size_t width = 0;
    while (*p >= '0' && *p <= '9') width = width * 10 + static_cast<size_t>(*p++ - '0');
    char digits[24];
    char *end = digits + sizeof digits, *t = end;
    const char *text;
    size_t len;
    bool negative = false;
    char conv = *p++;
    if (conv == 's' && !zero) {
      text = va_arg(ap, const char *);
      if (!text) text = "(null)";
      len = strlen(text);
    } else if (conv == 'd' || conv == 'u' || conv == 'x') {
      unsigned long v;
      if (conv == 'd') {
        long i = va_arg(ap, int);
        negative = i < 0;
        v = static_cast<unsigned long>(negative ? -i : i);
      } else {
        v = va_arg(ap, unsigned);
      }
      if (conv == 'x') {
        do *--t = "0123456789abcdef"[v & 15];
        while (v >>= 4);
      } else {
        do *--t = static_cast<char>('0' + v % 10);
        while (v /= 10);
      }
      text = t;
      len = static_cast<size_t>(end - t);
    } else if (conv == 'c' && !zero) {
      digits[0] = static_cast<char>(va_arg(ap, int));
      text = digits;
      len = 1;
    } else if (conv == '%' && p == conversion + 2) {
      text = "%";
      len = 1;
    } else {
      on = static_cast<size_t>(d - obuf);
      out_flush();
      if (soutf) vfprintf(soutf, conversion, ap);
      return;
    }
    size_t all = len + negative;
    size_t pad = width > all ? width - all : 0;
    if (!left && !zero && pad) fill(d, ' ', pad);
    need(d, 1);
    if (negative) *d++ = '-';
    if (zero && !left && pad) fill(d, '0', pad);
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
    if (left && pad) fill(d, ' ', pad);
  }
}

}  // namespace

void out_flush() {
  if (on && soutf) fwrite(obuf, 1, on, soutf);
  on = 0;
}

void out_discard() { on = 0; }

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

// Nothing is written before the output file is open (an error while -D options are read).
void outf(const char *fmt, ...) {
  if (!soutf) return;
  va_list ap;
  va_start(ap, fmt);
  write_formatted(fmt, ap);
  va_end(ap);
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
  va_list ap;
  va_start(ap, index);
  write_formatted(obj[index], ap);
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
