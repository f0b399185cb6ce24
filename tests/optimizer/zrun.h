// Runs the optimizer in-process over a text and returns what it writes.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "optimizer/zarvo.h"

// labels, when given, receives zarvo's label table at the end of the run.
inline std::string zrun(const std::string& in, int* status = nullptr,
                        std::vector<zarvo::LabelRec>* labels = nullptr) {
  FILE* fi = tmpfile();
  FILE* fo = tmpfile();
  fwrite(in.data(), 1, in.size(), fi);
  rewind(fi);
  int st = zarvo::optimize(fi, fo, labels);
  if (status) *status = st;
  fflush(fo);
  rewind(fo);
  std::string out;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, fo)) > 0;) out.append(buf, n);
  fclose(fi);
  fclose(fo);
  return out;
}

// Padding of exactly n bytes in a code section.
inline std::string ds(int n) { return "\tDS\t" + std::to_string(n) + "\n"; }

inline std::string repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; i++) r += s;
  return r;
}
