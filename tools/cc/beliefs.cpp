/*
 * Works line by line: the stretch between the first tab and the last colon is looked up in maps,
 * and a line that doesn't fit passes through unchanged.
 */
#include "beliefs.h"

#include <sstream>

namespace tovcc {

std::string map_beliefs(const std::string &text, const std::map<std::string, LineMap> &maps) {
  std::istringstream in(text);
  std::string out;
  for (std::string l; std::getline(in, l);) {
    size_t tab = l.find('\t'), colon = l.rfind(':');
    if (tab != std::string::npos && colon != std::string::npos && colon > tab) {
      auto m = maps.find(l.substr(tab + 1, colon - tab - 1));
      size_t n = 0, i = colon + 1;
      while (i < l.size() && l[i] >= '0' && l[i] <= '9' && n < 100000000) n = n * 10 + (l[i++] - '0');
      if (m != maps.end() && i == l.size() && i > colon + 1) {
        // N counts from 1, so 3 reads line[2]; beyond the map the number stays.
        int user = n >= 1 && n <= m->second.line.size() ? m->second.line[n - 1] : static_cast<int>(n);
        l = l.substr(0, tab + 1) + m->second.file + ":" + std::to_string(user);
      }
    }
    out += l + "\n";
  }
  return out;
}

}  // namespace tovcc
