// What a firmware developer meets in the first week, through the built programs in a
// project folder of their own: the dialect's silent traps give warnings, every error
// comes once with the hint of the message catalogue, no stale or anonymous output is
// left, and the simulator runs images as users build them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "run.h"

namespace fs = std::filesystem;

namespace {

const std::string kBin = TOV_BIN;

std::vector<std::string> lines_of(const std::string &text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The Hint: line of each entry of docs/messages.md, by the text of its heading as
// written between the quotes.
const std::map<std::string, std::string> &catalogue_hints() {
  static const std::map<std::string, std::string> hints = [] {
    std::map<std::string, std::string> m;
    std::string head;
    for (const std::string &l : lines_of(testrun::slurp(TOV_DOCS "/messages.md"))) {
      if (l.rfind("#### `\"", 0) == 0 && l.size() > 9) {
        head = l.substr(7, l.size() - 9);
      } else if (l.rfind("#", 0) == 0) {
        head.clear();
      } else if (!head.empty() && l.rfind("Hint: ", 0) == 0) {
        m[head] = l.substr(6);
        head.clear();
      }
    }
    return m;
  }();
  return hints;
}

std::string hint(const std::string &heading) {
  auto it = catalogue_hints().find(heading);
  EXPECT_NE(it, catalogue_hints().end()) << "no hint under \"" << heading << "\" in messages.md";
  return it == catalogue_hints().end() ? "?" : it->second;
}

class FirstWeek : public ::testing::Test {
 protected:
  std::string dir, tmp;
  void SetUp() override {
    dir = testrun::scratch_dir("firstweek_test.");
    ASSERT_FALSE(dir.empty());
    tmp = dir + "/tmp";
    fs::create_directory(tmp);
  }
  void TearDown() override {
    // tovcc's temporary folders all went away
    EXPECT_TRUE(fs::is_empty(tmp)) << "tovcc left a temporary folder";
    fs::remove_all(dir);
  }
  void put(const std::string &name, const std::string &text) {
    fs::create_directories(fs::path(dir + "/" + name).parent_path());
    testrun::spit(dir + "/" + name, text);
  }
  std::string read(const std::string &name) { return testrun::slurp(dir + "/" + name); }
  bool exists(const std::string &name) { return fs::exists(dir + "/" + name); }
  testrun::Outcome run(const std::string &tool, const std::string &args, const std::string &in = "") {
    return testrun::run(dir, "TMPDIR='" + tmp + "' " + kBin + "/" + tool + " " + args, in);
  }
  // Whether a file of this name is anywhere under tovcc's temporary folder.
  bool in_tmp(const std::string &name) {
    std::error_code ec;
    fs::recursive_directory_iterator it(tmp, ec), end;
    for (; !ec && it != end; it.increment(ec))
      if (it->path().filename() == name) return true;
    return false;
  }
  // Starts a tool in the folder, interrupts it `after` the file `ready` appeared in the
  // temporary folder (at once when it is empty), and gives its status (128 + the signal
  // when it died of one) and standard error.
  std::pair<int, std::string> interrupted(const std::vector<std::string> &argv,
                                          std::chrono::milliseconds after,
                                          const std::string &ready = "") {
    std::string err = dir + "/interrupted.err";
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir.c_str()) != 0) _exit(127);
      setenv("TMPDIR", tmp.c_str(), 1);
      FILE *e = freopen(err.c_str(), "w", stderr);
      FILE *o = freopen("/dev/null", "w", stdout);
      if (!e || !o) _exit(127);
      std::vector<char *> args;
      for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    for (int k = 0; k < 1000 && !ready.empty() && !in_tmp(ready); k++)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(after);
    kill(pid, SIGINT);
    int status = 0;
    waitpid(pid, &status, 0);
    int st = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::string text = read("interrupted.err");
    fs::remove(err);
    return {st, text};
  }
};

// Each expected line in order in text.
void expect_in_order(const std::string &text, const std::vector<std::string> &want,
                     const std::string &what) {
  size_t at = 0;
  for (const std::string &l : want) {
    size_t f = text.find(l, at);
    EXPECT_NE(f, std::string::npos) << what << "\nmissing in order: " << l << "\n--- got:\n" << text;
    if (f != std::string::npos) at = f + l.size();
  }
}

// text at k holds digits (at least one); k moves past them.
bool digits_at(const std::string &text, size_t &k) {
  size_t d = k;
  while (k < text.size() && isdigit(static_cast<unsigned char>(text[k]))) k++;
  return k > d;
}

// The number after the first `before` in text, -1 when there is none.
long number_after(const std::string &text, const std::string &before) {
  size_t at = text.find(before);
  if (at == std::string::npos) return -1;
  size_t k = at + before.size(), d = k;
  return digits_at(text, k) ? std::stol(text.substr(d, k - d)) : -1;
}

