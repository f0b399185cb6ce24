// Every line form the compiler writes, the choice of direct or extended addressing, and
// the messages for faulty lines.
#include <gtest/gtest.h>

#include "asmint.h"
#include "asmtest.h"
#include "sim.h"

namespace {

struct LineCase {
  const char *before;  // lines ahead of the one under test
  const char *line;    // assembled at $8000 between the labels t and e
  const char *bytes;
  const char *after = "";  // lines behind it
  bool warns = false;
};

// d and g are a direct variable and a data-section word ($0100).
const char *const kPrelude = "d\tEQU\t5\n\tDSEG\n\tGLOBAL\tg\ng:\n\tDS\t2\n";

tovasm::Program assemble_case(const LineCase &c) {
  return assemble(std::string(kPrelude) + c.before + "\tCSEG\n\tGLOBAL\tt\n\tGLOBAL\te\nt:\n" +
                  c.line + "\ne:\n" + c.after + "\tEND\n");
}

TEST(Lines, CompilerLineForms) {
  const LineCase cases[] = {
      {"", "\tPSHB\n\tPSHA", "37 36"},
      {"", "\tPULA\n\tPULB", "32 33"},
      {"", "\tLDD\t4,X", "EC 04"},
      {"", "\tLDAA\td", "96 05"},
      {"", "\tLDAA\tg", "B6 01 00"},
      {"", "\tSTD\tg", "FD 01 00"},
      {"", "\tLDAB\t255,X", "E6 FF"},
      {"", "\tAIM\t#15,4,X", "61 0F 04"},
      {"", "\tTIM\t#1,0,X", "6B 01 00"},
      {"", "\tEIM\t#3,7,X", "65 03 07"},
      {"", "\tOIM\t#128,2,X", "62 80 02"},
      {"", "\tAIM\t#15,d", "71 0F 05"},
      {"", "\tTIM\t#128,d", "7B 80 05"},
      {"", "\tEIM\t#1,d", "75 01 05"},
      {"", "\tOIM\t#1,d+1", "72 01 06"},
      {"", "\tAIM\t#$0F,!d", "71 0F 05"},
      {"", "\tLDX\t#t", "CE 80 00"},
      {"", "\tLDD\t#-5", "CC FF FB"},
      {"", "\tADDB\t#65535", "CB FF", "", true},
      {"", "\tXGDX\n\tSUBD\t#20\n\tXGDX", "18 83 00 14 18"},
      {"", "\tJSR\tt", "BD 80 00"},
      {"", "\tJSR\td", "9D 05"},
      {"", "\tJMP\td", "7E 00 05"},
      {"", "\tJMP\t0,X", "6E 00"},
      {"", "\tCLR\td", "7F 00 05"},
      {"", "\tCLR\t0,X", "6F 00"},
      {"", "\tBNE\t$+5\n\tJMP\tt", "26 03 7E 80 00"},
      {"", "\tBRA\tt", "20 FE"},
      {"", "\tBEQ\te", "27 00"},
      {"", "\t;** \tL3", ""},
      {"", ";*** \t      1\tint x;\n;* Used stack size ===4 Byte===\n", ""},
      {"", "\tDB\t104,105,0", "68 69 00"},
      {"", "\tDB\t'it''s',0", "69 74 27 73 00"},
      {"", "\tDB\t300", "2C", "", true},
      {"", "\t.DBYTE\tt", "80 00"},
      {"", "\t.DBYTE\tS0", "80 02", "S0:\n\tDB\t0\n"},
      {"", "\tDS\t3", "-- -- --"},
      {"", "\tEXTERN\tq\n\tGLOBAL\tt\n\tPAGE", ""},
      {"", "\tINCLUDE\t630X.LIB", ""},
      {"", "\tSTD\t__SET__", "FD 01 02", "\tINCLUDE\t630X.LIB\n"},
  };
  for (const LineCase &c : cases) {
    tovasm::Program p = assemble_case(c);
    std::string m = messages(p);
    EXPECT_EQ(bytes_between(p), c.bytes) << c.line << "\n" << m;
    EXPECT_TRUE(p.ok()) << c.line << "\n" << m;
    EXPECT_EQ(m.find("warning") != std::string::npos, c.warns) << c.line << "\n" << m;
  }
}

// Direct only where the optimizer counts two bytes: "!", a number below 256, or a name
// already known below 256 from an EQU of a plain number or an absolute label.
TEST(Lines, DirectOrExtended) {
  const LineCase cases[] = {
      {"", "\tLDAA\t255", "96 FF"},
      {"", "\tLDAA\t256", "B6 01 00"},
      {"", "\tLDAA\t$20+1", "B6 00 21"},
      {"", "\tLDAA\tlate", "B6 00 07", "late\tEQU\t7\n"},
      {"", "\tLDAA\t!late", "96 07", "late\tEQU\t7\n"},
      {"x\tEQU\t2+3\n", "\tLDAA\tx", "B6 00 05"},
      {"x\tEQU\t$FF\n", "\tLDX\tx", "DE FF"},
      {"x\tEQU\t256\n", "\tLDX\tx", "FE 01 00"},
      {"\tASEG\n\tORG\t$40\nz:\n\tDB\t0\n", "\tSTD\tz", "DD 40"},
      {"\tASEG\n\tORG\t$100\nz:\n\tDB\t0\n", "\tSTD\tz", "FD 01 00"},
      {"", "\tLDAA\tt", "B6 80 00"},  // a code label is never direct
      {"", "\tLDAB\td+1", "D6 06"},
      {"", "\tTST\td", "7D 00 05"},  // no direct mode
  };
  for (const LineCase &c : cases) {
    tovasm::Program p = assemble_case(c);
    EXPECT_EQ(bytes_between(p), c.bytes) << c.before << c.line << "\n" << messages(p);
  }
}

struct ErrorCase {
  const char *text;
  const char *message;  // "t.src:LINE: ..." expected among the messages
};

TEST(Lines, FaultyLinesAreReportedWithTheirLine) {
  std::string far(130, 'x');
  const ErrorCase cases[] = {
      {"\tCSEG\nL1:\n\tDS\t200\n\tBNE\tL1\n", "t.src:4: error: branch out of range (-202 bytes): zarvo lengthens it (drop --no-opt)"},
      {"big\tEQU\t300\n\tCSEG\n\tLDAA\t!big\n", "t.src:3: error: direct address $012C is outside the direct page"},
      {"\tCSEG\n\tLDD\t256,X\n", "t.src:2: error: index offset 256 is not from 0 to 255"},
      {"a:\n\tNOP\na:\n", "t.src:3: error: symbol a is already defined at t.src:1"},
      {"\tCSEG\n\tLDX\tnowhere\n", "t.src:2: error: undefined symbol nowhere"},
      {"\tCSEG\n\tEXTERN\telse\n\tJSR\telse\n", "t.src:3: error: undefined external symbol else"},
      {"\tldaa\t#1\n", "t.src:1: error: unknown mnemonic ldaa (mnemonics are upper case)"},
      {"\tSTAA\t#1\n", "t.src:1: error: STAA has no immediate mode"},
      {"\tCSEG\n\tORG\t$100\n", "t.src:2: error: ORG is allowed only in ASEG"},
      {"\tGLOBAL\tnope\n", "t.src:1: error: GLOBAL symbol nope is not defined"},
      {"\tINCLUDE\tnone.inc\n", "t.src:1: error: cannot find INCLUDE file none.inc"},
      {"1abc\tNOP\n", "t.src:1: error: a line must begin with a label, a blank, a tab or \";\""},
      {"\tASEG\n\tORG\t$10\n\tDB\t1\n\tORG\t$10\n\tDB\t2\n", "t.src:5: error: address $0010 is used twice"},
      {"\tCSEG\n\tDS\tn\nn\tEQU\t4\n", "t.src:2: error: DS needs a size from 0 to 65536 known at this point"},
      {"\tCSEG\n\tCLR\t!d\nd\tEQU\t1\n", "t.src:2: error: CLR has no direct mode"},
      {"a\tEQU\tb\nb\tEQU\ta\n\tCSEG\n\tLDX\t#a\n", "t.src:4: error: EQU a refers to itself"},
  };
  for (const ErrorCase &c : cases) {
    tovasm::Program p = assemble(c.text);
    EXPECT_FALSE(p.ok()) << c.text;
    EXPECT_NE(messages(p).find(c.message), std::string::npos) << c.text << "\n" << messages(p);
  }
}

// The opcode of every mnemonic and mode, decoded by the simulator's own table, gives the
// same instruction and the same length.
TEST(Lines, OpcodesAgreeWithTheSimulator) {
  for (const tovasm::OpRow &r : tovasm::op_table()) {
    if (r.cls == tovasm::MC_DIRECTIVE) continue;
    struct Form { int op; const char *operand; tovsim::Mode mode; };
    const bool bit = r.cls == tovasm::MC_BITOP;
    const bool wide = r.cls == tovasm::MC_MEM16;
    const Form forms[] = {
        {r.inh, "", tovsim::Mode::Inherent},
        {r.imm, "#1", wide ? tovsim::Mode::Immediate16 : tovsim::Mode::Immediate},
        {r.dir, bit ? "#1,$10" : "$10", bit ? tovsim::Mode::BitDirect : tovsim::Mode::Direct},
        {r.idx, bit ? "#1,3,X" : "3,X", bit ? tovsim::Mode::BitIndexed : tovsim::Mode::Indexed},
        {r.ext, "$1234", tovsim::Mode::Extended},
        {r.rel, "e", tovsim::Mode::Relative},
    };
    for (const Form &f : forms) {
      if (f.op == tovasm::NO_OP) continue;
      const tovsim::OpInfo &info = tovsim::opinfo(static_cast<uint8_t>(f.op));
      ASSERT_NE(info.mnemonic, nullptr) << r.name;
      EXPECT_EQ(std::string(info.mnemonic), r.name) << std::hex << f.op;
      EXPECT_EQ(info.mode, f.mode) << r.name << " " << f.operand;
      tovasm::Program p = assemble(std::string("\tCSEG\n\tGLOBAL\tt\n\tGLOBAL\te\nt:\n\t") +
                                   r.name + "\t" + f.operand + "\ne:\n");
      ASSERT_TRUE(p.ok()) << r.name << " " << f.operand << "\n" << messages(p);
      EXPECT_EQ(p.globals["e"] - p.globals["t"], info.length) << r.name << " " << f.operand;
      EXPECT_EQ(p.image[p.globals["t"]], f.op) << r.name << " " << f.operand;
    }
  }
}

// Lines whose size the optimizer would count otherwise are pointed out.
TEST(Lines, SizesTheOptimizerCountsOtherwiseAreWarned) {
  const char *const differing[] = {
      "\tDS\t2+3\n",  // the optimizer reads one plain number only
      "\tNOP;x\n",     // its mnemonic runs to the first blank: NOP;x is no word it knows
  };
  for (const char *t : differing) {
    tovasm::Program p = assemble(std::string("\tCSEG\n") + t);
    EXPECT_NE(messages(p).find("warning: the optimizer counts"), std::string::npos) << t;
  }
  tovasm::Program same = assemble(
      "\tCSEG\nlbl\tEQU\t1\n\tLDAA\tlbl\n\tLDAA\t3,X\n\tDB\t'ab'\n"
      "\tCLR\toff,X\noff\tEQU\t3\n"      // indexed, whatever names the offset
      "here\tNOP\nthere:\tLDAA\t#1\n"     // an instruction on a label line counts
      "\tDB\t'a b'\n\tDB\t'ab',0,'c'\n"  // quoted items, a blank inside quotes
      "\tDB\t'it''s'\n"                  // '' is one quote
      "\tLDAA\t!late\n\tJSR\t!late\nlate\tEQU\t7\n");
  EXPECT_EQ(messages(same), "");
}

}  // namespace
