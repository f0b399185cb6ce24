// The peephole pass on sequences written as the compiler writes them: each rewrite is
// made where it should be, and the program computes the same with it as without it, on
// the edge values of int and unsigned; it is not made where what it changes is read.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "asm.h"
#include "peep.h"
#include "sim.h"

namespace {

const uint16_t kEdges[] = {0x8000, 0xFFFF, 0, 1, 0x7FFF, 0x8001, 0xFFFE, 2, 0x00FF, 0x0100};

// A program that stores a and b in va and vb (a data section) and then runs body,
// which ends the run by storing D at the exit port.
std::string program(uint16_t a, uint16_t b, const std::string &body) {
  return "\tDSEG\nva:\n\tDS\t2\nvb:\n\tDS\t2\n\tCSEG\n\tGLOBAL\tgo\ngo:\n\tLDS\t#$7F00\n"
         "\tLDD\t#" + std::to_string(a) + "\n\tSTD\tva\n\tLDD\t#" + std::to_string(b) +
         "\n\tSTD\tvb\n" + body + "\tEND\tgo\n";
}

// The exit value of a run of text; -1 when it does not end at the exit port.
int run_text(const std::string &text) {
  tovasm::Options opt;
  tovasm::Program p = tovasm::build({{"t.src", text}}, opt);
  std::string err;
  for (const tovasm::Diag &d : p.diags) err += d.text() + "\n";
  EXPECT_TRUE(p.ok()) << err << text;
  if (!p.ok()) return -1;
  tovsim::Cpu cpu;
  EXPECT_TRUE(tovsim::load_s19(cpu, p.s19(), err)) << err;
  cpu.reset();
  cpu.pc = p.globals["go"];
  tovsim::RunResult r = tovsim::run(cpu, 100000);
  return r.stop == tovsim::Stop::Exit ? r.exit_value : -1;
}

// Runs the body on every pair with and without the pass: the same exit value, the one
// `want` gives, and the rewrite made at least once.
void check_pairs(const std::string &body, const char *rewrite,
                 const std::function<int(uint16_t, uint16_t)> &want, bool size = false) {
  int made = 0;
  for (uint16_t a : kEdges)
    for (uint16_t b : kEdges) {
      std::string text = program(a, b, body);
      tovpeep::Options opt;
      opt.size = size;
      tovpeep::Result r = tovpeep::run(text, opt);
      made += r.applied[rewrite];
      int before = run_text(text), after = run_text(r.text);
      EXPECT_EQ(before, want(a, b)) << "a=" << a << " b=" << b << "\n" << text;
      EXPECT_EQ(after, before) << "a=" << a << " b=" << b << "\n" << r.text;
      if (after != before) return;
    }
  EXPECT_GT(made, 0) << rewrite << " was never made in\n" << body;
}

int16_t s(uint16_t v) { return static_cast<int16_t>(v); }

// x - y tested by the branch: whether it is taken.
bool taken(const std::string &bcc, uint16_t x, uint16_t y) {
  if (bcc == "BEQ") return x == y;
  if (bcc == "BNE") return x != y;
  if (bcc == "BGT") return s(x) > s(y);
  if (bcc == "BGE") return s(x) >= s(y);
  if (bcc == "BLT") return s(x) < s(y);
  if (bcc == "BLE") return s(x) <= s(y);
  if (bcc == "BHI") return x > y;
  if (bcc == "BCC") return x >= y;
  if (bcc == "BCS") return x < y;
  if (bcc == "BLS") return x <= y;
  ADD_FAILURE() << bcc;
  return false;
}

// 1 when the branch is taken, else 0; both ends leave D, the flags and X dead.
std::string ends(const std::string &bcc) {
  return "\t" + bcc + "\tLt\n\tLDD\t#0\n\tSTD\t$FFD2\nLf:\n\tBRA\tLf\n"
         "Lt:\n\tLDD\t#1\n\tSTD\t$FFD2\nLe:\n\tBRA\tLe\n";
}

TEST(Peep, ZeroMinusAnOperandIsTestedAsTheOperand) {
  for (const char *bcc : {"BGT", "BGE", "BLT", "BLE", "BEQ", "BNE"}) {
    SCOPED_TRACE(bcc);
    check_pairs("\tCLRA\n\tCLRB\n\tSUBD\tva\n" + ends(bcc), "negated-compare",
                [&](uint16_t a, uint16_t) { return taken(bcc, 0, a); });
  }
}

TEST(Peep, APushedRightOperandIsComparedTheOtherWayRound) {
  // va pushed as the frame's word, vb pushed as the right operand; a - b tested
  const std::string head =
      "\tLDD\tva\n\tPSHB\n\tPSHA\n\tLDD\tvb\n\tPSHB\n\tPSHA\n\tTSX\n\tLDD\t2,X\n"
      "\tSUBD\t0,X\n\tINS\n\tINS\n\tTSX\n";
  for (const char *bcc : {"BGT", "BGE", "BLT", "BLE", "BHI", "BCC", "BCS", "BLS", "BEQ", "BNE"}) {
    SCOPED_TRACE(bcc);
    check_pairs(head + ends(bcc), "swapped-compare",
                [&](uint16_t a, uint16_t b) { return taken(bcc, a, b); });
  }
}

TEST(Peep, AValueJustStoredIsComparedTheOtherWayRound) {
  // STD vb / LDD va / SUBD vb: va - vb tested, with vb still in D
  const std::string head = "\tLDD\tvb\n\tSTD\tvb\n\tLDD\tva\n\tSUBD\tvb\n";
  for (const char *bcc : {"BGT", "BGE", "BLT", "BLE", "BHI", "BCC", "BCS", "BLS", "BEQ", "BNE"}) {
    SCOPED_TRACE(bcc);
    check_pairs(head + ends(bcc), "stored-compare",
                [&](uint16_t a, uint16_t b) { return taken(bcc, a, b); });
  }
}

TEST(Peep, APushedOperandOfASumOrABitOperationIsTakenFromItsSlot) {
  struct Case {
    const char *ops;
    std::function<int(uint16_t, uint16_t)> f;
  } cases[] = {
      {"\tADDD\t0,X\n", [](uint16_t a, uint16_t b) { return static_cast<uint16_t>(a + b); }},
      {"\tANDA\t0,X\n\tANDB\t1,X\n", [](uint16_t a, uint16_t b) { return a & b; }},
      {"\tORAA\t0,X\n\tORAB\t1,X\n", [](uint16_t a, uint16_t b) { return a | b; }},
      {"\tEORA\t0,X\n\tEORB\t1,X\n", [](uint16_t a, uint16_t b) { return a ^ b; }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.ops);
    check_pairs("\tLDD\tva\n\tPSHB\n\tPSHA\n\tLDD\tvb\n\tPSHB\n\tPSHA\n\tTSX\n\tLDD\t2,X\n" +
                    std::string(c.ops) + "\tINS\n\tINS\n\tTSX\n\tSTD\t$FFD2\nLe:\n\tBRA\tLe\n",
                "pushed-operand", c.f);
  }
}

TEST(Peep, ABranchOverAJumpBecomesTheInverseBranch) {
  for (const char *bcc : {"BGT", "BGE", "BLT", "BLE", "BHI", "BCC", "BCS", "BLS", "BEQ", "BNE"}) {
    SCOPED_TRACE(bcc);
    for (bool size : {false, true})
      check_pairs("\tLDD\tva\n\tSUBD\tvb\n\t" + std::string(bcc) +
                      "\tL1\n\tJMP\tLt\nL1:\n\tLDD\t#0\n\tSTD\t$FFD2\nLf:\n\tBRA\tLf\n"
                      "Lt:\n\tLDD\t#1\n\tSTD\t$FFD2\nLe:\n\tBRA\tLe\n",
                  "branch-over-jump",
                  [&](uint16_t a, uint16_t b) { return taken(bcc, a, b) ? 0 : 1; }, size);
  }
}

TEST(Peep, LoadsAfterStoresAndDeadResultsGo) {
  // the load after the store, and a SUBD whose result the next LDD overwrites
  check_pairs("\tLDD\tva\n\tADDD\tvb\n\tSTD\tva\n\tLDD\tva\n\tSTD\tvb\n\tSUBD\t#1\n"
              "\tLDD\tvb\n\tSTD\t$FFD2\nLe:\n\tBRA\tLe\n",
              "store-load", [](uint16_t a, uint16_t b) { return static_cast<uint16_t>(a + b); });
  check_pairs("\tLDD\tva\n\tSTD\tvb\n\tSUBD\t#1\n\tLDD\tvb\n\tSTD\t$FFD2\nLe:\n\tBRA\tLe\n",
              "dead", [](uint16_t a, uint16_t) { return a; });
  // ANDA #k / CLRB / STD __SET__ before a branch on Z
  check_pairs("\tLDD\tva\n\tANDA\t#$80\n\tCLRB\n\tSTD\t__SET__\n\tBEQ\tLt\n\tLDD\t#0\n"
              "\tSTD\t$FFD2\nLf:\n\tBRA\tLf\nLt:\n\tLDD\t#1\n\tSTD\t$FFD2\nLe:\n\tBRA\tLe\n"
              "\tDSEG\n__SET__:\n\tDS\t2\n\tCSEG\n",
              "and-set", [](uint16_t a, uint16_t) { return (a & 0x8000) ? 0 : 1; });
}

TEST(Peep, ABranchToAJumpGoesToItsTargetForSpeedOnly) {
  const std::string body =
      "\tLDD\tva\n\tSUBD\tvb\n\tBEQ\tL1\n\tLDD\t#0\n\tSTD\t$FFD2\nLf:\n\tBRA\tLf\n"
      "L1:\n\tJMP\tLt\nLt:\n\tLDD\t#1\n\tSTD\t$FFD2\nLe:\n\tBRA\tLe\n";
  check_pairs(body, "jump-to-jump", [](uint16_t a, uint16_t b) { return a == b ? 1 : 0; });
  tovpeep::Options opt;
  opt.size = true;
  EXPECT_EQ(tovpeep::run(program(1, 2, body), opt).applied.count("jump-to-jump"), 0u);
}

TEST(Peep, ALoopsTestIsCopiedToItsBottomForSpeedOnly) {
  // while (va) { va--; vb += 3; } over the low five bits of a
  const std::string body =
      "\tLDD\tva\n\tANDB\t#31\n\tCLRA\n\tSTD\tva\n\tLDD\t#0\n\tSTD\tvb\n"
      "L3:\n\tLDD\tva\n\tBEQ\tL2\n\tSUBD\t#1\n\tSTD\tva\n\tLDD\tvb\n\tADDD\t#3\n"
      "\tSTD\tvb\n\tJMP\tL3\nL2:\n\tLDD\tvb\n\tSTD\t$FFD2\nLe:\n\tBRA\tLe\n";
  check_pairs(body, "loop-test-at-bottom", [](uint16_t a, uint16_t) { return 3 * (a & 31); });
  tovpeep::Options opt;
  opt.size = true;
  EXPECT_EQ(tovpeep::run(program(1, 2, body), opt).applied.count("loop-test-at-bottom"), 0u);
}

// Where what a rewrite changes is read on, the text stays as it was.
TEST(Peep, NothingChangesWhereWhatItChangesIsRead) {
  const char *kept[] = {
      // D is read after the branch
      "\tCLRA\n\tCLRB\n\tSUBD\tva\n\tBGT\tLt\n\tSTD\t$FFD2\nLt:\n\tSTD\t$FFD2\nL9:\n\tBRA\tL9\n",
      // the flags are read after the branch
      "\tCLRA\n\tCLRB\n\tSUBD\tva\n\tBGT\tLt\nLt:\n\tBCS\tL9\nL9:\n\tBRA\tL9\n",
      // a call reads everything
      "\tANDA\t#3\n\tCLRB\n\tSTD\t__SET__\n\tJSR\tgo\n",
      // RTS passes D and the flags N and Z on
      "\tLDD\tva\n\tSUBD\t#1\n\tRTS\n",
      // the load's operand is not a slot of the frame or a data label of the file
      "\tSTD\t0,X\n\tLDD\t0,X\n\tSTD\t$FFD2\nL9:\n\tBRA\tL9\n",
      "\tSTD\t$1000\n\tLDD\t$1000\n\tSTD\t$FFD2\nL9:\n\tBRA\tL9\n",
      // a label between the store and the load
      "\tTSX\n\tSTD\t0,X\nL2:\n\tLDD\t0,X\n\tBNE\tL2\nL9:\n\tBRA\tL9\n",
      // #asm text reads everything
      ";*** \t      3\t#asm\n\tSUBD\t#1\n;*** \t      5\t#endasm\n\tLDD\t#0\n\tSTD\t$FFD2\n"
      "L9:\n\tBRA\tL9\n",
  };
  for (const char *body : kept) {
    std::string text = "\tCSEG\ngo:\n" + std::string(body) +
                       "\tDSEG\n__SET__:\n\tDS\t2\nva:\n\tDS\t2\n\tEND\n";
    EXPECT_EQ(tovpeep::run(text, {}).text, text);
  }
}

// Belief lines pass through; where a rewrite changed a register or flag, the items
// about it go where the changed value can reach, and the others stay.
TEST(Peep, BeliefsAboutWhatARewriteChangedAreDropped) {
  const std::string text =
      "\tCSEG\ngo:\n\tTSX\n;@ base X=S+1 P=0\n\tCLRA\n\tCLRB\n;@ A=0 B=0 X=S+1 P=0\n"
      "\tSUBD\t2,X\n;@ X=S+1 P=0 NZ=D cc\n\tBGT\tL1\n;@ A=0 X=S+1 P=0 NZ=D\n\tLDD\t#5\n"
      ";@ A=0 B=5 X=S+1 P=0 NZ=D\n\tSTD\t$FFD2\nL1:\n;@ B=0 P=0\n\tLDD\t#1\n"
      ";@ A=0 B=1 P=0\n\tSTD\t$FFD2\nL9:\n\tBRA\tL9\n\tEND\n";
  tovpeep::Result r = tovpeep::run(text, {});
  EXPECT_EQ(r.applied["negated-compare"], 1);
  const std::string want =
      "\tCSEG\ngo:\n\tTSX\n;@ base X=S+1 P=0\n\tLDD\t2,X\n;@ X=S+1 P=0 cc\n\tBMI\tL1\n"
      ";@ X=S+1 P=0\n\tLDD\t#5\n;@ A=0 B=5 X=S+1 P=0 NZ=D\n\tSTD\t$FFD2\nL1:\n;@ P=0\n"
      "\tLDD\t#1\n;@ A=0 B=1 P=0\n\tSTD\t$FFD2\nL9:\n\tBRA\tL9\n\tEND\n";
  EXPECT_EQ(r.text, want);
  // A load removed as dead, then the branch over the jump after it turned around: the
  // value the load gave no longer reaches the join, whose belief about it goes.
  const std::string join =
      "\tCSEG\ngo:\n\tTSX\n\tTSTA\n;@ X=S+1 cc\n\tBEQ\tL67\n;@ X=S+1\n\tLDAA\t#0\n"
      ";@ A=0 X=S+1\n\tBRA\tL68\nL67:\n\tLDD\t#1\nL68:\n;@ A=0 X=S+1\n\tANDB\t#3\n"
      "\tLDAA\t#7\n\tSTD\t$FFD2\nL9:\n\tBRA\tL9\n";
  tovpeep::Result j = tovpeep::run(join, {});
  EXPECT_EQ(j.applied["dead"], 1);
  EXPECT_EQ(j.applied["branch-over-jump"], 1);
  EXPECT_EQ(j.text, "\tCSEG\ngo:\n\tTSX\n\tTSTA\n;@ X=S+1 cc\n\tBNE\tL68\nL67:\n\tLDD\t#1\n"
                    "L68:\n;@ X=S+1\n\tANDB\t#3\n\tLDAA\t#7\n\tSTD\t$FFD2\nL9:\n\tBRA\tL9\n");
  // with nothing to rewrite, every line stays as it was
  const std::string plain = "\tCSEG\ngo:\n\tTSX\n;@ base X=S+1 P=0\n\tLDD\t2,X\n"
                            ";@ X=S+1 P=0 NZ=D cc\n\tBGT\tL9\n\tSTD\t$FFD2\nL9:\n\tRTS\n";
  EXPECT_EQ(tovpeep::run(plain, {}).text, plain);
}

}  // namespace
