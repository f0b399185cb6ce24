// The checking mode in process: tovasm records the belief lines, the checker verifies
// them while tovsim runs the image.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "asm.h"
#include "check.h"
#include "sim.h"

namespace {

// Tests belief lines in process, from source text to the verdict of a run. A snippet is wrapped
// into a whole program, assembled into an image plus its recorded beliefs, and both are passed
// through their file formats before a simulator runs the image with a checker attached. Tests then
// compare the stop reason, the message and the number of beliefs checked. Some tests look at the
// recorded points alone, or at parsing and its errors. The last one steps the simulator over
// random states to compare the flag table with what instructions do.
std::string hex4(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "$%04X", v & 0xFFFF);
  return b;
}

// Code between a stack set up at $7EFF and the exit with status 0, with the reset vector
// and IRQ1 vector (at label irq when the code has one).
std::string program(const std::string &code) {
  // The search wants a newline before the label, so a handler has to come after some other line of
  // the snippet to get its vector.
  std::string vectors = code.find("\nirq:") != std::string::npos ? "\tORG\t$FFF8\n\t.DBYTE\tirq\n" : "";
  std::string globals;
  // Labels are exported so that tests can look up their linked addresses in the program's globals.
  // The second condition finds a label that opens the snippet, where no newline stands before it.
  for (const char *l : {"here", "w1", "w2"})
    if (code.find(std::string("\n") + l + ":\n") != std::string::npos || code.rfind(std::string(l) + ":\n", 0) == 0)
      globals += std::string("\tGLOBAL\t") + l + "\n";
  // LDS is the first instruction, at $8000 and three bytes long, so the snippet begins at $8003.
  // LDS also sets Z, which is why a case that compares nothing can still report Z written at
  // $8000.
  return "\tCSEG\n" + globals + "start:\n\tLDS\t#$7EFF\n" + code +
         "\tLDD\t#0\n\tSTD\t$FFD2\n\tASEG\n" + vectors + "\tORG\t$FFFE\n\t.DBYTE\tstart\n\tEND\n";
}

// The 1-based line of the first line after "label:" in text.
int line_after(const std::string &text, const std::string &label) {
  // The match is the newline that ends the line before the label, and counting newlines up to and
  // including it gives the label's own line. In "x\nhere:\n\tNOP" one newline is counted, n is 2
  // and the result is 3. A label that is absent or on the first line gives 0.
  size_t at = text.find("\n" + label + ":\n");
  if (at == std::string::npos) return 0;
  int n = 1;
  for (size_t i = 0; i <= at; i++) n += text[i] == '\n';
  return n + 1;
}

// With beliefs false the same lines are plain comments, which the malformed-line test relies on.
tovasm::Program assemble(const std::vector<tovasm::Source> &units, bool beliefs = true) {
  tovasm::Options opt;
  opt.include_dirs = {TOV_LIBDIR};
  opt.beliefs = beliefs;
  return tovasm::build(units, opt);
}

std::string messages(const tovasm::Program &p) {
  std::string s;
  for (const tovasm::Diag &d : p.diags) s += d.text() + "\n";
  return s;
}

// What a run left behind, copied out because the checker lives only as long as check_run.
struct Outcome {
  tovsim::Stop stop = tovsim::Stop::None;
  std::string message;
  size_t checked = 0;
};

// Builds the units, reads the belief file back as tovsim does and runs the image.
Outcome check_run(const tovasm::Program &p, uint64_t irq_every = 0) {
  Outcome o;
  tovsim::BeliefFile f;
  std::string err;
  // The beliefs go through their text form, so a fault in writing or reading the file shows up
  // here as well as in the tests of the format.
  EXPECT_TRUE(tovsim::parse_beliefs(p.check_file(), f, err)) << err;
  // The belief file carries a hash of the image it was written for; it has to agree with the
  // S-records loaded below.
  EXPECT_EQ(f.image, tovsim::image_hash(p.s19()));
  tovsim::Cpu cpu;
  EXPECT_TRUE(tovsim::load_s19(cpu, p.s19(), err)) << err;
  // Reset follows the load because the processor takes its start address from the vector at $FFFE,
  // which the image supplies.
  cpu.reset();
  cpu.irq_every = irq_every;
  tovsim::Checker checker(f);
  // The processor holds a plain pointer to the local checker, so the checker has to outlive the
  // run.
  cpu.checker = &checker;
  // The limit ends a program that never reaches its exit; the stop reason then differs from both
  // Exit and FalseBelief.
  tovsim::RunResult r = tovsim::run(cpu, 1000000);
  o.stop = r.stop;
  o.message = checker.message();
  o.checked = checker.checked();
  if (r.stop == tovsim::Stop::Exit) {
    EXPECT_EQ(r.exit_value, 0);
  }
  return o;
}

