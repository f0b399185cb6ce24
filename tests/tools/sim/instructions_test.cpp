// Every instruction of the HD6301: registers, memory, condition codes and
// machine cycles after one step from a known state.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "harness.h"
#include "sim.h"

namespace {

using simtest::kCode;

constexpr int H = tovsim::CC_H, I = tovsim::CC_I, N = tovsim::CC_N, Z = tovsim::CC_Z,
              V = tovsim::CC_V, C = tovsim::CC_C;
constexpr int K = 0xC0;  // the two bits that always read 1

// -1: on entry the default below, on exit unchanged from entry (pc: after the code).
struct Regs {
  int a = -1, b = -1, x = -1, sp = -1, cc = -1, pc = -1;
};

struct Byte {
  uint16_t addr;
  uint8_t value;
};

struct Case {
  const char* name;
  std::vector<uint8_t> code;
  Regs in;
  std::vector<Byte> mem_in;
  Regs out;
  std::vector<Byte> mem_out;
  int cycles;
  int steps = 1;
};

// Operands: direct $40, indexed $05,X with X = $2000, extended $3000.
const std::vector<Case> kCases = {
    // 8-bit arithmetic
    {"ADDA imm overflow, half carry", {0x8B, 0x01}, {.a = 0x7F}, {}, {.a = 0x80, .cc = K | H | N | V}, {}, 2},
    {"ADDA dir carry to zero", {0x9B, 0x40}, {.a = 0xFF}, {{0x40, 0x01}}, {.a = 0x00, .cc = K | H | Z | C}, {}, 3},
    {"ADDA ind", {0xAB, 0x05}, {.a = 0x10}, {{0x2005, 0x20}}, {.a = 0x30, .cc = K}, {}, 4},
    {"ADDA ext", {0xBB, 0x30, 0x00}, {.a = 0x01}, {{0x3000, 0x01}}, {.a = 0x02, .cc = K}, {}, 4},
    {"ADDB imm", {0xCB, 0x0F}, {.b = 0x01}, {}, {.b = 0x10, .cc = K | H}, {}, 2},
    {"ADDB dir", {0xDB, 0x40}, {.b = 0x80}, {{0x40, 0x80}}, {.b = 0x00, .cc = K | Z | V | C}, {}, 3},
    {"ADDB ind", {0xEB, 0x05}, {.b = 0x01}, {{0x2005, 0x02}}, {.b = 0x03, .cc = K}, {}, 4},
    {"ADDB ext", {0xFB, 0x30, 0x00}, {.b = 0x11}, {{0x3000, 0x22}}, {.b = 0x33, .cc = K}, {}, 4},
    {"ADCA imm carry in", {0x89, 0x01}, {.a = 0x0E, .cc = K | C}, {}, {.a = 0x10, .cc = K | H}, {}, 2},
    {"ADCA dir", {0x99, 0x40}, {.a = 0x01}, {{0x40, 0x01}}, {.a = 0x02, .cc = K}, {}, 3},
    {"ADCA ind carry in", {0xA9, 0x05}, {.a = 0xFF, .cc = K | C}, {{0x2005, 0x00}}, {.a = 0x00, .cc = K | H | Z | C}, {}, 4},
    {"ADCA ext", {0xB9, 0x30, 0x00}, {.a = 0x40}, {{0x3000, 0x40}}, {.a = 0x80, .cc = K | N | V}, {}, 4},
    {"ADCB imm", {0xC9, 0x80}, {.b = 0x80}, {}, {.b = 0x00, .cc = K | Z | V | C}, {}, 2},
    {"ADCB dir carry in", {0xD9, 0x40}, {.b = 0x10, .cc = K | C}, {{0x40, 0x10}}, {.b = 0x21, .cc = K}, {}, 3},
    {"ADCB ind", {0xE9, 0x05}, {.b = 0x00}, {{0x2005, 0x00}}, {.b = 0x00, .cc = K | Z}, {}, 4},
    {"ADCB ext", {0xF9, 0x30, 0x00}, {.b = 0x08, .cc = K | C}, {{0x3000, 0x07}}, {.b = 0x10, .cc = K | H}, {}, 4},
    {"SUBA imm borrow", {0x80, 0x01}, {.a = 0x00}, {}, {.a = 0xFF, .cc = K | N | C}, {}, 2},
    {"SUBA dir overflow", {0x90, 0x40}, {.a = 0x80}, {{0x40, 0x01}}, {.a = 0x7F, .cc = K | V}, {}, 3},
    {"SUBA ind", {0xA0, 0x05}, {.a = 0x05}, {{0x2005, 0x05}}, {.a = 0x00, .cc = K | Z}, {}, 4},
    {"SUBA ext", {0xB0, 0x30, 0x00}, {.a = 0x30}, {{0x3000, 0x10}}, {.a = 0x20, .cc = K}, {}, 4},
    {"SUBB imm keeps H", {0xC0, 0x01}, {.b = 0x10, .cc = K | H}, {}, {.b = 0x0F, .cc = K | H}, {}, 2},
    {"SUBB dir", {0xD0, 0x40}, {.b = 0x50}, {{0x40, 0x30}}, {.b = 0x20, .cc = K}, {}, 3},
    {"SUBB ind", {0xE0, 0x05}, {.b = 0x7F}, {{0x2005, 0xFF}}, {.b = 0x80, .cc = K | N | V | C}, {}, 4},
    {"SUBB ext", {0xF0, 0x30, 0x00}, {.b = 0x01}, {{0x3000, 0x01}}, {.b = 0x00, .cc = K | Z}, {}, 4},
    {"SBCA imm", {0x82, 0x01}, {.a = 0x03}, {}, {.a = 0x02, .cc = K}, {}, 2},
    {"SBCA dir borrow in", {0x92, 0x40}, {.a = 0x00, .cc = K | C}, {{0x40, 0x00}}, {.a = 0xFF, .cc = K | N | C}, {}, 3},
    {"SBCA ind", {0xA2, 0x05}, {.a = 0x80}, {{0x2005, 0x00}}, {.a = 0x80, .cc = K | N}, {}, 4},
    {"SBCA ext borrow in", {0xB2, 0x30, 0x00}, {.a = 0x10, .cc = K | C}, {{0x3000, 0x0F}}, {.a = 0x00, .cc = K | Z}, {}, 4},
    {"SBCB imm borrow in", {0xC2, 0x00}, {.b = 0x80, .cc = K | C}, {}, {.b = 0x7F, .cc = K | V}, {}, 2},
    {"SBCB dir", {0xD2, 0x40}, {.b = 0x22}, {{0x40, 0x11}}, {.b = 0x11, .cc = K}, {}, 3},
    {"SBCB ind borrow in", {0xE2, 0x05}, {.b = 0x00, .cc = K | C}, {{0x2005, 0x01}}, {.b = 0xFE, .cc = K | N | C}, {}, 4},
    {"SBCB ext", {0xF2, 0x30, 0x00}, {.b = 0x01}, {{0x3000, 0x02}}, {.b = 0xFF, .cc = K | N | C}, {}, 4},
    {"CMPA imm equal", {0x81, 0x42}, {.a = 0x42}, {}, {.cc = K | Z}, {}, 2},
    {"CMPA dir", {0x91, 0x40}, {.a = 0x10}, {{0x40, 0x90}}, {.cc = K | N | V | C}, {}, 3},
    {"CMPA ind", {0xA1, 0x05}, {.a = 0x20}, {{0x2005, 0x10}}, {.cc = K}, {}, 4},
    {"CMPA ext", {0xB1, 0x30, 0x00}, {.a = 0x00}, {{0x3000, 0x01}}, {.cc = K | N | C}, {}, 4},
    {"CMPB imm", {0xC1, 0x01}, {.b = 0x80}, {}, {.cc = K | V}, {}, 2},
    {"CMPB dir", {0xD1, 0x40}, {.b = 0x10}, {{0x40, 0x90}}, {.cc = K | N | V | C}, {}, 3},
    {"CMPB ind", {0xE1, 0x05}, {.b = 0x33}, {{0x2005, 0x33}}, {.cc = K | Z}, {}, 4},
    {"CMPB ext", {0xF1, 0x30, 0x00}, {.b = 0xFF}, {{0x3000, 0x00}}, {.cc = K | N}, {}, 4},
    // logic, loads and stores
    {"ANDA imm clears V, keeps C", {0x84, 0x0F}, {.a = 0xF3, .cc = K | V | C}, {}, {.a = 0x03, .cc = K | C}, {}, 2},
    {"ANDA dir", {0x94, 0x40}, {.a = 0xFF}, {{0x40, 0x80}}, {.a = 0x80, .cc = K | N}, {}, 3},
    {"ANDA ind", {0xA4, 0x05}, {.a = 0x0F}, {{0x2005, 0xF0}}, {.a = 0x00, .cc = K | Z}, {}, 4},
    {"ANDA ext", {0xB4, 0x30, 0x00}, {.a = 0x3C}, {{0x3000, 0x0F}}, {.a = 0x0C, .cc = K}, {}, 4},
    {"ANDB imm", {0xC4, 0x01}, {.b = 0x03}, {}, {.b = 0x01, .cc = K}, {}, 2},
    {"ANDB dir", {0xD4, 0x40}, {.b = 0x80}, {{0x40, 0x81}}, {.b = 0x80, .cc = K | N}, {}, 3},
    {"ANDB ind", {0xE4, 0x05}, {.b = 0x01}, {{0x2005, 0x02}}, {.b = 0x00, .cc = K | Z}, {}, 4},
    {"ANDB ext", {0xF4, 0x30, 0x00}, {.b = 0xF0}, {{0x3000, 0x0F}}, {.b = 0x00, .cc = K | Z}, {}, 4},
    {"BITA imm", {0x85, 0x01}, {.a = 0x02}, {}, {.cc = K | Z}, {}, 2},
    {"BITA dir", {0x95, 0x40}, {.a = 0x81, .cc = K | V}, {{0x40, 0x80}}, {.cc = K | N}, {}, 3},
    {"BITA ind", {0xA5, 0x05}, {.a = 0x81}, {{0x2005, 0x80}}, {.cc = K | N}, {}, 4},
    {"BITA ext", {0xB5, 0x30, 0x00}, {.a = 0x03}, {{0x3000, 0x01}}, {.cc = K}, {}, 4},
    {"BITB imm", {0xC5, 0x01}, {.b = 0x02}, {}, {.cc = K | Z}, {}, 2},
    {"BITB dir", {0xD5, 0x40}, {.b = 0x0F}, {{0x40, 0x01}}, {.cc = K}, {}, 3},
    {"BITB ind", {0xE5, 0x05}, {.b = 0xFF}, {{0x2005, 0x80}}, {.cc = K | N}, {}, 4},
    {"BITB ext", {0xF5, 0x30, 0x00}, {.b = 0x00}, {{0x3000, 0xFF}}, {.cc = K | Z}, {}, 4},
    {"EORA imm", {0x88, 0xFF}, {.a = 0xFF}, {}, {.a = 0x00, .cc = K | Z}, {}, 2},
    {"EORA dir", {0x98, 0x40}, {.a = 0x0F}, {{0x40, 0xFF}}, {.a = 0xF0, .cc = K | N}, {}, 3},
    {"EORA ind", {0xA8, 0x05}, {.a = 0x01}, {{0x2005, 0x03}}, {.a = 0x02, .cc = K}, {}, 4},
    {"EORA ext", {0xB8, 0x30, 0x00}, {.a = 0x80}, {{0x3000, 0x00}}, {.a = 0x80, .cc = K | N}, {}, 4},
    {"EORB imm", {0xC8, 0x01}, {.b = 0x00}, {}, {.b = 0x01, .cc = K}, {}, 2},
    {"EORB dir", {0xD8, 0x40}, {.b = 0xAA}, {{0x40, 0xFF}}, {.b = 0x55, .cc = K}, {}, 3},
    {"EORB ind", {0xE8, 0x05}, {.b = 0x55}, {{0x2005, 0x55}}, {.b = 0x00, .cc = K | Z}, {}, 4},
    {"EORB ext", {0xF8, 0x30, 0x00}, {.b = 0x7F}, {{0x3000, 0xFF}}, {.b = 0x80, .cc = K | N}, {}, 4},
    {"ORAA imm", {0x8A, 0x00}, {.a = 0x00, .cc = K | V}, {}, {.cc = K | Z}, {}, 2},
    {"ORAA dir", {0x9A, 0x40}, {.a = 0x01}, {{0x40, 0x02}}, {.a = 0x03, .cc = K}, {}, 3},
    {"ORAA ind", {0xAA, 0x05}, {.a = 0x10}, {{0x2005, 0x80}}, {.a = 0x90, .cc = K | N}, {}, 4},
    {"ORAA ext", {0xBA, 0x30, 0x00}, {.a = 0x01}, {{0x3000, 0x80}}, {.a = 0x81, .cc = K | N}, {}, 4},
    {"ORAB imm", {0xCA, 0x00}, {.b = 0x00}, {}, {.cc = K | Z}, {}, 2},
    {"ORAB dir", {0xDA, 0x40}, {.b = 0x40}, {{0x40, 0x80}}, {.b = 0xC0, .cc = K | N}, {}, 3},
    {"ORAB ind", {0xEA, 0x05}, {.b = 0x01}, {{0x2005, 0x01}}, {.b = 0x01, .cc = K}, {}, 4},
    {"ORAB ext", {0xFA, 0x30, 0x00}, {.b = 0x00}, {{0x3000, 0x0F}}, {.b = 0x0F, .cc = K}, {}, 4},
    {"LDAA imm keeps C", {0x86, 0x80}, {.cc = K | V | C}, {}, {.a = 0x80, .cc = K | N | C}, {}, 2},
    {"LDAA dir", {0x96, 0x40}, {.a = 0x55}, {{0x40, 0x00}}, {.a = 0x00, .cc = K | Z}, {}, 3},
    {"LDAA ind", {0xA6, 0x05}, {}, {{0x2005, 0x12}}, {.a = 0x12, .cc = K}, {}, 4},
    {"LDAA ext", {0xB6, 0x30, 0x00}, {}, {{0x3000, 0xFF}}, {.a = 0xFF, .cc = K | N}, {}, 4},
    {"LDAB imm", {0xC6, 0x01}, {}, {}, {.b = 0x01, .cc = K}, {}, 2},
    {"LDAB dir", {0xD6, 0x40}, {.b = 0x55}, {{0x40, 0x00}}, {.b = 0x00, .cc = K | Z}, {}, 3},
    {"LDAB ind", {0xE6, 0x05}, {}, {{0x2005, 0x80}}, {.b = 0x80, .cc = K | N}, {}, 4},
    {"LDAB ext", {0xF6, 0x30, 0x00}, {}, {{0x3000, 0x7F}}, {.b = 0x7F, .cc = K}, {}, 4},
    {"STAA dir clears V", {0x97, 0x40}, {.a = 0x80, .cc = K | V}, {}, {.cc = K | N}, {{0x40, 0x80}}, 3},
    {"STAA ind", {0xA7, 0x05}, {.a = 0x00}, {{0x2005, 0x55}}, {.cc = K | Z}, {{0x2005, 0x00}}, 4},
    {"STAA ext", {0xB7, 0x30, 0x00}, {.a = 0x11}, {}, {.cc = K}, {{0x3000, 0x11}}, 4},
    {"STAB dir", {0xD7, 0x40}, {.b = 0x01}, {}, {.cc = K}, {{0x40, 0x01}}, 3},
    {"STAB ind", {0xE7, 0x05}, {.b = 0x00}, {{0x2005, 0x55}}, {.cc = K | Z}, {{0x2005, 0x00}}, 4},
    {"STAB ext", {0xF7, 0x30, 0x00}, {.b = 0xFE}, {}, {.cc = K | N}, {{0x3000, 0xFE}}, 4},
    // read-modify-write on memory and on the accumulators
    {"NEG ext of $80", {0x70, 0x30, 0x00}, {}, {{0x3000, 0x80}}, {.cc = K | N | V | C}, {{0x3000, 0x80}}, 6},
    {"NEG ind of 0", {0x60, 0x05}, {.cc = K | C}, {{0x2005, 0x00}}, {.cc = K | Z}, {{0x2005, 0x00}}, 6},
    {"NEGA", {0x40}, {.a = 0x01}, {}, {.a = 0xFF, .cc = K | N | C}, {}, 1},
    {"NEGB of $80", {0x50}, {.b = 0x80}, {}, {.b = 0x80, .cc = K | N | V | C}, {}, 1},
    {"COM ind", {0x63, 0x05}, {.cc = K | V}, {{0x2005, 0x55}}, {.cc = K | N | C}, {{0x2005, 0xAA}}, 6},
    {"COM ext", {0x73, 0x30, 0x00}, {}, {{0x3000, 0xFF}}, {.cc = K | Z | C}, {{0x3000, 0x00}}, 6},
    {"COMA", {0x43}, {.a = 0xFF}, {}, {.a = 0x00, .cc = K | Z | C}, {}, 1},
    {"COMB", {0x53}, {.b = 0x00}, {}, {.b = 0xFF, .cc = K | N | C}, {}, 1},
    {"DEC ext of $80 keeps C", {0x7A, 0x30, 0x00}, {.cc = K | C}, {{0x3000, 0x80}}, {.cc = K | V | C}, {{0x3000, 0x7F}}, 6},
    {"DEC ind", {0x6A, 0x05}, {}, {{0x2005, 0x01}}, {.cc = K | Z}, {{0x2005, 0x00}}, 6},
    {"DECA to zero", {0x4A}, {.a = 0x01}, {}, {.a = 0x00, .cc = K | Z}, {}, 1},
    {"DECB wraps", {0x5A}, {.b = 0x00}, {}, {.b = 0xFF, .cc = K | N}, {}, 1},
    {"INC ind of $7F", {0x6C, 0x05}, {}, {{0x2005, 0x7F}}, {.cc = K | N | V}, {{0x2005, 0x80}}, 6},
    {"INC ext", {0x7C, 0x30, 0x00}, {}, {{0x3000, 0xFF}}, {.cc = K | Z}, {{0x3000, 0x00}}, 6},
    {"INCA", {0x4C}, {.a = 0x00}, {}, {.a = 0x01, .cc = K}, {}, 1},
    {"INCB wraps, keeps C", {0x5C}, {.b = 0xFF, .cc = K | C}, {}, {.b = 0x00, .cc = K | Z | C}, {}, 1},
    {"ROL ext carry in and out", {0x79, 0x30, 0x00}, {.cc = K | C}, {{0x3000, 0x80}}, {.cc = K | V | C}, {{0x3000, 0x01}}, 6},
    {"ROL ind", {0x69, 0x05}, {}, {{0x2005, 0x01}}, {.cc = K}, {{0x2005, 0x02}}, 6},
    {"ROLA", {0x49}, {.a = 0x40}, {}, {.a = 0x80, .cc = K | N | V}, {}, 1},
    {"ROLB carry in", {0x59}, {.b = 0x00, .cc = K | C}, {}, {.b = 0x01, .cc = K}, {}, 1},
    {"ROR ind", {0x66, 0x05}, {}, {{0x2005, 0x01}}, {.cc = K | Z | V | C}, {{0x2005, 0x00}}, 6},
    {"ROR ext carry in", {0x76, 0x30, 0x00}, {.cc = K | C}, {{0x3000, 0x02}}, {.cc = K | N | V}, {{0x3000, 0x81}}, 6},
    {"RORA carry in", {0x46}, {.a = 0x00, .cc = K | C}, {}, {.a = 0x80, .cc = K | N | V}, {}, 1},
    {"RORB", {0x56}, {.b = 0x02}, {}, {.b = 0x01, .cc = K}, {}, 1},
    {"ASL ext", {0x78, 0x30, 0x00}, {}, {{0x3000, 0x40}}, {.cc = K | N | V}, {{0x3000, 0x80}}, 6},
    {"ASL ind", {0x68, 0x05}, {}, {{0x2005, 0xC0}}, {.cc = K | N | C}, {{0x2005, 0x80}}, 6},
    {"ASLA", {0x48}, {.a = 0x81}, {}, {.a = 0x02, .cc = K | V | C}, {}, 1},
    {"ASLB to zero", {0x58}, {.b = 0x80}, {}, {.b = 0x00, .cc = K | Z | V | C}, {}, 1},
    {"ASR ind keeps the sign", {0x67, 0x05}, {}, {{0x2005, 0x81}}, {.cc = K | N | C}, {{0x2005, 0xC0}}, 6},
    {"ASR ext", {0x77, 0x30, 0x00}, {}, {{0x3000, 0x02}}, {.cc = K}, {{0x3000, 0x01}}, 6},
    {"ASRA", {0x47}, {.a = 0x01}, {}, {.a = 0x00, .cc = K | Z | V | C}, {}, 1},
    {"ASRB", {0x57}, {.b = 0x80}, {}, {.b = 0xC0, .cc = K | N | V}, {}, 1},
    {"LSR ext", {0x74, 0x30, 0x00}, {}, {{0x3000, 0x01}}, {.cc = K | Z | V | C}, {{0x3000, 0x00}}, 6},
    {"LSR ind", {0x64, 0x05}, {.cc = K | N}, {{0x2005, 0x80}}, {.cc = K}, {{0x2005, 0x40}}, 6},
    {"LSRA", {0x44}, {.a = 0x80, .cc = K | N}, {}, {.a = 0x40, .cc = K}, {}, 1},
    {"LSRB", {0x54}, {.b = 0x03}, {}, {.b = 0x01, .cc = K | V | C}, {}, 1},
    {"TST ext", {0x7D, 0x30, 0x00}, {.cc = K | V | C}, {{0x3000, 0x80}}, {.cc = K | N}, {}, 4},
    {"TST ind", {0x6D, 0x05}, {.cc = K | C}, {{0x2005, 0x00}}, {.cc = K | Z}, {}, 4},
    {"TSTA", {0x4D}, {.a = 0x80, .cc = K | V | C}, {}, {.cc = K | N}, {}, 1},
    {"TSTB", {0x5D}, {.b = 0x00}, {}, {.cc = K | Z}, {}, 1},
    {"CLR ext", {0x7F, 0x30, 0x00}, {.cc = K | N | V | C}, {{0x3000, 0x55}}, {.cc = K | Z}, {{0x3000, 0x00}}, 5},
    {"CLR ind", {0x6F, 0x05}, {}, {{0x2005, 0xFF}}, {.cc = K | Z}, {{0x2005, 0x00}}, 5},
    {"CLRA", {0x4F}, {.a = 0x80, .cc = K | N | C}, {}, {.a = 0x00, .cc = K | Z}, {}, 1},
    {"CLRB keeps H", {0x5F}, {.b = 0x01, .cc = K | H}, {}, {.b = 0x00, .cc = K | H | Z}, {}, 1},
    // 16-bit
    {"ADDD imm overflow", {0xC3, 0x00, 0x01}, {.a = 0x7F, .b = 0xFF}, {}, {.a = 0x80, .b = 0x00, .cc = K | N | V}, {}, 3},
    {"ADDD dir carry to zero", {0xD3, 0x40}, {.a = 0x00, .b = 0x01}, {{0x40, 0xFF}, {0x41, 0xFF}}, {.a = 0, .b = 0, .cc = K | Z | C}, {}, 4},
    {"ADDD ind keeps H", {0xE3, 0x05}, {.a = 0x00, .b = 0xFF, .cc = K | H}, {{0x2005, 0x01}, {0x2006, 0x01}}, {.a = 0x02, .b = 0x00, .cc = K | H}, {}, 5},
    {"ADDD ext", {0xF3, 0x30, 0x00}, {.a = 0x11, .b = 0x11}, {{0x3000, 0x12}, {0x3001, 0x34}}, {.a = 0x23, .b = 0x45, .cc = K}, {}, 5},
    {"SUBD imm borrow", {0x83, 0x00, 0x01}, {.a = 0, .b = 0}, {}, {.a = 0xFF, .b = 0xFF, .cc = K | N | C}, {}, 3},
    {"SUBD dir overflow", {0x93, 0x40}, {.a = 0x7F, .b = 0xFF}, {{0x40, 0x80}, {0x41, 0x00}}, {.a = 0xFF, .b = 0xFF, .cc = K | N | V | C}, {}, 4},
    {"SUBD ind", {0xA3, 0x05}, {.a = 0x00, .b = 0x10}, {{0x2005, 0x00}, {0x2006, 0x10}}, {.a = 0, .b = 0, .cc = K | Z}, {}, 5},
    {"SUBD ext", {0xB3, 0x30, 0x00}, {.a = 0x12, .b = 0x34}, {{0x3000, 0x02}, {0x3001, 0x35}}, {.a = 0x0F, .b = 0xFF, .cc = K}, {}, 5},
    {"CPX imm equal", {0x8C, 0x20, 0x00}, {}, {}, {.cc = K | Z}, {}, 3},
    {"CPX dir overflow", {0x9C, 0x40}, {.x = 0x8000}, {{0x40, 0x00}, {0x41, 0x01}}, {.cc = K | V}, {}, 4},
    {"CPX ind lower", {0xAC, 0x05}, {}, {{0x2005, 0x30}, {0x2006, 0x00}}, {.cc = K | N | C}, {}, 5},
    {"CPX ext", {0xBC, 0x30, 0x00}, {}, {{0x3000, 0x10}, {0x3001, 0x00}}, {.cc = K}, {}, 5},
    {"LDD imm", {0xCC, 0x80, 0x00}, {.cc = K | V}, {}, {.a = 0x80, .b = 0x00, .cc = K | N}, {}, 3},
    {"LDD dir", {0xDC, 0x40}, {.a = 1, .b = 1}, {{0x40, 0}, {0x41, 0}}, {.a = 0, .b = 0, .cc = K | Z}, {}, 4},
    {"LDD ind", {0xEC, 0x05}, {}, {{0x2005, 0x12}, {0x2006, 0x34}}, {.a = 0x12, .b = 0x34, .cc = K}, {}, 5},
    {"LDD ext", {0xFC, 0x30, 0x00}, {}, {{0x3000, 0x00}, {0x3001, 0x01}}, {.a = 0x00, .b = 0x01, .cc = K}, {}, 5},
    {"LDX imm", {0xCE, 0x12, 0x34}, {}, {}, {.x = 0x1234, .cc = K}, {}, 3},
    {"LDX dir", {0xDE, 0x40}, {}, {{0x40, 0}, {0x41, 0}}, {.x = 0, .cc = K | Z}, {}, 4},
    {"LDX ind", {0xEE, 0x05}, {}, {{0x2005, 0xAB}, {0x2006, 0xCD}}, {.x = 0xABCD, .cc = K | N}, {}, 5},
    {"LDX ext", {0xFE, 0x30, 0x00}, {}, {{0x3000, 0x01}, {0x3001, 0x02}}, {.x = 0x0102, .cc = K}, {}, 5},
    {"LDS imm", {0x8E, 0x7F, 0xFF}, {}, {}, {.sp = 0x7FFF, .cc = K}, {}, 3},
    {"LDS dir", {0x9E, 0x40}, {}, {{0x40, 0x80}, {0x41, 0x00}}, {.sp = 0x8000, .cc = K | N}, {}, 4},
    {"LDS ind", {0xAE, 0x05}, {}, {{0x2005, 0x00}, {0x2006, 0x00}}, {.sp = 0x0000, .cc = K | Z}, {}, 5},
    {"LDS ext", {0xBE, 0x30, 0x00}, {}, {{0x3000, 0x12}, {0x3001, 0x00}}, {.sp = 0x1200, .cc = K}, {}, 5},
    {"STD dir", {0xDD, 0x40}, {.a = 0x12, .b = 0x34}, {}, {.cc = K}, {{0x40, 0x12}, {0x41, 0x34}}, 4},
    {"STD ind", {0xED, 0x05}, {.a = 0x80, .b = 0x00}, {}, {.cc = K | N}, {{0x2005, 0x80}, {0x2006, 0x00}}, 5},
    {"STD ext", {0xFD, 0x30, 0x00}, {.a = 0, .b = 0, .cc = K | V}, {{0x3000, 9}}, {.cc = K | Z}, {{0x3000, 0}, {0x3001, 0}}, 5},
    {"STX dir", {0xDF, 0x40}, {}, {}, {.cc = K}, {{0x40, 0x20}, {0x41, 0x00}}, 4},
    {"STX ind", {0xEF, 0x05}, {}, {}, {.cc = K}, {{0x2005, 0x20}, {0x2006, 0x00}}, 5},
    {"STX ext", {0xFF, 0x30, 0x00}, {.x = 0xFFFF}, {}, {.cc = K | N}, {{0x3000, 0xFF}, {0x3001, 0xFF}}, 5},
    {"STS dir", {0x9F, 0x40}, {}, {}, {.cc = K}, {{0x40, 0x7F}, {0x41, 0x00}}, 4},
    {"STS ind", {0xAF, 0x05}, {}, {}, {.cc = K}, {{0x2005, 0x7F}, {0x2006, 0x00}}, 5},
    {"STS ext", {0xBF, 0x30, 0x00}, {.sp = 0}, {}, {.cc = K | Z}, {{0x3000, 0}, {0x3001, 0}}, 5},
    // bit operations on memory: opcode, mask, address
    {"AIM dir clears V", {0x71, 0x3C, 0x40}, {.cc = K | V | C}, {{0x40, 0xF0}}, {.cc = K | C}, {{0x40, 0x30}}, 6},
    {"AIM ind to zero", {0x61, 0x0F, 0x05}, {}, {{0x2005, 0xF0}}, {.cc = K | Z}, {{0x2005, 0x00}}, 7},
    {"OIM dir", {0x72, 0x80, 0x40}, {}, {{0x40, 0x0F}}, {.cc = K | N}, {{0x40, 0x8F}}, 6},
    {"OIM ind", {0x62, 0x01, 0x05}, {}, {{0x2005, 0x00}}, {.cc = K}, {{0x2005, 0x01}}, 7},
    {"EIM dir", {0x75, 0xFF, 0x40}, {}, {{0x40, 0x0F}}, {.cc = K | N}, {{0x40, 0xF0}}, 6},
    {"EIM ind", {0x65, 0xFF, 0x05}, {}, {{0x2005, 0xFF}}, {.cc = K | Z}, {{0x2005, 0x00}}, 7},
    {"TIM dir leaves memory", {0x7B, 0x01, 0x40}, {}, {{0x40, 0xFE}}, {.cc = K | Z}, {{0x40, 0xFE}}, 4},
    {"TIM ind keeps C", {0x6B, 0x80, 0x05}, {.cc = K | C}, {{0x2005, 0x81}}, {.cc = K | N | C}, {{0x2005, 0x81}}, 5},
    // accumulator transfers and arithmetic
    {"ABA half carry", {0x1B}, {.a = 0x08, .b = 0x08}, {}, {.a = 0x10, .cc = K | H}, {}, 1},
    {"SBA", {0x10}, {.a = 0x10, .b = 0x20}, {}, {.a = 0xF0, .cc = K | N | C}, {}, 1},
    {"CBA equal", {0x11}, {.a = 5, .b = 5}, {}, {.cc = K | Z}, {}, 1},
    {"TAB", {0x16}, {.a = 0x80, .cc = K | V}, {}, {.b = 0x80, .cc = K | N}, {}, 1},
    {"TBA", {0x17}, {.a = 0x12, .b = 0x00}, {}, {.a = 0x00, .cc = K | Z}, {}, 1},
    {"DAA low digit from H", {0x19}, {.a = 0x41, .cc = K | H}, {}, {.a = 0x47, .cc = K | H}, {}, 2},
    {"DAA both digits, carry out", {0x19}, {.a = 0x9A}, {}, {.a = 0x00, .cc = K | Z | C}, {}, 2},
    {"DAA high digit above 9", {0x19}, {.a = 0xA0}, {}, {.a = 0x00, .cc = K | Z | C}, {}, 2},
    {"DAA high digit from C", {0x19}, {.a = 0x12, .cc = K | C}, {}, {.a = 0x72, .cc = K | C}, {}, 2},
    {"DAA after ADDA: 19+28", {0x86, 0x19, 0x8B, 0x28, 0x19}, {}, {}, {.a = 0x47, .cc = K | H}, {}, 6, 3},
    {"DAA after ADDA: 58+46", {0x86, 0x58, 0x8B, 0x46, 0x19}, {}, {}, {.a = 0x04, .cc = K | C}, {}, 6, 3},
    {"MUL sets C from bit 7 of B", {0x3D}, {.a = 0x0C, .b = 0x0B}, {}, {.a = 0x00, .b = 0x84, .cc = K | C}, {}, 7},
    {"MUL leaves Z", {0x3D}, {.a = 0xFF, .b = 0xFF, .cc = K | Z}, {}, {.a = 0xFE, .b = 0x01, .cc = K | Z}, {}, 7},
    {"ASLD", {0x05}, {.a = 0x40, .b = 0x00}, {}, {.a = 0x80, .cc = K | N | V}, {}, 1},
    {"ASLD carry", {0x05}, {.a = 0x80, .b = 0x81}, {}, {.a = 0x01, .b = 0x02, .cc = K | V | C}, {}, 1},
    {"LSRD to zero", {0x04}, {.a = 0x00, .b = 0x01}, {}, {.b = 0x00, .cc = K | Z | V | C}, {}, 1},
    {"LSRD across bytes", {0x04}, {.a = 0x81, .b = 0x01, .cc = K | N}, {}, {.a = 0x40, .b = 0x80, .cc = K | V | C}, {}, 1},
    // stack and index register
    {"PSHA", {0x36}, {.a = 0x12}, {}, {.sp = 0x7EFF}, {{0x7F00, 0x12}}, 4},
    {"PSHB", {0x37}, {.b = 0x34}, {}, {.sp = 0x7EFF}, {{0x7F00, 0x34}}, 4},
    {"PULA keeps flags", {0x32}, {.sp = 0x7EFF, .cc = K | Z}, {{0x7F00, 0x80}}, {.a = 0x80, .sp = 0x7F00}, {}, 3},
    {"PULB", {0x33}, {.sp = 0x7EFF}, {{0x7F00, 0x34}}, {.b = 0x34, .sp = 0x7F00}, {}, 3},
    {"PSHX low byte first", {0x3C}, {.x = 0x1234}, {}, {.sp = 0x7EFE}, {{0x7F00, 0x34}, {0x7EFF, 0x12}}, 5},
    {"PULX", {0x38}, {.sp = 0x7EFE}, {{0x7EFF, 0x12}, {0x7F00, 0x34}}, {.x = 0x1234, .sp = 0x7F00}, {}, 4},
    {"INX to zero", {0x08}, {.x = 0xFFFF}, {}, {.x = 0x0000, .cc = K | Z}, {}, 1},
    {"INX clears Z", {0x08}, {.x = 0x0000, .cc = K | Z | N}, {}, {.x = 0x0001, .cc = K | N}, {}, 1},
    {"DEX to zero", {0x09}, {.x = 0x0001}, {}, {.x = 0x0000, .cc = K | Z}, {}, 1},
    {"INS", {0x31}, {.cc = K | Z}, {}, {.sp = 0x7F01}, {}, 1},
    {"DES", {0x34}, {}, {}, {.sp = 0x7EFF}, {}, 1},
    {"TSX", {0x30}, {}, {}, {.x = 0x7F01}, {}, 1},
    {"TXS", {0x35}, {.x = 0x7F01}, {}, {.sp = 0x7F00}, {}, 1},
    {"ABX adds B unsigned", {0x3A}, {.b = 0xFF, .x = 0x10FF}, {}, {.x = 0x11FE}, {}, 1},
    {"XGDX", {0x18}, {.a = 0x12, .b = 0x34, .x = 0xABCD}, {}, {.a = 0xAB, .b = 0xCD, .x = 0x1234}, {}, 2},
    // condition codes
    {"NOP", {0x01}, {.cc = K | N}, {}, {}, {}, 1},
    {"CLC", {0x0C}, {.cc = K | C | Z}, {}, {.cc = K | Z}, {}, 1},
    {"SEC", {0x0D}, {}, {}, {.cc = K | C}, {}, 1},
    {"CLV", {0x0A}, {.cc = K | V}, {}, {.cc = K}, {}, 1},
    {"SEV", {0x0B}, {}, {}, {.cc = K | V}, {}, 1},
    {"CLI", {0x0E}, {.cc = K | I}, {}, {.cc = K}, {}, 1},
    {"SEI", {0x0F}, {}, {}, {.cc = K | I}, {}, 1},
    {"TAP sets every flag", {0x06}, {.a = 0x3F}, {}, {.cc = 0xFF}, {}, 1},
    {"TPA", {0x07}, {.cc = K | I | Z | C}, {}, {.a = K | I | Z | C}, {}, 1},
    // jumps, calls, returns and the stacking instructions
    {"JMP ind", {0x6E, 0x05}, {}, {}, {.pc = 0x2005}, {}, 3},
    {"JMP ext", {0x7E, 0x30, 0x00}, {}, {}, {.pc = 0x3000}, {}, 3},
    {"BSR forward", {0x8D, 0x10}, {}, {}, {.sp = 0x7EFE, .pc = 0x1012}, {{0x7F00, 0x02}, {0x7EFF, 0x10}}, 5},
    {"JSR dir", {0x9D, 0x40}, {}, {}, {.sp = 0x7EFE, .pc = 0x0040}, {{0x7F00, 0x02}, {0x7EFF, 0x10}}, 5},
    {"JSR ind", {0xAD, 0x05}, {}, {}, {.sp = 0x7EFE, .pc = 0x2005}, {{0x7F00, 0x02}, {0x7EFF, 0x10}}, 5},
    {"JSR ext", {0xBD, 0x30, 0x00}, {}, {}, {.sp = 0x7EFE, .pc = 0x3000}, {{0x7F00, 0x03}, {0x7EFF, 0x10}}, 6},
    {"RTS", {0x39}, {.sp = 0x7EFE}, {{0x7EFF, 0x30}, {0x7F00, 0x00}}, {.sp = 0x7F00, .pc = 0x3000}, {}, 5},
    {"RTI pulls CC B A X PC",
     {0x3B},
     {.sp = 0x7EF8},
     {{0x7EF9, 0x01}, {0x7EFA, 0x22}, {0x7EFB, 0x11}, {0x7EFC, 0x12}, {0x7EFD, 0x34}, {0x7EFE, 0x30}, {0x7EFF, 0x00}},
     {.a = 0x11, .b = 0x22, .x = 0x1234, .sp = 0x7EFF, .cc = K | C, .pc = 0x3000},
     {},
     10},
    {"SWI stacks PC X A B CC and sets I",
     {0x3F},
     {.a = 0x11, .b = 0x22, .x = 0x1234},
     {{tovsim::VEC_SWI, 0x40}, {tovsim::VEC_SWI + 1, 0x00}},
     {.sp = 0x7EF9, .cc = K | I, .pc = 0x4000},
     {{0x7F00, 0x01}, {0x7EFF, 0x10}, {0x7EFE, 0x34}, {0x7EFD, 0x12}, {0x7EFC, 0x11}, {0x7EFB, 0x22}, {0x7EFA, K}},
     12},
    {"WAI stacks and waits",
     {0x3E},
     {.a = 0x11, .b = 0x22, .x = 0x1234},
     {},
     {.sp = 0x7EF9},
     {{0x7F00, 0x01}, {0x7EFF, 0x10}, {0x7EFE, 0x34}, {0x7EFD, 0x12}, {0x7EFC, 0x11}, {0x7EFB, 0x22}, {0x7EFA, K}},
     9},
    {"SLP", {0x1A}, {}, {}, {}, {}, 4},
};

int pick(int v, int dflt) { return v < 0 ? dflt : v; }

tovsim::Cpu prepare(const std::vector<uint8_t>& code, const Regs& in) {
  tovsim::Cpu c;
  simtest::poke(c, kCode, code);
  c.pc = kCode;
  c.a = static_cast<uint8_t>(pick(in.a, 0));
  c.b = static_cast<uint8_t>(pick(in.b, 0));
  c.x = static_cast<uint16_t>(pick(in.x, 0x2000));
  c.sp = static_cast<uint16_t>(pick(in.sp, 0x7F00));
  c.cc = static_cast<uint8_t>(pick(in.cc, K));
  return c;
}

TEST(Instructions, TableOfCases) {
  std::set<int> seen;
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    tovsim::Cpu c = prepare(k.code, k.in);
    for (const Byte& m : k.mem_in) c.mem[m.addr] = m.value;
    const tovsim::Cpu before = c;
    for (int s = 0; s < k.steps; ++s) {
      seen.insert(c.mem[c.pc]);
      ASSERT_EQ(tovsim::step(c).stop, tovsim::Stop::None);
    }
    EXPECT_EQ(c.a, pick(k.out.a, before.a));
    EXPECT_EQ(c.b, pick(k.out.b, before.b));
    EXPECT_EQ(c.x, pick(k.out.x, before.x));
    EXPECT_EQ(c.sp, pick(k.out.sp, before.sp));
    EXPECT_EQ(c.cc, pick(k.out.cc, before.cc));
    EXPECT_EQ(c.pc, pick(k.out.pc, kCode + static_cast<int>(k.code.size())));
    EXPECT_EQ(c.cycles, static_cast<uint64_t>(k.cycles));
    for (const Byte& m : k.mem_out) EXPECT_EQ(c.mem[m.addr], m.value) << "at " << m.addr;
  }
  // Every legal opcode outside the branches ran at least once above.
  for (int op = 0; op < 256; ++op) {
    bool branch = op >= 0x20 && op <= 0x2F;
    if (tovsim::opinfo(static_cast<uint8_t>(op)).mnemonic && !branch) {
      EXPECT_TRUE(seen.count(op)) << "no case for opcode " << op;
    }
  }
}

