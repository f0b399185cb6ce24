// Declarations compiled in-process, stopped before the end of input so that the
// symbol table and the node heap can be looked at.
#pragma once
#include <string>
#include <vector>

#include "driver/tovik.h"
#include "harness.h"

class DeclRun {
 public:
  // Compiles src followed by a line "STOP", and stops at that word.
  explicit DeclRun(const std::string &src);
  ~DeclRun();
  DeclRun(const DeclRun &) = delete;
  DeclRun &operator=(const DeclRun &) = delete;
  const Entry *global(const char *nm) const;  // a live global entry of that name, or null
  const Entry *local(const char *nm) const;   // a live local entry of that name, or null
  int slot(const Entry *e) const;              // its slot number, -1 for null
  std::string out();                           // the output text so far
  std::string err();                           // the error stream so far
  bool ended = false;                          // the input ended before STOP

 private:
  FILE *in_ = nullptr, *out_ = nullptr, *err_ = nullptr;
  char *obuf_ = nullptr, *ebuf_ = nullptr;
  size_t olen_ = 0, elen_ = 0;
  std::string src_;
};

// A type as text: basic codes as numbers, lists as "(code element ...)".
std::string tystr(int t);
// The elements of an array initialiser chain as "code:value" words.
std::string chainstr(int t);

// A source compiled by the program as m.c: its run and its output file.
struct Compiled {
  RunResult run;
  std::string src;
};
Compiled compile(const std::string &text, std::vector<std::string> options = {});
// The error block of a message reported on a line.
std::string error_line(const std::string &msg, int line);
