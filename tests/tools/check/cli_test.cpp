// The checking mode through the programs: tovasm --check, tovsim --check, tovcc --check
// and TOV_CHECK=1, on the assembly fixtures and on C.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run.h"

namespace fs = std::filesystem;

namespace {

// Runs the assembler, simulator and compiler driver as commands and checks that they agree on
// belief files. Fixtures, sometimes with one belief altered, and small sources written by the
// tests go into a scratch directory that is also the working directory. Expectations rest on exit
// status: 122 for a false belief, 126 for a belief file that cannot be used. The messages must
// name the user's file and line, even when the unit was rewritten or compiled from C on the way.
const std::string kFixtures = TOV_FIXTURES;

class Cli : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = testrun::scratch_dir("check_cli.");
    ASSERT_FALSE(dir.empty());
  }
  void TearDown() override { fs::remove_all(dir); }

  // Gives back the bare name, since commands run inside dir.
  std::string put(const std::string &name, const std::string &text) {
    testrun::spit((dir / name).string(), text);
    return name;
  }
  // A fixture copied into dir with one belief line changed.
  void put_changed(const std::string &name, const std::string &from, const std::string &to) {
    std::string text = testrun::slurp(kFixtures + "/" + name);
    // The newlines on both sides make this match a whole line, so ";@ cc" cannot hit a longer
    // belief. A line that opens the file would not be found.
    size_t at = text.find("\n" + from + "\n");
    // A failed ASSERT in a helper returns from the helper alone; the calling test carries on
    // without the file.
    ASSERT_NE(at, std::string::npos) << name << " has no line " << from;
    text.replace(at + 1, from.size(), to);
    put(name, text);
  }
  testrun::Outcome run(const std::string &cmd) { return testrun::run(dir.string(), cmd); }
};

// Quotes a path for the shell, so that blanks in it do no harm; the path itself must hold no
// single quote.
std::string q(const std::string &s) { return "'" + s + "'"; }
const std::string kTovcc = q(TOVCC_PATH), kTovasm = q(TOVASM_PATH), kTovsim = q(TOVSIM_PATH);

// The line after the first line `belief` of a file's text that holds an instruction: the
// one the point stands before.
int point_line(const std::string &text, const std::string &belief) {
  // The first loop leaves n at the belief's own line. Each turn of the second moves to the next
  // line until one starts with a tab, passing over labels and further beliefs. For "x\n;@
  // A=1\nhere:\n\tNOP\n" n goes from 2 to 3 at the label and 4 is returned. The belief must be
  // present with an instruction after it.
  size_t at = text.find("\n" + belief + "\n");
  int n = 1;
  for (size_t i = 0; i <= at; i++) n += text[i] == '\n';
  size_t pos = at + 1;
  for (;;) {
    pos = text.find('\n', pos) + 1;
    n++;
    if (text[pos] == '\t') return n;
  }
}

TEST_F(Cli, TheFixturesHoldWithAndWithoutZarvo) {
  const std::vector<std::string> kRuns = {
      "items.src", "--no-opt items.src", "far.src", "unit_a.src unit_b.src",
      "--no-opt unit_a.src unit_b.src",
  };
  for (const std::string &r : kRuns) {
    std::string args;
    // Splits the entry at blanks: options pass through as they are, other words become quoted
    // fixture paths. The last word has no blank after it, so b is set to the end to stop the loop.
    for (size_t b = 0; b < r.size();) {
      size_t e = r.find(' ', b);
      std::string w = r.substr(b, e == std::string::npos ? std::string::npos : e - b);
      args += " " + (w[0] == '-' ? w : q(kFixtures + "/" + w));
      b = e == std::string::npos ? r.size() : e + 1;
    }
    testrun::Outcome o = run(kTovcc + " --check --run" + args);
    EXPECT_EQ(o.status, 0) << r << "\n" << o.err;
  }
}

