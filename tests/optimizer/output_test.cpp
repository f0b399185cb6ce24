// Whole files through the optimizer, compared byte for byte. Distances are
// built from DS lines (DS n takes exactly n bytes), so every case sits on the
// byte it is about.
#include <gtest/gtest.h>

#include "tests/optimizer/zrun.h"

namespace {

struct Case {
  std::string name, in, out;
};

void expectAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    int status = -1;
    EXPECT_EQ(zrun(c.in, &status), c.out) << c.name;
    EXPECT_EQ(status, 0) << c.name;
  }
}

// A branch back to L1 whose first byte lies gap bytes after L1.
std::string back(const std::string& mn, int gap) { return "L1:\n" + ds(gap) + "\t" + mn + "\tL1\n"; }

}  // namespace

TEST(Backward, BranchesTakeTheFormTheirDistanceAllows) {
  expectAll({
      {"BRA 100 after", back("BRA", 100), back("BRA", 100)},
      {"BRA 130 after", back("BRA", 130), back("JMP", 130)},
      {"BRA reaching -128", back("BRA", 126), back("BRA", 126)},
      {"BRA one past", back("BRA", 127), back("JMP", 127)},
      {"JMP within reach", back("JMP", 126), back("BRA", 126)},
      {"JMP out of reach", back("JMP", 127), back("JMP", 127)},
      {"BSR out of reach", back("BSR", 127), back("JSR", 127)},
      {"JSR within reach", back("JSR", 126), back("BSR", 126)},
      {"BEQ within reach", back("BEQ", 126), back("BEQ", 126)},
      {"BEQ out of reach", back("BEQ", 127), "L1:\n" + ds(127) + "\tBNE\t$+5\n\tJMP\tL1\n"},
      {"BRN never changes", back("BRN", 300), back("BRN", 300)},
      {"label in another section", "L1:\n\tASEG\n\tBRA\tL1\n", "L1:\n\tASEG\n\tJMP\tL1\n"},
      {"data section is left alone", "L1:\n\tDSEG\n\tJMP\tL1\n", "L1:\n\tDSEG\n\tJMP\tL1\n"},
      {"JSR to a direct-page routine", "\tASEG\n\tORG\t$40\n_f:\n\tRTS\n\tCSEG\n\tJSR\t_f\n",
       "\tASEG\n\tORG\t$40\n_f:\n\tRTS\n\tCSEG\n\tJSR\t!_f\n"},
      {"JSR near an absolute routine above the direct page",
       "\tASEG\n\tORG\t$100\n_f:\n\tRTS\n\tJSR\t_f\n", "\tASEG\n\tORG\t$100\n_f:\n\tRTS\n\tBSR\t_f\n"},
      {"operand with an offset", "L1:\n" + ds(50) + "\tJMP\tL1+2\n", "L1:\n" + ds(50) + "\tBRA\tL1+2\n"},
  });
}

TEST(Backward, EveryConditionHasItsInverse) {
  const char* pairs[][2] = {{"BEQ", "BNE"}, {"BNE", "BEQ"}, {"BGE", "BLT"}, {"BLT", "BGE"},
                            {"BGT", "BLE"}, {"BLE", "BGT"}, {"BCS", "BCC"}, {"BCC", "BCS"},
                            {"BHI", "BLS"}, {"BLS", "BHI"}, {"BPL", "BMI"}, {"BMI", "BPL"},
                            {"BVS", "BVC"}, {"BVC", "BVS"}};
  for (auto& p : pairs)
    EXPECT_EQ(zrun(back(p[0], 200)), "L1:\n" + ds(200) + "\t" + p[1] + "\t$+5\n\tJMP\tL1\n") << p[0];
}