// "tovsim: interrupted after N cycles at PC=$XXXX\n" in text.
bool tells_interrupt(const std::string &text) {
  static const std::string kHead = "tovsim: interrupted after ", kMid = " cycles at PC=$";
  size_t k = text.find(kHead);
  if (k == std::string::npos) return false;
  k += kHead.size();
  if (!digits_at(text, k) || text.compare(k, kMid.size(), kMid) != 0) return false;
  k += kMid.size();
  for (int n = 0; n < 4; n++, k++)
    if (k >= text.size() || !isxdigit(static_cast<unsigned char>(text[k])) || islower(text[k])) return false;
  return k < text.size() && text[k] == '\n';
}

std::string wrapped(long v) { return std::to_string(static_cast<int16_t>(v & 0xFFFF)); }

struct File {
  const char *name, *text;
};

// Every trap the dialect compiles without a word is reported at its line, with the
// hint of the catalogue; the status is that of the same build with -w, which prints no
// warning at all.
TEST_F(FirstWeek, SilentTrapsSpeak) {
  struct {
    std::vector<File> files;
    const char *args;
    std::vector<std::pair<std::string, std::string>> warnings;  // line, catalogue heading
  } cases[] = {
      {{{"p.c", "long total;\nmain() {\n total = 100000;\n if (total == 100000) return 0;\n return 1;\n}\n"}},
       "--run p.c",
       {{"p.c:3: warning: constant 100000 does not fit in 16 bits: it is " + wrapped(100000),
         "constant %s does not fit in 16 bits: it is %d"},
        {"p.c:4: warning: constant 100000 does not fit in 16 bits: it is " + wrapped(100000),
         "constant %s does not fit in 16 bits: it is %d"}}},
      {{{"p.c", "#define BIG 0x12345\nmain() { return 0; }\n"}},
       "p.c",
       {{"p.c:1: warning: constant 0x12345 does not fit in 16 bits: it is " + wrapped(0x12345),
         "constant %s does not fit in 16 bits: it is %d"}}},
      {{{"p.c", "add(a, b) int a, b; { return a + b; }\nmain() {\n return add(1) + add(1, 2) - 3;\n}\n"}},
       "--run p.c",
       {{"p.c:3: warning: add takes 2 argument(s); this call passes 1",
         "%s takes %d argument(s); this call passes %d"}}},
      {{{"p.c", "main() {\n return later();\n}\nlater(x) int x; { return x; }\n"}},
       "p.c",
       {{"p.c:2: warning: later takes 1 argument(s); this call passes 0",
         "%s takes %d argument(s); this call passes %d"}}},
      {{{"p.c", "struct pt { int x; int y; };\nstruct q { int z; };\nstruct q r;\nmain() {\n r.x = 1;\n return 0;\n}\n"}},
       "--run p.c",
       {{"p.c:5: warning: x is not a member of struct q (it is one of struct pt)",
         "%s is not a member of %s (it is one of %s)"}}},
      {{{"p.c", "struct a { char c; int x; };\nstruct b { int x; };\nstruct a s, *sp;\n"
                "main() {\n sp = &s;\n sp->x = 1;\n return 0;\n}\n"}},
       "p.c",
       {{"p.c:6: warning: member x of struct a is taken at its offset in struct b (0, not 1)",
         "member %s of %s is taken at its offset in %s (%d, not %d)"}}},
      {{{"p.c", "char t[4][3];\nmain() {\n int i, j;\n i = 1;\n j = 2;\n return t[i][j];\n}\n"}},
       "--run p.c",
       {{"p.c:6: warning: t[...][...] is element i + j: the subscripts are added",
         "%s[...][...] is element i + j: the subscripts are added"}}},
      {{{"p.c", "char buf[80];\nstruct pt { int x; int y; } p;\nmain() {\n return sizeof(buf) + sizeof(p);\n}\n"}},
       "--run p.c",
       {{"p.c:4: warning: sizeof(buf) is 2, not the size of the array", "sizeof(%s) is 2, not the size of the %s"},
        {"p.c:4: warning: sizeof(p) is 2, not the size of the structure", "sizeof(%s) is 2, not the size of the %s"}}},
      {{{"p.c", "direct char mode;\ndirect int count;\nmain() {\n mode = 1;\n count = 2;\n return 0;\n}\n"}},
       "--run p.c",
       {{"p.c:1: warning: direct variable mode is at $0000, on the chip's registers ($00-$1F)",
         "direct variable %s is at %s, on the chip's registers ($00-$1F)"}}},
      // every unit's direct variables start at $0000, on the chip's registers: the two
      // share a byte, and the program computes a wrong value
      {{{"a.c", "direct char mode; extern int bump(); main() { mode = 7; bump(); return mode - 7; }\n"},
        {"b.c", "direct char hits; bump() { hits++; }\n"}},
       "--run a.c b.c",
       {{"a.c:1: warning: direct variable mode is at $0000, on the chip's registers ($00-$1F)",
         "direct variable %s is at %s, on the chip's registers ($00-$1F)"},
        {"b.c:1: warning: direct variable hits is at $0000, on the chip's registers ($00-$1F)",
         "direct variable %s is at %s, on the chip's registers ($00-$1F)"},
        {"b.c:1: warning: direct variable hits at $0000 shares its address with mode of a.c",
         "direct variable %s at %s shares its address with %s of %s"}}},
      // the same past the registers
      {{{"a.c", "direct char chip_regs[128];\ndirect char mode;\nextern int bump();\n"
                "main() { mode = 7; bump(); return mode - 7; }\n"},
        {"b.c", "direct char chip_regs[128];\ndirect char hits;\nbump() { hits++; }\n"}},
       "--run a.c b.c",
       {{"b.c:2: warning: direct variable hits at $0080 shares its address with mode of a.c",
         "direct variable %s at %s shares its address with %s of %s"}}},
      {{{"p.c", "int a_very_long_name_1;\nmain() {\n a_very_long_name_2 = 1;\n return 0;\n}\n"}},
       "--run p.c",
       {{"p.c:3: warning: a_very_long_name_1 and a_very_long_name_2 are one name: only the first 15 characters count",
         "%s and %s are one name: only the first 15 characters count"}}},
  };
  for (const auto &c : cases) {
    for (const File &f : c.files) put(f.name, f.text);
    testrun::Outcome r = run("tovcc", c.args);
    std::vector<std::string> want;
    for (const auto &[line, heading] : c.warnings) {
      want.push_back(line + "\n");
      want.push_back("  hint: " + hint(heading) + "\n");
    }
    expect_in_order(r.err, want, c.args);
    size_t told = 0;
    for (const std::string &l : lines_of(r.err)) told += l.find(": warning: ") != std::string::npos;
    EXPECT_EQ(told, c.warnings.size()) << c.args << "\n" << r.err;
    testrun::Outcome quiet = run("tovcc", std::string("-w ") + c.args);
    EXPECT_EQ(quiet.status, r.status) << c.args;
    EXPECT_EQ(quiet.err.find("warning"), std::string::npos) << quiet.err;
    EXPECT_EQ(quiet.err.find("hint:"), std::string::npos) << quiet.err;
    // the program of two units with direct variables computes a wrong value
    if (std::string(c.args) == "--run a.c b.c") {
      EXPECT_EQ(r.status, 1) << r.err;
    }
    for (const File &f : c.files) fs::remove(dir + "/" + f.name);
    fs::remove(dir + "/p.s19");
  }
}

