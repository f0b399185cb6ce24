// Internal opcode table of the simulator: one row per opcode.
#pragma once

#include "sim.h"

namespace tovsim {

// One operation per instruction mnemonic, in the optimizer's mnemonic order.
enum class Op : uint8_t {
  None,
  BRA, JMP, BEQ, BNE, BGE, BLT, BGT, BLE, BSR, JSR, BCS, BCC, BHI, BLS, BPL, BMI, BVS, BVC, BRN,
  ADDA, ADDB, ADCA, ADCB, ANDA, ANDB, BITA, BITB, CMPA, CMPB, EORA, EORB, LDAA, LDAB, ORAA, ORAB,
  STAA, STAB, STD, SUBA, SUBB, SBCA, SBCB, STX, STS, CLR, COM, NEG, DEC, INC, ROL, ROR, ASL, ASR,
  LSR, TST, ADDD, LDD, SUBD, CPX, LDX, LDS, AIM, OIM, EIM, TIM, ABA, CLRA, CLRB, CBA, COMA, COMB,
  NEGA, NEGB, DAA, DECA, DECB, INCA, INCB, MUL, PSHA, PSHB, PULA, PULB, ROLA, ROLB, RORA, RORB,
  ASLA, ASLB, ASLD, ASRA, ASRB, LSRA, LSRB, LSRD, SBA, TAB, TBA, TSTA, TSTB, DEX, DES, INX, INS,
  TXS, TSX, ABX, PSHX, PULX, XGDX, NOP, RTI, RTS, SWI, WAI, SLP, CLC, CLI, CLV, SEC, SEI, SEV, TAP,
  TPA,
};

struct OpRow {
  uint8_t opcode;
  const char* mnemonic;
  Mode mode;
  uint8_t length;
  uint8_t cycles;
  Op op;
};

// The row of an opcode byte; an illegal opcode gives a row with Op::None.
const OpRow& oprow(uint8_t opcode);

// Whether a branch of operation op goes to its target under the condition codes cc.
bool branch_taken(Op op, uint8_t cc);

}  // namespace tovsim
