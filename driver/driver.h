// Compiler driver, diagnostics and output text.
#pragma once
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/int16.h"

// ---- compile.cpp: command line, files and the compile loop ----
constexpr int MAXDEPTH = 16;              // include depth including the main file
constexpr int MODE_STARTUP = -2;           // `mode` before the compile loop
constexpr int MODE_TOPTOKEN = -1;          // compile loop reading a declaration's first token

struct SrcFile {                           // one open source, read in DOS text mode
  FILE *fp = nullptr;
  int pushback = -1;                       // character given back by the line reader
  bool eof = false;                        // Ctrl-Z or end seen
  const unsigned char *pos = nullptr;      // unread part of the block read last
  const unsigned char *end = nullptr;
};
extern SrcFile fnp[MAXDEPTH];              // open sources by include depth; 0 is the main file
extern std::string fstr[MAXDEPTH];         // their names
extern FILE *errf;                         // error messages and preprocessor trace
extern FILE *soutf;                        // assembly output
extern std::string rxf;                    // reference-list file name
extern std::string cer;                    // error file name (empty without -E)
extern std::string ipath;                  // include directory (-I or INCLUDE)
extern i16 cdb;                            // bare -D: debug hook at every function entry
extern i16 spflg;                          // 1 code for size, 0 for speed
extern i16 debug;                          // trace switch: 0 all, 2 subset, 1 none
extern i16 mode;                           // parser mode
inline constexpr const char *AsM = "src", *ErF = "cer", *CiN = "c", *ReX = "rex";  // file extensions
extern const char *const cname, *const version, *const company, *const dateid, *const makerid;

int tovik_main(int argc, char **argv);     // the whole program; returns the exit status

// What acts on the whole of one compilation (the command line's -O, -X, -Z, -D, -I and
// the files -E names).
struct CompileOptions {
  bool size = false;                       // -O: code for size
  int trace = 1;                           // `debug`: 1 no trace comments, 2 -X, 0 -Z
  bool entry_hook = false;                 // bare -D: every function entry calls __dbg0
  std::vector<std::string> defines;        // -D name[=text], in command-line order
  std::string include_dir;                 // -I (or INCLUDE)
  std::string rex_file;                    // list of undeclared functions; none when empty
  std::string error_file;                  // -E file, removed after a compilation without errors
};
// The one in-process compilation, for the program, tests, benchmarks and fuzzing: every
// global to its start value, the options in force, `in` (called `file`) compiled to
// `out` with errors to `err` up to the end-of-compilation report, then every stream
// closed (but the standard ones) and the symbol table freed. `body` runs in place of
// the compile loop once line 1 is read (a test reading tokens). Returns the exit status.
int compile_stream(FILE *in, const char *file, const CompileOptions &opt, FILE *out, FILE *err,
                   const std::function<void()> &body = {});
[[noreturn]] void compile_loop();          // external declarations until the report ends it
void release_locals();                     // the local and macro-parameter slots become free
void first_line();                         // reads line 1 and its first character
// For tests that look at the tables in between: the start of `compile_stream`, with
// these streams; the test itself ends the compilation and calls `reset_all`.
void start_stream(FILE *src, const char *file, FILE *out, FILE *err);

// ---- reset.cpp ----
void reset_all();                          // every global to its start value, keywords and templates in place

// ---- diag.cpp: errors and the end of compilation ----
constexpr int E_ORDINARY = 0;              // error codes
constexpr int E_ENDINPUT = 400;

extern i16 errcnt;                         // errors reported
extern i16 errline;                        // line of the previous error
extern i16 errsame;                        // errors on the same line as the one before
extern char emsg[200];                     // formatted message buffer

struct Resume {};                          // unwinds to the last resume point
struct CompileEnd { int status; };         // ends the compilation; caught by main

[[noreturn]] void error(int code, const char *msg);
void Terror(int code, const char *msg);
void memfre();
int exit_status(int count);                // an error count as a process status