// Sound code that comes near each trap gives no warning.
TEST_F(FirstWeek, SoundCodeGivesNoWarning) {
  put("p.c",
      "direct char chip_regs[128];\ndirect char mode;\ndirect int count;\n"
      "struct pt { int pt_x; int pt_y; } p, *pp;\nstruct rect { int r_x; char r_c; } box[2];\n"
      "char buf[80];\nint a_very_long_name;\n#define SIZE 65535\n"
      "add(a, b) int a, b; { return a + b; }\n"
      "none() { return 0; }\n"
      "main() {\n char c;\n int v;\n mode = 1;\n count = 2;\n pp = &p;\n pp->pt_x = 2;\n"
      " p.pt_y = 3;\n box[1].r_c = 4;\n a_very_long_name = 5;\n"
      " v = buf[3] + add(1, 2) + sizeof(c) + sizeof(v) + none() + 65535 + 0xFFFF;\n"
      " return v - v;\n}\n");
  testrun::Outcome r = run("tovcc", "--run p.c");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
}

// The common mistakes of a user of other compilers each end in an error at their line
// with the catalogue's hint, shown once, without tovik's own form or banner; those
// that compile give their warning.
TEST_F(FirstWeek, CommonMistakesGiveAHintedErrorOrAWarning) {
  struct {
    const char *source;
    std::string line;     // the first message
    const char *heading;  // of its catalogue entry
  } cases[] = {
      {"int f(int a, int b) { return a + b; }\nmain() { return f(1, 2) - 3; }\n",
       "p.c:1: error: Argument not identical", "Argument not identical "},
      {"long total;\nmain() {\n total = 70000;\n return 0;\n}\n",
       "p.c:3: warning: constant 70000 does not fit in 16 bits: it is " + wrapped(70000),
       "constant %s does not fit in 16 bits: it is %d"},
      {"float x;\nmain() { return 0; }\n", "p.c:1: error: Declare 5 error at strage assign  x",
       "Declare 5 error at strage assign  %s"},
      {"main() { int a\n a = 1;\n return 0; }\n", "p.c:2: error: Declare 5 error at strage assign  a",
       "Declare 5 error at strage assign  %s"},
      {"main() {\n int a;\n a = 1; // one\n return 0;\n}\n", "p.c:3: error: 10Expression error",
       " 10Expression error "},
      {"// a comment\nmain() { return 0; }\n", "p.c:1: error: Declare 7 error at strage assign",
       "Declare 7 error at strage assign "},
      {"main() {\n int a;\n a = 1;\n int b;\n b = 2;\n return a + b - 3;\n}\n",
       "p.c:4: error: 10Expression error", " 10Expression error "},
      {"main() {\n return 0;\n", "p.c:2: error: the source ends inside a function or a declaration",
       "the source ends inside a function or a declaration"},
      {"f(a, b) int a, b; { return a - b; }\nmain() { return f(1); }\n",
       "p.c:2: warning: f takes 2 argument(s); this call passes 1",
       "%s takes %d argument(s); this call passes %d"},
      {"struct pt { int x; };\nstruct q { int z; } r;\nmain() { r.x = 1; return 0; }\n",
       "p.c:3: warning: x is not a member of struct q (it is one of struct pt)",
       "%s is not a member of %s (it is one of %s)"},
      {"int a_very_long_name_1;\nint a_very_long_name_2;\nmain() { return 0; }\n",
       "p.c:2: error: Not identical assign 1 a_very_long_nam", "Not identical assign %d %s"},
      // a local hides the member of its name; a macro between literals is not joined
      {"struct s { int x; } g;\nmain() { int x; x = 1; g.x = 1; return 0; }\n",
       "p.c:2: error: 15Expression error", " 15Expression error "},
      {"#define NAME \"tov\"\nchar *p;\nmain() { p = \"a\" NAME \"b\"; return 0; }\n",
       "p.c:3: error: 12Expression error", " 12Expression error "},
  };
  for (const auto &c : cases) {
    put("p.c", c.source);
    testrun::Outcome r = run("tovcc", "p.c");
    r.err = "\n" + r.err;
    expect_in_order(r.err, {c.line + "\n", "  hint: " + hint(c.heading) + "\n"}, c.source);
    bool error = c.line.find(": error: ") != std::string::npos;
    EXPECT_EQ(r.status, error ? 1 : 0) << c.source << r.err;
    // once: no second report of the same error, no raw form, no banner
    size_t first = r.err.find(c.line);
    if (first != std::string::npos) {
      EXPECT_EQ(r.err.find(c.line, first + 1), std::string::npos) << r.err;
    }
    for (const char *raw : {"ERROR ", "Compiler V", "Many Errors", "\n;*"})
      EXPECT_EQ(r.err.find(raw), std::string::npos) << c.source << r.err;
    EXPECT_EQ(exists("p.s19"), !error) << c.source;
    fs::remove(dir + "/p.s19");
  }
  // the banners come with -v
  put("p.c", "main() { return 0; }\n");
  EXPECT_NE(run("tovcc", "-v p.c").err.find("Compiler V"), std::string::npos);
}

