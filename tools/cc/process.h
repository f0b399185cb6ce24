// Starting the other tools of the chain.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace tovcc {

struct Redirect {
  std::string in;   // empty: inherit
  std::string out;  // empty: inherit
  std::string err;  // empty: inherit
};

// The tool running now, 0 when none: a signal handler passes Ctrl-C on to it.
extern volatile pid_t running_child;

// Runs argv[0] with the arguments in cwd (empty: the current directory); returns its
// exit status, 128 + the signal when it was killed, or -1 when it could not be started.
int run_process(const std::vector<std::string> &argv, const std::string &cwd, const Redirect &r);

// The program next to this executable, else on PATH; empty when neither exists.
std::string find_tool(const std::string &name);

// The run-time library's folder: the installed one beside this executable when it is
// there, else built_in (the source tree's lib/).
std::string default_libdir(const std::string &built_in);

}  // namespace tovcc
