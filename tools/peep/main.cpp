// tovpeep: the peephole pass, as a filter from standard input to standard output or
// from one file to another.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "peep.h"

namespace {

constexpr const char *kUsage = "usage: tovpeep [-O] [--stats] [in.src [out.src]]\n";
constexpr const char *kHelp =
    "Rewrites short sequences of tovik's output where a liveness scan proves the\n"
    "registers and flags they change are dead; writes the rest as it was.\n"
    "  -O       for code size: no rewrite that may cost bytes\n"
    "  --stats  the rewrites made, on standard error\n"
    "Exit status: 0, 1 when a file cannot be read or written, 2 for a bad command line.\n";

}  // namespace

int main(int argc, char **argv) {
  tovpeep::Options opt;
  bool stats = false;
  std::string in, out;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    // Arguments are handled in order, so --help or --version ends the run at once, but a bad
    // option before it wins with status 2.
    if (a == "--help") {
      std::cout << kUsage << kHelp;
      return 0;
    } else if (a == "--version") {
      std::cout << "tovpeep 1.0\n";
      return 0;
    } else if (a == "-O") {
      // Turns off the two rewrites made for speed, loop-test-at-bottom and jump-to-jump; the
      // others run either way.
      opt.size = true;
    } else if (a == "--stats") {
      stats = true;
    } else if (!a.empty() && a[0] == '-') {
      std::cerr << "tovpeep: unknown option " << a << "\n" << kUsage;
      return 2;
    } else if (in.empty()) {
      in = a;
    } else if (out.empty()) {
      out = a;
    } else {
      std::cerr << "tovpeep: too many files\n" << kUsage;
      return 2;
    }
  }
  std::ostringstream text;
  if (in.empty()) {
    text << std::cin.rdbuf();
  } else {
    std::ifstream f(in, std::ios::binary);
    if (!f) {
      std::cerr << "tovpeep: cannot read " << in << "\n";
      return 1;
    }
    text << f.rdbuf();
  }
  tovpeep::Result r = tovpeep::run(text.str(), opt);
  if (stats)
    for (const auto &[what, n] : r.applied) std::cerr << "tovpeep: " << what << " " << n << "\n";
  if (out.empty()) {
    std::cout << r.text;
    // Flushing brings a failed write to light before the stream's state becomes the exit status.
    std::cout.flush();
    return std::cout ? 0 : 1;
  }
  // Opened only after the whole input has been read and rewritten, since opening empties the file:
  // in and out may be the same path.
  std::ofstream f(out, std::ios::binary);
  f << r.text;
  f.close();
  // Catches a failed open, write or close alike, since each leaves the stream in a failed state.
  if (!f) {
    std::cerr << "tovpeep: cannot write " << out << "\n";
    return 1;
  }
  return 0;
}
