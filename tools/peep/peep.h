// tovpeep: the peephole pass between tovik and zarvo. It reads the compiler's text and
// writes it back with short sequences replaced where a liveness scan over both sides
// of every branch proves that the registers and flags a change touches are dead.
//
//   tovpeep::Options opt;  opt.size = true;   // -O: no rewrite that costs bytes
//   tovpeep::Result r = tovpeep::run(text, opt);
//   write(r.text);
#pragma once

#include <map>
#include <string>

namespace tovpeep {

struct Options {
  bool size = false;  // leave out the rewrites for speed that cost bytes
};

struct Result {
  std::string text;
  std::map<std::string, int> applied;  // rewrite name -> times
};

Result run(const std::string &text, const Options &opt);

}  // namespace tovpeep