// The follow-on errors of a broken local declaration: the first is the one to fix,
// and each carries the hint of its own entry.
TEST_F(FirstWeek, FollowOnErrorsEachCarryTheirHint) {
  put("p.c", "main() { int a b; int c;\n c = 1;\n a = 2;\n return c; }\n");
  testrun::Outcome r = run("tovcc", "p.c");
  EXPECT_EQ(r.status, 1);
  std::string d5 = "  hint: " + hint("Declare 5 error at strage assign  %s") + "\n";
  expect_in_order(r.err, {"p.c:1: error: Declare 5 error at strage assign  b\n", d5,
                          "p.c:2: error: ", "p.c:3: error: ", "p.c:4: error: Declare 7",
                          "  hint: " + hint("Declare 7 error at strage assign ") + "\n"},
                  "follow-on");
}

// tovasm's messages read file:LINE: error:, a short branch too far says that zarvo
// lengthens it, and under tovcc each error has its catalogue hint.
TEST_F(FirstWeek, AssemblerErrorsReadLikeTheCompilers) {
  put("far.src", "\tCSEG\n\tGLOBAL\t_main\n_main:\n\tBEQ\tfar\n\tDS\t200\nfar:\n\tLDD\t#0\n\tRTS\n\tEND\n");
  put("bad.src", "\tCSEG\n\tGLOBAL\t_main\n_main:\n\tJSR\tnowhere\n\tRTS\n\tEND\n");
  testrun::Outcome a = run("tovasm", "-o far.s19 far.src");
  EXPECT_EQ(a.status, 1);
  EXPECT_NE(a.err.find("far.src:4: error: branch out of range (200 bytes): zarvo lengthens it (drop --no-opt)\n"),
            std::string::npos) << a.err;
  testrun::Outcome c = run("tovcc", "--no-opt far.src");
  EXPECT_EQ(c.status, 1);
  expect_in_order(c.err, {"far.src:4: error: branch out of range", "  hint: " +
                          hint("branch out of range (%d bytes): zarvo lengthens it (drop --no-opt)") + "\n"},
                  "far");
  EXPECT_EQ(run("tovcc", "--run far.src").status, 0);
  testrun::Outcome u = run("tovcc", "bad.src");
  expect_in_order(u.err, {"bad.src:4: error: undefined symbol nowhere\n",
                          "  hint: " + hint("undefined symbol %s") + "\n"}, "undefined");
}

