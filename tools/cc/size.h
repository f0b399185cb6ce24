// The size report of tovcc --size, from the link map.
#pragma once

#include <map>
#include <string>

namespace tovcc {

// Code, data and direct-page bytes per unit, its functions under it, and the sum, from
// the "Unit sizes" and "Functions" parts of a tovasm map. A unit is shown by its name in
// `shown` when it is there, else by its file name. Then the sums of the units in `shown`
// ("program"), of the others (the start-up unit and the libraries: "library") and of all.
std::string size_report(const std::string &map, const std::map<std::string, std::string> &shown);

}  // namespace tovcc