// Sizes, seen through a BRA back to L1 over the line: it stays BRA while its
// first byte is at most 126 bytes after L1.
TEST(Sizes, InstructionsAndDirectivesCountTheirBytes) {
  struct SizeCase {
    std::string setup, line;
    int size;
    std::string out;  // the line as written back; empty: unchanged
  };
  const std::string direct = "\tASEG\n\tORG\t$40\n_f:\n_a:\n\tRTS\n\tCSEG\n";
  const std::vector<SizeCase> cases = {
      {"", "\tNOP", 1, ""},
      {"", "\tXGDX", 1, ""},
      {"", "\tPSHB", 1, ""},
      {"", "\tAIM\t#$0F,_x", 3, "\tAIM\t#$0F,!_x"},
      {"", "\tTIM\t#1,2,X", 3, ""},
      {"", "\tOIM\t#4,$20", 3, ""},
      {"", "\tLDAA\t#5", 2, ""},
      {"", "\tCMPB\t#_x", 2, ""},
      {"", "\tLDD\t#5", 3, ""},
      {"", "\tLDX\t#_tab", 3, ""},
      {"", "\tCPX\t#1000", 3, ""},
      {"", "\tLDAA\t5,X", 2, ""},
      {"", "\tCLR\t0,X", 2, ""},
      {"", "\tLDX\t2,x", 2, ""},
      {"", "\tLDAB\t_t,X", 2, ""},
      {"", "\tLDAA\t$20", 2, ""},
      {"", "\tLDAA\t$100", 3, ""},
      {"", "\tCLR\t$20", 3, ""},
      {"", "\tSTD\t255", 2, ""},
      {"", "\tSTD\t256", 3, ""},
      {"", "\tLDX\t%11", 2, ""},
      {"", "\tSUBD\t$FF", 2, ""},
      {"", "\tLDAA\t_g", 3, ""},
      {"_d\tEQU\t5\n", "\tLDAA\t_d", 2, "\tLDAA\t!_d"},
      {"_d\tEQU\t5\n", "\tSTD\t_d+1", 2, "\tSTD\t!_d+1"},
      {"_d\tEQU\t5\n", "\tCLR\t_d", 3, ""},
      {"_h\tEQU\t300\n", "\tLDAA\t_h", 3, ""},
      {"\tEXTERN\t_e\n", "\tLDAA\t_e", 3, ""},
      {direct, "\tLDAA\t_a", 2, "\tLDAA\t!_a"},
      {direct, "\tJSR\t_f", 2, "\tJSR\t!_f"},
      // a far BSR into the direct page becomes the two-byte direct JSR
      {direct, "\tBSR\t_f", 2, "\tJSR\t!_f"},
      // the direct page as already marked (zarvo's own output run again)
      {"", "\tLDAA\t!_d", 2, ""},
      {"", "\tSTD\t!_d+1", 2, ""},
      {"", "\tLDX\t!_d", 2, ""},
      {"", "\tJSR\t!_f", 2, ""},
      {"", "\tAIM\t#$0F,!_x", 3, ""},
      {"", "\tJMP\t0,X", 2, ""},
      {"", "\tJMP\t_t,X", 2, ""},
      {"", "\tJMP\t$9000", 3, ""},
      {"", "\tJSR\t0,X", 2, ""},
      {"", "\tJSR\t$40", 2, ""},
      {"", "\tJSR\t$9000", 3, ""},
      {"", "\tBRN\tL9", 2, ""},
      {"", "\tBRA\t$+4", 2, ""},
      {"", "\tDB\t1,2,3", 3, ""},
      {"", "\tDB\t'AB'", 2, ""},
      {"", "\tDB\t'A B',0", 4, ""},
      {"", "\tDC\t1,2", 2, ""},
      {"", "\t.DBYTE\t1,2", 4, ""},
      {"", "\tDS\t10", 10, ""},
      {"", "\tEQU\t5", 0, ""},
      {"", "\tGLOBAL\t_x", 0, ""},
      {"", "\tldaa\t$20", 0, ""},
      {"", ";\tLDAA\t$100", 0, ""},
      {"", "L9\tNOP", 1, ""},
      {"", "L9:\tLDAA\t#1", 2, ""},
      {"", "\tDSEG\n\tDS\t100\n\tLDX\t$1000\n\tBRA\tL1\n\tCSEG", 0, ""},
      {"", "\tORG\t0", 0, ""},
  };
  for (const SizeCase& c : cases) {
    for (int over = 0; over <= 1; over++) {
      std::string gap = ds(126 - c.size + over);
      std::string bra = over ? "\tJMP\tL1\n" : "\tBRA\tL1\n";
      std::string in = c.setup + "L1:\n" + c.line + "\n" + gap + "\tBRA\tL1\n";
      std::string out = c.setup + "L1:\n" + (c.out.empty() ? c.line : c.out) + "\n" + gap + bra;
      EXPECT_EQ(zrun(in), out) << c.line << (over ? " (one byte more)" : "");
    }
  }
}