// One row of the table below. Expected values follow from SP=$7EFF at the start of the snippet.
// TSX loads SP+1, so X is $7F00 and X=S+1 holds. P is how far SP lies below the base: two pushes
// leave $7EFD, so P=2. L is the operand's address less the base: TSX after two pushes gives $7EFE,
// so 0,X has L=-1. TXS stores X-1, so loading 1 makes SP 0, and $FFFF then equals S+65535 in the
// wrapping case.
struct ItemCase {
  const char *name;
  const char *code;  // a belief before the instruction at label "here"
  const char *says;  // "" when it holds, else "item, but ..."; {w1} {w2} {here}: addresses
};

// Each item true and false. The registers after reset: A=B=0, X=0; SP=$7EFF.
const ItemCase kItems[] = {
    {"A", "\tLDAA\t#5\n;@ A=5\nhere:\n\tNOP\n", ""},
    {"A false", "\tLDAA\t#7\n;@ A=5\nhere:\n\tNOP\n", "A=5, but A=7 ($07)"},
    {"B", "\tLDAB\t#200\n;@ B=200\nhere:\n\tNOP\n", ""},
    {"B false", "\tLDAB\t#201\n;@ B=200\nhere:\n\tNOP\n", "B=200, but B=201 ($C9)"},
    {"X=S+k", "\tTSX\n;@ X=S+1\nhere:\n\tNOP\n", ""},
    {"X=S+k false", "\tTSX\n;@ X=S+3\nhere:\n\tNOP\n", "X=S+3, but X=$7F00 and SP=$7EFF"},
    {"X=S-k", "\tTSX\n\tDEX\n\tDEX\n\tDEX\n;@ X=S-2\nhere:\n\tNOP\n", ""},
    {"X=S-k false", "\tTSX\n\tDEX\n\tDEX\n\tDEX\n;@ X=S-1\nhere:\n\tNOP\n",
     "X=S-1, but X=$7EFD and SP=$7EFF"},
    {"X=S+k wraps", "\tLDX\t#$0001\n\tTXS\n\tLDX\t#$FFFF\n;@ X=S+65535\nhere:\n\tLDS\t#$7EFF\n", ""},
    {"P", ";@ base\n\tPSHA\n\tPSHB\n;@ P=2\nhere:\n\tPULB\n\tPULA\n", ""},
    {"P false", ";@ base\n\tPSHA\n\tPSHB\n;@ P=3\nhere:\n\tPULB\n\tPULA\n",
     "P=3, but SP=$7EFD and the base is $7EFF (P=2)"},
    {"P without base", "\tNOP\n;@ P=0\nhere:\n\tNOP\n", "P=0, but no activation has begun"},
    {"P after the activation returned",
     "\tPSHA\n;@ base\n\tPULA\n;@ P=0\nhere:\n\tNOP\n", "P=0, but no activation has begun"},
    {"L", ";@ base\n\tPSHA\n\tPSHA\n\tTSX\n;@ L=-1\nhere:\n\tLDAA\t0,X\n\tINS\n\tINS\n", ""},
    {"L false", ";@ base\n\tPSHA\n\tPSHA\n\tTSX\n;@ L=1\nhere:\n\tLDAA\t0,X\n\tINS\n\tINS\n",
     "L=1, but the operand is at $7EFE and the base is $7EFF (L=-1)"},
    {"L of a bit operation", ";@ base\n\tPSHA\n\tTSX\n;@ L=0\nhere:\n\tTIM\t#1,0,X\n\tINS\n", ""},
    {"L not indexed", ";@ base\n\tNOP\n;@ L=0\nhere:\n\tLDAA\t$10\n",
     "L=0, but LDAA $10 does not use indexed addressing"},
    {"NZ=D", "\tLDD\t#$8000\n;@ NZ=D\nhere:\n\tNOP\n", ""},
    {"NZ=D false", "\tLDD\t#$0034\n\tTSTA\n;@ NZ=D\nhere:\n\tNOP\n",
     "NZ=D, but N=0 Z=1 and D=$0034"},
    {"NZ=B", "\tLDAB\t#$80\n;@ NZ=B\nhere:\n\tNOP\n", ""},
    {"NZ=B false", "\tLDAB\t#5\n\tTSTA\n;@ NZ=B\nhere:\n\tNOP\n", "NZ=B, but N=0 Z=1 and B=$05"},
    {"cc", "\tCMPA\t#1\n;@ cc\nhere:\n\tBEQ\t$+2\n", ""},
    {"cc of three flags", "\tCMPA\t#1\n;@ cc\nhere:\n\tBGT\t$+2\n", ""},
    {"cc false", "w1:\n\tCMPA\t#1\nw2:\n\tINX\n;@ cc\nhere:\n\tBHI\t$+2\n",
     "cc, but BHI reads Z written at {w2}, C written at {w1}"},
    {"cc false on V", "w1:\n\tCMPA\t#1\nw2:\n\tCLV\n;@ cc\nhere:\n\tBLE\t$+2\n",
     "cc, but BLE reads N written at {w1}, Z written at {w1}, V written at {w2}"},
    {"cc never written", ";@ cc\nhere:\n\tBCS\t$+2\n",
     "cc, but BCS reads C never written; the value tested is that of Z written at $8000"},
    {"cc of N not from the instruction that set Z", "w1:\n\tTSTA\nw2:\n\tINX\n;@ cc\nhere:\n\tBMI\t$+2\n",
     "cc, but BMI reads N written at {w1}; the value tested is that of Z written at {w2}"},
    {"cc of N and V from one instruction", "\tTSTA\n;@ cc\nhere:\n\tBLT\t$+2\n", ""},
    {"cc of one flag older code left", "w1:\n\tCMPA\t#1\nw2:\n\tLDAA\t#0\n;@ cc\nhere:\n\tBCS\t$+2\n",
     "cc, but BCS reads C written at {w1}; the value tested is that of Z written at {w2}"},
    {"cc of C from the subtraction a store follows", "\tLDD\t#5\n\tSUBB\t#9\n\tSBCA\t#0\n\tSTD\t$0100\n;@ cc\nhere:\n\tBCS\t$+2\n", ""},
    {"cc of C from before the load a store follows", "w1:\n\tSEC\n\tLDD\t#5\nw2:\n\tSTD\t$0100\n;@ cc\nhere:\n\tBCS\t$+2\n",
     "cc, but BCS reads C written at {w1}; the value tested is that of Z written at {w2}"},
    // zarvo removes a branch to the next instruction: the belief before it then stands
    // before an instruction that reads no flags
    {"cc where the branch is gone", "\tTSTA\n;@ cc\nhere:\n\tNOP\n", ""},
    {"cc before BRA", "\tTSTA\n;@ cc\nhere:\n\tBRA\t$+2\n", ""},
    {"Z=D with N of B", "\tCLRA\n\tLDAB\t#$80\n;@ Z=D\nhere:\n\tNOP\n", ""},
    {"Z=D false", "\tLDD\t#$0100\n\tTSTB\n;@ Z=D\nhere:\n\tNOP\n", "Z=D, but Z=1 and D=$0100"},
    {"several items, the first false one told",
     "\tLDAA\t#1\n\tLDAB\t#2\n;@ A=1\n;@ B=3 A=2\nhere:\n\tNOP\n", "B=3, but B=2 ($02)"},
};

