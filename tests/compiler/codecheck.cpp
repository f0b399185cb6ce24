/*
 * Compiles small C sources and cuts the resulting assembly text into pieces a test can compare.
 * One path normalises a whole output in code_of, so that has_blocks can match runs of lines
 * without knowing label numbers. Another picks out one function's lines, and a third finds one
 * statement by its echo line, which check_statements then compares exactly.
 */
#include "codecheck.h"

#include <cctype>
#include <sstream>

#include "declrun.h"

Lines lines_of(const std::string &text) {
  Lines v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

static bool digit(char c) { return isdigit(static_cast<unsigned char>(c)) != 0; }

std::string code_of(const std::string &output) {
  std::string code = "\n";
  for (size_t i = 0; i < output.size(); i = output.find('\n', i) + 1) {
    size_t e = output.find('\n', i);
    // Text after the last newline is dropped. Leaving here also keeps the loop step from adding 1
    // to npos, which would restart at 0.
    if (e == std::string::npos) break;
    std::string line = output.substr(i, e - i);
    if (line.empty() || line[0] == ';') continue;
    for (size_t k = 0; k < line.size(); k++) {
      // Only an L with a digit after it counts: "JMP L12" becomes "JMP L#", while the L of LDD
      // stays.
      bool label = line[k] == 'L' && k + 1 < line.size() && digit(line[k + 1]);
      code += label ? "L#" : std::string(1, line[k]);
      if (label)
        while (k + 1 < line.size() && digit(line[k + 1])) k++;
    }
    code += "\n";
  }
  return code;
}

Lines function_lines(const std::string &output, const std::string &name) {
  Lines v;
  bool in = false;
  for (const std::string &l : lines_of(output)) {
    if (l == "_" + name + ":") in = true;
    if (!in) continue;
    // This must come before the test for comment lines, which would otherwise skip the closing
    // line and run on into the next function.
    if (l.rfind(";* Function <", 0) == 0) break;
    if (!l.empty() && l[0] == ';') continue;
    v.push_back(l);
  }
  return v;
}

Lines compiled_function(const std::string &source, const std::string &name, std::vector<std::string> options) {
  return function_lines(compile(source, std::move(options)).src, name);
}

std::string statement_code(const std::string &decls, const std::string &head, const std::string &stmt,
                           std::vector<std::string> options) {
  std::string before = decls + "\n" + head + "\n;\n";
  int line = 1;
  for (char ch : before) line += ch == '\n';
  std::string out = compile(before + stmt + "\n}\n", std::move(options)).src;
  std::string from = echo(line) + stmt + "\n";
  size_t b = out.find(from);
  if (b == std::string::npos) return "<no echo of the statement>\n" + out;
  b += from.size();
  size_t e = out.find(";*** ", b);
  return out.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

void check_statements(const std::string &decls, const std::vector<StatementRow> &rows) {
  for (const StatementRow &r : rows)
    EXPECT_EQ(statement_code(decls, r.head, r.stmt), r.code) << r.head << " | " << r.stmt;
}

::testing::AssertionResult has_blocks(const std::string &code, const Lines &blocks) {
  size_t at = 0;
  for (const std::string &b : blocks) {
    size_t k = code.find("\n" + b, at);
    if (k == std::string::npos)
      return ::testing::AssertionFailure() << "wants:\n" << b << "in:" << code;
    // k is the newline before the block, so this is the block's last character. When that is a
    // newline, the next block can match directly after it.
    at = k + b.size();
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult has_once(const std::string &code, const std::string &text) {
  size_t first = code.find(text);
  if (first == std::string::npos) return ::testing::AssertionFailure() << "no " << text << " in:" << code;
  // Starting one character on, not past the whole match, also finds a repeat that overlaps the
  // first.
  if (code.find(text, first + 1) != std::string::npos)
    return ::testing::AssertionFailure() << text << " more than once in:" << code;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult lacks(const std::string &code, const std::string &text) {
  if (code.find(text) == std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << text << " in:" << code;
}

::testing::AssertionResult in_order(const Lines &have, const Lines &want) {
  size_t at = 0;
  for (const std::string &w : want) {
    while (at < have.size() && have[at] != w) at++;
    if (at == have.size()) {
      std::string all;
      for (const std::string &h : have) all += h + "\n";
      return ::testing::AssertionFailure() << "missing \"" << w << "\" in order in:\n" << all;
    }
    // Steps past the matched line, so a line wanted twice must be there twice.
    at++;
  }
  return ::testing::AssertionSuccess();
}

size_t count(const Lines &have, const std::string &line) {
  size_t n = 0;
  for (const std::string &h : have) n += h == line;
  return n;
}
