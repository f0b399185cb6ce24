#include "diffrun.h"

#include <vector>

#include "robust.h"

std::string run_everywhere(const Scratch &s, const char *tovcc, const std::string &source, int *runs,
                           bool check) {
  static const std::vector<std::vector<std::string>> ways = {
      {}, {"--no-opt"}, {"-O"}, {"-O", "--no-opt"}, {"--no-peep"}, {"-O", "--no-peep"}};
  s.write("p.c", source);
  std::string faults;
  for (const auto &way : ways) {
    std::vector<std::string> args = way;
    // in the checking mode: a false belief of the compiler is a fault too (status 122)
    if (check) args.push_back("--check");
    args.insert(args.end(), {"--run", "--max-cycles", "5000000", "p.c"});
    RunResult r = run_tool(s, tovcc, args);
    ++*runs;
    std::string how = way.empty() ? "speed" : way[0] == "-O" ? "size" : "speed";
    if (way.size() && way.back() == "--no-opt") how += ", no zarvo";
    if (way.size() && way.back() == "--no-peep") how += ", no peephole pass";
    std::string bad = unclean(r);
    if (!bad.empty()) faults += how + ": " + bad + "\n";
    else if (r.status != 0) faults += how + ": status " + std::to_string(r.status) + " " + r.err.substr(0, 300) + "\n";
  }
  return faults;
}
