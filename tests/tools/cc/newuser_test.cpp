// What a new user meets in the tools, through the built programs: zarvo and quoted
// characters, tovasm's operand checks, entry warning and library folder, --help and
// --version everywhere, tovcc's messages and include folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run.h"

namespace fs = std::filesystem;

namespace {

const std::string kBin = TOV_BIN;

class NewUser : public ::testing::Test {
 protected:
  std::string dir;
  void SetUp() override {
    dir = testrun::scratch_dir("newuser_test.");
    ASSERT_FALSE(dir.empty());
  }
  void TearDown() override { fs::remove_all(dir); }
  void put(const std::string &name, const std::string &text) {
    fs::create_directories(fs::path(dir + "/" + name).parent_path());
    testrun::spit(dir + "/" + name, text);
  }
  std::string read(const std::string &name) { return testrun::slurp(dir + "/" + name); }
  testrun::Outcome run(const std::string &tool, const std::string &args, const std::string &in = "") {
    return testrun::run(dir, kBin + "/" + tool + " " + args, in);
  }
};

// Every bit operation and immediate form with a quoted character: zarvo marks the
// direct-page name after the quote, never the text inside it, and the result assembles
// to the same image as the text before zarvo.
TEST_F(NewUser, ZarvoNeverMarksQuotedText) {
  const std::vector<std::string> chars = {"'A'", "'z'", "'!'", "','", "'$'", "'''", "' '"};
  std::string in = "_v\tEQU\t$40\n\tCSEG\n", want = in;
  for (const char *op : {"AIM", "OIM", "EIM", "TIM"}) {
    for (const std::string &c : chars) {
      for (const char *addr : {"$40", "_v", "0,X", "3,X"}) {
        // a blank ends zarvo's operand field: after ' ' the name is in its comment
        std::string tail = std::string(addr) == "_v" && c != "' '" ? "!_v" : addr;
        in += "\t" + std::string(op) + "\t#" + c + "," + addr + "\n";
        want += "\t" + std::string(op) + "\t#" + c + "," + tail + "\n";
      }
    }
  }
  for (const char *op : {"LDAA", "LDAB", "ADDA", "ADDB", "ADCA", "ADCB", "SUBA", "SUBB", "SBCA",
                         "SBCB", "ANDA", "ANDB", "BITA", "BITB", "EORA", "EORB", "ORAA", "ORAB",
                         "CMPA", "CMPB", "LDD", "ADDD", "SUBD", "CPX", "LDX", "LDS"}) {
    for (const std::string &c : chars) {
      in += "\t" + std::string(op) + "\t#" + c + "\n";
      want += "\t" + std::string(op) + "\t#" + c + "\n";
    }
  }
  in += "\tEND\n";
  want += "\tEND\n";
  testrun::Outcome z = run("zarvo", "", in);
  EXPECT_EQ(z.status, 0);
  EXPECT_EQ(z.out, want);
  put("plain.src", in);
  put("opt.src", z.out);
  for (const char *f : {"plain", "opt"}) {
    testrun::Outcome a = run("tovasm", std::string("-o ") + f + ".s19 " + f + ".src");
    EXPECT_EQ(a.status, 0) << f << "\n" << a.err;
  }
  EXPECT_FALSE(read("plain.s19").empty());
  EXPECT_EQ(read("plain.s19"), read("opt.s19"));
}

// An instruction that takes no operand rejects one; a comment after it is no operand.
TEST_F(NewUser, TovasmRejectsAnOperandOfAnInherentInstruction) {
  struct {
    const char *line, *message;
  } cases[] = {
      {"\tASLD\t2", "t.src:2: error: ASLD takes no operand"},
      {"\tXGDX\t#1", "t.src:2: error: XGDX takes no operand"},
      {"\tRTS\tfoo", "t.src:2: error: RTS takes no operand"},
      {"\tNOP\t;nothing", nullptr},
      {"\tPSHA\t\t; kept", nullptr},
  };
  for (const auto &c : cases) {
    put("t.src", std::string("\tCSEG\n") + c.line + "\n\tEND\t$8000\n");
    testrun::Outcome a = run("tovasm", "-o t.s19 t.src");
    if (c.message) {
      EXPECT_EQ(a.status, 1) << c.line;
      EXPECT_NE(a.err.find(std::string(c.message) + "\n"), std::string::npos) << a.err;
    } else {
      EXPECT_EQ(a.status, 0) << c.line << "\n" << a.err;
    }
  }
}

// tovasm alone: 630X.LIB without -I; a warning when nothing gives an entry address.
TEST_F(NewUser, TovasmAloneFindsTheLibraryAndWarnsWithoutEntry) {
  const std::string warn = "tovasm: warning: the program has no entry point";
  put("lib.src", "\tINCLUDE\t630X.LIB\n\tCSEG\n\tGLOBAL\t_main\n_main:\n\tRTS\n\tEND\n");
  testrun::Outcome a = run("tovasm", "-o lib.s19 lib.src");
  EXPECT_EQ(a.status, 0) << a.err;
  EXPECT_NE(a.err.find(warn), std::string::npos) << a.err;
  EXPECT_FALSE(read("lib.s19").empty());
  // with the start-up unit linked there is an entry and no warning
  put("m.src", "\tCSEG\n\tGLOBAL\t_main\n_main:\n\tLDD\t#0\n\tRTS\n\tEND\n");
  std::string crt0 = std::string(TOV_LIBDIR) + "/crt0.src";
  testrun::Outcome b = run("tovasm", "-o m.s19 " + crt0 + " m.src");
  EXPECT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(b.err.find(warn), std::string::npos) << b.err;
}

// -I dir, -Idir and -I:dir alike, for tovasm and through tovcc for tovik and tovasm.
TEST_F(NewUser, IncludeFolderInEveryForm) {
  put("inc/defs.h", "int fromheader;\n");
  put("inc/seven.inc", "SEVEN\tEQU\t7\n");
  put("p.c", "#include \"defs.h\"\n");
  put("m.src", "\tINCLUDE\tseven.inc\n\tCSEG\n\tGLOBAL\t_main\n_main:\n\tLDD\t#SEVEN\n"
               "\tSUBD\t#7\n\tRTS\n\tEND\n");
  for (const char *form : {"-I inc", "-Iinc", "-I:inc"}) {
    testrun::Outcome a = run("tovasm", std::string(form) + " -o m.s19 m.src");
    EXPECT_EQ(a.status, 0) << form << "\n" << a.err;
    testrun::Outcome c = run("tovcc", std::string(form) + " --run p.c m.src");
    EXPECT_EQ(c.status, 0) << form << "\n" << c.err;
    EXPECT_EQ(c.err.find("error"), std::string::npos) << form << "\n" << c.err;
  }
  testrun::Outcome none = run("tovcc", "--run p.c m.src");
  EXPECT_NE(none.status, 0);
}

// Every program answers --help with its usage on standard output and --version, status
// 0, reading nothing and writing no file.
TEST_F(NewUser, EveryProgramAnswersHelpAndVersion) {
  for (const char *tool : {"tovik", "zarvo", "tovasm", "tovsim", "tovcc"}) {
    testrun::Outcome h = run(tool, "--help", "int x;\n");
    EXPECT_EQ(h.status, 0) << tool;
    EXPECT_EQ(h.out.rfind(std::string("usage: ") + tool + " ", 0), 0u) << tool << ": " << h.out;
    EXPECT_EQ(h.err, "") << tool;
    testrun::Outcome v = run(tool, "--version", "int x;\n");
    EXPECT_EQ(v.status, 0) << tool;
    EXPECT_NE(v.out, "") << tool;
    EXPECT_EQ(v.out.find("usage"), std::string::npos) << tool;
  }
  EXPECT_TRUE(fs::is_empty(dir)) << "no --help.src, --help.tmp or other file";
}

// tovcc reports each compiler error once, as file:LINE: error: message and a hint
// line, counts an include file that cannot be opened as an error, and ends non-zero;
// tovik's own form of the error and its banner are not shown.
TEST_F(NewUser, TovccReportsCompilerErrorsForEditors) {
  put("inc/h.h", "int fromh;\n#include <deep.h>\n");
  struct {
    const char *source;
    std::vector<std::string> lines;  // in this order on standard error
  } cases[] = {
      {"int x;\n#include \"nothere.h\"\n",
       {"p.c:2: error: cannot open include file nothere.h\n  hint: ", "tovcc: tovik p.c failed"}},
      {"#include \"h.h\"\nint y;\n", {"inc/h.h:2: error: cannot open include file deep.h\n"}},
      {"int ok;\nint a[-1];\n",
       {"p.c:2: error: Array size out of range\n  hint: ", "tovcc: tovik p.c failed (status 1)\n"}},
      {"int z;\n$\n", {"p.c:2: error: Symbol Error"}},
  };
  for (const auto &c : cases) {
    put("p.c", c.source);
    testrun::Outcome r = run("tovcc", "-I inc p.c");
    EXPECT_EQ(r.status, 1) << c.source;
    size_t at = 0;
    for (const std::string &l : c.lines) {
      size_t f = r.err.find(l, at);
      EXPECT_NE(f, std::string::npos) << c.source << "\nmissing in order: " << l << "\n" << r.err;
      if (f != std::string::npos) at = f + l.size();
    }
    for (const char *raw : {"ERROR ", "Open failed", "Compiler V"})
      EXPECT_EQ(r.err.find(raw), std::string::npos) << c.source << "\n" << r.err;
    EXPECT_FALSE(fs::exists(dir + "/p.s19")) << c.source;
  }
  put("p.c", "int fine;\n");
  put("m.src", "\tCSEG\n\tGLOBAL\t_main\n_main:\n\tLDD\t#0\n\tRTS\n\tEND\n");
  testrun::Outcome ok = run("tovcc", "-I inc --run p.c m.src");
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(ok.err.find("error"), std::string::npos) << ok.err;
}

// The assembler's own messages come first, naming the user's file and line (also after
// zarvo wrote a long branch on two lines, and in what tovik wrote for a C file), then
// tovcc's summary naming the files.
TEST_F(NewUser, TovccShowsToolMessagesBeforeItsSummary) {
  put("bad.src", "\tCSEG\n\tGLOBAL\t_main\n_main:\n\tJMP\tnowhere\n");
  put("far.src", "\tCSEG\n\tGLOBAL\t_main\n_main:\n\tBEQ\tfar\n\tDS\t200\nfar:\n\tJMP\tnowhere\n");
  put("u.c", "int a;\nint *t[1] = {&nothere};\n");
  struct {
    const char *args, *message, *summary;
  } cases[] = {
      {"--no-opt bad.src", "bad.src:4: error: undefined symbol nowhere\n", "tovasm bad.src failed (status 1)\n"},
      {"bad.src", "bad.src:4: error: undefined symbol nowhere\n", "tovasm bad.src failed (status 1)\n"},
      {"far.src", "far.src:7: error: undefined symbol nowhere\n", "tovasm far.src failed (status 1)\n"},
      {"--no-opt u.c far.src", "u.c:2: error: undefined symbol nothere\n", "tovasm u.c far.src failed"},
      {"u.c far.src", "u.c:2: error: undefined symbol nothere\n", "tovasm u.c far.src failed"},
  };
  for (const auto &c : cases) {
    testrun::Outcome r = run("tovcc", c.args);
    EXPECT_EQ(r.status, 1) << c.args;
    size_t msg = r.err.find(c.message);
    size_t sum = r.err.find(std::string("tovcc: ") + c.summary);
    EXPECT_NE(msg, std::string::npos) << c.args << "\n" << r.err;
    EXPECT_NE(sum, std::string::npos) << c.args << "\n" << r.err;
    EXPECT_LT(msg, sum) << c.args;
  }
}

std::vector<std::string> lines_of(const std::string &text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The option words ("-I", "--run") of a synopsis: its first line and the indented ones
// after it.
std::set<std::string> option_words(const std::vector<std::string> &lines, size_t first) {
  std::set<std::string> words;
  for (size_t i = first; i < lines.size() && (i == first || lines[i].rfind(" ", 0) == 0); i++) {
    std::string l = lines[i];
    for (char &ch : l)
      if (ch == '[' || ch == ']' || ch == '|') ch = ' ';
    std::istringstream in(l);
    for (std::string w; in >> w;)
      if (w.size() > 1 && w[0] == '-') words.insert(w.substr(0, w.find_first_of(".:")));
  }
  return words;
}

// The README's synopsis of each program lists every option of its usage line.
TEST_F(NewUser, ReadmeSynopsesListEveryOption) {
  std::vector<std::string> readme = lines_of(testrun::slurp(TOV_README));
  ASSERT_FALSE(readme.empty());
  for (const char *tool : {"tovik", "zarvo", "tovasm", "tovsim", "tovcc"}) {
    std::vector<std::string> usage = lines_of(run(tool, "--help").out);
    ASSERT_FALSE(usage.empty()) << tool;
    std::string prefix = std::string("usage: ") + tool + " ";
    ASSERT_EQ(usage[0].rfind(prefix, 0), 0u) << tool;
    usage[0] = usage[0].substr(7);
    size_t at = 0;
    while (at < readme.size() && readme[at].rfind(std::string(tool) + " [", 0) != 0) at++;
    ASSERT_LT(at, readme.size()) << "no synopsis of " << tool;
    std::set<std::string> listed = option_words(readme, at);
    for (const std::string &w : option_words(usage, 0)) EXPECT_TRUE(listed.count(w)) << tool << " " << w;
  }
}

// The README's smallest assembly program, saved and built as the README says, gives the
// output it promises.
TEST_F(NewUser, ReadmeSmallestProgramRunsAsWritten) {
  std::vector<std::string> readme = lines_of(testrun::slurp(TOV_README));
  size_t at = 0;
  while (at < readme.size() && readme[at] != "## The smallest assembly program") at++;
  ASSERT_LT(at, readme.size());
  std::vector<std::string> blocks;  // the first two fenced blocks after the heading
  std::string said;                 // the text after "prints `"
  bool inside = false;
  for (size_t i = at + 1; i < readme.size() && readme[i].rfind("## ", 0) != 0; i++) {
    if (readme[i].rfind("```", 0) == 0) {
      if (!inside) blocks.push_back("");
      inside = !inside;
    } else if (inside) {
      blocks.back() += readme[i] + "\n";
    } else if (size_t p = readme[i].find("prints `"); p != std::string::npos) {
      said = readme[i].substr(p + 8, readme[i].find('`', p + 8) - p - 8);
    }
  }
  ASSERT_EQ(blocks.size(), 2u);
  put("tiny.src", blocks[0]);
  put("commands.sh", blocks[1]);
  fs::create_directory_symlink(kBin, dir + "/build");
  testrun::Outcome r = testrun::run(dir, "sh commands.sh");
  EXPECT_EQ(r.out, "7\n") << r.err;
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(r.err, said + "\n");
}

}  // namespace
