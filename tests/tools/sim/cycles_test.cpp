// The opcode table against the published HD6301/HD6303 tables: which opcodes
// exist, their lengths and machine cycles, and the mnemonics they cover.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "sim.h"

namespace {

// Machine cycles by opcode, 0 where the opcode does not exist (Hitachi HD6301V1 /
// HD6303R data sheets; see tools/sim/README.md).
constexpr uint8_t kCycles[256] = {
    // 0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F
    0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 0
    1, 1, 0, 0, 0, 0, 1, 1, 2, 2, 4, 1, 0, 0, 0, 0,  // 1
    3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,  // 2
    1, 1, 3, 3, 1, 1, 4, 4, 4, 5, 1, 10, 5, 7, 9, 12,  // 3
    1, 0, 0, 1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 0, 1,  // 4
    1, 0, 0, 1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 0, 1,  // 5
    6, 7, 7, 6, 6, 7, 6, 6, 6, 6, 6, 5, 6, 4, 3, 5,  // 6
    6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 4, 6, 4, 3, 5,  // 7
    2, 2, 2, 3, 2, 2, 2, 0, 2, 2, 2, 2, 3, 5, 3, 0,  // 8
    3, 3, 3, 4, 3, 3, 3, 3, 3, 3, 3, 3, 4, 5, 4, 4,  // 9
    4, 4, 4, 5, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5,  // A
    4, 4, 4, 5, 4, 4, 4, 4, 4, 4, 4, 4, 5, 6, 5, 5,  // B
    2, 2, 2, 3, 2, 2, 2, 0, 2, 2, 2, 2, 3, 0, 3, 0,  // C
    3, 3, 3, 4, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4,  // D
    4, 4, 4, 5, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5,  // E
    4, 4, 4, 5, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5,  // F
};

// Instruction lengths in bytes, 0 where the opcode does not exist.
constexpr uint8_t kLengths[256] = {
    // 0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F
    0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 0
    1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0,  // 1
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 2
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 3
    1, 0, 0, 1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 0, 1,  // 4
    1, 0, 0, 1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 0, 1,  // 5
    2, 3, 3, 2, 2, 3, 2, 2, 2, 2, 2, 3, 2, 2, 2, 2,  // 6
    3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,  // 7
    2, 2, 2, 3, 2, 2, 2, 0, 2, 2, 2, 2, 3, 2, 3, 0,  // 8
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 9
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // A
    3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,  // B
    2, 2, 2, 3, 2, 2, 2, 0, 2, 2, 2, 2, 3, 0, 3, 0,  // C
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // D
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // E
    3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,  // F
};

TEST(OpcodeTable, CyclesAndLengthsMatchThePublishedTables) {
  for (int op = 0; op < 256; ++op) {
    const tovsim::OpInfo& info = tovsim::opinfo(static_cast<uint8_t>(op));
    SCOPED_TRACE(testing::Message() << "opcode " << std::hex << op);
    EXPECT_EQ(info.mnemonic != nullptr, kCycles[op] != 0);
    if (!info.mnemonic) continue;
    EXPECT_EQ(info.cycles, kCycles[op]) << info.mnemonic;
    EXPECT_EQ(info.length, kLengths[op]) << info.mnemonic;
  }
}

TEST(OpcodeTable, CoversExactlyTheInstructionMnemonics) {
  const std::set<std::string> expected = {
      "BRA",  "JMP",  "BEQ",  "BNE",  "BGE",  "BLT",  "BGT",  "BLE",  "BSR",  "JSR",  "BCS",
      "BCC",  "BHI",  "BLS",  "BPL",  "BMI",  "BVS",  "BVC",  "BRN",  "ADDA", "ADDB", "ADCA",
      "ADCB", "ANDA", "ANDB", "BITA", "BITB", "CMPA", "CMPB", "EORA", "EORB", "LDAA", "LDAB",
      "ORAA", "ORAB", "STAA", "STAB", "STD",  "SUBA", "SUBB", "SBCA", "SBCB", "STX",  "STS",
      "CLR",  "COM",  "NEG",  "DEC",  "INC",  "ROL",  "ROR",  "ASL",  "ASR",  "LSR",  "TST",
      "ADDD", "LDD",  "SUBD", "CPX",  "LDX",  "LDS",  "AIM",  "OIM",  "EIM",  "TIM",  "ABA",
      "CLRA", "CLRB", "CBA",  "COMA", "COMB", "NEGA", "NEGB", "DAA",  "DECA", "DECB", "INCA",
      "INCB", "MUL",  "PSHA", "PSHB", "PULA", "PULB", "ROLA", "ROLB", "RORA", "RORB", "ASLA",
      "ASLB", "ASLD", "ASRA", "ASRB", "LSRA", "LSRB", "LSRD", "SBA",  "TAB",  "TBA",  "TSTA",
      "TSTB", "DEX",  "DES",  "INX",  "INS",  "TXS",  "TSX",  "ABX",  "PSHX", "PULX", "XGDX",
      "NOP",  "RTI",  "RTS",  "SWI",  "WAI",  "SLP",  "CLC",  "CLI",  "CLV",  "SEC",  "SEI",
      "SEV",  "TAP",  "TPA"};
  ASSERT_EQ(expected.size(), 124u);
  std::set<std::string> found;
  for (int op = 0; op < 256; ++op)
    if (const char* m = tovsim::opinfo(static_cast<uint8_t>(op)).mnemonic) found.insert(m);
  EXPECT_EQ(found, expected);
}

}  // namespace
