// Helpers: assemble small texts and look at the bytes between two labels.
#pragma once

#include <cstdio>
#include <string>

#include "asm.h"

inline tovasm::Program assemble(const std::string &text) {
  tovasm::Options opt;
  opt.include_dirs = {TOV_LIBDIR};
  return tovasm::build({{"t.src", text}}, opt);
}

inline std::string messages(const tovasm::Program &p) {
  std::string s;
  for (const tovasm::Diag &d : p.diags) s += d.text() + "\n";
  return s;
}

// The bytes from label t to label e as "96 05", "--" where nothing is written.
inline std::string bytes_between(const tovasm::Program &p, const char *from = "t",
                                 const char *to = "e") {
  auto f = p.globals.find(from), t = p.globals.find(to);
  if (f == p.globals.end() || t == p.globals.end()) return "?";
  std::string s;
  char b[8];
  for (unsigned a = f->second; a < t->second; a++) {
    if (p.image[a] < 0) snprintf(b, sizeof b, "%s--", s.empty() ? "" : " ");
    else snprintf(b, sizeof b, "%s%02X", s.empty() ? "" : " ", p.image[a]);
    s += b;
  }
  return s;
}
