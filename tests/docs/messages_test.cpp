// The message catalogue (docs/messages.md) against the programs' sources: every message
// tovik and zarvo can print has an entry, and every entry is a text of the program.
//
// A message is a string literal of a statement that reports through error(), Terror()
// or emsg, or writes to the error stream (errfmt, errf, stderr, cerr) outside a trace (a
// statement or block that tests `debug`); texts that begin with ";" are comment lines of
// the output and not messages. A literal that begins and ends with a blank is a message
// wherever it stands, since such texts are handed on to error() by helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path &p) { return testrun::slurp(p.string()); }

struct Token {
  enum Kind { Ident, String, Punct } kind;
  std::string text;  // a string literal without its quotes, escapes as written
};

// Tokens of one C++ file: comments, character literals and preprocessor lines dropped,
// adjacent string literals joined.
std::vector<Token> tokens(const std::string &s) {
  std::vector<Token> out;
  size_t i = 0, n = s.size();
  bool line_start = true;
  while (i < n) {
    char c = s[i];
    if (c == '\n') {
      line_start = true;
      i++;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r') {
      i++;
      continue;
    }
    if (line_start && c == '#') {  // to the end of the line, with continuations
      while (i < n && s[i] != '\n') i += (s[i] == '\\' && i + 1 < n) ? 2 : 1;
      continue;
    }
    line_start = false;
    if (c == '/' && i + 1 < n && s[i + 1] == '/') {
      while (i < n && s[i] != '\n') i++;
    } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      size_t e = s.find("*/", i + 2);
      i = e == std::string::npos ? n : e + 2;
    } else if (c == '"' || c == '\'') {
      size_t j = i + 1;
      while (j < n && s[j] != c) j += s[j] == '\\' ? 2 : 1;
      std::string lit = s.substr(i + 1, j - i - 1);
      if (c == '"') {
        if (!out.empty() && out.back().kind == Token::String) out.back().text += lit;
        else out.push_back({Token::String, lit});
      } else {
        out.push_back({Token::Punct, "'"});
      }
      i = j + 1;
    } else if (isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t j = i;
      while (j < n && (isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_')) j++;
      out.push_back({Token::Ident, s.substr(i, j - i)});
      i = j;
    } else {
      out.push_back({Token::Punct, std::string(1, c)});
      i++;
    }
  }
  return out;
}

struct Texts {
  std::set<std::string> all;       // every string literal
  std::set<std::string> messages;  // the literals that are messages
  std::set<std::string> errors;    // of which those reported as errors (error(), Terror())
};

bool has(const std::vector<Token> &stmt, const std::set<std::string> &names) {
  for (const Token &t : stmt)
    if (t.kind == Token::Ident && names.count(t.text)) return true;
  return false;
}

void scan(const std::string &text, Texts &t) {
  static const std::set<std::string> reports = {"error", "Terror", "emsg"};
  static const std::set<std::string> streams = {"errfmt", "errf", "stderr", "cerr", "perror"};
  static const std::set<std::string> trace = {"debug"};
  std::vector<bool> traced = {false};  // per open block: inside a trace
  std::vector<Token> stmt;
  auto take = [&](bool in_trace) {
    bool report = has(stmt, reports);
    bool stream = !in_trace && !has(stmt, trace) && has(stmt, streams);
    for (const Token &k : stmt) {
      if (k.kind != Token::String) continue;
      t.all.insert(k.text);
      bool framed = k.text.size() > 2 && k.text.front() == ' ' && k.text.back() == ' ' &&
                    std::any_of(k.text.begin(), k.text.end(), [](char ch) { return isalpha(ch); });
      if (k.text.size() < 3 || k.text[0] == ';') continue;
      if (report || stream || framed) t.messages.insert(k.text);
      if (report || (framed && !stream)) t.errors.insert(k.text);
    }
  };
  for (const Token &k : tokens(text)) {
    if (k.kind == Token::Punct && (k.text == ";" || k.text == "{" || k.text == "}")) {
      take(traced.back());
      if (k.text == "{") traced.push_back(traced.back() || has(stmt, trace));
      else if (k.text == "}" && traced.size() > 1) traced.pop_back();
      stmt.clear();
    } else {
      stmt.push_back(k);
    }
  }
  take(traced.back());
}

Texts program(const std::vector<std::string> &dirs) {
  Texts t;
  for (const std::string &d : dirs) {
    fs::path dir = fs::path(TOV_SOURCE_DIR) / d;
    if (!fs::is_directory(dir)) continue;
    for (const auto &e : fs::directory_iterator(dir)) {
      std::string ext = e.path().extension().string();
      if (ext == ".cpp" || ext == ".h") scan(slurp(e.path()), t);
    }
  }
  return t;
}

// Entries of the catalogue by program: the headings #### `"text"` under ## tovik and
// ## zarvo.
std::map<std::string, std::vector<std::string>> catalogue() {
  std::map<std::string, std::vector<std::string>> out;
  std::istringstream in(slurp(fs::path(TOV_SOURCE_DIR) / "docs/messages.md"));
  std::string line, section;
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) {
      section = line.substr(3);
      section = section.substr(0, section.find(' '));
    } else if (line.rfind("#### `\"", 0) == 0) {
      size_t e = line.rfind("\"`");
      if (e > 6) out[section].push_back(line.substr(7, e - 7));
    }
  }
  return out;
}

