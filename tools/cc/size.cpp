// tovcc --size: the link map's sizes as one table, each unit followed by its functions.
#include "size.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <vector>

#include "profile.h"

namespace tovcc {

namespace {

struct Sizes {
  unsigned long code = 0, data = 0, direct = 0;
};

struct Entry {
  std::string name;
  Sizes s;
};

std::string row(const Sizes &s, const std::string &what) {
  char b[64];
  std::snprintf(b, sizeof b, "%8lu %6lu %6lu  ", s.code, s.data, s.direct);
  return b + what + "\n";
}

std::string rest_of(std::istringstream &in) {
  std::string r;
  std::getline(in, r);
  size_t k = r.find_first_not_of(' ');
  return k == std::string::npos ? "" : r.substr(k);
}

}  // namespace

std::string size_report(const std::string &map, const std::map<std::string, std::string> &shown) {
  std::vector<std::pair<std::string, Sizes>> units;
  std::map<std::string, std::vector<Entry>> funcs;
  std::istringstream in(map);
  std::string line, part;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] != ' ') {
      part = line;
      continue;
    }
    std::istringstream f(line);
    Sizes s;
    if (part.rfind("Unit sizes", 0) == 0) {
      if (f >> s.code >> s.data >> s.direct) units.push_back({rest_of(f), s});
    } else if (part.rfind("Functions", 0) == 0) {
      std::string addr, name;
      if (f >> addr >> s.code >> s.data >> s.direct >> name) funcs[rest_of(f)].push_back({name, s});
    }
  }
  std::string out = "    code   data direct  unit / function\n";
  Sizes total, own, lib;
  for (const auto &[unit, s] : units) {
    auto it = shown.find(unit);
    out += row(s, it != shown.end() ? it->second : std::filesystem::path(unit).filename().string());
    for (const Entry &e : funcs[unit]) out += row(e.s, "  " + tovsim::shown_name(e.name));
    for (Sizes *t : {&total, it != shown.end() ? &own : &lib}) {
      t->code += s.code;
      t->data += s.data;
      t->direct = std::max(t->direct, s.direct);  // every unit's direct page starts at 0
    }
  }
  // The units given against the start-up unit and the library routines linked.
  return out + row(own, "program") + row(lib, "library") + row(total, "total");
}

}  // namespace tovcc
