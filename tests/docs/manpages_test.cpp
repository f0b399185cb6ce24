// Each program's manual page and reference page against its --help text: every option
// the program names in its help is described in both, and every option of the manual
// page's synopsis is one the help names.
#include <gtest/gtest.h>

#include <fstream>
#include <cstring>
#include <set>
#include <sstream>
#include <string>

#include "run.h"

namespace {

struct Program {
  const char *name;
  const char *path;
};

const Program kPrograms[] = {
    {"tovik", TOVIK_PATH}, {"zarvo", ZARVO_PATH}, {"tovasm", TOVASM_PATH},
    {"tovsim", TOVSIM_PATH}, {"tovcc", TOVCC_PATH}, {"tovpeep", TOVPEEP_PATH},
};

// "-X" and "--long-name" words of a text, where a word begins after a blank, "[", "|",
// ",", "(", "`" or a line start; a one-letter option stops after its letter (-Idir is -I).
std::set<std::string> options(const std::string &text) {
  std::set<std::string> out;
  auto lower = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; };
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] != '-' || (i > 0 && !strchr(" \t\n[|,(`", text[i - 1]))) continue;
    if (i + 2 < text.size() && text[i + 1] == '-' && text[i + 2] >= 'a' && text[i + 2] <= 'z') {
      size_t e = i + 2;
      while (e < text.size() && lower(text[e])) e++;
      while (text[e - 1] == '-') e--;
      out.insert(text.substr(i, e - i));
      i = e - 1;
    } else if (i + 1 < text.size() && letter(text[i + 1])) {
      out.insert(text.substr(i, 2));
    }
  }
  return out;
}

std::string replace_all(std::string s, const std::string &from, const std::string &to) {
  for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
    s.replace(p, from.size(), to);
  return s;
}

// A page's text with the roff escapes of a minus and the font changes taken out, and
// a blank where a macro line (.B, .BR ...) begins.
std::string plain(const std::string &roff) {
  std::string s = replace_all(roff, "\\-", "-");
  for (const char *f : {"\\fB", "\\fI", "\\fR", "\\fP"}) s = replace_all(s, f, "");
  std::string out;
  bool line_start = true;
  for (size_t i = 0; i < s.size(); i++) {
    if (line_start && s[i] == '.') {
      while (i < s.size() && s[i] != ' ' && s[i] != '\n') i++;
      if (i >= s.size()) break;
    }
    out += s[i];
    line_start = s[i] == '\n';
  }
  return out;
}

std::string section(const std::string &page, const std::string &name) {
  size_t b = page.find("\n.SH " + name);
  if (b == std::string::npos) return "";
  size_t e = page.find("\n.SH ", b + 1);
  return page.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

TEST(ManPages, AgreeWithTheHelpTexts) {
  for (const Program &p : kPrograms) {
    std::string page = testrun::slurp(std::string(TOV_SOURCE_DIR) + "/docs/man/" + p.name + ".1");
    ASSERT_FALSE(page.empty()) << "no docs/man/" << p.name << ".1";
    testrun::Outcome help = testrun::run(".", std::string(p.path) + " --help");
    EXPECT_EQ(help.status, 0) << p.name << " --help";
    std::set<std::string> said = options(help.out);
    ASSERT_FALSE(said.empty()) << p.name << " --help names no option";
    std::set<std::string> described = options(plain(page));
    for (const std::string &o : said)
      EXPECT_TRUE(described.count(o)) << p.name << " --help names " << o << ", its manual page does not";
    std::string reference = testrun::slurp(std::string(TOV_SOURCE_DIR) + "/docs/" + p.name + ".md");
    std::set<std::string> referenced = options(reference);
    for (const std::string &o : said)
      EXPECT_TRUE(referenced.count(o)) << p.name << " --help names " << o << ", docs/" << p.name
                                       << ".md does not";
    for (const std::string &o : options(plain(section(page, "SYNOPSIS"))))
      EXPECT_TRUE(said.count(o) || o == "--help" || o == "--version") << "the synopsis of " << p.name << ".1 names " << o
                                 << ", which " << p.name << " --help does not";
  }
}

}  // namespace
