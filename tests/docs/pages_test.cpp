// The pages of docs/ hold together: every link to a page or a heading of a page leads
// somewhere, and every entry of the message catalogue says something about its message.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "run.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path &p) { return testrun::slurp(p.string()); }

// The anchor a heading gets: lower case, blanks to "-", punctuation dropped.
std::string anchor(const std::string &heading) {
  std::string a;
  for (char c : heading) {
    if (isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') a += static_cast<char>(tolower(c));
    else if (c == ' ') a += '-';
  }
  return a;
}

std::set<std::string> anchors(const std::string &page) {
  std::set<std::string> out;
  std::istringstream in(page);
  std::string line;
  bool code = false;
  while (std::getline(in, line)) {
    if (line.rfind("```", 0) == 0) code = !code;
    if (code || line.empty() || line[0] != '#') continue;
    size_t b = line.find_first_not_of('#');
    if (b != std::string::npos && line[b] == ' ') out.insert(anchor(line.substr(b + 1)));
  }
  return out;
}

const fs::path kDocs = fs::path(TOV_SOURCE_DIR) / "docs";

TEST(Pages, LinksLeadToPagesAndHeadings) {
  int links = 0;
  for (const auto &e : fs::directory_iterator(kDocs)) {
    if (e.path().extension() != ".md") continue;
    std::string text = slurp(e.path());
    for (size_t p = text.find("]("); p != std::string::npos; p = text.find("](", p + 2)) {
      size_t end = text.find(')', p);
      std::string target = text.substr(p + 2, end - p - 2);
      if (target.find("://") != std::string::npos) continue;
      std::string file = target.substr(0, target.find('#'));
      std::string frag = target.find('#') == std::string::npos ? "" : target.substr(target.find('#') + 1);
      fs::path to = file.empty() ? e.path() : e.path().parent_path() / file;
      links++;
      ASSERT_TRUE(fs::exists(to)) << e.path().filename() << " links to " << target;
      if (!frag.empty() && to.extension() == ".md") {
        EXPECT_TRUE(anchors(slurp(to)).count(frag))
            << e.path().filename() << " links to " << target << ", a heading that does not exist";
      }
    }
  }
  EXPECT_GT(links, 10);
}

TEST(Pages, EveryMessageEntryExplainsItsMessage) {
  std::istringstream in(slurp(kDocs / "messages.md"));
  std::string line, entry;
  int words = 0;
  auto done = [&] {
    if (!entry.empty()) {
      EXPECT_GE(words, 5) << "the entry " << entry << " says too little";
    }
  };
  while (std::getline(in, line)) {
    if (line.rfind("#", 0) == 0) {
      done();
      entry = line.rfind("#### `", 0) == 0 ? line : "";
      words = 0;
    } else {
      std::istringstream w(line);
      std::string x;
      while (w >> x) words++;
    }
  }
  done();
}

}  // namespace
