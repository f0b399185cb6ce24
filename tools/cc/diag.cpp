#include "diag.h"

#include "hints.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace tovcc {

namespace {

constexpr int kMaxDepth = 16;  // tovik's include depth, the main file included

struct IncludeLine {
  std::string file;  // as the user would name it
  int line;
  std::string name;  // as written between the quotes or angle brackets
};

// The name of an #include line as tovik reads it: from the first '"' or '<' to the
// closing '"' or '>'; empty when the line is no #include.
std::string include_name(const std::string &text, bool &quoted) {
  size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos || text.compare(i, 8, "#include") != 0) return "";
  size_t q = text.find_first_of("\"<", i + 8);
  if (q == std::string::npos) return "";
  quoted = text[q] == '"';
  size_t e = text.find(quoted ? '"' : '>', q + 1);
  return e == std::string::npos ? "" : text.substr(q + 1, e - q - 1);
}

struct Folders {
  std::vector<std::string> dirs, shown;  // where "name" is looked for first, in order
};

// Where tovik finds an included file: "name" in the include folders, then beside where
// it runs; <name> only beside where it runs. shown is the path as the user knows it.
// Empty when none exists.
std::string resolve(const std::string &name, bool quoted, const std::string &cwd,
                    const Folders &f, std::string &shown) {
  std::error_code ec;
  if (quoted)
    for (size_t k = 0; k < f.dirs.size(); k++)
      if (fs::is_regular_file(fs::path(f.dirs[k]) / name, ec)) {
        shown = (fs::path(f.shown[k]) / name).lexically_normal().string();
        return (fs::path(f.dirs[k]) / name).string();
      }
  fs::path local = cwd == "." ? fs::path(name) : (fs::path(cwd) / name).lexically_normal();
  shown = local.string();
  return fs::is_regular_file(local, ec) ? local.string() : "";
}

// The #include lines of a file and, where they open a file, of that file in turn, in the
// order tovik reads them.
void include_lines(const std::string &path, const std::string &as, const std::string &cwd,
                   const Folders &f, int depth, std::vector<IncludeLine> &out) {
  std::ifstream in(path, std::ios::binary);
  std::string text;
  for (int n = 1; std::getline(in, text); n++) {
    bool quoted = false;
    std::string name = include_name(text, quoted);
    if (name.empty()) continue;
    out.push_back({as, n, name});
    std::string shown;
    std::string found = depth + 1 < kMaxDepth ? resolve(name, quoted, cwd, f, shown) : "";
    if (!found.empty()) include_lines(found, shown, cwd, f, depth + 1, out);
  }
}

constexpr int kMaxLines = 8;  // lines one error message may take

// The text ends in "in line N".
bool ends_with_line(const std::string &s) {
  size_t e = s.find_last_not_of(" \t\r");
  if (e == std::string::npos || !isdigit(static_cast<unsigned char>(s[e]))) return false;
  while (e > 0 && isdigit(static_cast<unsigned char>(s[e]))) e--;
  return e >= 7 && s.compare(e - 7, 8, "in line ") == 0;
}

std::string trim(const std::string &s) {
  size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

}  // namespace