// Under tovcc every error of the assembler is followed by a hint of the catalogue.
TEST_F(FirstWeek, EveryAssemblerErrorHasAHint) {
  const char *units[] = {
      "\tCSEG\nL1:\n\tDS\t200\n\tBNE\tL1\n",
      "big\tEQU\t300\n\tCSEG\n\tLDAA\t!big\n",
      "\tCSEG\n\tLDD\t256,X\n",
      "a:\n\tNOP\na:\n",
      "\tCSEG\n\tEXTERN\telse\n\tJSR\telse\n",
      "\tldaa\t#1\n",
      "\tSTAA\t#1\n",
      "\tCSEG\n\tORG\t$100\n",
      "\tGLOBAL\tnope\n",
      "\tINCLUDE\tnone.inc\n",
      "1abc\tNOP\n",
      "\tASEG\n\tORG\t$10\n\tDB\t1\n\tORG\t$10\n\tDB\t2\n",
      "\tCSEG\n\tDS\tn\nn\tEQU\t4\n",
      "\tCSEG\n\tCLR\t!d\nd\tEQU\t1\n",
      "a\tEQU\tb\nb\tEQU\ta\n\tCSEG\n\tLDX\t#a\n",
      "\tCSEG\n\tRTS\t1\n",
      "\tCSEG\n\tLDAA\n",
      "\tCSEG\n\tAIM\t$20\n",
      "\tCSEG\n\tLDAA\t#$G\n",
      "\tCSEG\n\tLDAA\t#%102\n",
      "\tCSEG\n\tLDAA\t#1+\n",
      "\tCSEG\n\tDB\n",
      "\tINCLUDE\n",
  };
  for (const char *u : units) {
    put("t.src", std::string(u) + "\tEND\n");
    testrun::Outcome r = run("tovcc", "--no-opt t.src");
    EXPECT_EQ(r.status, 1) << u;
    std::vector<std::string> l = lines_of(r.err);
    int errors = 0;
    for (size_t k = 0; k < l.size(); k++) {
      if (l[k].rfind("t.src:", 0) != 0 || l[k].find(": error: ") == std::string::npos) continue;
      errors++;
      EXPECT_TRUE(k + 1 < l.size() && l[k + 1].rfind("  hint: ", 0) == 0 && l[k + 1].size() > 10)
          << "no hint after: " << l[k];
    }
    EXPECT_GT(errors, 0) << u << "\n" << r.err;
  }
}

// Bad command lines are tovcc's own: each says what is wrong with tovcc's usage and
// status 2 (a missing input 1), and writes nothing.
TEST_F(FirstWeek, TovccRejectsWhatItCannotDo) {
  put("first.c", "main() { return 0; }\n");
  put("m.src", "\tCSEG\n\tGLOBAL\t_main\n_main:\n\tLDD\t#0\n\tRTS\n\tEND\n");
  struct {
    const char *args;
    int status;
    const char *said;
  } cases[] = {
      {"first", 1, "tovcc: cannot find first (did you mean first.c?)\n"},
      {"--run --max-cycles ten first.c", 2, "tovcc: --max-cycles needs a number\nusage: tovcc "},
      {"--run --irq-every 0 first.c", 2, "tovcc: --irq-every needs a number above 0\nusage: tovcc "},
      {"--code 0x10000 first.c", 2, "tovcc: --code needs an address from 0 to $FFFF\nusage: tovcc "},
      {"--run --stack-limit low first.c", 2, "tovcc: --stack-limit needs an address from 0 to $FFFF\nusage: tovcc "},
      {"-q first.c", 2, "tovcc: unknown option -q\nusage: tovcc "},
      {"-A:elsewhere first.c", 2, "tovcc: unknown option -A:elsewhere\nusage: tovcc "},
      {"--profile p.folded first.c", 2, "tovcc: --profile needs --run\nusage: tovcc "},
      {"--stack-limit 0x7000 first.c", 2, "tovcc: --stack-limit needs --run\nusage: tovcc "},
      {"--max-cycles 100 first.c", 2, "tovcc: --max-cycles needs --run\nusage: tovcc "},
      {"--chip first.c", 2, "tovcc: --chip needs --run\nusage: tovcc "},
      {"-c --run first.c", 2, "tovcc: -c and -S link nothing: no --run, --size, -m or -l\nusage: tovcc "},
      {"-c m.src", 2, "tovcc: m.src: -c and -S take C units only\n"},
      {"-o first.c first.c", 2, "tovcc: first.c is an input: it would be overwritten\nusage: tovcc "},
      {"-m ./first.c first.c", 2, "tovcc: ./first.c is an input: it would be overwritten\nusage: tovcc "},
  };
  for (const auto &c : cases) {
    testrun::Outcome r = run("tovcc", c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
    EXPECT_EQ(r.err.rfind(c.said, 0), 0u) << c.args << "\n" << r.err;
    std::set<std::string> files;
    for (const auto &e : fs::directory_iterator(dir)) files.insert(e.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"first.c", "m.src", "tmp"})) << c.args;
  }
}

