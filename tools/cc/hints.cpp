#include "hints.h"

#include <cctype>
#include <sstream>
#include <vector>

namespace tovcc {

extern const char *const kCatalogue;

namespace {

struct Entry {
  std::string program, pattern, hint;
};

// The heading's text with its C escapes read (\n, \t as blanks, \" and \\ as themselves).
std::string unescape(const std::string &s) {
  std::string out;
  for (size_t i = 0; i < s.size(); i++) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    char c = s[++i];
    out += c == 'n' || c == 't' || c == 'r' ? ' ' : c;
  }
  return out;
}

// Trimmed, each run of blanks one blank.
std::string squeeze(const std::string &s) {
  std::string out;
  for (char c : s) {
    bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (blank) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

const std::vector<Entry> &entries() {
  static const std::vector<Entry> all = [] {
    std::vector<Entry> v;
    std::istringstream in(kCatalogue);
    std::string line, program;
    bool open = false;  // a heading without its hint so far
    static const std::string kHead = "#### `\"", kHint = "Hint: ";
    while (std::getline(in, line)) {
      if (line.rfind("## ", 0) == 0) {
        program = line.substr(3, line.find(' ', 3) - 3);
        open = false;
      } else if (line.rfind(kHead, 0) == 0) {
        size_t e = line.rfind("\"`");
        if (e == std::string::npos || e < kHead.size()) continue;
        v.push_back({program, squeeze(unescape(line.substr(kHead.size(), e - kHead.size()))), ""});
        open = true;
      } else if (open && line.rfind(kHint, 0) == 0) {
        v.back().hint = line.substr(kHint.size());
        open = false;
      }
    }
    return v;
  }();
  return all;
}

// pattern (printf fields as wildcards) against the whole of text.
bool matches(const std::string &p, size_t i, const std::string &t, size_t j) {
  while (i < p.size()) {
    if (p[i] == '%' && i + 1 < p.size()) {
      char f = p[i + 1];
      if (f == 's') {
        for (size_t k = j; k <= t.size(); k++)
          if (matches(p, i + 2, t, k)) return true;
        return false;
      }
      if (f == 'd' || f == 'u') {
        size_t k = j;
        if (k < t.size() && t[k] == '-') k++;
        size_t d = k;
        while (k < t.size() && isdigit(static_cast<unsigned char>(t[k]))) k++;
        if (k == d) return false;
        j = k;
        i += 2;
        continue;
      }
      if (f == 'c') {
        if (j >= t.size()) return false;
        j++;
        i += 2;
        continue;
      }
    }
    if (j >= t.size() || p[i] != t[j]) return false;
    i++;
    j++;
  }
  return j == t.size();
}

}  // namespace

std::string hint_for(const std::string &program, const std::string &message) {
  std::string m = squeeze(message);
  for (const Entry &e : entries()) {
    // a %s can stand for nothing, so the blank before it may be all that is left
    std::string p = e.pattern;
    if (e.program == program && (matches(p, 0, m, 0) || matches(p, 0, m + " ", 0)))
      return e.hint;
  }
  return "";
}

std::string hint_line(const std::string &hint) {
  return hint.empty() ? "" : "  hint: " + hint + "\n";
}

}  // namespace tovcc