// A belief made false in a fixture: status 122 and the message naming the user's file and
// the line of the instruction, also after zarvo rewrote the unit and across units.
TEST_F(Cli, AFalseBeliefStopsTheRunNamingTheUsersLine) {
  const struct {
    const char *file, *from, *to, *others, *opts, *says;
  } kCases[] = {
      {"far.src", ";@ A=2 NZ=D", ";@ NZ=D A=3", "", "", "A=3, but A=2 ($02)"},
      {"unit_b.src", ";@ B=42", ";@ B=43", "unit_a.src", "", "B=43, but B=42 ($2A)"},
      {"unit_b.src", ";@ B=42", ";@ B=43", "unit_a.src", "--no-opt", "B=43, but B=42 ($2A)"},
      {"items.src", ";@ cc", ";@ cc A=1", "", "", "A=1, but A=0 ($00)"},
  };
  for (const auto &c : kCases) {
    put_changed(c.file, c.from, c.to);
    std::string others = *c.others ? q(kFixtures + "/" + c.others) : "";
    // The other unit comes first on the command line, which puts unit_a before unit_b as in the
    // fixture runs above.
    testrun::Outcome o = run(kTovcc + " --check --run " + c.opts + " " + others + " " + c.file);
    EXPECT_EQ(o.status, 122) << c.file << " " << c.opts << "\n" << o.err;
    // The line is counted in the changed source itself, so the message has to lead back to it
    // whatever was done to the unit before assembly.
    int line = point_line(testrun::slurp((dir / c.file).string()), c.to);
    std::string want = std::string("(") + c.file + ":" + std::to_string(line) + "): " + c.says + "\n";
    EXPECT_NE(o.err.find("tovsim: false belief at $"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find(want), std::string::npos) << "wanted " << want << "in\n" << o.err;
  }
}

// Beliefs of an #asm block in C: tovcc names the C file and the line of the block.
TEST_F(Cli, CompiledUnitsAreCheckedUnderCheckAndTovCheck) {
  auto c_program = [&](const std::string &b) {
    // #asm is the fifth line of this text, so a false belief inside the block is told as p.c:5 and
    // not at the line of the instruction. main calls f, so the block is executed.
    return put("p.c", "int x;\nint f(a) int a;\n{\n  x = a;\n#asm\n\tLDAB\t#7\n;@ B=" + b +
                          "\n\tNOP\n#endasm\n  return 0;\n}\nint main() { return f(3); }\n");
  };
  c_program("6");
  const std::string want = "tovsim: false belief at $";
  const std::string where = "(p.c:5): B=6, but B=7 ($07)\n";
  // The option and the environment variable must have the same effect, with and without --no-opt.
  for (const std::string &how : {kTovcc + " --check --run p.c", "TOV_CHECK=1 " + kTovcc + " --run p.c",
                                 kTovcc + " --check --no-opt --run p.c"}) {
    testrun::Outcome o = run(how);
    EXPECT_EQ(o.status, 122) << how << "\n" << o.err;
    EXPECT_NE(o.err.find(want), std::string::npos) << how << "\n" << o.err;
    EXPECT_NE(o.err.find(where), std::string::npos) << how << "\n" << o.err;
  }
  // TOV_CHECK=0 counts as off, just as when it is not set.
  for (const std::string &how : {kTovcc + " --run p.c", "TOV_CHECK=0 " + kTovcc + " --run p.c"}) {
    testrun::Outcome o = run(how);
    EXPECT_EQ(o.status, 0) << how << ": without the checking mode a belief line is a comment\n" << o.err;
    EXPECT_EQ(o.err.find("belief"), std::string::npos) << o.err;
  }
  c_program("7");
  testrun::Outcome o = run(kTovcc + " --check --run p.c");
  EXPECT_EQ(o.status, 0) << o.err;

  // Built once, run later: the belief file beside the image names the C line too.
  c_program("6");
  // Without --run the build itself succeeds although the belief is false, because beliefs are
  // tested only when the image runs.
  o = run(kTovcc + " --check -o p.s19 p.c");
  ASSERT_EQ(o.status, 0) << o.err;
  ASSERT_TRUE(fs::exists(dir / "p.chk"));
  o = run(kTovsim + " --check p.s19");
  EXPECT_EQ(o.status, 122);
  EXPECT_NE(o.err.find(where), std::string::npos) << o.err;
}

TEST_F(Cli, TovasmWritesTheBeliefFileOnlyForAGoodBuild) {
  const std::string good = "\tCSEG\nstart:\n\tLDAA\t#1\n;@ A=1\n\tLDD\t#0\n\tSTD\t$FFD2\n"
                           "\tASEG\n\tORG\t$FFFE\n\t.DBYTE\tstart\n\tEND\n";
  put("g.src", good);
  testrun::Outcome o = run(kTovasm + " --check g.src");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(testrun::slurp((dir / "g.chk").string()).find("$8002 $8000 A=1\tg.src:5\n"), std::string::npos);
  o = run(kTovsim + " --check g.s19");
  EXPECT_EQ(o.status, 0) << o.err;
  // --beliefs names the file to write, so none is made beside the image under its own name.
  o = run(kTovasm + " -o other.s19 --beliefs b.chk g.src");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(fs::exists(dir / "b.chk"));
  EXPECT_FALSE(fs::exists(dir / "other.chk"));
  EXPECT_EQ(run(kTovsim + " --beliefs b.chk other.s19").status, 0);

  std::string bad = good;
  bad.replace(bad.find(";@ A=1"), 6, ";@ Q=1");
  put("g.src", bad);
  o = run(kTovasm + " --check g.src");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "g.src:4: error: unknown belief item Q=1\n");
  // g.chk and g.s19 were there from the first build; a failed one has to take them away, or a
  // later run could pair old output with the new source.
  EXPECT_FALSE(fs::exists(dir / "g.chk")) << "no stale belief file after a failed build";
  EXPECT_FALSE(fs::exists(dir / "g.s19"));
  o = run(kTovasm + " g.src");
  EXPECT_EQ(o.status, 0) << "a comment without --check: " << o.err;
  EXPECT_FALSE(fs::exists(dir / "g.chk"));
}