struct BranchCase {
  uint8_t opcode;
  int cc;
  bool taken;
};

const BranchCase kBranches[] = {
    {0x20, K, true},          {0x21, K, false},         {0x22, K, true},          {0x22, K | Z, false},
    {0x22, K | C, false},     {0x23, K | C, true},      {0x23, K | Z, true},      {0x23, K, false},
    {0x24, K, true},          {0x24, K | C, false},     {0x25, K | C, true},      {0x25, K, false},
    {0x26, K, true},          {0x26, K | Z, false},     {0x27, K | Z, true},      {0x27, K, false},
    {0x28, K, true},          {0x28, K | V, false},     {0x29, K | V, true},      {0x29, K, false},
    {0x2A, K, true},          {0x2A, K | N, false},     {0x2B, K | N, true},      {0x2B, K, false},
    {0x2C, K | N | V, true},  {0x2C, K | N, false},     {0x2C, K, true},          {0x2D, K | V, true},
    {0x2D, K | N | V, false}, {0x2E, K, true},          {0x2E, K | Z, false},     {0x2E, K | N, false},
    {0x2E, K | N | V, true},  {0x2F, K | Z, true},      {0x2F, K | N, true},      {0x2F, K | N | V, false},
};

TEST(Instructions, BranchesTakeThreeCyclesEitherWay) {
  for (const BranchCase& k : kBranches) {
    SCOPED_TRACE(testing::Message() << "opcode " << int(k.opcode) << " cc " << k.cc);
    for (int8_t off : {int8_t{0x10}, int8_t{-0x10}}) {
      tovsim::Cpu c = prepare({k.opcode, static_cast<uint8_t>(off)}, {.cc = k.cc});
      tovsim::step(c);
      EXPECT_EQ(c.pc, k.taken ? kCode + 2 + off : kCode + 2);
      EXPECT_EQ(c.cc, k.cc);
      EXPECT_EQ(c.cycles, 3u);
    }
  }
}

