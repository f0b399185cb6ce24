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

namespace {

// The code bytes the map gives a unit, -1 when it is not there.
long unit_code(const std::string &map, const std::string &unit) {
  size_t part = map.find("Unit sizes");
  size_t end = map.find("\n\n", part);
  for (size_t at = map.find(unit, part); at != std::string::npos && at < end;
       at = map.find(unit, at + 1)) {
    size_t line = map.rfind('\n', at) + 1;
    return std::stol(map.substr(line, at - line));
  }
  return -1;
}

// Runs the image from label go to the exit port; the exit value, -1 otherwise.
long run_from(const tovasm::Program &p, const char *go) {
  tovsim::Cpu cpu;
  std::string err;
  if (!tovsim::load_s19(cpu, p.s19(), err)) return -1;
  cpu.reset();
  cpu.pc = p.globals.at(go);
  cpu.sp = 0x7F00;
  tovsim::RunResult r = tovsim::run(cpu, 100000);
  return r.stop == tovsim::Stop::Exit ? r.exit_value : -1;
}

}  // namespace

TEST(LinkByNeed, HelloWorldLinksNoRoutine) {
  tovasm::Options opt;
  opt.include_dirs = {TOV_LIBDIR};
  tovasm::Program p = tovasm::build_files({TOV_EXAMPLES "/hello.src"}, opt);
  ASSERT_TRUE(p.ok()) << messages(p);
  EXPECT_EQ(unit_code(p.map, "630X.LIB"), 0) << p.map;
  for (const char *r : {"__mult16", "__div16", "__udiv16", "__lshift", "__flm0", "__dbg0"}) {
    EXPECT_EQ(p.globals.count(r), 0u) << r;
    EXPECT_EQ(p.listing.find(std::string("---- ") + r + ":"), std::string::npos) << r;
  }
  EXPECT_NE(p.map.find("left out: "), std::string::npos);
}

TEST(LinkByNeed, RoutinesComeWithWhatTheyReach) {
  // __mod16 reaches __umod16 and through it __udiv16 and the division's private blocks
  tovasm::Program p = assemble(
      "\tINCLUDE\t630X.LIB\n\tCSEG\n\tGLOBAL\tgo\ngo:\n\tLDD\t#$FB2E\n\tLDX\t#7\n"
      "\tEXTERN\t__mod16\n\tJSR\t__mod16\n\tSTD\t$FFD2\n");
  ASSERT_TRUE(p.ok()) << messages(p);
  EXPECT_EQ(run_from(p, "go"), static_cast<uint16_t>(-1234 % 7));
  for (const char *r : {"__mod16", "__umod16", "__udiv16", "__div16"}) EXPECT_EQ(p.globals.count(r), 1u) << r;
  for (const char *r : {"__mult16", "__lshift", "__rshift", "__flm1", "__SET__"})
    EXPECT_EQ(p.globals.count(r), 0u) << r;
  // a debug hook and the word it counts in, not the words of the other hook
  tovasm::Program q = assemble("\tINCLUDE\t630X.LIB\n\tCSEG\n\tGLOBAL\tgo\ngo:\n\tJSR\t__dbg0\n"
                               "\tLDD\t__dbgcnt\n\tSTD\t$FFD2\n");
  ASSERT_TRUE(q.ok()) << messages(q);
  EXPECT_EQ(q.globals.count("__dbgcnt"), 1u);
  EXPECT_EQ(q.globals.count("__dbgline"), 0u);
}

TEST(LinkByNeed, BlocksOfALibraryGivenAsAUnit) {
  // f1's block and the block it branches to stay with the byte before the first label;
  // p1 and f3, which nothing reaches, go; a name reached through an EQU stays.
  const char *lib =
      "\tCSEG\n\tDB\t7\n\tGLOBAL\tf1\nf1:\n\tBSR\tp2\n\tRTS\np1:\n\tLDAA\t#9\n\tRTS\n"
      "p2:\n\tLDAA\t#1\n\tRTS\n\tGLOBAL\tf3\nf3:\n\tRTS\n\tGLOBAL\tf4\nf4:\n\tLDAB\t#4\n"
      "\tRTS\n\tEND\n";
  tovasm::Options opt;
  tovasm::Program p = tovasm::build(
      {{"t.src", "\tEXTERN\tf1\n\tEXTERN\tf4\nfour\tEQU\tf4\n\tCSEG\n\tGLOBAL\tgo\ngo:\n"
                 "\tJSR\tf1\n\tJSR\tfour\n\tSTD\t$FFD2\n\tEND\n"},
       {"my.LIB", lib}},
      opt);
  ASSERT_TRUE(p.ok()) << messages(p);
  EXPECT_EQ(unit_code(p.map, "my.LIB"), 1 + 3 + 3 + 3) << p.map;
  EXPECT_EQ(run_from(p, "go"), 0x0104);
  EXPECT_EQ(p.globals.count("f3"), 0u);
  EXPECT_EQ(p.image[p.globals.at("f1") - 1], 7) << "the byte before the first label";
}
