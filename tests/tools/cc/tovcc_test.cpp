// tovcc on the command line: building an image, running it, several units, messages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "run.h"
#include "sim.h"

namespace fs = std::filesystem;

namespace {

class Tovcc : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = testrun::scratch_dir("tovcc_test.");
    ASSERT_FALSE(dir.empty());
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string put(const std::string &name, const std::string &text) {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }
  std::string read(const std::string &name) { return testrun::slurp((dir / name).string()); }
  // Runs tovcc with args in dir; out gets standard output, err standard error.
  int tovcc(const std::string &args, std::string *out = nullptr, std::string *err = nullptr) {
    testrun::Outcome o = testrun::run(dir.string(), std::string(TOVCC_PATH) + " " + args);
    if (out) *out = o.out;
    if (err) *err = o.err;
    return o.status;
  }
};

std::string returning(int v) {
  return "\tINCLUDE\t630X.LIB\n\tCSEG\n\tGLOBAL\t_main\n_main:\n\tLDD\t#" + std::to_string(v) +
         "\n\tRTS\n\tEND\n";
}

TEST_F(Tovcc, BuildsAnImageThatStartsAtTheStartUpCode) {
  put("p.src", returning(0));
  std::string err;
  ASSERT_EQ(tovcc("--no-opt -o p.s19 -m p.map p.src", nullptr, &err), 0) << err;
  std::string s19 = read("p.s19");
  EXPECT_EQ(s19.substr(0, 2), "S1");
  EXPECT_NE(s19.find("S9038000"), std::string::npos) << "entry at the start-up code, $8000";
  EXPECT_NE(read("p.map").find("_main"), std::string::npos);
  tovsim::Cpu cpu;
  ASSERT_TRUE(tovsim::load_s19(cpu, s19, err)) << err;
  cpu.reset();
  tovsim::RunResult r = tovsim::run(cpu, 100000);
  EXPECT_EQ(r.stop, tovsim::Stop::Exit);
  EXPECT_EQ(r.exit_value, 0);
}

TEST_F(Tovcc, RunExitsWithMainsValue) {
  put("v.src", returning(300));
  EXPECT_EQ(tovcc("--no-opt --run v.src"), 300 & 0xFF);
  put("z.src", returning(0));
  EXPECT_EQ(tovcc("--no-opt --run z.src"), 0);
  EXPECT_FALSE(fs::exists(dir / "z.s19")) << "--run without -o leaves no image behind";
  std::string out;
  EXPECT_EQ(tovcc(std::string("--no-opt --run ") + TOV_EXAMPLES + "/hello.src", &out), 0);
  EXPECT_EQ(out, "hello, world\n");
}

TEST_F(Tovcc, LinksSeveralUnits) {
  put("a.src", "\tINCLUDE\t630X.LIB\n\tEXTERN\t_seven\n\tCSEG\n\tGLOBAL\t_main\n_main:\n"
               "\tJSR\t_seven\n\tSUBD\t#7\n\tRTS\n");
  put("b.src", "\tINCLUDE\t630X.LIB\n\tCSEG\n\tGLOBAL\t_seven\n_seven:\n\tLDD\t#7\n\tRTS\n");
  std::string err;
  EXPECT_EQ(tovcc("--no-opt --run a.src b.src", nullptr, &err), 0) << err;
}

TEST_F(Tovcc, MessagesNameTheUsersFile) {
  put("bad.src", "\tCSEG\n\tGLOBAL\t_main\n_main:\n\tJMP\tnowhere\n");
  std::string err;
  EXPECT_EQ(tovcc("--no-opt bad.src", nullptr, &err), 1);
  EXPECT_NE(err.find("bad.src:4: error: undefined symbol nowhere"), std::string::npos) << err;
  EXPECT_EQ(tovcc("--no-opt missing.src", nullptr, &err), 1);
  EXPECT_NE(err.find("cannot find missing.src"), std::string::npos) << err;
  EXPECT_EQ(tovcc("--no-opt p.txt", nullptr, &err), 1);
}

TEST_F(Tovcc, PassesCompilerOptionsAndLinksCWithAssembly) {
  put("empty.c", "");
  put("m.src", returning(0));
  std::string err;
  int st = tovcc("-v -O --no-opt --run empty.c m.src", nullptr, &err);
  EXPECT_NE(err.find(" -O -A:"), std::string::npos) << err;
  EXPECT_EQ(st, 0) << err;
}

}  // namespace