TEST(Forward, BranchesAreShortenedWhenTheirLabelIsNearEnough) {
  expectAll({
      {"BEQ 127 after its long form", "\tBEQ\tL2\n" + ds(127) + "L2:\n", "\tBEQ\tL2\n" + ds(127) + "L2:\n"},
      {"BEQ 128 after its long form", "\tBEQ\tL2\n" + ds(128) + "L2:\n",
       "\tBNE\t$+5\n\tJMP\tL2\n" + ds(128) + "L2:\n"},
      {"BEQ 200 bytes on", "\tBEQ\tL2\n" + ds(200) + "L2:\n", "\tBNE\t$+5\n\tJMP\tL2\n" + ds(200) + "L2:\n"},
      {"BRA within reach", "\tBRA\tL2\n" + ds(127) + "L2:\n", "\tBRA\tL2\n" + ds(127) + "L2:\n"},
      {"BRA out of reach", "\tBRA\tL2\n" + ds(128) + "L2:\n", "\tJMP\tL2\n" + ds(128) + "L2:\n"},
      {"JMP within reach", "\tJMP\tL2\n" + ds(127) + "L2:\n", "\tBRA\tL2\n" + ds(127) + "L2:\n"},
      {"JSR within reach", "\tJSR\tL2\n" + ds(127) + "L2:\n", "\tBSR\tL2\n" + ds(127) + "L2:\n"},
      {"BSR out of reach", "\tBSR\tL2\n" + ds(128) + "L2:\n", "\tJSR\tL2\n" + ds(128) + "L2:\n"},
      {"BRA to a label in another section", "\tBRA\tL2\n\tASEG\nL2:\n", "\tJMP\tL2\n\tASEG\nL2:\n"},
      {"labels in the data section resolve nothing", "\tBRA\tL2\n\tDSEG\nL2:\n", "\tJMP\tL2\n\tDSEG\nL2:\n"},
      {"line carried with its comment", "\tBEQ\tL2\t; go\n" + ds(10) + "L2:\n", "\tBEQ\tL2\t; go\n" + ds(10) + "L2:\n"},
  });
}

TEST(Forward, JumpToTheNextInstructionIsRemoved) {
  expectAll({
      {"JMP", "\tJMP\tL3\nL3:\n", "\t;** \tL3\nL3:\n"},
      {"BRA", "\tBRA\tL3\nL3:\n", "\t;** \tL3\nL3:\n"},
      {"conditional", "\tBEQ\tL3\nL3:\n", "\t;** \tL3\nL3:\n"},
      {"over comments and empty lines", "\tJMP\tL3\n;*** x\n\nL3:\n", "\t;** \tL3\n;*** x\n\nL3:\n"},
      {"a call stays a call", "\tJSR\tL3\nL3:\n", "\tBSR\tL3\nL3:\n"},
      {"both of two in a row", "\tBRA\tL1\n\tBRA\tL1\nL1:\n", "\t;** \tL1\n\t;** \tL1\nL1:\n"},
      // the removed lines take no room: the BRA back to L0 then starts 126 bytes after it
      {"removed JMP takes no room", "L0:\n\tJMP\tL3\nL3:\n" + ds(126) + "\tBRA\tL0\n",
       "L0:\n\t;** \tL3\nL3:\n" + ds(126) + "\tBRA\tL0\n"},
      {"removed conditional takes no room", "L0:\n\tBNE\tL3\nL3:\n" + ds(126) + "\tBRA\tL0\n",
       "L0:\n\t;** \tL3\nL3:\n" + ds(126) + "\tBRA\tL0\n"},
  });
}

