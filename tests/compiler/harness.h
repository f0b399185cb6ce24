// Running the compiler in tests: as the built program in a scratch folder, or in-process.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "run.h"

using RunResult = testrun::Outcome;

// A fresh scratch folder that is removed with the object.
class Scratch {
 public:
  Scratch();
  ~Scratch();
  const std::string &dir() const { return dir_; }
  void write(const std::string &rel, const std::string &text) const;
  std::string read(const std::string &rel) const;
  bool exists(const std::string &rel) const;
  // Runs the compiler binary with the arguments inside the folder; `in` feeds standard input.
  RunResult tovik(const std::vector<std::string> &args, const std::string &in = "",
            const std::map<std::string, std::string> &env = {}) const;

 private:
  std::string dir_;
};

// The banner lines at the top of every output file.
std::string banner();
// The five summary lines and END, as written for the given counts.
std::string summary(int direct, int global, int chars, int steps, int errors);
// The echo prefix of main-file line n.
std::string echo(int n);

struct Token {
  int code;
  int value;      // symval for numbers, symno otherwise
};
// Tokens of a source read in-process by the compile loop's lexer (global mode), up to
// the end of input; an error shows as code 9999. `out` receives the output text.
std::vector<Token> lex(const std::string &src, std::string *out = nullptr);