// A failed build leaves no image, map or listing of an earlier one, whether it failed
// in compiling, assembling or linking; a good build puts all three in place.
TEST_F(FirstWeek, FailedBuildLeavesNoStaleOutput) {
  const std::string good = "main() { return 0; }\n";
  const char *bad[] = {
      "main() { return 0 }\n",                                     // compile
      "main() {\n#asm\n\tLDAA\t#1,Z\n#endasm\n return 0;\n}\n",       // assemble
      "extern int nowhere();\nmain() { return nowhere(); }\n",     // link
  };
  const std::string args = "-o p.s19 -m p.map -l p.lst p.c";
  for (const char *b : bad) {
    put("p.c", good);
    ASSERT_EQ(run("tovcc", args).status, 0);
    for (const char *f : {"p.s19", "p.map", "p.lst"}) ASSERT_TRUE(exists(f)) << f;
    put("p.c", b);
    testrun::Outcome r = run("tovcc", args);
    EXPECT_EQ(r.status, 1) << b;
    for (const char *f : {"p.s19", "p.map", "p.lst"}) EXPECT_FALSE(exists(f)) << b << ": " << f;
  }
  // -c: the unit's .src likewise
  put("p.c", good);
  ASSERT_EQ(run("tovcc", "-c p.c").status, 0);
  ASSERT_TRUE(exists("p.src"));
  put("p.c", bad[0]);
  EXPECT_EQ(run("tovcc", "-c p.c").status, 1);
  EXPECT_FALSE(exists("p.src"));
}

// The map and the listing name each unit by its source, never a temporary path, and
// the map's table of sections keeps its columns.
TEST_F(FirstWeek, MapAndListingNameTheSources) {
  put("first.c", "extern int seven();\nint g;\nmain() { g = seven(); return g - 7; }\n");
  put("lib/seven.src", "\tCSEG\n\tGLOBAL\t_seven\n_seven:\n\tLDD\t#7\n\tRTS\n\tEND\n");
  testrun::Outcome r = run("tovcc", "-m first.map -l first.lst first.c lib/seven.src");
  ASSERT_EQ(r.status, 0) << r.err;
  std::string map = read("first.map"), lst = read("first.lst");
  for (const std::string &text : {map, lst}) {
    EXPECT_EQ(text.find(tmp), std::string::npos) << text;
    EXPECT_EQ(text.find(".opt.src"), std::string::npos) << text;
  }
  EXPECT_NE(lst.find("==== first.c\n"), std::string::npos);
  EXPECT_NE(lst.find("==== lib/seven.src\n"), std::string::npos);
  std::vector<std::string> l = lines_of(map);
  size_t at = 0;
  while (at < l.size() && l[at] != "Sections") at++;
  ASSERT_LT(at + 1, l.size());
  size_t cseg = l[at + 1].find("CSEG");
  std::set<std::string> units;
  for (size_t i = at + 2; i < l.size() && !l[i].empty(); i++) {
    // a unit's CSEG range, or "-" for a library of which no code was linked
    EXPECT_EQ(l[i].find_first_of(l[i].find('$') == std::string::npos ? "-" : "$-", cseg), cseg)
        << "column moved: " << l[i];
    std::istringstream w(l[i]);
    std::string u;
    w >> u;
    units.insert(u);
  }
  EXPECT_TRUE(units.count("first.c") && units.count("lib/seven.src")) << map;
  EXPECT_NE(map.find("_seven" + std::string(19, ' ') + "lib/seven.src\n"), std::string::npos) << map;
}

// --size shows the direct page the image really uses: every unit's direct variables
// start at $0000, so two units of one 2-byte variable each use 2 bytes, not 4. It
// writes no image unless -o is given.
TEST_F(FirstWeek, SizeCountsTheDirectPageOnceAndWritesNoImage) {
  put("a.c", "direct int mode;\nextern int bump();\nmain() { mode = 7; bump(); return mode - 7; }\n");
  put("b.c", "direct int hits;\nbump() { hits++; }\n");
  testrun::Outcome r = run("tovcc", "-w --size a.c b.c");
  ASSERT_EQ(r.status, 0) << r.err;
  std::map<std::string, unsigned long> direct;
  for (const std::string &l : lines_of(r.out)) {
    std::istringstream w(l);
    unsigned long code, data, dp;
    std::string what;
    if (w >> code >> data >> dp >> what) direct[what] = dp;
  }
  EXPECT_EQ(direct["a.c"], 2u) << r.out;
  EXPECT_EQ(direct["b.c"], 2u) << r.out;
  EXPECT_EQ(direct["total"], 2u) << r.out;
  EXPECT_FALSE(exists("a.s19"));
  EXPECT_EQ(run("tovcc", "-w --size -o a.s19 a.c b.c").status, 0);
  EXPECT_TRUE(exists("a.s19"));
}

// -c and -S write each C unit's code after zarvo (with --no-opt, tovik's own) into
// name.src and link nothing; the result builds like the C unit.
TEST_F(FirstWeek, CompileOnlyWritesTheOptimizedUnit) {
  const std::string src = "int g;\nmain() {\n g = 5;\n while (g) g--;\n return 3;\n}\n";
  put("p.c", src);
  put("ref/p.c", src);
  ASSERT_EQ(testrun::run(dir + "/ref", kBin + "/tovik p").status, 0);
  std::string plain = read("ref/p.src");
  ASSERT_FALSE(plain.empty());
  // as tovcc would link it: through the peephole pass and zarvo
  testrun::Outcome z = testrun::run(dir, kBin + "/zarvo", testrun::run(dir, kBin + "/tovpeep", plain).out);
  for (const char *opt : {"-c", "-S"}) {
    EXPECT_EQ(run("tovcc", std::string(opt) + " p.c").status, 0) << opt;
    EXPECT_EQ(read("p.src"), z.out) << opt;
    EXPECT_FALSE(exists("p.s19")) << opt;
    EXPECT_EQ(run("tovcc", std::string(opt) + " --no-opt -o q.src p.c").status, 0) << opt;
    EXPECT_EQ(read("q.src"), plain) << opt;
  }
  EXPECT_EQ(run("tovcc", "--run p.src").status, 3);
}

