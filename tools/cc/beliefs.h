// The checking mode's belief file as tovcc passes it on: each point named by the user's
// file and line.
#pragma once

#include <map>
#include <string>

#include "diag.h"

namespace tovcc {

// The belief file tovasm wrote, each point's "unit:N" turned into the user's "file:LINE"
// where the unit is one of maps (as tovasm's messages are).
std::string map_beliefs(const std::string &text, const std::map<std::string, LineMap> &maps);

}  // namespace tovcc