TEST(Instructions, IndexedOffsetIsUnsignedAndAddressesWrap) {
  tovsim::Cpu c = prepare({0xA6, 0xFF}, {.x = 0xFF80});  // LDAA $FF,X -> $007F
  c.mem[0x007F] = 0x5A;
  tovsim::step(c);
  EXPECT_EQ(c.a, 0x5A);
}

TEST(Instructions, DisassemblyShowsEveryAddressingMode) {
  struct Dis {
    std::vector<uint8_t> code;
    const char* text;
  } cases[] = {
      {{0x01}, "NOP"},
      {{0x86, 0x12}, "LDAA #$12"},
      {{0xCC, 0x12, 0x34}, "LDD #$1234"},
      {{0x96, 0x40}, "LDAA $40"},
      {{0xA6, 0x05}, "LDAA $05,X"},
      {{0xB6, 0x30, 0x00}, "LDAA $3000"},
      {{0x20, 0xFE}, "BRA $1000"},
      {{0x71, 0x3C, 0x40}, "AIM #$3C,$40"},
      {{0x6B, 0x80, 0x05}, "TIM #$80,$05,X"},
      {{0x00}, "FCB $00"},
  };
  for (const Dis& d : cases) {
    tovsim::Cpu c = prepare(d.code, {});
    EXPECT_EQ(tovsim::disassemble(c, kCode), d.text);
  }
}

}  // namespace