class Items : public ::testing::TestWithParam<ItemCase> {};

TEST_P(Items, HoldOrStopTheRunWithTheirMessage) {
  const ItemCase &c = GetParam();
  const std::string text = program(c.code);
  tovasm::Program p = assemble({{"t.src", text}});
  ASSERT_TRUE(p.ok()) << messages(p);
  // Without a recorded belief a case that should hold would pass through the run with nothing
  // tested.
  ASSERT_FALSE(p.beliefs.empty());
  Outcome o = check_run(p);
  std::string says = c.says;
  if (says.empty()) {
    EXPECT_EQ(o.stop, tovsim::Stop::Exit) << o.message;
    // Reaching the exit is not enough, since a belief that was skipped would also let the program
    // finish.
    EXPECT_GE(o.checked, 1u) << "the beliefs were reached and checked";
    return;
  }
  for (const char *l : {"w1", "w2", "here"}) {
    // Placeholders become linked addresses. In the case "cc false" w1 is $8003, w2 follows the
    // two-byte CMPA at $8005 and here follows INX at $8006. The inner loop repeats because a label
    // may occur twice, as w1 does in the BLE message, and it ends because an address contains no
    // braces.
    std::string key = std::string("{") + l + "}";
    for (size_t at = says.find(key); at != std::string::npos; at = says.find(key))
      says.replace(at, key.size(), hex4(p.globals[l]));
  }
  EXPECT_EQ(o.stop, tovsim::Stop::FalseBelief);
  EXPECT_EQ(o.message, "false belief at " + hex4(p.globals["here"]) + " (t.src:" +
                           std::to_string(line_after(text, "here")) + "): " + says);
}