// -v shows commands a shell runs again: pasted, they rebuild the same image.
TEST_F(FirstWeek, VerboseCommandsCanBePasted) {
  put("my prog.c", "int g;\nmain() { g = 'x'; return g - 'x'; }\n");
  testrun::Outcome r = run("tovcc", "-v --save-temps -o 'my prog.s19' 'my prog.c'");
  ASSERT_EQ(r.status, 0) << r.err;
  std::string script;
  for (const std::string &l : lines_of(r.err))
    if (l.rfind("tovcc: ", 0) == 0 && l.rfind("tovcc: intermediate files kept", 0) != 0)
      script += l.substr(7) + "\n";
  std::string image = read("my prog.s19");
  ASSERT_FALSE(image.empty());
  fs::remove(dir + "/my prog.s19");
  put("again.sh", script);
  testrun::Outcome again = testrun::run(dir, "sh -e again.sh");
  EXPECT_EQ(again.status, 0) << script << again.err;
  EXPECT_EQ(read("my prog.s19"), image) << script;
  for (const auto &e : fs::directory_iterator(tmp)) fs::remove_all(e.path());
}

// tovcc removes its temporary folder when a closed pipe or Ctrl-C ends it, and the
// simulator stops on Ctrl-C with its own message and status 130.
TEST_F(FirstWeek, SignalsLeaveNoTemporaryFolder) {
  put("first.c", "main() { return 0; }\n");
  put("loop.c", "main() { for (;;) ; }\n");
  testrun::Outcome p = testrun::run(dir, "{ TMPDIR='" + tmp + "' " + kBin + "/tovcc -v --run first.c 2>&1 | head -1; }");
  EXPECT_EQ(lines_of(p.out).size(), 1u) << p.out;
  EXPECT_TRUE(fs::is_empty(tmp));
  // the image is there when tovsim starts
  auto [st, err] = interrupted({kBin + "/tovcc", "--run", "--max-cycles", "100000000000", "loop.c"},
                               std::chrono::milliseconds(300), "prog.s19");
  EXPECT_EQ(st, 130) << err;
  EXPECT_TRUE(tells_interrupt(err)) << err;
  EXPECT_TRUE(fs::is_empty(tmp));
  ASSERT_EQ(run("tovcc", "-o loop.s19 loop.c").status, 0);
  auto [sst, serr] = interrupted({kBin + "/tovsim", "--max-cycles", "100000000000", "loop.s19"},
                                 std::chrono::milliseconds(500));
  EXPECT_EQ(sst, 130) << serr;
  EXPECT_TRUE(tells_interrupt(serr)) << serr;
}

