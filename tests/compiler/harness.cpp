#include "harness.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "driver/tovik.h"

namespace fs = std::filesystem;

Scratch::Scratch() : dir_(testrun::scratch_dir("tovik-test-")) {}

Scratch::~Scratch() {
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

void Scratch::write(const std::string &rel, const std::string &text) const {
  fs::path p = fs::path(dir_) / rel;
  fs::create_directories(p.parent_path());
  testrun::spit(p.string(), text);
}

std::string Scratch::read(const std::string &rel) const { return testrun::slurp(dir_ + "/" + rel); }

bool Scratch::exists(const std::string &rel) const { return fs::exists(fs::path(dir_) / rel); }

static std::string quote(const std::string &s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

RunResult Scratch::tovik(const std::vector<std::string> &args, const std::string &in,
                         const std::map<std::string, std::string> &env) const {
  std::string cmd = "env -u INCLUDE";
  for (auto &[k, v] : env) cmd += " " + quote(k + "=" + v);
  cmd += " timeout 60 " + quote(TOVIK_BIN);  // a hang shows as status 124
  for (auto &a : args) cmd += " " + quote(a);
  return testrun::run(dir_, cmd, in);
}

std::string banner() {
  return "\tINCLUDE\t630X.LIB\n\n;***** TOVIK for 6301/3 version 3.06c MSDOS ***** Bratel-SOFT \n"
         ";***** (C) Bratel-SOFT  TVK-6301  All rights reserved *****\n";
}

std::string summary(int direct, int global, int chars, int steps, int errors) {
  char b[400];
  snprintf(b, sizeof b,
           ";* Direct page size     %d\n;* Global segment size  %d\n;* Character size       %d\n"
           ";* Executive step count %d\n;* Error count\t  %d\n\tEND\n",
           direct, global, chars, steps, errors);
  return b;
}

std::string echo(int n) {
  char b[32];
  snprintf(b, sizeof b, ";*** \t %6d\t", n);
  return b;
}

std::vector<Token> lex(const std::string &src, std::string *out) {
  std::vector<Token> toks;
  char *obuf = nullptr;
  size_t olen = 0;
  FILE *in = fmemopen(const_cast<char *>(src.data()), src.size(), "r");
  compile_stream(in, "lex.c", CompileOptions{}, open_memstream(&obuf, &olen), fopen("/dev/null", "w"), [&] {
    for (;;) {
      mode = MODE_TOPTOKEN;
      try {
        int t = gettoken(0);
        toks.push_back({t, t == T_NUMBER ? symval : symno});
      } catch (Resume &) {
        toks.push_back({9999, errcnt});  // an error was reported
      }
    }
  });
  if (out) *out = std::string(obuf ? obuf : "", olen);
  free(obuf);
  return toks;
}