TEST_F(Cli, TovsimRefusesABeliefFileItCannotUse) {
  put("g.src", "\tCSEG\nstart:\n\tLDAA\t#1\n;@ A=2\n\tLDD\t#0\n\tSTD\t$FFD2\n"
               "\tASEG\n\tORG\t$FFFE\n\t.DBYTE\tstart\n\tEND\n");
  // Built without --check, so there is no g.chk yet and the first checked run has nothing to open.
  ASSERT_EQ(run(kTovasm + " -o g.s19 g.src").status, 0);
  testrun::Outcome o = run(kTovsim + " --check g.s19");
  EXPECT_EQ(o.status, 126);
  EXPECT_EQ(o.err, "tovsim: cannot open g.chk\n");
  ASSERT_EQ(run(kTovasm + " --check g.src").status, 0);
  o = run(kTovsim + " --check g.s19");
  EXPECT_EQ(o.status, 122);
  EXPECT_EQ(o.err, "tovsim: false belief at $8002 (g.src:5): A=2, but A=1 ($01)\n");
  EXPECT_EQ(run(kTovsim + " g.s19").status, 0) << "no checking without --check";

  put("h.src", "\tCSEG\nstart:\n\tNOP\n\tLDD\t#0\n\tSTD\t$FFD2\n\tASEG\n\tORG\t$FFFE\n\t.DBYTE\tstart\n\tEND\n");
  ASSERT_EQ(run(kTovasm + " h.src").status, 0);
  // h.src has a NOP where g.src has LDAA, so the images differ and the hash on the first line of
  // g.chk does not fit.
  o = run(kTovsim + " --beliefs g.chk h.s19");
  EXPECT_EQ(o.status, 126);
  EXPECT_EQ(o.err, "tovsim: g.chk: line 1: written for another image than h.s19\n");
  put("bad.chk", "tovasm beliefs 1 $0\n$8000 * A=1 P=\tx\n");
  o = run(kTovsim + " --beliefs bad.chk h.s19");
  EXPECT_EQ(o.status, 126);
  EXPECT_EQ(o.err, "tovsim: bad.chk: line 2: belief item P=: n must be -65535 to 65535\n");
  // An option without its file name is a usage error, with a status of its own.
  EXPECT_EQ(run(kTovsim + " --beliefs").status, 2);
}

}  // namespace