INSTANTIATE_TEST_SUITE_P(EachItem, Items, ::testing::ValuesIn(kItems),
                         [](const ::testing::TestParamInfo<ItemCase> &i) {
                           // Test names may hold only letters, digits and underscores. X=S+k and
                           // X=S-k both turn into X_S_k, so the index is added to keep names
                           // distinct.
                           std::string n;
                           for (const char *s = i.param.name; *s; s++)
                             n += isalnum(static_cast<unsigned char>(*s)) ? *s : '_';
                           return n + "_" + std::to_string(i.index);
                         });

// A loop that runs the point twice: first reached by a branch with A=2, then falling
// through from LDAA #1. `where` puts the label "into" after the belief (a via belief) or
// before it (an arrival belief).
std::string into_twice(bool via) {
  // On the first pass A is 2, so BNE falls through and BRA goes back; the second pass has A=1 and
  // leaves through BNE. The point is thus reached twice, once with each value.
  return std::string("\tLDAA\t#2\n\tBRA\tinto\nback:\n\tLDAA\t#1\n") +
         (via ? ";@ A=1\ninto:\n" : "into:\n;@ A=1\n") +
         "\tNOP\n\tCMPA\t#2\n\tBNE\tout\n\tBRA\tback\nout:\n";
}

TEST(Points, AViaBeliefIsCheckedOnlyAfterItsInstruction) {
  tovasm::Program p = assemble({{"t.src", program(into_twice(true))}});
  ASSERT_TRUE(p.ok()) << messages(p);
  ASSERT_EQ(p.beliefs.size(), 1u);
  // A belief written before the label is tied to the instruction ahead of it, and via holds that
  // instruction's address; -1 marks a belief that applies to every arrival.
  EXPECT_NE(p.beliefs[0].via, -1);
  Outcome o = check_run(p);
  EXPECT_EQ(o.stop, tovsim::Stop::Exit) << "the branch into the point must not check it: " << o.message;
  EXPECT_EQ(o.checked, 1u) << "checked when reached from LDAA #1";
}

TEST(Points, AnArrivalBeliefIsCheckedFromAnywhere) {
  tovasm::Program p = assemble({{"t.src", program(into_twice(false))}});
  ASSERT_TRUE(p.ok()) << messages(p);
  ASSERT_EQ(p.beliefs.size(), 1u);
  EXPECT_EQ(p.beliefs[0].via, -1);
  Outcome o = check_run(p);
  // The first arrival already has A=2, so the run stops before the pass on which the belief would
  // be true.
  EXPECT_EQ(o.stop, tovsim::Stop::FalseBelief);
  EXPECT_NE(o.message.find("A=1, but A=2 ($02)"), std::string::npos) << o.message;
}

// A branch whose target is the next instruction (zarvo drops the BRA between them)
// reaches it as from elsewhere when taken: the belief after the branch is checked only
// on the way that does not branch.
TEST(Points, AViaBeliefAfterABranchHoldsOnlyWhereItIsNotTaken) {
  // BNE $+2 leads to the same address whether taken or not, so only the way there tells the cases
  // apart. With A=2 the branch is taken and the false belief is passed over; with A=0 it falls
  // through and the belief is checked.
  for (int a : {2, 0}) {
    const std::string code = "\tLDAA\t#" + std::to_string(a) + "\n\tTSTA\n\tBNE\t$+2\n;@ A=1\n\tNOP\n";
    tovasm::Program p = assemble({{"t.src", program(code)}});
    ASSERT_TRUE(p.ok()) << messages(p);
    Outcome o = check_run(p);
    if (a == 2) EXPECT_NE(o.stop, tovsim::Stop::FalseBelief) << "taken: " << o.message;
    else EXPECT_NE(o.message.find("A=1, but A=0"), std::string::npos) << o.message;
  }
}

