// Interrupts, the stacking instructions, the timer of the chip model and the
// host ports.
#include <gtest/gtest.h>

#include "harness.h"
#include "sim.h"

namespace {

using simtest::kCode;
using simtest::poke;
using simtest::set_vector;
using tovsim::Cpu;
using tovsim::Stop;

constexpr uint16_t kHandler = 0x2000;
constexpr uint16_t kCounter = 0x0040;

// A CPU at kCode with the given code, SP at $7F00 and interrupts masked as after reset.
Cpu machine(std::initializer_list<uint8_t> code) {
  Cpu c;
  poke(c, kCode, code);
  set_vector(c, tovsim::VEC_RESET, kCode);
  c.reset();
  c.sp = 0x7F00;
  return c;
}

uint16_t stacked_pc(const Cpu& c) { return static_cast<uint16_t>(c.mem[c.sp + 6] << 8 | c.mem[c.sp + 7]); }

TEST(Interrupts, IrqEveryCountsTicksInAnInterruptRoutine) {
  Cpu c = machine({0x0E, 0x20, 0xFE});            // CLI; BRA *
  poke(c, kHandler, {0x7C, 0x00, 0x40, 0x3B});    // INC $0040; RTI
  set_vector(c, tovsim::VEC_IRQ1, kHandler);
  c.irq_every = 100;
  tovsim::RunResult r = tovsim::run(c, 1000);
  EXPECT_EQ(r.stop, Stop::CycleLimit);
  EXPECT_EQ(c.mem[kCounter], 9);  // ticks at 100 ... 900
  EXPECT_EQ(c.sp, 0x7F00);
}

TEST(Interrupts, MaskedIrqWaitsForCli) {
  Cpu c = machine({0x01, 0x0E, 0x01});  // NOP; CLI; NOP
  set_vector(c, tovsim::VEC_IRQ1, kHandler);
  c.irq_line = true;
  tovsim::step(c);
  EXPECT_EQ(c.pc, kCode + 1);
  tovsim::step(c);  // CLI
  uint64_t before = c.cycles;
  tovsim::step(c);  // the interrupt
  EXPECT_EQ(c.pc, kHandler);
  EXPECT_EQ(c.sp, 0x7F00 - 7);
  EXPECT_EQ(stacked_pc(c), kCode + 2);
  EXPECT_EQ(c.mem[c.sp + 1] & tovsim::CC_I, 0);  // the stacked CC has I clear
  EXPECT_TRUE(c.cc & tovsim::CC_I);
  EXPECT_EQ(c.cycles - before, 12u);
  EXPECT_FALSE(c.irq_line);
}

TEST(Interrupts, NmiIgnoresTheMaskAndComesFirst) {
  Cpu c = machine({0x01});
  set_vector(c, tovsim::VEC_NMI, 0x3000);
  set_vector(c, tovsim::VEC_IRQ1, kHandler);
  c.cc = tovsim::CC_ONES;  // I clear: IRQ1 could be taken too
  c.irq_line = true;
  c.nmi_pending = true;
  tovsim::step(c);
  EXPECT_EQ(c.pc, 0x3000);
  EXPECT_EQ(c.sp, 0x7F00 - 7);
  EXPECT_TRUE(c.irq_line);  // still pending, now masked
}

TEST(Interrupts, WaiStacksOnceAndTheInterruptOnlyFetchesTheVector) {
  Cpu c = machine({0x0E, 0x3E, 0x01});  // CLI; WAI; NOP
  poke(c, kHandler, {0x3B});            // RTI
  set_vector(c, tovsim::VEC_IRQ1, kHandler);
  c.irq_every = 50;
  tovsim::step(c);
  tovsim::step(c);
  EXPECT_TRUE(c.waiting);
  EXPECT_EQ(c.sp, 0x7F00 - 7);
  EXPECT_EQ(c.cycles, 10u);
  tovsim::step(c);  // idles to the tick
  EXPECT_EQ(c.cycles, 50u);
  tovsim::step(c);
  EXPECT_EQ(c.pc, kHandler);
  EXPECT_EQ(c.sp, 0x7F00 - 7);
  EXPECT_FALSE(c.waiting);
  tovsim::step(c);  // RTI
  EXPECT_EQ(c.pc, kCode + 2);
  EXPECT_EQ(c.sp, 0x7F00);
}

TEST(Interrupts, SlpWithAMaskedRequestResumesAfterIt) {
  Cpu c = machine({0x1A, 0x01});  // SLP; NOP   (I set)
  c.irq_every = 40;
  tovsim::step(c);
  EXPECT_TRUE(c.sleeping);
  tovsim::step(c);
  EXPECT_EQ(c.cycles, 40u);
  tovsim::step(c);
  EXPECT_FALSE(c.sleeping);
  EXPECT_EQ(c.pc, kCode + 2);
  EXPECT_EQ(c.sp, 0x7F00);
}

TEST(Interrupts, SlpWithAnUnmaskedRequestTakesIt) {
  Cpu c = machine({0x0E, 0x1A, 0x01});  // CLI; SLP; NOP
  set_vector(c, tovsim::VEC_IRQ1, kHandler);
  c.irq_every = 40;
  for (int i = 0; i < 4; ++i) tovsim::step(c);
  EXPECT_EQ(c.pc, kHandler);
  EXPECT_EQ(stacked_pc(c), kCode + 2);
}

TEST(Interrupts, SwiAndRtiRestoreEveryRegister) {
  Cpu c = machine({0x3F, 0x01});                          // SWI; NOP
  poke(c, kHandler, {0x86, 0x55, 0xCE, 0x00, 0x00, 0x3B});  // LDAA #$55; LDX #0; RTI
  set_vector(c, tovsim::VEC_SWI, kHandler);
  c.a = 0x11;
  c.b = 0x22;
  c.x = 0x3344;
  c.cc = tovsim::CC_ONES | tovsim::CC_C;
  for (int i = 0; i < 4; ++i) tovsim::step(c);
  EXPECT_EQ(c.pc, kCode + 1);
  EXPECT_EQ(c.a, 0x11);
  EXPECT_EQ(c.b, 0x22);
  EXPECT_EQ(c.x, 0x3344);
  EXPECT_EQ(c.cc, tovsim::CC_ONES | tovsim::CC_C);
  EXPECT_EQ(c.sp, 0x7F00);
}

TEST(Interrupts, IllegalOpcodeStopsOrTraps) {
  Cpu stop = machine({0x41});
  tovsim::RunResult r = tovsim::run(stop, 1000);
  EXPECT_EQ(r.stop, Stop::Illegal);
  EXPECT_EQ(r.opcode, 0x41);
  EXPECT_EQ(r.pc, kCode);

  Cpu trap = machine({0x41});
  trap.trap_illegal = true;
  set_vector(trap, tovsim::VEC_TRAP, kHandler);
  EXPECT_EQ(tovsim::step(trap).stop, Stop::None);
  EXPECT_EQ(trap.pc, kHandler);
  EXPECT_EQ(stacked_pc(trap), kCode + 1);
  EXPECT_EQ(trap.cycles, 12u);
}

TEST(Interrupts, WaitingWithNothingToWakeEndsAtTheLimitAtOnce) {
  Cpu c = machine({0x3E});  // WAI with I set
  tovsim::RunResult r = tovsim::run(c, 1000000000000ull);
  EXPECT_EQ(r.stop, Stop::CycleLimit);
  EXPECT_EQ(c.cycles, 1000000000000ull);
}

TEST(Interrupts, CycleLimitStopsAnEndlessLoop) {
  Cpu c = machine({0x20, 0xFE});  // BRA *
  tovsim::RunResult r = tovsim::run(c, 100);
  EXPECT_EQ(r.stop, Stop::CycleLimit);
  EXPECT_EQ(r.pc, kCode);
  EXPECT_GE(c.cycles, 100u);
  EXPECT_LT(c.cycles, 103u);
}

TEST(Ports, ConsoleAndExitWord) {
  Cpu c = machine({0x86, 'o', 0xB7, 0xFF, 0xD0, 0x86, 'k', 0xB7, 0xFF, 0xD0,  // print "ok"
                   0xB6, 0xFF, 0xD0,                                          // LDAA $FFD0
                   0xCC, 0xFF, 0xFE, 0xFD, 0xFF, 0xD2,                        // STD $FFD2
                   0x01});
  tovsim::RunResult r = tovsim::run(c, 1000);
  EXPECT_EQ(r.stop, Stop::Exit);
  EXPECT_EQ(r.exit_value, 0xFFFE);
  EXPECT_EQ(c.console, "ok");
  EXPECT_EQ(c.a, 0xFF);  // loaded 0 from the console port, then the exit word
  EXPECT_EQ(r.pc, kCode + 19);
  EXPECT_EQ(r.cycles, 2u + 4 + 2 + 4 + 4 + 3 + 5);
}

TEST(Ports, ConsoleReadsGiveZero) {
  Cpu c = machine({0xB6, 0xFF, 0xD0});
  c.a = 0x77;
  tovsim::step(c);
  EXPECT_EQ(c.a, 0);
  EXPECT_TRUE(c.cc & tovsim::CC_Z);
}

TEST(ChipTimer, OutputCompareInterruptCountsTicks) {
  Cpu c = machine({0xCC, 0x01, 0x00,   // LDD #$0100
                   0xDD, 0x0B,         // STD $0B      output compare
                   0x86, 0x08,         // LDAA #EOCI
                   0x97, 0x08,         // STAA $08     TCSR
                   0x0E,               // CLI
                   0x3E,               // WAI
                   0x20, 0xFD});       // BRA to the WAI
  poke(c, kHandler, {0x96, 0x08,       // LDAA $08    read TCSR with OCF set
                     0xDC, 0x0B,       // LDD $0B
                     0xC3, 0x01, 0x00, // ADDD #$0100
                     0xDD, 0x0B,       // STD $0B     next compare, clears OCF
                     0x7C, 0x00, 0x40, // INC $0040
                     0x3B});           // RTI
  set_vector(c, tovsim::VEC_OCF, kHandler);
  c.chip = true;
  tovsim::run(c, 0x100 * 5 + 100);
  EXPECT_EQ(c.mem[kCounter], 5);  // compares at $100, $200, ... $500
  EXPECT_EQ(c.timer.tcsr & tovsim::TCSR_OCF, 0);
  EXPECT_EQ(c.timer.ocr, 0x0600);
}

TEST(ChipTimer, OcfStaysSetUntilTcsrIsReadThenOcrWritten) {
  Cpu c = machine({0x01, 0x01});
  c.chip = true;
  c.timer.frc = 0xFFF2;
  c.timer.ocr = 0xFFF4;
  tovsim::step(c);
  EXPECT_FALSE(c.timer.tcsr & tovsim::TCSR_OCF);
  tovsim::step(c);  // the counter reaches the compare value
  EXPECT_TRUE(c.timer.tcsr & tovsim::TCSR_OCF);
  c.write16(tovsim::REG_OCR_HI, 0x1234);  // no TCSR read before: stays set
  EXPECT_TRUE(c.timer.tcsr & tovsim::TCSR_OCF);
  c.read(tovsim::REG_TCSR);
  c.write(tovsim::REG_OCR_LO, 0x00);
  EXPECT_FALSE(c.timer.tcsr & tovsim::TCSR_OCF);
}

TEST(ChipTimer, CounterRunsWithCyclesAndOverflowSetsTof) {
  Cpu c = machine({0x01, 0x01, 0x01, 0x01, 0x01,   // 5 NOPs
                   0xDC, 0x09,                     // LDD $09
                   0xCC, 0xFF, 0xF0, 0xDD, 0x09,   // FRC = $FFF0
                   0x3D, 0x3D, 0x3D});             // MUL x3: 21 cycles
  c.chip = true;
  for (int i = 0; i < 6; ++i) tovsim::step(c);
  EXPECT_GE(c.d(), 5);
  EXPECT_LE(c.d(), 9);
  for (int i = 0; i < 2; ++i) tovsim::step(c);
  EXPECT_FALSE(c.timer.tcsr & tovsim::TCSR_TOF);
  for (int i = 0; i < 3; ++i) tovsim::step(c);
  EXPECT_TRUE(c.timer.tcsr & tovsim::TCSR_TOF);
  EXPECT_EQ(c.timer.frc, 0x0006);  // $FFF0 written in the last cycle of STD, then 1 + 21
  c.read(tovsim::REG_TCSR);
  c.read(tovsim::REG_FRC_HI);
  EXPECT_FALSE(c.timer.tcsr & tovsim::TCSR_TOF);
}

TEST(ChipTimer, WithoutTheChipTheRegistersAreRam) {
  Cpu c = machine({0x86, 0x5A, 0x97, 0x08, 0xD6, 0x08, 0x01, 0x01});  // LDAA #$5A; STAA $08; LDAB $08
  c.mem[tovsim::VEC_OCF] = 0;
  for (int i = 0; i < 3; ++i) tovsim::step(c);
  EXPECT_EQ(c.b, 0x5A);
  EXPECT_EQ(c.mem[0x08], 0x5A);
  EXPECT_EQ(c.timer.tcsr, 0);
}

}  // namespace
