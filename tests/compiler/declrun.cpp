// Declarations compiled in-process, and sources compiled by the built program.
#include "declrun.h"

#include <cstdlib>
#include <cstring>

DeclRun::DeclRun(const std::string &src) : src_(src + "\nSTOP\n") {
  in_ = fmemopen(src_.data(), src_.size(), "r");
  out_ = open_memstream(&obuf_, &olen_);
  err_ = open_memstream(&ebuf_, &elen_);
  start_stream(in_, "t.c", out_, err_);
  try {
    first_line();
    // The compile loop, except that the locals are released after the first token of a
    // declaration is read, so that they are still there when STOP is met.
    bool fresh = true;
    for (;;) {
      try {
        mode = MODE_TOPTOKEN;
        gettoken(0);
        if (sym == T_IDENT && strcmp(name, "STOP") == 0) break;
        if (fresh) release_locals();
        fresh = false;
        mode = 1;
        args = 0;
        decl();
        fresh = true;
      } catch (Resume &) {
      }
    }
  } catch (CompileEnd &) {
    ended = true;  // the reporter has closed both streams
    out_ = err_ = nullptr;
  }
}

DeclRun::~DeclRun() {
  if (out_ && soutf == out_) out_flush();
  if (out_) fclose(out_);
  if (err_) fclose(err_);
  free(obuf_);
  free(ebuf_);
  fclose(in_);
  fnp[0].fp = nullptr;
  soutf = nullptr;
  errf = stdout;
  memfre();
}

static const Entry *find(int from, int to, const char *nm) {
  for (int s = from; s < to; s++) {
    const Entry *e = ntable[s];
    if (!e || e->sc == SC_FREE || e->sc == SC_RELEASED) continue;
    if (e->nm > 0 && e->nm < chpend && strncmp(chp[e->nm], nm, 15) == 0) return e;
  }
  return nullptr;
}

const Entry *DeclRun::global(const char *nm) const { return find(0, GLOBAL_SLOTS, nm); }
const Entry *DeclRun::local(const char *nm) const { return find(LOCAL_BASE, MPARAM_BASE, nm); }

int DeclRun::slot(const Entry *e) const {
  for (int s = 0; e && s < NSLOTS; s++)
    if (ntable[s] == e) return s;
  return -1;
}

std::string DeclRun::out() {
  if (out_ && soutf == out_) out_flush();
  if (out_) fflush(out_);
  return std::string(obuf_ ? obuf_ : "", olen_);
}

std::string DeclRun::err() {
  if (err_) fflush(err_);
  return std::string(ebuf_ ? ebuf_ : "", elen_);
}

static std::string tystr_at(int t, int depth) {
  if (t < 0 || depth > 20) return std::to_string(t);
  std::string s = "(" + std::to_string(car(t)) + " ";
  switch (car(t)) {
    case TY_PTR: case TY_FUNC: return s + tystr_at(cadr(t), depth + 1) + ")";
    case TY_ARRAY: return s + tystr_at(cadr(t), depth + 1) + " " + std::to_string(caddr(t)) + ")";
    case TY_STRUCT: case TY_UNION: return s + std::to_string(cadr(t)) + ")";
    default: return "?" + std::to_string(t);
  }
}

std::string tystr(int t) { return tystr_at(t, 0); }

std::string chainstr(int t) {
  std::string s;
  for (int c = cadddr(t), n = 0; c > 0 && n < 100; c = caddr(c), n++)
    s += (s.empty() ? "" : " ") + std::to_string(car(c)) + ":" + std::to_string(cadr(c));
  return s;
}

Compiled compile(const std::string &text, std::vector<std::string> options) {
  Scratch s;
  s.write("m.c", text);
  options.push_back("m");
  Compiled c;
  c.run = s.tovik(options);
  c.src = s.read("m.src");
  return c;
}

std::string error_line(const std::string &msg, int line) {
  return "\nERROR " + msg + " in line " + std::to_string(line) + "\n";
}