TEST(Forward, ShrinkingMovesWhatFollows) {
  expectAll({
      // the shortened BRA takes 2 bytes: BRA L0 starts at 2 + 1 + 123 = 126
      {"shortened BRA", "L0:\n\tBRA\tL3\n\tNOP\nL3:\n" + ds(123) + "\tBRA\tL0\n",
       "L0:\n\tBRA\tL3\n\tNOP\nL3:\n" + ds(123) + "\tBRA\tL0\n"},
      {"shortened BEQ", "L0:\n\tBEQ\tL3\n\tNOP\nL3:\n" + ds(123) + "\tBRA\tL0\n",
       "L0:\n\tBEQ\tL3\n\tNOP\nL3:\n" + ds(123) + "\tBRA\tL0\n"},
      {"shortened BEQ one byte more", "L0:\n\tBEQ\tL3\n\tNOP\nL3:\n" + ds(124) + "\tBRA\tL0\n",
       "L0:\n\tBEQ\tL3\n\tNOP\nL3:\n" + ds(124) + "\tJMP\tL0\n"},
      // newest first: the removed BRA brings the BEQ to L1 within reach (125
      // bytes instead of 128); the two branches before it give up one a line
      {"newest decided first", "\tBEQ\tL8\n\tBEQ\tL9\n\tBEQ\tL1\n" + ds(125) + "\tBRA\tL1\nL1:\n",
       "\tBNE\t$+5\n\tJMP\tL8\n\tBNE\t$+5\n\tJMP\tL9\n\tBEQ\tL1\n" + ds(125) + "\t;** \tL1\nL1:\n"},
      {"oldest waiting branch gives up at 128 bytes", "\tBEQ\tL1\n" + ds(125) + "\tBRA\tL1\nL1:\n",
       "\tBNE\t$+5\n\tJMP\tL1\n" + ds(125) + "\t;** \tL1\nL1:\n"},
      // L4, between the branch and its label, moves down with the shrink:
      // BRA L4 then starts 126, respectively 127, bytes after L4
      {"labels in between move", "\tBRA\tL5\nL4:\n" + ds(100) + "L5:\n" + ds(26) + "\tBRA\tL4\n",
       "\tBRA\tL5\nL4:\n" + ds(100) + "L5:\n" + ds(26) + "\tBRA\tL4\n"},
      {"labels in between move, one byte more", "\tBRA\tL5\nL4:\n" + ds(100) + "L5:\n" + ds(27) + "\tBRA\tL4\n",
       "\tBRA\tL5\nL4:\n" + ds(100) + "L5:\n" + ds(27) + "\tJMP\tL4\n"},
  });
}

TEST(Forward, ExternalNamesStayLong) {
  expectAll({
      {"JMP", "\tEXTERN\t_ext\n\tJMP\t_ext\n", "\tEXTERN\t_ext\n\tJMP\t_ext\n"},
      {"BRA", "\tEXTERN\t_ext\n\tBRA\t_ext\n", "\tEXTERN\t_ext\n\tJMP\t_ext\n"},
      {"BSR", "\tEXTERN\t_ext\n\tBSR\t_ext\n", "\tEXTERN\t_ext\n\tJSR\t_ext\n"},
      {"BEQ", "\tEXTERN\t_ext\n\tBEQ\t_ext\n", "\tEXTERN\t_ext\n\tBNE\t$+5\n\tJMP\t_ext\n"},
      {"EXTERN in the data section", "\tDSEG\n\tEXTERN\t_ext\n\tCSEG\n\tJSR\t_ext\n",
       "\tDSEG\n\tEXTERN\t_ext\n\tCSEG\n\tJSR\t_ext\n"},
      {"waiting branch given up by EXTERN", "\tJMP\t_g\n\tEXTERN\t_g\n_g:\n", "\tJMP\t_g\n\tEXTERN\t_g\n_g:\n"},
  });
}

