// Several units in one image: the library once, names across units, the memory map,
// the S19 text, and the execution-suite programs assembling without a size warning.
#include <gtest/gtest.h>

#include <filesystem>

#include "asmtest.h"
#include "sim.h"

namespace {

const char *const kUnitA =
    "\tINCLUDE\t630X.LIB\nd\tEQU\t0\n\tCSEG\n\tGLOBAL\t_a\n_a:\n\tLDAA\td\n\tEXTERN\t__mult16\n"
    "\tJSR\t__mult16\n\tRTS\n\tEND\n";
const char *const kUnitB =
    "\tINCLUDE\t630X.LIB\nd\tEQU\t0\ne\tEQU\t2\n\tEXTERN\t_a\n\tCSEG\n\tGLOBAL\t_b\n_b:\n"
    "\tJSR\t_a\n\tLDAA\te\n\tJSR\t__mult16\n\tRTS\n\tEXTERN\t__mult16\n\tEND\n";

TEST(Link, TheLibraryIsLinkedOnceForAllUnits) {
  tovasm::Options opt;
  opt.include_dirs = {TOV_LIBDIR};
  tovasm::Program two = tovasm::build({{"a.src", kUnitA}, {"b.src", kUnitB}}, opt);
  ASSERT_TRUE(two.ok()) << messages(two);
  tovasm::Program one = tovasm::build({{"a.src", kUnitA}}, opt);
  ASSERT_TRUE(one.ok()) << messages(one);
  // Unit b adds only its own 9 bytes; the library follows the units.
  EXPECT_EQ(two.globals["__mult16"], one.globals["__mult16"] + 9);
  uint16_t b = two.globals["_b"];
  uint16_t m = two.globals["__mult16"];
  EXPECT_EQ(two.image[b + 1] << 8 | two.image[b + 2], two.globals["_a"]);
  EXPECT_EQ(two.image[b + 6] << 8 | two.image[b + 7], m) << "both units call the one copy";
  EXPECT_EQ(two.image[b + 3], 0x96) << "direct variables by EQU in every unit";
  EXPECT_NE(two.map.find("630X.LIB"), std::string::npos);
}

TEST(Link, NamesAcrossUnits) {
  tovasm::Options opt;
  auto build2 = [&](const char *a, const char *b) {
    return tovasm::build({{"a.src", a}, {"b.src", b}}, opt);
  };
  tovasm::Program dup = build2("\tGLOBAL\tx\nx:\n\tNOP\n", "\tGLOBAL\tx\nx:\n\tNOP\n");
  EXPECT_NE(messages(dup).find("b.src:1: error: GLOBAL symbol x is also defined in a.src"), std::string::npos)
      << messages(dup);
  tovasm::Program hidden = build2("y:\n\tNOP\n", "\tEXTERN\ty\n\tJSR\ty\n");
  EXPECT_NE(messages(hidden).find("b.src:2: error: undefined external symbol y"), std::string::npos);
  tovasm::Program clash = build2("\tASEG\n\tORG\t$FFFE\n\t.DBYTE\t0\n", "\tASEG\n\tORG\t$FFFF\n\tDB\t1\n");
  EXPECT_NE(messages(clash).find("address $FFFF is used by a.src and b.src"), std::string::npos)
      << messages(clash);
  tovasm::Program into = build2("\tCSEG\n\tDS\t4\n", "\tASEG\n\tORG\t$8002\n\tDB\t1\n");
  EXPECT_FALSE(into.ok()) << "absolute bytes inside a placed section";
}

TEST(Link, SectionsFollowTheMemoryMap) {
  tovasm::Options opt;
  opt.code = 0xE000;
  opt.data = 0x0200;
  tovasm::Program p = tovasm::build(
      {{"a.src", "\tDSEG\n\tGLOBAL\tv\nv:\n\tDS\t3\n\tCSEG\n\tGLOBAL\tc\nc:\n\tLDD\tv\n\tEND\tc\n"},
       {"b.src", "\tDSEG\n\tGLOBAL\tw\nw:\n\tDS\t1\n\tCSEG\n\tGLOBAL\tk\nk:\n\tRTS\n"}},
      opt);
  ASSERT_TRUE(p.ok()) << messages(p);
  EXPECT_EQ(p.globals["v"], 0x0200);
  EXPECT_EQ(p.globals["w"], 0x0203);
  EXPECT_EQ(p.globals["c"], 0xE000);
  EXPECT_EQ(p.globals["k"], 0xE003);
  ASSERT_TRUE(p.entry.has_value());
  EXPECT_EQ(*p.entry, 0xE000);
}

TEST(Link, S19Records) {
  std::vector<int16_t> image(65536, -1);
  image[0x8000] = 1;
  image[0x8001] = 2;
  EXPECT_EQ(tovasm::to_s19(image, 0x8000), "S1058000010277\nS90380007C\n");
  for (unsigned a = 0; a < 20; a++) image[0x10 + a] = static_cast<int16_t>(a);
  std::string s = tovasm::to_s19(image, 0);
  EXPECT_EQ(s.substr(0, 8), "S1130010") << "16 bytes to a record";
  tovsim::Cpu cpu;
  std::string err;
  ASSERT_TRUE(tovsim::load_s19(cpu, s, err)) << err;
  for (unsigned a = 0; a < 20; a++) EXPECT_EQ(cpu.mem[0x10 + a], a);
  EXPECT_EQ(cpu.mem[0x8001], 2);
}

// The execution-suite programs are the compiler's style of text: they must assemble with
// no line whose size the optimizer would count differently.
TEST(Link, SuiteProgramsAssembleWithoutSizeWarnings) {
  tovasm::Options opt;
  opt.include_dirs = {TOV_LIBDIR};
  int seen = 0;
  for (const auto &e : std::filesystem::directory_iterator(TOV_RUNDIR)) {
    if (e.path().extension() != ".src") continue;
    seen++;
    tovasm::Program p = tovasm::build_files({std::string(TOV_LIBDIR) + "/crt0.src", e.path().string()}, opt);
    EXPECT_TRUE(p.ok()) << e.path() << "\n" << messages(p);
    EXPECT_EQ(messages(p).find("optimizer counts"), std::string::npos) << messages(p);
  }
  EXPECT_GT(seen, 0);
}

}  // namespace
