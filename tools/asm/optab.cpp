// The mnemonic table: HD6301/HD6303 opcodes by addressing mode, in the optimizer's order.
#include <unordered_map>

#include "asmint.h"

namespace tovasm {

namespace {

constexpr int N = NO_OP;

// name, number, class, inherent, immediate, direct, indexed, extended, relative
const std::vector<OpRow> rows = {
    {"BRA", 0, MC_BRANCH, N, N, N, N, N, 0x20},
    {"JMP", 1, MC_BRANCH, N, N, N, 0x6E, 0x7E, N},
    {"BEQ", 2, MC_BRANCH, N, N, N, N, N, 0x27},
    {"BNE", 3, MC_BRANCH, N, N, N, N, N, 0x26},
    {"BGE", 4, MC_BRANCH, N, N, N, N, N, 0x2C},
    {"BLT", 5, MC_BRANCH, N, N, N, N, N, 0x2D},
    {"BGT", 6, MC_BRANCH, N, N, N, N, N, 0x2E},
    {"BLE", 7, MC_BRANCH, N, N, N, N, N, 0x2F},
    {"BSR", 8, MC_BRANCH, N, N, N, N, N, 0x8D},
    {"JSR", 9, MC_BRANCH, N, N, 0x9D, 0xAD, 0xBD, N},
    {"BCS", 10, MC_BRANCH, N, N, N, N, N, 0x25},
    {"BCC", 11, MC_BRANCH, N, N, N, N, N, 0x24},
    {"BHI", 12, MC_BRANCH, N, N, N, N, N, 0x22},
    {"BLS", 13, MC_BRANCH, N, N, N, N, N, 0x23},
    {"BPL", 14, MC_BRANCH, N, N, N, N, N, 0x2A},
    {"BMI", 15, MC_BRANCH, N, N, N, N, N, 0x2B},
    {"BVS", 16, MC_BRANCH, N, N, N, N, N, 0x29},
    {"BVC", 17, MC_BRANCH, N, N, N, N, N, 0x28},
    {"BRN", 18, MC_BRANCH, N, N, N, N, N, 0x21},

    {"ADDA", 19, MC_MEM, N, 0x8B, 0x9B, 0xAB, 0xBB, N},
    {"ADDB", 20, MC_MEM, N, 0xCB, 0xDB, 0xEB, 0xFB, N},
    {"ADCA", 21, MC_MEM, N, 0x89, 0x99, 0xA9, 0xB9, N},
    {"ADCB", 22, MC_MEM, N, 0xC9, 0xD9, 0xE9, 0xF9, N},
    {"ANDA", 23, MC_MEM, N, 0x84, 0x94, 0xA4, 0xB4, N},
    {"ANDB", 24, MC_MEM, N, 0xC4, 0xD4, 0xE4, 0xF4, N},
    {"BITA", 25, MC_MEM, N, 0x85, 0x95, 0xA5, 0xB5, N},
    {"BITB", 26, MC_MEM, N, 0xC5, 0xD5, 0xE5, 0xF5, N},
    {"CMPA", 27, MC_MEM, N, 0x81, 0x91, 0xA1, 0xB1, N},
    {"CMPB", 28, MC_MEM, N, 0xC1, 0xD1, 0xE1, 0xF1, N},
    {"EORA", 29, MC_MEM, N, 0x88, 0x98, 0xA8, 0xB8, N},
    {"EORB", 30, MC_MEM, N, 0xC8, 0xD8, 0xE8, 0xF8, N},
    {"LDAA", 31, MC_MEM, N, 0x86, 0x96, 0xA6, 0xB6, N},
    {"LDAB", 32, MC_MEM, N, 0xC6, 0xD6, 0xE6, 0xF6, N},
    {"ORAA", 33, MC_MEM, N, 0x8A, 0x9A, 0xAA, 0xBA, N},
    {"ORAB", 34, MC_MEM, N, 0xCA, 0xDA, 0xEA, 0xFA, N},
    {"STAA", 35, MC_MEM, N, N, 0x97, 0xA7, 0xB7, N},
    {"STAB", 36, MC_MEM, N, N, 0xD7, 0xE7, 0xF7, N},
    {"STD", 37, MC_MEM, N, N, 0xDD, 0xED, 0xFD, N},
    {"SUBA", 38, MC_MEM, N, 0x80, 0x90, 0xA0, 0xB0, N},
    {"SUBB", 39, MC_MEM, N, 0xC0, 0xD0, 0xE0, 0xF0, N},
    {"SBCA", 40, MC_MEM, N, 0x82, 0x92, 0xA2, 0xB2, N},
    {"SBCB", 41, MC_MEM, N, 0xC2, 0xD2, 0xE2, 0xF2, N},
    {"STX", 42, MC_MEM, N, N, 0xDF, 0xEF, 0xFF, N},
    {"STS", 43, MC_MEM, N, N, 0x9F, 0xAF, 0xBF, N},

    {"CLR", 44, MC_RMW, N, N, N, 0x6F, 0x7F, N},
    {"COM", 45, MC_RMW, N, N, N, 0x63, 0x73, N},
    {"NEG", 46, MC_RMW, N, N, N, 0x60, 0x70, N},
    {"DEC", 47, MC_RMW, N, N, N, 0x6A, 0x7A, N},
    {"INC", 48, MC_RMW, N, N, N, 0x6C, 0x7C, N},
    {"ROL", 49, MC_RMW, N, N, N, 0x69, 0x79, N},
    {"ROR", 50, MC_RMW, N, N, N, 0x66, 0x76, N},
    {"ASL", 51, MC_RMW, N, N, N, 0x68, 0x78, N},
    {"ASR", 52, MC_RMW, N, N, N, 0x67, 0x77, N},
    {"LSR", 53, MC_RMW, N, N, N, 0x64, 0x74, N},
    {"TST", 54, MC_RMW, N, N, N, 0x6D, 0x7D, N},

    {"ADDD", 55, MC_MEM16, N, 0xC3, 0xD3, 0xE3, 0xF3, N},
    {"LDD", 56, MC_MEM16, N, 0xCC, 0xDC, 0xEC, 0xFC, N},
    {"SUBD", 57, MC_MEM16, N, 0x83, 0x93, 0xA3, 0xB3, N},
    {"CPX", 58, MC_MEM16, N, 0x8C, 0x9C, 0xAC, 0xBC, N},
    {"LDX", 59, MC_MEM16, N, 0xCE, 0xDE, 0xEE, 0xFE, N},
    {"LDS", 60, MC_MEM16, N, 0x8E, 0x9E, 0xAE, 0xBE, N},

    // The mask is the immediate; the address is direct or indexed.
    {"AIM", 61, MC_BITOP, N, N, 0x71, 0x61, N, N},
    {"OIM", 62, MC_BITOP, N, N, 0x72, 0x62, N, N},
    {"EIM", 63, MC_BITOP, N, N, 0x75, 0x65, N, N},
    {"TIM", 64, MC_BITOP, N, N, 0x7B, 0x6B, N, N},

    {"ABA", 65, MC_INHERENT, 0x1B, N, N, N, N, N},
    {"CLRA", 66, MC_INHERENT, 0x4F, N, N, N, N, N},
    {"CLRB", 67, MC_INHERENT, 0x5F, N, N, N, N, N},
    {"CBA", 68, MC_INHERENT, 0x11, N, N, N, N, N},
    {"COMA", 69, MC_INHERENT, 0x43, N, N, N, N, N},
    {"COMB", 70, MC_INHERENT, 0x53, N, N, N, N, N},
    {"NEGA", 71, MC_INHERENT, 0x40, N, N, N, N, N},
    {"NEGB", 72, MC_INHERENT, 0x50, N, N, N, N, N},
    {"DAA", 73, MC_INHERENT, 0x19, N, N, N, N, N},
    {"DECA", 74, MC_INHERENT, 0x4A, N, N, N, N, N},
    {"DECB", 75, MC_INHERENT, 0x5A, N, N, N, N, N},
    {"INCA", 76, MC_INHERENT, 0x4C, N, N, N, N, N},
    {"INCB", 77, MC_INHERENT, 0x5C, N, N, N, N, N},
    {"MUL", 78, MC_INHERENT, 0x3D, N, N, N, N, N},
    {"PSHA", 79, MC_INHERENT, 0x36, N, N, N, N, N},
    {"PSHB", 80, MC_INHERENT, 0x37, N, N, N, N, N},
    {"PULA", 81, MC_INHERENT, 0x32, N, N, N, N, N},
    {"PULB", 82, MC_INHERENT, 0x33, N, N, N, N, N},
    {"ROLA", 83, MC_INHERENT, 0x49, N, N, N, N, N},
    {"ROLB", 84, MC_INHERENT, 0x59, N, N, N, N, N},
    {"RORA", 85, MC_INHERENT, 0x46, N, N, N, N, N},
    {"RORB", 86, MC_INHERENT, 0x56, N, N, N, N, N},
    {"ASLA", 87, MC_INHERENT, 0x48, N, N, N, N, N},
    {"ASLB", 88, MC_INHERENT, 0x58, N, N, N, N, N},
    {"ASLD", 89, MC_INHERENT, 0x05, N, N, N, N, N},
    {"ASRA", 90, MC_INHERENT, 0x47, N, N, N, N, N},
    {"ASRB", 91, MC_INHERENT, 0x57, N, N, N, N, N},
    {"LSRA", 92, MC_INHERENT, 0x44, N, N, N, N, N},
    {"LSRB", 93, MC_INHERENT, 0x54, N, N, N, N, N},
    {"LSRD", 94, MC_INHERENT, 0x04, N, N, N, N, N},
    {"SBA", 95, MC_INHERENT, 0x10, N, N, N, N, N},
    {"TAB", 96, MC_INHERENT, 0x16, N, N, N, N, N},
    {"TBA", 97, MC_INHERENT, 0x17, N, N, N, N, N},
    {"TSTA", 98, MC_INHERENT, 0x4D, N, N, N, N, N},
    {"TSTB", 99, MC_INHERENT, 0x5D, N, N, N, N, N},
    {"DEX", 100, MC_INHERENT, 0x09, N, N, N, N, N},
    {"DES", 101, MC_INHERENT, 0x34, N, N, N, N, N},
    {"INX", 102, MC_INHERENT, 0x08, N, N, N, N, N},
    {"INS", 103, MC_INHERENT, 0x31, N, N, N, N, N},
    {"TXS", 104, MC_INHERENT, 0x35, N, N, N, N, N},
    {"TSX", 105, MC_INHERENT, 0x30, N, N, N, N, N},
    {"ABX", 106, MC_INHERENT, 0x3A, N, N, N, N, N},
    {"PSHX", 107, MC_INHERENT, 0x3C, N, N, N, N, N},
    {"PULX", 108, MC_INHERENT, 0x38, N, N, N, N, N},
    {"XGDX", 109, MC_INHERENT, 0x18, N, N, N, N, N},
    {"NOP", 110, MC_INHERENT, 0x01, N, N, N, N, N},
    {"RTI", 111, MC_INHERENT, 0x3B, N, N, N, N, N},
    {"RTS", 112, MC_INHERENT, 0x39, N, N, N, N, N},
    {"SWI", 113, MC_INHERENT, 0x3F, N, N, N, N, N},
    {"WAI", 114, MC_INHERENT, 0x3E, N, N, N, N, N},
    {"SLP", 115, MC_INHERENT, 0x1A, N, N, N, N, N},
    {"CLC", 116, MC_INHERENT, 0x0C, N, N, N, N, N},
    {"CLI", 117, MC_INHERENT, 0x0E, N, N, N, N, N},
    {"CLV", 118, MC_INHERENT, 0x0A, N, N, N, N, N},
    {"SEC", 119, MC_INHERENT, 0x0D, N, N, N, N, N},
    {"SEI", 120, MC_INHERENT, 0x0F, N, N, N, N, N},
    {"SEV", 121, MC_INHERENT, 0x0B, N, N, N, N, N},
    {"TAP", 122, MC_INHERENT, 0x06, N, N, N, N, N},
    {"TPA", 123, MC_INHERENT, 0x07, N, N, N, N, N},

    {"ASEG", ZN_ASEG, MC_DIRECTIVE, N, N, N, N, N, N},
    {"CSEG", ZN_CSEG, MC_DIRECTIVE, N, N, N, N, N, N},
    {"DSEG", ZN_DSEG, MC_DIRECTIVE, N, N, N, N, N, N},
    {"ORG", ZN_ORG, MC_DIRECTIVE, N, N, N, N, N, N},
    {"EQU", ZN_EQU, MC_DIRECTIVE, N, N, N, N, N, N},
    {"DB", ZN_DB, MC_DIRECTIVE, N, N, N, N, N, N},
    {"DC", ZN_DC, MC_DIRECTIVE, N, N, N, N, N, N},
    {".DBYTE", ZN_DBYTE, MC_DIRECTIVE, N, N, N, N, N, N},
    {"DS", ZN_DS, MC_DIRECTIVE, N, N, N, N, N, N},
    {"EXTERN", ZN_EXTERN, MC_DIRECTIVE, N, N, N, N, N, N},
    // Directives the optimizer passes by; none of them places a byte.
    {"GLOBAL", ZN_UNKNOWN, MC_DIRECTIVE, N, N, N, N, N, N},
    {"INCLUDE", ZN_UNKNOWN, MC_DIRECTIVE, N, N, N, N, N, N},
    {"END", ZN_UNKNOWN, MC_DIRECTIVE, N, N, N, N, N, N},
    {"PAGE", ZN_UNKNOWN, MC_DIRECTIVE, N, N, N, N, N, N},
};

}  // namespace

const std::vector<OpRow> &op_table() { return rows; }

const OpRow *find_op(const std::string &mnemonic) {
  static const std::unordered_map<std::string, const OpRow *> index = [] {
    std::unordered_map<std::string, const OpRow *> m;
    for (const OpRow &r : rows) m[r.name] = &r;
    return m;
  }();
  auto it = index.find(mnemonic);
  return it == index.end() ? nullptr : it->second;
}

}  // namespace tovasm