// A label behind an ORG does not move when a branch before the ORG shrinks.
TEST(Forward, OrgGenerations) {
  const std::string head = "\tASEG\n\tORG\t$100\n";
  expectAll({
      {"reaches over ORG", head + "\tBRA\tL1\n\tORG\t$181\nL1:\n", head + "\tBRA\tL1\n\tORG\t$181\nL1:\n"},
      {"one byte too far", head + "\tBRA\tL1\n\tORG\t$182\nL1:\n", head + "\tJMP\tL1\n\tORG\t$182\nL1:\n"},
      {"conditional over ORG", head + "\tBEQ\tL1\n\tORG\t$181\nL1:\n", head + "\tBEQ\tL1\n\tORG\t$181\nL1:\n"},
      {"conditional too far", head + "\tBEQ\tL1\n\tORG\t$182\nL1:\n",
       head + "\tBNE\t$+5\n\tJMP\tL1\n\tORG\t$182\nL1:\n"},
      {"next address but a new origin", head + "\tJMP\tL1\n\tORG\t$103\nL1:\n", head + "\tBRA\tL1\n\tORG\t$103\nL1:\n"},
      // L1 stays at $180 and so does the counter after it
      {"label stays", head + "\tBRA\tL1\n\tORG\t$180\nL1:\n" + ds(126) + "\tBRA\tL1\n",
       head + "\tBRA\tL1\n\tORG\t$180\nL1:\n" + ds(126) + "\tBRA\tL1\n"},
      {"counter stays", head + "\tBRA\tL1\n\tORG\t$180\nL1:\n" + ds(127) + "\tBRA\tL1\n",
       head + "\tBRA\tL1\n\tORG\t$180\nL1:\n" + ds(127) + "\tJMP\tL1\n"},
      {"ORG below the counter keeps it", head + ds(16) + "\tORG\t$100\n\tBRA\tL1\n" + ds(127) + "L1:\n",
       head + ds(16) + "\tORG\t$100\n\tBRA\tL1\n" + ds(127) + "L1:\n"},
  });
}

TEST(Pending, GivenUpBranchesStayLong) {
  // 36 waiting branches: the first gives up its place; the last jumps to the next line
  std::string in, out;
  for (int i = 1; i <= 36; i++) in += "\tBRA\tL" + std::to_string(i) + "\n";
  out = in;
  out.replace(1, 3, "JMP");
  out.replace(out.rfind("BRA"), 3, ";** ");
  for (int i = 1; i <= 36; i++) {
    in += "L" + std::to_string(i) + ":\n";
    out += "L" + std::to_string(i) + ":\n";
  }
  std::string far = "\tBRA\tL1\n" + repeat("\tNOP\n", 128) + "L1:\n";
  std::string near = "\tBRA\tL1\n" + repeat("\tNOP\n", 127) + "L1:\n";
  // the buffer holds 2000 lines: the branch waits over 1998 lines, not 1999
  std::string full = "\tJMP\tL1\n" + repeat(";\n", 1998) + "L1:\n";
  std::string over = "\tJMP\tL1\n" + repeat(";\n", 1999) + "L1:\n";
  expectAll({
      {"36 pending", in, out},
      {"128 bytes of single lines", far, "\tJMP" + far.substr(4)},
      {"127 bytes of single lines", near, near},
      {"buffer full", full, "\t;** " + full.substr(4)},
      {"buffer over", over, over},
  });
}