// Entries written from the design whose code has not landed yet: allowed to be missing.
std::set<std::string> not_yet_raised() {
  std::set<std::string> out;
  std::istringstream in(slurp(fs::path(TOV_SOURCE_DIR) / "tests/docs/not_yet_raised.txt"));
  std::string line;
  while (std::getline(in, line))
    if (line.size() > 2 && line.front() == '"' && line.back() == '"')
      out.insert(line.substr(1, line.size() - 2));
  return out;
}

struct Program {
  std::string name;
  std::vector<std::string> dirs;
};

const std::vector<Program> kPrograms = {
    {"tovik", {"driver", "output", "preproc", "lexer", "decl", "expr", "stmt", "codegen"}},
    {"zarvo", {"optimizer"}},
};

TEST(Messages, EveryMessageOfTheSourcesIsInTheCatalogue) {
  auto cat = catalogue();
  for (const Program &p : kPrograms) {
    Texts t = program(p.dirs);
    ASSERT_FALSE(t.messages.empty()) << p.name;
    std::set<std::string> entries(cat[p.name].begin(), cat[p.name].end());
    for (const std::string &m : t.messages)
      EXPECT_TRUE(entries.count(m)) << p.name << " prints \"" << m
                                    << "\", which docs/messages.md does not list";
  }
}

TEST(Messages, EveryEntryOfTheCatalogueIsAProgramText) {
  auto cat = catalogue();
  std::set<std::string> pending = not_yet_raised();
  for (const Program &p : kPrograms) {
    Texts t = program(p.dirs);
    ASSERT_FALSE(cat[p.name].empty()) << "no entries under ## " << p.name;
    std::set<std::string> seen;
    for (const std::string &e : cat[p.name]) {
      EXPECT_TRUE(seen.insert(e).second) << "\"" << e << "\" is listed twice";
      if (t.all.count(e)) {
        if (pending.count(e))
          std::cout << "note: \"" << e << "\" is raised now; drop it from not_yet_raised.txt\n";
        continue;
      }
      EXPECT_TRUE(pending.count(e)) << "docs/messages.md lists \"" << e << "\", which " << p.name
                                    << " never prints";
    }
  }
}

// The headings of the catalogue by section with the text of their "Hint:" line, ""
// when the entry has none.
std::map<std::string, std::map<std::string, std::string>> hints() {
  std::map<std::string, std::map<std::string, std::string>> out;
  std::istringstream in(slurp(fs::path(TOV_SOURCE_DIR) / "docs/messages.md"));
  std::string line, section, entry;
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) {
      section = line.substr(3);
      section = section.substr(0, section.find(' '));
      entry.clear();
    } else if (line.rfind("#### `\"", 0) == 0) {
      size_t e = line.rfind("\"`");
      entry = e > 6 ? line.substr(7, e - 7) : "";
      if (!entry.empty()) out[section][entry];
    } else if (!entry.empty() && line.rfind("Hint: ", 0) == 0) {
      std::string &h = out[section][entry];
      EXPECT_TRUE(h.empty()) << "\"" << entry << "\" has two hints";
      h = line.substr(6);
    }
  }
  return out;
}

// tovcc prints each compiler error with the hint of its entry: every error has one.
// "End " is handed to the error routine only to mark the end of the file, never shown.
TEST(Messages, EveryErrorHasAHint) {
  auto h = hints();
  Texts t = program(kPrograms[0].dirs);
  int errors = 0;
  for (const auto &[entry, hint] : h["tovik"]) {
    if (!t.errors.count(entry) || entry == "End ") continue;
    errors++;
    EXPECT_FALSE(hint.empty()) << "the error \"" << entry << "\" has no Hint: line";
  }
  EXPECT_GT(errors, 80);
  for (const char *section : {"tovasm", "tovcc"}) {
    ASSERT_FALSE(h[section].empty()) << "no entries under ## " << section;
    for (const auto &[entry, hint] : h[section])
      EXPECT_FALSE(hint.empty()) << "\"" << entry << "\" under ## " << section << " has no hint";
  }
}

// Every message text of tovcc's own is an entry of the catalogue's tovcc section, and
// every entry there is one of its texts.
TEST(Messages, TovccTextsAreTheCatalogueEntries) {
  std::set<std::string> texts;
  std::vector<Token> toks = tokens(slurp(fs::path(TOV_SOURCE_DIR) / "tools/cc/texts.h"));
  for (const Token &k : toks)
    if (k.kind == Token::String) texts.insert(k.text);
  EXPECT_GE(texts.size(), 9u);
  auto h = hints();
  std::set<std::string> entries;
  for (const auto &[entry, hint] : h["tovcc"]) entries.insert(entry);
  EXPECT_EQ(texts, entries);
}

}  // namespace