// zarvo removes "JMP L2" between "L1:" and "L2:": a belief of every arrival at L1 then
// stands before L2, which jumps with another A reach. It is dropped there.
TEST(Points, AnArrivalBeliefBeforeAnotherLabelIsDropped) {
  // The belief follows l1 but l2 stands between it and the NOP, and the branch arrives there with
  // A=2. Kept as an arrival belief it would stop the run, so it must not be recorded at all.
  const std::string code = "\tLDAA\t#2\n\tBRA\tl2\nl1:\n;@ A=1\nl2:\n\tNOP\n";
  tovasm::Program p = assemble({{"t.src", program(code)}});
  ASSERT_TRUE(p.ok()) << messages(p);
  EXPECT_TRUE(p.beliefs.empty());
  EXPECT_NE(check_run(p).stop, tovsim::Stop::FalseBelief);
}

// IRQ1 comes in all through a loop; its handler returns with A=9. A via belief is not
// checked when the interrupt came in before its point; an arrival belief is.
std::string interrupted(bool via) {
  // RTI restores A from the stack, so the handler has to change the saved copy. TSX points X at
  // the last byte pushed: the condition codes are at 0,X, B at 1,X and A at 2,X. SEI and the
  // branch to done keep the main code from running on into the handler.
  return std::string("\tLDAB\t#200\n\tCLI\nloop:\n\tLDAA\t#1\n") + (via ? ";@ A=1\n" : "here:\n;@ A=1\n") +
         "\tNOP\n\tDECB\n\tBNE\tloop\n\tSEI\n\tBRA\tdone\nirq:\n\tTSX\n\tLDAA\t#9\n\tSTAA\t2,X\n\tRTI\n"
         "done:\n";
}

TEST(Points, AnInterruptBeforeTheirPointLeavesViaBeliefsUnchecked) {
  tovasm::Program via = assemble({{"t.src", program(interrupted(true))}});
  ASSERT_TRUE(via.ok()) << messages(via);
  // The second argument makes interrupts come in again and again during the loop, so that some
  // land between LDAA and the point.
  Outcome o = check_run(via, 50);
  EXPECT_EQ(o.stop, tovsim::Stop::Exit) << o.message;
  EXPECT_GT(o.checked, 100u);
  // B counts 200 passes, so 200 checks would mean that no interrupt fell just before the point.
  // The lower bound makes sure that most passes were still checked.
  EXPECT_LT(o.checked, 200u) << "some passes came back from the interrupt";
  tovasm::Program arrival = assemble({{"t.src", program(interrupted(false))}});
  ASSERT_TRUE(arrival.ok()) << messages(arrival);
  o = check_run(arrival, 50);
  // Here the first interrupt between LDAA and the NOP brings A=9 to a belief that holds for all
  // arrivals.
  EXPECT_EQ(o.stop, tovsim::Stop::FalseBelief);
  EXPECT_NE(o.message.find("A=1, but A=9 ($09)"), std::string::npos) << o.message;
}

// The point after a call is reached from the call when its RTS returns there; a branch
// to the point is not.
TEST(Points, ControlFallsThroughACallWhenItReturns) {
  // The first pass enters at into with A=2 and skips the belief. CMPA then finds 2, so control
  // goes to again, where the call loads 5 and returns to the point. That arrival is checked, and
  // since 5 differs from 2 the program leaves.
  auto code = [](int value) {
    return "\tLDAA\t#2\n\tBRA\tinto\nagain:\n\tBSR\tf\n;@ A=" + std::to_string(value) +
           "\ninto:\n\tNOP\n\tCMPA\t#2\n\tBEQ\tagain\n\tBRA\tout\nf:\n\tLDAA\t#5\n\tRTS\nout:\n";
  };
  tovasm::Program p = assemble({{"t.src", program(code(5))}});
  ASSERT_TRUE(p.ok()) << messages(p);
  Outcome o = check_run(p);
  EXPECT_EQ(o.stop, tovsim::Stop::Exit) << o.message;
  EXPECT_EQ(o.checked, 1u) << "after the return, not after the branch with A=2";
  // The same path with a wrong value proves that the point after the call is really compared.
  p = assemble({{"t.src", program(code(6))}});
  o = check_run(p);
  EXPECT_EQ(o.stop, tovsim::Stop::FalseBelief);
  EXPECT_NE(o.message.find("A=6, but A=5 ($05)"), std::string::npos) << o.message;
}