TEST(Lines, TextIsCarriedUnchanged) {
  std::string binary = std::string("; \0\x01\x7f\x80\xff\r\n", 9) + std::string("\x01\x80\tNOP\n", 7) +
                       std::string("\tLDAA\t#\0\xff\t\0x\n", 13) + std::string("L7\x80\xff:\n", 6) + "\t\xff\n";
  std::string longline = std::string(40, 'L') + "\t" + std::string(30, 'M') + "\t" + std::string(300, 'o') + " " +
                         std::string(1000, 'c') + "\n";
  std::string longbranch = "\tBRA\tL1" + std::string(200, '9') + "\t;" + std::string(500, 'c') + "\n";
  std::string longjump = "\tJMP" + longbranch.substr(4);
  expectAll({
      {"comments and empty lines", ";*** \t      1\tint x;\n\n;* Error count\t  0\n\n\"q\n;",
       ";*** \t      1\tint x;\n\n;* Error count\t  0\n\n\"q\n;"},
      {"last label without newline", "\tNOP\nL5:", "\tNOP\nL5:"},
      {"last instruction without newline", "\tBRA\tL5\nL5:\n\tRTS", "\t;** \tL5\nL5:\n\tRTS"},
      {"label carrying an instruction", "_x\tEQU\t5\nL1  NOP  ; c\n", "_x\tEQU\t5\nL1  NOP  ; c\n"},
      {"blanks kept as written", "  LDAA   $20   ; c  \n \t BRA \t L9\nL9:\n", "  LDAA   $20   ; c  \n \t ;**  \t L9\nL9:\n"},
      {"CR LF lines count", "L1:\r\n" + ds(124) + "\tRTS\r\n\tNOP\r\n\tBRA\tL1\r\n\tBEQ\tL1\r\n",
       "L1:\r\n" + ds(124) + "\tRTS\r\n\tNOP\r\n\tBRA\tL1\r\n\tBNE\t$+5\n\tJMP\tL1\r\n"},
      {"CR LF removed jump", "\tJMP\tL3\r\nL3:\r\n\tDB\t'A',0\r\n", "\t;** \tL3\r\nL3:\r\n\tDB\t'A',0\r\n"},
      {"unknown first characters", "*\tcomment\n.x\n$F\n1\tNOP\n#asm\n", "*\tcomment\n.x\n$F\n1\tNOP\n#asm\n"},
      {"binary bytes", binary, binary},
      {"fields longer than ever", longline, longline},
      {"long branch operand", longbranch, longjump},
      {"empty input", "", ""},
  });
}

TEST(Lines, LongNamesAreNotConfused) {
  // names that agree in their first 14 characters are still different labels
  const std::string a = "XLONGNAME_ABCDE1", b = "XLONGNAME_ABCDE2";
  std::string in = "\tBRA\t" + b + "\n" + a + ":\n" + ds(200) + b + ":\n";
  expectAll({{"distinct long labels", in, "\tJMP" + in.substr(4)}});
}

TEST(Overflow, LabelsAndExternals) {
  struct OverCase {
    std::string head, tail;
    int status;
    std::string err;
  };
  std::string labels, externals;
  for (int i = 0; i < 2000; i++) labels += "L" + std::to_string(i) + ":\n";
  for (int i = 0; i < 500; i++) externals += "\tEXTERN\t_e" + std::to_string(i) + "\n";
  auto upto = [](const std::string& s, int lines) {
    size_t p = 0;
    for (int i = 0; i < lines; i++) p = s.find('\n', p) + 1;
    return s.substr(0, p);
  };
  const std::vector<OverCase> cases = {
      {labels, "\tNOP\n", 22, "overflow of labels\n"},
      {upto(labels, 1999), "\tNOP\n", 0, ""},
      {externals, "\tNOP\n", 23, "overflow of external symbols\n"},
      {upto(externals, 499), "\tNOP\n", 0, ""},
  };
  for (const OverCase& c : cases) {
    int status = -1;
    testing::internal::CaptureStderr();
    std::string out = zrun(c.head + c.tail, &status);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
    EXPECT_EQ(status, c.status);
    // reading stops at the line that fills the table
    EXPECT_EQ(out, c.status ? c.head : c.head + c.tail);
  }
}

