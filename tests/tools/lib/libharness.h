// Runs pieces of 630X.LIB on the simulator: a program is assembled with the library,
// loaded, and entered at one of its labels with chosen registers.
#pragma once

#include <string>

#include "asm.h"
#include "sim.h"

// The folder whose 630X.LIB the programs include: $TOVLIB_DIR, else lib/.
std::string lib_dir();

struct LibProgram {
  tovasm::Program prog;
  tovsim::Cpu cpu;
  std::string problems;  // errors and warnings of the build, one per line

  // Assembles text (a unit that includes 630X.LIB) with the start-up unit left out.
  explicit LibProgram(const std::string &text);
  uint16_t addr(const std::string &global) const;

  // Enters at label with D, X and SP set; runs to the exit port. Returns false when the
  // run ended any other way.
  bool call(const std::string &label, uint16_t d, uint16_t x, uint16_t sp = 0x7FF0,
            uint64_t max_cycles = 200000);
  tovsim::RunResult last;
};

// A unit with a stub "c_NAME: JSR NAME; STD $FFD2" for every routine named.
std::string stubs(const char *const *routines, int n);