TEST(Points, LinesOfOnePointCombineAndBeliefsBeforeNoInstructionAreDropped) {
  // Of the four places with beliefs, only the first stands before an instruction. The others come
  // before DB, DSEG and END, where there is nothing to check on arrival, so one point remains.
  tovasm::Program p = assemble({{"t.src", "\tCSEG\nstart:\n\tLDAA\t#1\n;@ A=1\n;@ B=0\n"
                                         "\tNOP\n;@ A=1\n\tDB\t1\n\tNOP\n;@ A=1\n\tDSEG\n\tNOP\n"
                                         "\tCSEG\n\tNOP\n;@ A=1\n\tEND\n"}});
  ASSERT_TRUE(p.ok()) << messages(p);
  ASSERT_EQ(p.beliefs.size(), 1u);
  EXPECT_EQ(p.beliefs[0].items, "A=1 B=0");
  // LDAA #1 takes two bytes from $8000, which puts the NOP at $8002. Its line is 6, after the two
  // belief lines on 4 and 5, which were joined into one list of items.
  EXPECT_EQ(p.beliefs[0].at, 0x8002);
  EXPECT_EQ(p.beliefs[0].via, 0x8000);
  EXPECT_EQ(p.beliefs[0].line, 6);
}

// zarvo writes a far "BEQ L" as "BNE $+5" and "JMP L": the point after them is reached
// from the BNE, as it was from the BEQ.
TEST(Points, AfterALongBranchTheBeliefFollowsTheShortOne) {
  // The snippet begins at $8003, so BNE stands at $8007, JMP at $8009 and the NOP at $800C, which
  // is $+5 from the BNE. A is 2 and not 1, so the branch is taken over the JMP.
  const std::string far = std::string("\tLDAA\t#2\n\tCMPA\t#1\n;@ cc\n\tBNE\t$+5\n\tJMP\tfar\n;@ A=2\n") +
                          "\tNOP\n\tBRA\tout\nfar:\n\tLDAA\t#99\nout:\n";
  tovasm::Program p = assemble({{"t.src", program(far)}});
  ASSERT_TRUE(p.ok()) << messages(p);
  ASSERT_EQ(p.beliefs.size(), 2u);
  // The instruction just before the point is the JMP, which cannot fall through to it. Tying the
  // belief to the JMP would leave it unchecked; the BNE is what leads there.
  EXPECT_EQ(p.beliefs[1].via, p.beliefs[0].at) << "via the BNE, where the cc point is";
  Outcome o = check_run(p);
  EXPECT_EQ(o.stop, tovsim::Stop::Exit) << o.message;
  // Both the cc belief and A=2 are counted, so the taken branch does count as the way to this
  // point.
  EXPECT_EQ(o.checked, 2u);
}

// The link places the second unit's code after the first's: its points move with it.
TEST(Points, AddressesAreThoseTheLinkGave) {
  // LDS, LDAA and JSR take 3, 2 and 3 bytes, so the first unit fills at least $8000 to $8007 and f
  // must lie above $8008.
  const std::string a = "\tCSEG\n\tEXTERN\tf\nstart:\n\tLDS\t#$7EFF\n\tLDAA\t#3\n;@ A=3\n\tJSR\tf\n"
                        "\tLDD\t#0\n\tSTD\t$FFD2\n\tASEG\n\tORG\t$FFFE\n\t.DBYTE\tstart\n\tEND\n";
  const std::string b = "\tCSEG\n\tGLOBAL\tf,g\nf:\n;@ A=3 base\n\tNOP\n;@ P=0 A=4\ng:\n\tRTS\n";
  tovasm::Program p = assemble({{"a.src", a}, {"b.src", b}});
  ASSERT_TRUE(p.ok()) << messages(p);
  ASSERT_EQ(p.beliefs.size(), 3u);
  EXPECT_EQ(p.beliefs[1].at, p.globals["f"]);
  EXPECT_EQ(p.beliefs[2].via, p.globals["f"]);
  EXPECT_EQ(p.beliefs[2].at, p.globals["g"]);
  EXPECT_GT(p.globals["f"], 0x8000u + 8);
  Outcome o = check_run(p);
  EXPECT_EQ(o.stop, tovsim::Stop::FalseBelief);
  EXPECT_EQ(o.message, "false belief at " + hex4(p.globals["g"]) + " (b.src:8): A=4, but A=3 ($03)");
}