TEST(Lines, ManyLinesStreamThrough) {
  // far more lines than the buffer holds, with branches waiting all along
  std::string in, out;
  for (int i = 0; i < 1900; i++) {
    std::string l = "L" + std::to_string(i);
    in += "\tBEQ\t" + l + "\n" + ds(i % 3 ? 60 : 1) + l + ":\n";
    out += "\tBEQ\t" + l + "\n" + ds(i % 3 ? 60 : 1) + l + ":\n";
  }
  expectAll({{"1900 resolved branches", in, out}});
}

// A file in the shape the compiler writes: banner, echoed source, trace
// comments, numbered labels, a call to a function declared EXTERN only at the
// end, string data and the summary.
TEST(Lines, CompilerShapedFile) {
  const std::string head =
      "\tINCLUDE\t630X.LIB\n\n;***** TOVIK for 6301/3 version 3.06c MSDOS ***** Bratel-SOFT \n"
      ";*** \t      1\tint main() {\n\tCSEG\n\tGLOBAL\t_main\n_main:\n\tTSX\n"
      ";*** \t      2\t  for (i = 0; i < 10; i++) f();\n\tLDD\t#0\n\tSTD\t0,X\nL2:\n\tLDD\t0,X\n\tSUBD\t#10\n";
  const std::string body = "\tJSR\t_f\n\tLDX\t0,X\n\tINX\n\tSTX\t0,X\n";
  const std::string tail =
      "L1:\n\tPULX\n\tRTS\n;*** \t      4\t\n\n\tCSEG\nS0:\n\tDB\t104,105,0\n\tEXTERN\t_f\n"
      ";* Direct page size     0\n;* Global segment size  0\n;* Character size       3\n"
      ";* Executive step count 3\n;* Error count\t  0\n\tEND\n";
  std::string in = head + "\tBGE\tL3\n" + body + "\tJMP\tL2\nL3:\n\tJMP\tL1\n" + tail;
  std::string out = head + "\tBGE\tL3\n" + body + "\tBRA\tL2\nL3:\n\t;** \tL1\n" + tail;
  expectAll({{"compiler output", in, out}});
}

TEST(Forward, BranchAfterASkipKeepsItsLength) {
  expectAll({
      {"forward", "\tBNE\t$+5\n\tJMP\tL2\nL2:\n", "\tBNE\t$+5\n\tJMP\tL2\nL2:\n"},
      {"backward", "L1:\n\tBEQ\t$+5\n\tJMP\tL1\n", "L1:\n\tBEQ\t$+5\n\tJMP\tL1\n"},
      {"over a comment", "L1:\n\tBEQ\t$+4\n; c\n\tBRA\tL1\n", "L1:\n\tBEQ\t$+4\n; c\n\tBRA\tL1\n"},
      {"only the next one", "\tBNE\t$+5\n\tJMP\tL2\n\tJMP\tL2\nL2:\n", "\tBNE\t$+5\n\tJMP\tL2\n\t;** \tL2\nL2:\n"},
      {"not after an instruction between", "\tBNE\t$+6\n\tNOP\n\tJMP\tL2\nL2:\n",
       "\tBNE\t$+6\n\tNOP\n\t;** \tL2\nL2:\n"},
      {"a hexadecimal address is no skip", "\tJMP\t$20,X\n\tJMP\tL2\nL2:\n", "\tJMP\t$20,X\n\t;** \tL2\nL2:\n"},
  });
}

TEST(Lines, SecondRunChangesNothing) {
  const std::string inputs[] = {
      "\tBEQ\tL2\n" + ds(200) + "L2:\n\tJMP\tL2\n",
      "L1:\n" + ds(127) + "\tBEQ\tL1\n\tBNE\tL3\n" + ds(123) + "L3:\n",
      "\tBRA\tL1\n\tBRA\tL1\nL1:\n\tASEG\n\tORG\t$40\n_f:\n\tAIM\t#1,_x\n\tJSR\t_f\n",
      // the first run leaves this BEQ long; the second finds its JMP in reach
      "\tBEQ\tL1\n" + ds(125) + "\tBRA\tL1\nL1:\n",
  };
  for (const std::string& in : inputs) {
    std::string once = zrun(in);
    EXPECT_EQ(zrun(once), once) << in;
  }
}
