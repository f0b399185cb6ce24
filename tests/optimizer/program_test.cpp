// The zarvo program: command line, files, messages and exit statuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "run.h"

namespace fs = std::filesystem;

namespace {

const std::string BANNER_START = "Zarvo: V2.4d";
const std::string INPUT = "\tBRA\tL1\nL1:\n\tJMP\tL1\n";
const std::string OUTPUT = "\t;** \tL1\nL1:\n\tBRA\tL1\n";

std::string slurp(const fs::path& p) { return testrun::slurp(p.string()); }
void spit(const fs::path& p, const std::string& text) { testrun::spit(p.string(), text); }

// A scratch directory to run in; the captured streams are kept outside it.
class Program : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override { dir = testrun::scratch_dir("zarvo_test"); }
  void TearDown() override { fs::remove_all(dir); }

  using Result = testrun::Outcome;
  Result zarvo(const std::string& args, const std::string& in = "", const std::string& outpath = "") {
    return testrun::run(dir.string(), "'" ZARVO_EXE "' " + args, in, outpath);
  }
  std::set<std::string> files() {
    std::set<std::string> s;
    for (auto& e : fs::recursive_directory_iterator(dir)) s.insert(fs::relative(e.path(), dir).string());
    return s;
  }
  // the banner line, then the given lines
  void expectErr(const std::string& err, const std::string& rest) {
    ASSERT_EQ(err.compare(0, BANNER_START.size(), BANNER_START), 0) << err;
    size_t nl = err.find('\n');
    ASSERT_NE(nl, std::string::npos);
    EXPECT_GT(nl, BANNER_START.size()) << "the banner carries a rights notice";
    EXPECT_EQ(err.substr(nl + 1), rest);
  }
};

}  // namespace

TEST_F(Program, NameWithoutExtensionReplacesNameSrc) {
  spit(dir / "prog.src", INPUT);
  Result r = zarvo("prog");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  expectErr(r.err, "Optimize start <prog.src>\nOptimize succsess <prog.src>\n");
  EXPECT_EQ(slurp(dir / "prog.src"), OUTPUT);
  EXPECT_EQ(files(), std::set<std::string>{"prog.src"});
}

TEST_F(Program, NameWithExtensionIsTakenAsGiven) {
  spit(dir / "prog.asm", INPUT);
  Result r = zarvo("prog.asm");
  EXPECT_EQ(r.status, 0);
  expectErr(r.err, "Optimize start <prog.asm>\nOptimize succsess <prog.asm>\n");
  EXPECT_EQ(slurp(dir / "prog.asm"), OUTPUT);
  EXPECT_EQ(files(), std::set<std::string>{"prog.asm"});
}

TEST_F(Program, DotsInDirectoriesAreNoExtension) {
  fs::create_directory(dir / "v1.0");
  spit(dir / "v1.0" / "prog.src", INPUT);
  Result r = zarvo("v1.0/prog");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(slurp(dir / "v1.0" / "prog.src"), OUTPUT);
  EXPECT_EQ(files(), (std::set<std::string>{"v1.0", "v1.0/prog.src"}));
}

TEST_F(Program, FilterModeReadsStdinAndWritesStdout) {
  Result r = zarvo("", INPUT);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, OUTPUT);
  expectErr(r.err, "");
  EXPECT_TRUE(files().empty());
}

TEST_F(Program, CommandLineAndFileErrors) {
  spit(dir / "keep.src", INPUT);
  spit(dir / "self.tmp", INPUT);
  fs::create_directory(dir / "keep.tmp");  // the temporary file cannot be created
  struct ErrCase {
    std::string args;
    int status;
    std::string err;
  } cases[] = {
      {"a b", 21, "Zarvo: Parameter Error\n"},
      {"nothere", 20, "Zarvo Open failed nothere.src\n"},
      {"nothere.asm", 20, "Zarvo Open failed nothere.asm\n"},
      {"keep", 20, "Zarvo Open failed keep.tmp\n"},
      {"self.tmp", 20, "Zarvo Open failed self.tmp\n"},
  };
  for (const ErrCase& c : cases) {
    Result r = zarvo(c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    expectErr(r.err, c.err);
    EXPECT_EQ(files(), (std::set<std::string>{"keep.src", "keep.tmp", "self.tmp"})) << c.args;
    EXPECT_EQ(slurp(dir / "keep.src"), INPUT);
    EXPECT_EQ(slurp(dir / "self.tmp"), INPUT);
  }
}

TEST_F(Program, StreamFailuresAreErrors) {
  if (fs::exists("/dev/full")) {
    Result r = zarvo("", INPUT + std::string(100000, ';') + "\n", "/dev/full");
    EXPECT_EQ(r.status, 20);
    expectErr(r.err, "Zarvo Write failed <stdout>\n");
  }
  // an input that cannot be read is not replaced by an empty file
  fs::create_directory(dir / "d.src");
  Result r = zarvo("d");
  EXPECT_EQ(r.status, 20);
  expectErr(r.err, "Optimize start <d.src>\nZarvo Read failed d.src\n");
  EXPECT_EQ(files(), std::set<std::string>{"d.src"});
}

TEST_F(Program, OverflowLeavesTheInputInPlace) {
  std::string labels, externals;
  for (int i = 0; i < 2000; i++) labels += "L" + std::to_string(i) + ":\n";
  for (int i = 0; i < 500; i++) externals += "\tEXTERN\t_e" + std::to_string(i) + "\n";
  struct OverCase {
    std::string head;
    int status;
    std::string err;
  } cases[] = {
      {labels, 22, "overflow of labels\n"},
      {externals, 23, "overflow of external symbols\n"},
  };
  for (const OverCase& c : cases) {
    std::string in = c.head + INPUT;
    spit(dir / "big.src", in);
    Result r = zarvo("big");
    EXPECT_EQ(r.status, c.status);
    expectErr(r.err, "Optimize start <big.src>\n" + c.err);
    EXPECT_EQ(slurp(dir / "big.src"), in);
    // what was read before the table filled up is in the temporary file
    EXPECT_EQ(slurp(dir / "big.tmp"), c.head);
  }
}

TEST_F(Program, LongAndBinaryLinesSurviveTheFileRoundTrip) {
  std::string text = std::string(5000, ';') + "\n" + std::string("\0\xff\r\n\t\0\n", 7) + "L1" +
                     std::string(3000, 'x') + ":\n\tNOP";
  spit(dir / "bin.src", text);
  EXPECT_EQ(zarvo("bin").status, 0);
  EXPECT_EQ(slurp(dir / "bin.src"), text);
}