// A belief line and the text expected after "t.src:3: error: ".
struct Malformed {
  const char *line;
  const char *message;
};

TEST(BeliefLines, MalformedOnesAreErrorsAtTheirLine) {
  // The rows cover the prefix, unknown items and values just outside their limits, such as 256 for
  // A and 65536 for an offset. Item names are case-sensitive, so a=1 is unknown.
  const Malformed kCases[] = {
      {";@A=1", "a belief line begins with \";@\" and a blank"},
      {";@ Q=1", "unknown belief item Q=1"},
      {";@ A=1 a=1", "unknown belief item a=1"},
      {";@ A=256", "belief item A=256: the value must be 0 to 255"},
      {";@ B=-1", "belief item B=-1: the value must be 0 to 255"},
      {";@ A=", "belief item A=: the value must be 0 to 255"},
      {";@ X=S*3", "unknown belief item X=S*3"},
      {";@ X=S+", "belief item X=S+: the offset must be 0 to 65535"},
      {";@ X=S-65536", "belief item X=S-65536: the offset must be 0 to 65535"},
      {";@ P=1x", "belief item P=1x: n must be -65535 to 65535"},
      {";@ L=99999999999", "belief item L=99999999999: n must be -65535 to 65535"},
      {";@ L=--1", "belief item L=--1: n must be -65535 to 65535"},
  };
  for (const Malformed &m : kCases) {
    // The belief is the third line, and an error is told there and not at the instruction after
    // it, unlike a false belief during a run.
    const std::string text = std::string("\tCSEG\n\tNOP\n") + m.line + "\n\tNOP\n\tEND\n";
    tovasm::Program p = assemble({{"t.src", text}});
    EXPECT_EQ(messages(p), std::string("t.src:3: error: ") + m.message + "\n") << m.line;
    EXPECT_TRUE(assemble({{"t.src", text}}, false).ok()) << "a comment without the checking mode";
  }
  // Belief lines with no items are accepted and make no point. A tab separates items as well as a
  // blank does, and the recorded list has a single blank between them.
  tovasm::Program p = assemble({{"t.src", "\tCSEG\n;@\n;@ \t\n\tNOP\n;@ A=1\tB=2\n\tNOP\n\tEND\n"}});
  EXPECT_TRUE(p.ok()) << messages(p);
  ASSERT_EQ(p.beliefs.size(), 1u) << "a line of no items says nothing";
  EXPECT_EQ(p.beliefs[0].items, "A=1 B=2");
}

