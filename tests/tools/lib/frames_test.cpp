// The frame routines leave exactly the frame of the prologue for speed, for every size,
// also when interrupts come in the middle of them.
#include <gtest/gtest.h>

#include <string>

#include "libharness.h"

namespace {

// Four entries: the size form and the speed form, without and with parameters.
std::string frame_program(int s) {
  std::string des;
  for (int i = 0; i < s; i++) des += "\tDES\n";
  std::string n = std::to_string(s);
  return "\tINCLUDE\t630X.LIB\n\tCSEG\n"
         "\tGLOBAL\tsize0\nsize0:\n\tCLI\n\tPSHX\n\tJSR\t__flm0\n\tDB\t" + n + "\n\tSEI\n\tSTD\t$FFD2\n"
         "\tGLOBAL\tspeed0\nspeed0:\n\tPSHX\n\tTSX\n" + des + "\tPSHX\n\tSTD\t$FFD2\n"
         "\tGLOBAL\tsize1\nsize1:\n\tCLI\n\tPSHX\n\tTSX\n\tPSHB\n\tPSHA\n\tJSR\t__flm1\n\tDB\t" + n +
         "\n\tSEI\n\tSTD\t$FFD2\n"
         "\tGLOBAL\tspeed1\nspeed1:\n\tPSHX\n\tTSX\n\tPSHB\n\tPSHA\n" + des + "\tPSHX\n\tSTD\t$FFD2\n"
         // Epilogue of a frame with a pushed frame pointer, as the compiler writes it.
         "\tGLOBAL\tleave\nleave:\n\tPSHX\n\tJSR\t__flm0\n\tDB\t" + n +
         "\n\tJSR\tbody\n\tSTD\t$FFD2\nbody:\n\tPSHX\n\tJSR\t__flm0\n\tDB\t" + n +
         "\n\tLDD\t#4660\n\tPULX\n\tTXS\n\tPULX\n\tRTS\n"
         "\tDSEG\n\tGLOBAL\tticks\nticks:\n\tDS\t2\n\tCSEG\nirq:\n\tLDX\tticks\n\tINX\n\tSTX\tticks\n\tRTI\n"
         "\tASEG\n\tORG\t$FFF8\n\t.DBYTE\tirq\n\tEND\n";
}

struct Frame {
  uint16_t sp, x, d, fp;
  bool operator==(const Frame &) const = default;
};

Frame frame_after(LibProgram &p, const char *entry, uint64_t irq_every = 0) {
  p.cpu.irq_every = irq_every;
  p.cpu.next_irq_tick = 0;
  p.cpu.irq_line = false;
  EXPECT_TRUE(p.call(entry, 0xA55A, 0x1357, 0x7F00)) << entry;
  p.cpu.irq_every = 0;
  uint16_t sp = p.cpu.sp;
  uint16_t fp = static_cast<uint16_t>(p.cpu.mem[static_cast<uint16_t>(sp + 1)] << 8 |
                                      p.cpu.mem[static_cast<uint16_t>(sp + 2)]);
  return {sp, p.cpu.x, p.cpu.d(), fp};
}

std::ostream &operator<<(std::ostream &o, const Frame &f) {
  return o << "SP=" << f.sp << " X=" << f.x << " D=" << f.d << " frame pointer=" << f.fp;
}

TEST(FrameRoutines, LeaveTheSpeedFrameForEverySize) {
  for (int s : {2, 3, 4, 9, 10, 20, 100, 240, 255}) {
    LibProgram p(frame_program(s));
    ASSERT_EQ(p.problems, "");
    Frame speed0 = frame_after(p, "speed0"), size0 = frame_after(p, "size0");
    // Without parameters D carries nothing into the function.
    size0.d = speed0.d;
    EXPECT_EQ(size0, speed0) << "__flm0 with " << s << " bytes";
    // The saved X just above the frame is untouched.
    EXPECT_EQ(p.cpu.mem[0x7F00 - 1], 0x13);
    EXPECT_EQ(p.cpu.mem[0x7F00], 0x57);
    Frame speed1 = frame_after(p, "speed1"), size1 = frame_after(p, "size1");
    EXPECT_EQ(size1, speed1) << "__flm1 with " << s << " bytes";
    EXPECT_EQ(p.cpu.mem[0x7F00 - 3], 0xA5) << "the pushed first argument";
    EXPECT_EQ(p.cpu.mem[0x7F00 - 2], 0x5A);
  }
}

TEST(FrameRoutines, EpilogueReturnsThroughTheFrame) {
  LibProgram p(frame_program(12));
  ASSERT_EQ(p.problems, "");
  Frame outer = frame_after(p, "size0");
  Frame f = frame_after(p, "leave");
  EXPECT_EQ(f.d, 4660);
  EXPECT_EQ(f.sp, outer.sp) << "the inner frame is gone";
  EXPECT_EQ(f.x, outer.x) << "the epilogue's PULX gives back the caller's X";
}

// An interrupt pushes seven bytes below the stack pointer: anything the routine kept
// there would be overwritten.
TEST(FrameRoutines, InterruptsAtEveryPointLeaveTheSameFrame) {
  for (int s : {3, 8, 200}) {
    LibProgram p(frame_program(s));
    ASSERT_EQ(p.problems, "");
    Frame want0 = frame_after(p, "size0"), want1 = frame_after(p, "size1");
    uint16_t ticks = p.addr("ticks");
    int taken = 0;
    // The handler takes about 35 cycles; from there on every offset into the routines.
    for (uint64_t every = 40; every <= 140; every++) {
      p.cpu.mem[ticks] = p.cpu.mem[ticks + 1] = 0;
      EXPECT_EQ(frame_after(p, "size0", every), want0) << s << " bytes, IRQ every " << every;
      EXPECT_EQ(frame_after(p, "size1", every), want1) << s << " bytes, IRQ every " << every;
      taken += p.cpu.mem[ticks] << 8 | p.cpu.mem[ticks + 1];
    }
    EXPECT_GT(taken, 100) << "the interrupts were taken";
  }
}

}  // namespace
