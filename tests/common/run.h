// Running a built program in a test: a shell command line, its captured streams and status.
#pragma once
#include <string>

namespace testrun {

struct Outcome {
  int status = -1;  // exit status; -1 when the program did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error
};

std::string slurp(const std::string &path);                     // a whole file, "" when missing
void spit(const std::string &path, const std::string &text);   // a whole file
std::string scratch_dir(const std::string &prefix);             // a new folder under $TMPDIR or /tmp

// Runs `command` (a shell command line, its words already quoted) in `dir`, with `in`
// on standard input. Standard output goes to `out_path` when given (and is then not
// captured), else into the outcome.
Outcome run(const std::string &dir, const std::string &command, const std::string &in = "",
            const std::string &out_path = "");

}  // namespace testrun