TEST(BeliefFile, ReadsBackWhatIsWrittenAndTellsTheLineOfAFault) {
  tovsim::BeliefFile f;
  f.image = 0x89ABCDEF;
  std::string err;
  // Items are parsed straight into a newly added point; the other fields are filled in through
  // back() before the next point is added.
  ASSERT_TRUE(tovsim::parse_belief_items("A=5 X=S-2 cc", f.points.emplace_back().items, err));
  f.points.back().at = 0x8123;
  f.points.back().via = 0x8120;
  // The place may contain blanks because a tab, not a blank, sets it off from the items.
  f.points.back().where = "dir with blanks/p.c:12";
  // The second point takes the edge values: the highest address, no instruction before it and an
  // empty place.
  f.points.push_back({0xFFFF, -1, {}, ""});
  ASSERT_TRUE(tovsim::parse_belief_items("base P=-4", f.points.back().items, err));
  tovsim::BeliefFile g;
  ASSERT_TRUE(tovsim::parse_beliefs(tovsim::write_beliefs(f), g, err)) << err;
  // Writing again and comparing texts covers all that the file records, including items not looked
  // at one by one below.
  EXPECT_EQ(tovsim::write_beliefs(g), tovsim::write_beliefs(f));
  EXPECT_EQ(g.image, f.image);
  ASSERT_EQ(g.points.size(), 2u);
  EXPECT_EQ(g.points[0].where, "dir with blanks/p.c:12");
  EXPECT_EQ(g.points[1].via, -1);
  EXPECT_EQ(g.points[1].items[1].kind, tovsim::Belief::P);
  EXPECT_EQ(g.points[1].items[1].value, -4);

  const struct {
    const char *text, *error;
  } kBad[] = {
      {"", "line 1: not a belief file"},
      {"tovasm beliefs 2 $0\n", "line 1: not a belief file"},
      {"tovasm beliefs 1 $0\n$8000 * A=1\n", "line 2: no tab before the source place"},
      {"tovasm beliefs 1 $0\n$10000 * A=1\tp\n", "line 2: bad address"},
      {"tovasm beliefs 1 $0\n$8000 $G * A=1\tp\n", "line 2: bad address of the instruction before"},
      {"tovasm beliefs 1 $0\n\n$8000 * A=300\tp\n", "line 3: belief item A=300: the value must be 0 to 255"},
  };
  for (const auto &b : kBad) {
    tovsim::BeliefFile h;
    EXPECT_FALSE(tovsim::parse_beliefs(b.text, h, err)) << b.text;
    EXPECT_EQ(err, b.error) << b.text;
  }
}

// Every flag an instruction changes is one flags_written names, and every flag it names
// is changed by it for some registers and memory.
TEST(Flags, WrittenAreExactlyThoseAnInstructionCanChange) {
  // A fixed seed makes a failure come back the same on the next run.
  std::mt19937 rng(6301);
  // Only these four flags are compared; changes to the other condition code bits are masked out.
  const uint8_t kFlags = tovsim::CC_N | tovsim::CC_Z | tovsim::CC_V | tovsim::CC_C;
  for (int op = 0; op < 256; op++) {
    const tovsim::OpInfo &info = tovsim::opinfo(static_cast<uint8_t>(op));
    // An opcode with no mnemonic is not executed, but the table still has to name no flags for it.
    if (!info.mnemonic) {
      EXPECT_EQ(tovsim::flags_written(static_cast<uint8_t>(op)), 0) << op;
      continue;
    }
    tovsim::Cpu cpu;
    for (auto &m : cpu.mem) m = static_cast<uint8_t>(rng());
    uint8_t changed = 0;
    for (int trial = 0; trial < 3000; trial++) {
      // The opcode is put back for each trial, as an earlier one may have stored over it. Two
      // random bytes are enough operand for the longest instruction, which has three bytes.
      cpu.pc = 0x4000;
      cpu.mem[0x4000] = static_cast<uint8_t>(op);
      cpu.mem[0x4001] = static_cast<uint8_t>(rng());
      cpu.mem[0x4002] = static_cast<uint8_t>(rng());
      cpu.a = static_cast<uint8_t>(rng());
      cpu.b = static_cast<uint8_t>(rng());
      cpu.x = static_cast<uint16_t>(rng());
      // SP stays within $2000 to $2FFF, so pushes and pulls, even of a whole interrupt frame of
      // seven bytes, keep clear of the code at $4000.
      cpu.sp = static_cast<uint16_t>(0x2000 + rng() % 0x1000);
      cpu.cc = static_cast<uint8_t>(rng()) | tovsim::CC_ONES;
      // WAI, SLP or a store to the exit port in one trial must not affect the next.
      cpu.waiting = cpu.sleeping = false;
      cpu.exit_value.reset();
      const uint8_t before = cpu.cc;
      tovsim::step(cpu);
      // A flag counts as changed when its value differs after the step. The starting flags are
      // random, so an instruction that always sets C is caught in trials where C was clear.
      changed |= (before ^ cpu.cc) & kFlags;
    }
    // Equality tests both directions: a changed flag the table omits fails, and so does a named
    // flag that no trial changed.
    EXPECT_EQ(tovsim::flags_written(static_cast<uint8_t>(op)), changed) << info.mnemonic << " $" << std::hex << op;
  }
}

}  // namespace