CompilerReport compiler_report(const std::string &messages, const std::string &src,
                               const std::string &cwd, const std::vector<std::string> &include_dirs,
                               const std::vector<std::string> &include_shown) {
  CompilerReport r;
  Folders folders{include_dirs, include_shown};
  if (include_dirs.empty())
    if (const char *env = std::getenv("INCLUDE"); env && *env) folders = {{env}, {env}};
  std::vector<IncludeLine> includes;
  bool scanned = false;
  size_t next = 0;  // includes before this one have been matched to a message
  std::istringstream in(messages);
  std::string line;
  static const std::string kError = "ERROR ", kInLine = "in line ", kOpen = "Open failed ",
                           kEnded = "Many Errors so Good_bye !! ";
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.compare(0, kError.size(), kError) == 0) {
      // "ERROR message in line N"; a message may hold newlines of its own
      std::string msg = line.substr(kError.size());
      for (int k = 0; k < kMaxLines && !ends_with_line(msg) && std::getline(in, line); k++)
        msg += " " + line;
      size_t at = msg.rfind(kInLine);
      std::string n = at == std::string::npos ? "0" : trim(msg.substr(at + kInLine.size()));
      std::string text = trim(msg.substr(0, at));
      r.text += src + ":" + n + ": error: " + text + "\n" + hint_line(hint_for("tovik", text));
      r.errors++;
    } else if (line.compare(0, kEnded.size(), kEnded) == 0) {
      // after errors it follows from them; alone, the source ended inside a function
      if (r.errors == 0) r.ended_inside = true;
    } else if (trim(line).empty()) {
      continue;
    } else if (line.compare(0, kOpen.size(), kOpen) == 0) {
      std::string name = line.substr(kOpen.size());
      if (!scanned) {
        // the main file as tovik opens it: the source path seen from where tovik ran
        include_lines(src, src, cwd, folders, 0, includes);
        scanned = true;
      }
      std::string where = src + ":0";
      for (size_t k = next; k < includes.size(); k++) {
        if (includes[k].name != name) continue;
        where = includes[k].file + ":" + std::to_string(includes[k].line);
        next = k + 1;
        break;
      }
      r.text += where + ": error: cannot open include file " + name + "\n" +
                hint_line(hint_for("tovik", line));
      r.errors++;
      r.missing++;
    } else {
      r.text += line + "\n";
    }
  }
  return r;
}

namespace {

std::vector<std::string> read_lines(const std::string &path) {
  std::vector<std::string> out;
  std::ifstream in(path, std::ios::binary);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The main-file line number of tovik's echo prefix ";*** \t %6d\t", or 0.
int echo_number(const std::string &l) {
  static const std::string kEcho = ";*** \t";
  if (l.compare(0, kEcho.size(), kEcho) != 0) return 0;
  size_t i = kEcho.size();
  while (i < l.size() && l[i] == ' ') i++;
  int n = 0;
  size_t d = i;
  for (; i < l.size() && isdigit(static_cast<unsigned char>(l[i])); i++) n = n * 10 + (l[i] - '0');
  return i > d && i < l.size() && l[i] == '\t' ? n : 0;
}

bool ends_with(const std::string &s, const std::string &tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

LineMap unit_lines(const std::string &file, const std::string &written, const std::string &given,
                   bool compiled) {
  LineMap m{file, {}};
  std::vector<std::string> before = read_lines(written);
  std::vector<int> origin;  // the user's line of each line before zarvo
  int last = 1;
  for (size_t k = 0; k < before.size(); k++) {
    if (compiled) {
      if (int n = echo_number(before[k])) last = n;
      origin.push_back(last);
    } else {
      origin.push_back(static_cast<int>(k + 1));
    }
  }
  std::vector<std::string> after = given == written ? before : read_lines(given);
  for (size_t i = 0, j = 0; j < after.size(); j++) {
    int from = i < origin.size() ? origin[i] : last;
    m.line.push_back(from);
    bool split = (i >= before.size() || after[j] != before[i]) && j + 1 < after.size() &&
                 ends_with(after[j], "\t$+5") && after[j + 1].compare(0, 5, "\tJMP\t") == 0;
    if (split) m.line.push_back(from), j++;
    i++;
  }
  return m;
}

std::string map_messages(const std::string &text, const std::map<std::string, LineMap> &maps) {
  std::istringstream in(text);
  std::string out;
  for (std::string l; std::getline(in, l);) {
    for (const auto &[unit, m] : maps) {
      if (l.compare(0, unit.size() + 1, unit + ":") != 0) continue;
      size_t i = unit.size() + 1, d = i;
      size_t n = 0;
      while (i < l.size() && isdigit(static_cast<unsigned char>(l[i]))) n = n * 10 + (l[i++] - '0');
      if (i == d || i >= l.size() || l[i] != ':') continue;
      int user = n >= 1 && n <= m.line.size() ? m.line[n - 1] : static_cast<int>(n);
      l = m.file + ":" + std::to_string(user) + l.substr(i);
      break;
    }
    out += l + "\n";
  }
  return out;
}

}  // namespace tovcc
