// Random whole programs in the dialect: globals, direct-page variables, ROM tables, flat
// two-dimensional arrays, helper functions with int, char, unsigned and pointer
// parameters (one of them recursive), and check functions with loops, switches, early
// returns, stores through pointers and side effects inside expressions. The value every
// check returns is found by running the program's tree on the host under the dialect's
// rules (16-bit wrap-around, the operand types of the dialect, the rounding of constant
// divisors, char stores keeping the low byte); constructs whose value the dialect leaves
// open are not generated, or the check that reaches one at run time is drawn again.
// main returns 0 when every check agrees, else the number of the first that does not.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace wholegen {

struct Program;

struct Built {
  std::shared_ptr<Program> prog;
  std::string source;
  int checks = 0;
};

// The same seed gives the same program.
Built generate(uint32_t seed);

// Smaller programs of the same tree, each still valid under the model, tried in turn;
// `fails` says whether a source still shows the fault. Returns the smallest source
// found within `tries` attempts.
std::string reduce(const Built &b, const std::function<bool(const std::string &)> &fails, int tries = 400);

}  // namespace wholegen
