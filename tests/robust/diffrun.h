// One generated program through tovcc in every way it is built: for speed and for
// size, with and without zarvo, each run on tovsim in the checking mode.
#pragma once
#include <string>

#include "harness.h"

// What went wrong in the runs of the source, one line each; empty when all agree.
// runs receives the number of runs made. Without check the runs are not in the checking
// mode (while the compiler still writes false beliefs, see check-pending.txt).
std::string run_everywhere(const Scratch &s, const char *tovcc, const std::string &source, int *runs,
                           bool check = true);