// Several -I folders are searched in order, and an include file missing inside a file
// of the second is reported at that file's line, named as the user named its folder.
TEST_F(FirstWeek, SeveralIncludeFoldersAndANestedMissingFile) {
  put("A/y.h", "int from_a;\n");
  put("B/x.h", "#include \"nothere.h\"\nint from_b;\n");
  put("p.c", "#include \"y.h\"\n#include \"x.h\"\nmain() { from_a = 1; from_b = 2; return from_a + from_b - 3; }\n");
  testrun::Outcome r = run("tovcc", "-I A -I B p.c");
  EXPECT_EQ(r.status, 1);
  expect_in_order(r.err, {"B/x.h:1: error: cannot open include file nothere.h\n", "  hint: "}, "nested");
  EXPECT_EQ(r.err.find("y.h"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(dir), std::string::npos) << "names the folder as given\n" << r.err;
  put("B/x.h", "int from_b;\n");
  testrun::Outcome ok = run("tovcc", "-I A -I B --run p.c");
  EXPECT_EQ(ok.status, 0) << ok.err;
}

// tovsim as users run it: an image without a reset vector starts at its S9 address;
// the map beside the image is read without --map; --help lists every option of the
// usage and every exit status of the reference page.
TEST_F(FirstWeek, SimulatorAsUsersRunIt) {
  put("p.c", "twice(x) int x; { return x + x; }\nmain() { return twice(3); }\n");
  ASSERT_EQ(run("tovcc", "--code 0x9000 -o prog.s19 -m prog.map p.c").status, 0);
  std::string ram;
  for (const std::string &l : lines_of(read("prog.s19")))
    if (l.rfind("S105FFFE", 0) != 0) ram += l + "\n";
  ASSERT_NE(ram, read("prog.s19")) << "the image has a reset vector record";
  put("ram.s19", ram);
  EXPECT_EQ(run("tovsim", "ram.s19").status, 6);
  EXPECT_EQ(run("tovsim", "prog.s19").status, 6);
  EXPECT_NE(run("tovsim", "--start 0 ram.s19").status, 6);

  testrun::Outcome beside = run("tovsim", "--profile beside.folded prog.s19");
  testrun::Outcome given = run("tovsim", "--map prog.map --profile given.folded prog.s19");
  EXPECT_EQ(beside.status, 6);
  EXPECT_NE(read("given.folded").find("twice"), std::string::npos) << read("given.folded");
  EXPECT_EQ(read("beside.folded"), read("given.folded"));
  EXPECT_EQ(beside.err, given.err);

  std::string help = run("tovsim", "--help").out;
  std::vector<std::string> h = lines_of(help);
  ASSERT_GT(h.size(), 3u);
  std::set<std::string> usage, described;
  for (const std::string &l : h) {
    // the synopsis: the usage line and the lines under it that begin with blanks and "["
    bool synopsis = l.rfind("usage:", 0) == 0 || l.find_first_not_of(' ') == l.find('[');
    for (size_t k = 0; k + 2 < l.size(); k++) {
      if (l.compare(k, 2, "--") != 0 || (k > 0 && !strchr(" [,", l[k - 1]))) continue;
      size_t e = k + 2;
      while (e < l.size() && (islower(static_cast<unsigned char>(l[e])) || l[e] == '-')) e++;
      (synopsis ? usage : described).insert(l.substr(k, e - k));
      k = e;
    }
  }
  EXPECT_GE(usage.size(), 9u) << help;
  for (const std::string &o : usage) EXPECT_TRUE(described.count(o)) << o << " is not described\n" << help;
  // every status of the reference page's table of ends
  std::string page = testrun::slurp(TOV_DOCS "/tovsim.md");
  int statuses = 0;
  for (const std::string &row : lines_of(page)) {
    size_t k = row.rfind("| ");
    if (row.size() < 4 || row.back() != '|' || k == std::string::npos || k + 2 >= row.size()) continue;
    std::string cell = row.substr(k + 2, row.size() - k - 4);
    size_t d = 0;
    if (!digits_at(cell, d) || d != cell.size()) continue;
    statuses++;
    EXPECT_NE(help.find(cell), std::string::npos) << "status " << cell << "\n" << help;
  }
  EXPECT_GE(statuses, 6);
}

// library.md's figures of what the library and the start-up unit add to an image are
// those tovcc --size reports for the smallest program.
TEST_F(FirstWeek, LibraryPageStatesWhatTheLibraryAdds) {
  std::string page = testrun::slurp(TOV_DOCS "/library.md");
  long code = number_after(page, "adds **"), data = number_after(page, " bytes of code and ");
  long crt0 = number_after(page, "and the start-up unit ");
  // the library is linked by need: this program may take none of its code
  ASSERT_TRUE(code >= 0 && data >= 0 && crt0 > 0) << "the figures are not on the page";
  put("p.c", "main() { return 0; }\n");
  testrun::Outcome r = run("tovcc", "--size p.c");
  ASSERT_EQ(r.status, 0) << r.err;
  bool lib = false, start = false;
  for (const std::string &l : lines_of(r.out)) {
    std::istringstream w(l);
    unsigned long c, d, dp;
    std::string what;
    if (!(w >> c >> d >> dp >> what)) continue;
    if (what == "630X.LIB") {
      lib = true;
      EXPECT_EQ(static_cast<long>(c), code) << r.out;
      EXPECT_EQ(static_cast<long>(d), data) << r.out;
    } else if (what == "crt0.src") {
      start = true;
      EXPECT_EQ(static_cast<long>(c), crt0) << r.out;
    }
  }
  EXPECT_TRUE(lib && start) << r.out;
}

// The bound of limits.md on pending values: a right-nested sum of n terms keeps n - 1
// pending; 7 may wait, 6 when the terms are array elements with a computed subscript.
TEST_F(FirstWeek, PendingValuesHaveTheBoundOfTheLimitsPage) {
  auto source = [](const std::string &term, int n) {
    std::string e = term;
    for (int k = 1; k < n; k++) e = term + " + (" + e + ")\n";  // a line each: lines are short
    return "int a[4];\nmain() {\n int k, x;\n k = 1;\n x = 2;\n x = " + e + ";\n return 0;\n}\n";
  };
  struct {
    const char *term;
    int pending;  // the most that compile
  } cases[] = {{"(x | 1)", 7}, {"(a[k] | 1)", 6}};
  for (const auto &c : cases) {
    put("p.c", source(c.term, c.pending + 1));
    testrun::Outcome ok = run("tovcc", "-w p.c");
    EXPECT_EQ(ok.status, 0) << c.term << "\n" << ok.err;
    put("p.c", source(c.term, c.pending + 2));
    testrun::Outcome over = run("tovcc", "-w p.c");
    EXPECT_EQ(over.status, 1) << c.term;
    EXPECT_NE(over.err.find("error: Expression too complex"), std::string::npos) << over.err;
  }
}

}  // namespace
