// HD6301/HD6303 CPU core: bus, condition codes, instructions, interrupts.
#include "sim.h"

#include <algorithm>
#include <cstdio>
#include <istream>
#include <limits>
#include <ostream>

#include "check.h"
#include "optab.h"

namespace tovsim {

constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();
constexpr uint8_t kIrqCycles = 12;      // stacking all registers and fetching the vector
constexpr uint8_t kWakeCycles = 3;      // vector fetch after WAI, registers already stacked
constexpr uint16_t kWrapReach = 16;     // more than one step ever pushes

// ---- bus ---------------------------------------------------------------

static uint8_t chip_read(Cpu& c, uint16_t addr) {
  Timer& t = c.timer;
  switch (addr) {
    case REG_TCSR:
      t.ocf_armed = t.tcsr & TCSR_OCF;
      t.tof_armed = t.tcsr & TCSR_TOF;
      return t.tcsr;
    case REG_FRC_HI:
      if (t.tof_armed) {
        t.tcsr &= ~TCSR_TOF;
        t.tof_armed = false;
      }
      t.read_lo = static_cast<uint8_t>(t.frc);
      t.lo_latched = true;
      return static_cast<uint8_t>(t.frc >> 8);
    case REG_FRC_LO:
      if (t.lo_latched) {
        t.lo_latched = false;
        return t.read_lo;
      }
      return static_cast<uint8_t>(t.frc);
    case REG_OCR_HI: return static_cast<uint8_t>(t.ocr >> 8);
    case REG_OCR_LO: return static_cast<uint8_t>(t.ocr);
    case REG_ICR_HI: return static_cast<uint8_t>(t.icr >> 8);
    case REG_ICR_LO: return static_cast<uint8_t>(t.icr);
    default: return c.mem[addr];
  }
}

static void write_ocr(Timer& t, uint16_t value) {
  t.ocr = value;
  if (t.ocf_armed) {
    t.tcsr &= ~TCSR_OCF;
    t.ocf_armed = false;
  }
}

static void chip_write(Cpu& c, uint16_t addr, uint8_t v) {
  Timer& t = c.timer;
  switch (addr) {
    case REG_TCSR: t.tcsr = static_cast<uint8_t>((t.tcsr & 0xE0) | (v & 0x1F)); break;
    case REG_FRC_HI: t.frc_latch = v; break;
    case REG_FRC_LO: t.frc = static_cast<uint16_t>(t.frc_latch << 8 | v); break;
    case REG_OCR_HI: write_ocr(t, static_cast<uint16_t>(v << 8 | (t.ocr & 0xFF))); break;
    case REG_OCR_LO: write_ocr(t, static_cast<uint16_t>((t.ocr & 0xFF00) | v)); break;
    case REG_ICR_HI:
    case REG_ICR_LO: break;  // read-only
    default: c.mem[addr] = v; break;
  }
}

// The next byte of console input; 0 once the input is used up.
static uint8_t console_read(Cpu& c) {
  if (c.console_in) {
    int ch = c.console_in->get();
    return ch == std::char_traits<char>::eof() ? 0 : static_cast<uint8_t>(ch);
  }
  if (c.input_pos >= c.input.size()) return 0;
  return static_cast<uint8_t>(c.input[c.input_pos++]);
}

static uint8_t console_status(Cpu& c) {
  if (c.console_in) return c.console_in->peek() != std::char_traits<char>::eof();
  return c.input_pos < c.input.size();
}

uint8_t Cpu::read(uint16_t addr) {
  if (chip && addr < CHIP_REG_END) return chip_read(*this, addr);
  if (addr == PORT_CONSOLE) return console_read(*this);
  if (addr == PORT_CONSOLE_STATUS) return console_status(*this);
  return mem[addr];
}

void Cpu::write(uint16_t addr, uint8_t value) {
  if (chip && addr < CHIP_REG_END) {
    chip_write(*this, addr, value);
    return;
  }
  if (addr == PORT_CONSOLE) {
    if (console_out)
      console_out->put(static_cast<char>(value));
    else
      console.push_back(static_cast<char>(value));
    return;
  }
  mem[addr] = value;
  if (addr == PORT_EXIT_LO) exit_value = static_cast<uint16_t>(mem[PORT_EXIT_HI] << 8 | value);
}

uint16_t Cpu::read16(uint16_t addr) {
  uint8_t hi = read(addr);
  return static_cast<uint16_t>(hi << 8 | read(static_cast<uint16_t>(addr + 1)));
}

void Cpu::write16(uint16_t addr, uint16_t value) {
  write(addr, static_cast<uint8_t>(value >> 8));
  write(static_cast<uint16_t>(addr + 1), static_cast<uint8_t>(value));
}

void Cpu::reset() {
  a = b = 0;
  x = sp = 0;
  cc = CC_ONES | CC_I;
  cycles = 0;
  irq_line = nmi_pending = waiting = sleeping = false;
  exit_value.reset();
  timer = Timer{};
  next_irq_tick = 0;
  pc = static_cast<uint16_t>(mem[VEC_RESET] << 8 | mem[VEC_RESET + 1]);
}

// ---- condition codes and ALU -----------------------------------------

namespace {

void flag(Cpu& c, uint8_t f, bool on) {
  c.cc = static_cast<uint8_t>(on ? (c.cc | f) : (c.cc & ~f));
}

bool has(const Cpu& c, uint8_t f) { return (c.cc & f) != 0; }

void nz8(Cpu& c, uint8_t r) {
  flag(c, CC_N, r & 0x80);
  flag(c, CC_Z, r == 0);
}

void nz16(Cpu& c, uint16_t r) {
  flag(c, CC_N, r & 0x8000);
  flag(c, CC_Z, r == 0);
}

// Loads, stores and logic: N, Z from the value, V cleared.
uint8_t logic8(Cpu& c, uint8_t r) {
  nz8(c, r);
  flag(c, CC_V, false);
  return r;
}

uint16_t logic16(Cpu& c, uint16_t r) {
  nz16(c, r);
  flag(c, CC_V, false);
  return r;
}

uint8_t add8(Cpu& c, uint8_t a, uint8_t m, bool carry) {
  unsigned sum = a + m + carry;
  uint8_t r = static_cast<uint8_t>(sum);
  flag(c, CC_H, ((a & 0x0F) + (m & 0x0F) + carry) > 0x0F);
  nz8(c, r);
  flag(c, CC_V, (~(a ^ m) & (a ^ r)) & 0x80);
  flag(c, CC_C, sum > 0xFF);
  return r;
}

uint8_t sub8(Cpu& c, uint8_t a, uint8_t m, bool borrow) {
  int diff = a - m - borrow;
  uint8_t r = static_cast<uint8_t>(diff);
  nz8(c, r);
  flag(c, CC_V, ((a ^ m) & (a ^ r)) & 0x80);
  flag(c, CC_C, diff < 0);
  return r;
}

uint16_t add16(Cpu& c, uint16_t a, uint16_t m) {
  uint32_t sum = uint32_t{a} + m;
  uint16_t r = static_cast<uint16_t>(sum);
  nz16(c, r);
  flag(c, CC_V, (~(a ^ m) & (a ^ r)) & 0x8000);
  flag(c, CC_C, sum > 0xFFFF);
  return r;
}

uint16_t sub16(Cpu& c, uint16_t a, uint16_t m) {
  int32_t diff = int32_t{a} - m;
  uint16_t r = static_cast<uint16_t>(diff);
  nz16(c, r);
  flag(c, CC_V, ((a ^ m) & (a ^ r)) & 0x8000);
  flag(c, CC_C, diff < 0);
  return r;
}

// Shifts and rotates: C from the bit shifted out, V = N xor C.
uint8_t shifted8(Cpu& c, uint8_t r, bool carry) {
  nz8(c, r);
  flag(c, CC_C, carry);
  flag(c, CC_V, has(c, CC_N) != carry);
  return r;
}

uint8_t asl8(Cpu& c, uint8_t v) { return shifted8(c, static_cast<uint8_t>(v << 1), v & 0x80); }
uint8_t asr8(Cpu& c, uint8_t v) { return shifted8(c, static_cast<uint8_t>((v >> 1) | (v & 0x80)), v & 1); }
uint8_t lsr8(Cpu& c, uint8_t v) { return shifted8(c, static_cast<uint8_t>(v >> 1), v & 1); }
uint8_t rol8(Cpu& c, uint8_t v) {
  return shifted8(c, static_cast<uint8_t>((v << 1) | has(c, CC_C)), v & 0x80);
}
uint8_t ror8(Cpu& c, uint8_t v) {
  return shifted8(c, static_cast<uint8_t>((v >> 1) | (has(c, CC_C) ? 0x80 : 0)), v & 1);
}

uint8_t neg8(Cpu& c, uint8_t v) {
  uint8_t r = static_cast<uint8_t>(-v);
  nz8(c, r);
  flag(c, CC_V, r == 0x80);
  flag(c, CC_C, r != 0);
  return r;
}

uint8_t com8(Cpu& c, uint8_t v) {
  logic8(c, static_cast<uint8_t>(~v));
  flag(c, CC_C, true);
  return static_cast<uint8_t>(~v);
}

uint8_t dec8(Cpu& c, uint8_t v) {
  uint8_t r = static_cast<uint8_t>(v - 1);
  nz8(c, r);
  flag(c, CC_V, v == 0x80);
  return r;
}

uint8_t inc8(Cpu& c, uint8_t v) {
  uint8_t r = static_cast<uint8_t>(v + 1);
  nz8(c, r);
  flag(c, CC_V, v == 0x7F);
  return r;
}

void tst8(Cpu& c, uint8_t v) {
  logic8(c, v);
  flag(c, CC_C, false);
}

uint8_t clr8(Cpu& c) {
  c.cc = static_cast<uint8_t>((c.cc & ~(CC_N | CC_V | CC_C)) | CC_Z);
  return 0;
}

// Decimal adjust after an addition of two BCD bytes. V is undefined in the
// data sheets; it is cleared here.
uint8_t daa8(Cpu& c, uint8_t a) {
  unsigned lo = a & 0x0F, hi = a >> 4;
  unsigned fix = 0;
  if (has(c, CC_H) || lo > 9) fix |= 0x06;
  if (has(c, CC_C) || hi > 9 || (hi > 8 && lo > 9)) fix |= 0x60;
  uint8_t r = static_cast<uint8_t>(a + fix);
  nz8(c, r);
  flag(c, CC_V, false);
  if (fix & 0x60) flag(c, CC_C, true);
  return r;
}

// ---- stack -----------------------------------------------------------

void push8(Cpu& c, uint8_t v) {
  c.write(c.sp, v);
  c.sp = static_cast<uint16_t>(c.sp - 1);
}

void push16(Cpu& c, uint16_t v) {
  push8(c, static_cast<uint8_t>(v));
  push8(c, static_cast<uint8_t>(v >> 8));
}

uint8_t pull8(Cpu& c) {
  c.sp = static_cast<uint16_t>(c.sp + 1);
  return c.read(c.sp);
}

uint16_t pull16(Cpu& c) {
  uint8_t hi = pull8(c);
  return static_cast<uint16_t>(hi << 8 | pull8(c));
}

// The order of SWI, WAI, TRAP and the interrupts: PC, X, A, B, CC.
void push_all(Cpu& c) {
  push16(c, c.pc);
  push16(c, c.x);
  push8(c, c.a);
  push8(c, c.b);
  push8(c, c.cc);
}

void take_vector(Cpu& c, uint16_t vector) {
  flag(c, CC_I, true);
  c.pc = c.read16(vector);
}

// ---- timer, ticks and interrupt requests -----------------------------

// Cycles until the counter next equals `target` (a full turn when it already does).
uint64_t frc_distance(uint16_t frc, uint16_t target) {
  uint16_t d = static_cast<uint16_t>(target - frc);
  return d == 0 ? 0x10000 : d;
}

void advance(Cpu& c, uint64_t n) {
  c.cycles += n;
  if (!c.chip) return;
  Timer& t = c.timer;
  if (n >= frc_distance(t.frc, t.ocr)) t.tcsr |= TCSR_OCF;
  if (n >= frc_distance(t.frc, 0)) t.tcsr |= TCSR_TOF;
  t.frc = static_cast<uint16_t>(t.frc + n);
}

void tick(Cpu& c) {
  if (c.irq_every == 0) return;
  if (c.next_irq_tick == 0) c.next_irq_tick = c.cycles + c.irq_every;
  if (c.cycles >= c.next_irq_tick) {
    c.irq_line = true;
    c.next_irq_tick += (c.cycles - c.next_irq_tick) / c.irq_every * c.irq_every + c.irq_every;
  }
}

// Cycles to the next moment an interrupt request may appear, kNever if none will.
uint64_t next_event(const Cpu& c) {
  uint64_t best = kNever;
  if (c.irq_every) best = c.next_irq_tick > c.cycles ? c.next_irq_tick - c.cycles : 1;
  if (c.chip) {
    best = std::min(best, frc_distance(c.timer.frc, c.timer.ocr));
    best = std::min(best, frc_distance(c.timer.frc, 0));
  }
  return best;
}

struct Request {
  uint16_t vector;
  const char* name;
};

// The maskable request of highest priority, if any, regardless of I.
const Request* maskable_request(const Cpu& c) {
  static const Request kIrq1{VEC_IRQ1, "IRQ1"}, kIcf{VEC_ICF, "ICF"}, kOcf{VEC_OCF, "OCF"},
      kTof{VEC_TOF, "TOF"};
  if (c.irq_line) return &kIrq1;
  if (c.chip) {
    uint8_t t = c.timer.tcsr;
    if ((t & TCSR_ICF) && (t & TCSR_EICI)) return &kIcf;
    if ((t & TCSR_OCF) && (t & TCSR_EOCI)) return &kOcf;
    if ((t & TCSR_TOF) && (t & TCSR_ETOI)) return &kTof;
  }
  return nullptr;
}

void trace_regs(Cpu& c) {
  char buf[96];
  std::snprintf(buf, sizeof buf, " A=%02X B=%02X X=%04X SP=%04X CC=%02X cycles=%llu\n", c.a, c.b,
                c.x, c.sp, c.cc, static_cast<unsigned long long>(c.cycles));
  *c.trace_out << buf;
}

void trace_event(Cpu& c, const char* what) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04X  %-20s", c.pc, what);
  *c.trace_out << buf;
  trace_regs(c);
}

// Serves a pending interrupt; the request's name when one was taken, else nullptr.
const char* serve_interrupt(Cpu& c) {
  static const Request kNmi{VEC_NMI, "NMI"};
  const Request* req = nullptr;
  if (c.nmi_pending) {
    req = &kNmi;
    c.nmi_pending = false;
  } else if (const Request* m = maskable_request(c)) {
    if (has(c, CC_I)) {
      c.sleeping = false;  // a masked request still ends SLP
      return nullptr;
    }
    req = m;
    if (req->vector == VEC_IRQ1) c.irq_line = false;
  } else {
    return nullptr;
  }
  bool stacked = c.waiting;
  c.waiting = c.sleeping = false;
  if (!stacked) push_all(c);
  take_vector(c, req->vector);
  advance(c, stacked ? kWakeCycles : kIrqCycles);
  if (c.trace_out) {
    char what[24];
    std::snprintf(what, sizeof what, "<%s>", req->name);
    trace_event(c, what);
  }
  return req->name;
}

RunResult result(const Cpu& c, Stop stop) {
  RunResult r;
  r.stop = stop;
  r.pc = c.pc;
  r.sp = c.sp;
  r.cycles = c.cycles;
  if (stop == Stop::Exit) r.exit_value = *c.exit_value;
  return r;
}

// ---- instructions ----------------------------------------------------

// Executes the instruction of `row` whose operand address is ea (the operand
// itself for immediates) and whose bit mask is imm.
void execute(Cpu& c, const OpRow& row, uint16_t ea, uint8_t imm) {
  auto m8 = [&] { return c.read(ea); };
  auto m16 = [&] { return c.read16(ea); };
  auto rmw = [&](uint8_t (*f)(Cpu&, uint8_t)) { c.write(ea, f(c, c.read(ea))); };
  switch (row.op) {
    case Op::None: break;
    // branches, jumps and calls
    case Op::BRA: case Op::BRN: case Op::BHI: case Op::BLS: case Op::BCC: case Op::BCS:
    case Op::BNE: case Op::BEQ: case Op::BVC: case Op::BVS: case Op::BPL: case Op::BMI:
    case Op::BGE: case Op::BLT: case Op::BGT: case Op::BLE:
      if (branch_taken(row.op, c.cc)) c.pc = ea;
      break;
    case Op::JMP: c.pc = ea; break;
    case Op::BSR:
    case Op::JSR:
      push16(c, c.pc);
      c.pc = ea;
      break;
    case Op::RTS: c.pc = pull16(c); break;
    case Op::RTI:
      c.cc = pull8(c) | CC_ONES;
      c.b = pull8(c);
      c.a = pull8(c);
      c.x = pull16(c);
      c.pc = pull16(c);
      break;
    case Op::SWI:
      push_all(c);
      take_vector(c, VEC_SWI);
      break;
    case Op::WAI:
      push_all(c);
      c.waiting = true;
      break;
    case Op::SLP: c.sleeping = true; break;
    // 8-bit accumulator and memory
    case Op::ADDA: c.a = add8(c, c.a, m8(), false); break;
    case Op::ADDB: c.b = add8(c, c.b, m8(), false); break;
    case Op::ADCA: c.a = add8(c, c.a, m8(), has(c, CC_C)); break;
    case Op::ADCB: c.b = add8(c, c.b, m8(), has(c, CC_C)); break;
    case Op::SUBA: c.a = sub8(c, c.a, m8(), false); break;
    case Op::SUBB: c.b = sub8(c, c.b, m8(), false); break;
    case Op::SBCA: c.a = sub8(c, c.a, m8(), has(c, CC_C)); break;
    case Op::SBCB: c.b = sub8(c, c.b, m8(), has(c, CC_C)); break;
    case Op::CMPA: sub8(c, c.a, m8(), false); break;
    case Op::CMPB: sub8(c, c.b, m8(), false); break;
    case Op::ANDA: c.a = logic8(c, c.a & m8()); break;
    case Op::ANDB: c.b = logic8(c, c.b & m8()); break;
    case Op::BITA: logic8(c, c.a & m8()); break;
    case Op::BITB: logic8(c, c.b & m8()); break;
    case Op::EORA: c.a = logic8(c, c.a ^ m8()); break;
    case Op::EORB: c.b = logic8(c, c.b ^ m8()); break;
    case Op::ORAA: c.a = logic8(c, c.a | m8()); break;
    case Op::ORAB: c.b = logic8(c, c.b | m8()); break;
    case Op::LDAA: c.a = logic8(c, m8()); break;
    case Op::LDAB: c.b = logic8(c, m8()); break;
    case Op::STAA: c.write(ea, logic8(c, c.a)); break;
    case Op::STAB: c.write(ea, logic8(c, c.b)); break;
    // read-modify-write on memory
    case Op::CLR: clr8(c); c.write(ea, 0); break;
    case Op::COM: rmw(com8); break;
    case Op::NEG: rmw(neg8); break;
    case Op::DEC: rmw(dec8); break;
    case Op::INC: rmw(inc8); break;
    case Op::ROL: rmw(rol8); break;
    case Op::ROR: rmw(ror8); break;
    case Op::ASL: rmw(asl8); break;
    case Op::ASR: rmw(asr8); break;
    case Op::LSR: rmw(lsr8); break;
    case Op::TST: tst8(c, m8()); break;
    // 16-bit
    case Op::ADDD: c.set_d(add16(c, c.d(), m16())); break;
    case Op::SUBD: c.set_d(sub16(c, c.d(), m16())); break;
    case Op::CPX: sub16(c, c.x, m16()); break;
    case Op::LDD: c.set_d(logic16(c, m16())); break;
    case Op::LDX: c.x = logic16(c, m16()); break;
    case Op::LDS: c.sp = logic16(c, m16()); break;
    case Op::STD: c.write16(ea, logic16(c, c.d())); break;
    case Op::STX: c.write16(ea, logic16(c, c.x)); break;
    case Op::STS: c.write16(ea, logic16(c, c.sp)); break;
    // bit operations on memory
    case Op::AIM: c.write(ea, logic8(c, imm & m8())); break;
    case Op::OIM: c.write(ea, logic8(c, imm | m8())); break;
    case Op::EIM: c.write(ea, logic8(c, imm ^ m8())); break;
    case Op::TIM: logic8(c, imm & m8()); break;
    // accumulators
    case Op::ABA: c.a = add8(c, c.a, c.b, false); break;
    case Op::SBA: c.a = sub8(c, c.a, c.b, false); break;
    case Op::CBA: sub8(c, c.a, c.b, false); break;
    case Op::CLRA: c.a = clr8(c); break;
    case Op::CLRB: c.b = clr8(c); break;
    case Op::COMA: c.a = com8(c, c.a); break;
    case Op::COMB: c.b = com8(c, c.b); break;
    case Op::NEGA: c.a = neg8(c, c.a); break;
    case Op::NEGB: c.b = neg8(c, c.b); break;
    case Op::DECA: c.a = dec8(c, c.a); break;
    case Op::DECB: c.b = dec8(c, c.b); break;
    case Op::INCA: c.a = inc8(c, c.a); break;
    case Op::INCB: c.b = inc8(c, c.b); break;
    case Op::ROLA: c.a = rol8(c, c.a); break;
    case Op::ROLB: c.b = rol8(c, c.b); break;
    case Op::RORA: c.a = ror8(c, c.a); break;
    case Op::RORB: c.b = ror8(c, c.b); break;
    case Op::ASLA: c.a = asl8(c, c.a); break;
    case Op::ASLB: c.b = asl8(c, c.b); break;
    case Op::ASRA: c.a = asr8(c, c.a); break;
    case Op::ASRB: c.b = asr8(c, c.b); break;
    case Op::LSRA: c.a = lsr8(c, c.a); break;
    case Op::LSRB: c.b = lsr8(c, c.b); break;
    case Op::TSTA: tst8(c, c.a); break;
    case Op::TSTB: tst8(c, c.b); break;
    case Op::TAB: c.b = logic8(c, c.a); break;
    case Op::TBA: c.a = logic8(c, c.b); break;
    case Op::DAA: c.a = daa8(c, c.a); break;
    case Op::MUL:
      c.set_d(static_cast<uint16_t>(c.a * c.b));
      flag(c, CC_C, c.b & 0x80);
      break;
    case Op::ASLD: {
      uint16_t d = c.d();
      uint16_t r = static_cast<uint16_t>(d << 1);
      c.set_d(r);
      nz16(c, r);
      flag(c, CC_C, d & 0x8000);
      flag(c, CC_V, has(c, CC_N) != has(c, CC_C));
      break;
    }
    case Op::LSRD: {
      uint16_t d = c.d();
      c.set_d(static_cast<uint16_t>(d >> 1));
      nz16(c, c.d());
      flag(c, CC_C, d & 1);
      flag(c, CC_V, d & 1);  // N is 0, so V = C
      break;
    }
    // stack and index register
    case Op::PSHA: push8(c, c.a); break;
    case Op::PSHB: push8(c, c.b); break;
    case Op::PULA: c.a = pull8(c); break;
    case Op::PULB: c.b = pull8(c); break;
    case Op::PSHX: push16(c, c.x); break;
    case Op::PULX: c.x = pull16(c); break;
    case Op::INX: c.x = static_cast<uint16_t>(c.x + 1); flag(c, CC_Z, c.x == 0); break;
    case Op::DEX: c.x = static_cast<uint16_t>(c.x - 1); flag(c, CC_Z, c.x == 0); break;
    case Op::INS: c.sp = static_cast<uint16_t>(c.sp + 1); break;
    case Op::DES: c.sp = static_cast<uint16_t>(c.sp - 1); break;
    case Op::TXS: c.sp = static_cast<uint16_t>(c.x - 1); break;
    case Op::TSX: c.x = static_cast<uint16_t>(c.sp + 1); break;
    case Op::ABX: c.x = static_cast<uint16_t>(c.x + c.b); break;
    case Op::XGDX: {
      uint16_t d = c.d();
      c.set_d(c.x);
      c.x = d;
      break;
    }
    // condition codes
    case Op::NOP: break;
    case Op::CLC: flag(c, CC_C, false); break;
    case Op::SEC: flag(c, CC_C, true); break;
    case Op::CLV: flag(c, CC_V, false); break;
    case Op::SEV: flag(c, CC_V, true); break;
    case Op::CLI: flag(c, CC_I, false); break;
    case Op::SEI: flag(c, CC_I, true); break;
    case Op::TAP: c.cc = c.a | CC_ONES; break;
    case Op::TPA: c.a = c.cc; break;
  }
}

// Operand address (or immediate operand address) of the instruction at pc.
uint16_t operand_address(Cpu& c, const OpRow& row, uint8_t& imm) {
  uint16_t p1 = static_cast<uint16_t>(c.pc + 1), p2 = static_cast<uint16_t>(c.pc + 2);
  switch (row.mode) {
    case Mode::Immediate:
    case Mode::Immediate16: return p1;
    case Mode::Direct: return c.read(p1);
    case Mode::Indexed: return static_cast<uint16_t>(c.x + c.read(p1));
    case Mode::Extended: return c.read16(p1);
    case Mode::Relative:
      return static_cast<uint16_t>(c.pc + 2 + static_cast<int8_t>(c.read(p1)));
    case Mode::BitDirect: imm = c.read(p1); return c.read(p2);
    case Mode::BitIndexed: imm = c.read(p1); return static_cast<uint16_t>(c.x + c.read(p2));
    case Mode::Illegal:
    case Mode::Inherent: break;
  }
  return 0;
}

RunResult step_once(Cpu& c, uint64_t max_idle, StepInfo& info) {
  tick(c);
  if ((info.request = serve_interrupt(c))) {
    info.kind = StepKind::Interrupt;
    return result(c, Stop::None);
  }
  if (c.waiting || c.sleeping) {
    info.kind = StepKind::Idle;
    uint64_t n = std::min(next_event(c), max_idle);
    advance(c, n == kNever ? 1 : n);
    return result(c, Stop::None);
  }
  uint16_t at = c.pc;
  if (c.checker && !c.checker->before(c, at)) [[unlikely]]
    return result(c, Stop::FalseBelief);
  uint8_t opcode = c.read(at);
  const OpRow& row = oprow(opcode);
  if (row.op == Op::None) {
    if (!c.trap_illegal) {
      RunResult r = result(c, Stop::Illegal);
      r.opcode = opcode;
      return r;
    }
    info.kind = StepKind::Interrupt;
    info.request = "TRAP";
    c.pc = static_cast<uint16_t>(at + 1);
    push_all(c);
    take_vector(c, VEC_TRAP);
    advance(c, kIrqCycles);
    if (c.trace_out) trace_event(c, "<TRAP>");
    return result(c, Stop::None);
  }
  info.opcode = opcode;
  std::string text;
  if (c.trace_out) text = disassemble(c, at);
  uint8_t imm = 0;
  uint16_t ea = operand_address(c, row, imm);
  c.pc = static_cast<uint16_t>(at + row.length);
  // The data accesses of an instruction come in its last cycles, so the
  // timer sees them after all cycles but the last.
  advance(c, row.cycles - 1u);
  execute(c, row, ea, imm);
  advance(c, 1);
  if (c.trace_out) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04X  %-20s", at, text.c_str());
    *c.trace_out << buf;
    trace_regs(c);
  }
  return result(c, c.exit_value ? Stop::Exit : Stop::None);
}

// SP went into the data, from the stack area to below it, or by a few pushes below
// address 0. A stack set up below the limit (the data placed above the stack) is not
// checked against the limit.
bool left_stack(const Cpu& c, uint16_t sp_before) {
  if (c.stack_limit == 0 && c.data_begin >= c.data_end) return false;
  if (c.sp >= c.data_begin && c.sp < c.data_end) return true;
  if (c.sp > sp_before && static_cast<uint16_t>(sp_before - c.sp) <= kWrapReach) return true;
  return c.sp < c.stack_limit && sp_before >= c.stack_limit;
}

RunResult step_bounded(Cpu& c, uint64_t max_idle) {
  StepInfo info;
  info.at = c.pc;
  info.sp_before = c.sp;
  info.cycles_before = c.cycles;
  RunResult r = step_once(c, max_idle, info);
  if (r.stop == Stop::Illegal || r.stop == Stop::FalseBelief) return r;  // nothing ran
  if (c.observer || c.checker) [[unlikely]] {
    if (c.observer) c.observer->stepped(c, info);
    if (c.checker) c.checker->after(c, info);
  }
  if (r.stop == Stop::None && c.sp != info.sp_before && left_stack(c, info.sp_before)) {
    r = result(c, Stop::StackOverflow);
    r.pc = info.at;
  }
  return r;
}

}  // namespace

bool branch_taken(Op op, uint8_t cc) {
  const bool n = cc & CC_N, z = cc & CC_Z, v = cc & CC_V, cy = cc & CC_C;
  switch (op) {
    case Op::BRA: return true;
    case Op::BRN: return false;
    case Op::BHI: return !(cy || z);
    case Op::BLS: return cy || z;
    case Op::BCC: return !cy;
    case Op::BCS: return cy;
    case Op::BNE: return !z;
    case Op::BEQ: return z;
    case Op::BVC: return !v;
    case Op::BVS: return v;
    case Op::BPL: return !n;
    case Op::BMI: return n;
    case Op::BGE: return n == v;
    case Op::BLT: return n != v;
    case Op::BGT: return !z && n == v;
    case Op::BLE: return z || n != v;
    default: return false;
  }
}

RunResult step(Cpu& cpu) { return step_bounded(cpu, kNever); }

RunResult run(Cpu& cpu, uint64_t max_cycles) {
  while (cpu.cycles < max_cycles) {
    RunResult r = step_bounded(cpu, max_cycles - cpu.cycles);
    if (r.stop != Stop::None) return r;
  }
  return result(cpu, Stop::CycleLimit);
}

// ---- disassembly -----------------------------------------------------

std::string disassemble(const Cpu& cpu, uint16_t addr) {
  auto byte = [&](int k) { return cpu.mem[static_cast<uint16_t>(addr + k)]; };
  const OpInfo& info = opinfo(byte(0));
  char buf[48];
  if (!info.mnemonic) {
    std::snprintf(buf, sizeof buf, "FCB $%02X", byte(0));
    return buf;
  }
  unsigned w = static_cast<unsigned>(byte(1) << 8 | byte(2));
  const char* m = info.mnemonic;
  switch (info.mode) {
    case Mode::Immediate: std::snprintf(buf, sizeof buf, "%s #$%02X", m, byte(1)); break;
    case Mode::Immediate16: std::snprintf(buf, sizeof buf, "%s #$%04X", m, w); break;
    case Mode::Direct: std::snprintf(buf, sizeof buf, "%s $%02X", m, byte(1)); break;
    case Mode::Indexed: std::snprintf(buf, sizeof buf, "%s $%02X,X", m, byte(1)); break;
    case Mode::Extended: std::snprintf(buf, sizeof buf, "%s $%04X", m, w); break;
    case Mode::Relative:
      std::snprintf(buf, sizeof buf, "%s $%04X", m,
                    static_cast<uint16_t>(addr + 2 + static_cast<int8_t>(byte(1))));
      break;
    case Mode::BitDirect: std::snprintf(buf, sizeof buf, "%s #$%02X,$%02X", m, byte(1), byte(2)); break;
    case Mode::BitIndexed:
      std::snprintf(buf, sizeof buf, "%s #$%02X,$%02X,X", m, byte(1), byte(2));
      break;
    case Mode::Inherent:
    case Mode::Illegal: std::snprintf(buf, sizeof buf, "%s", m); break;
  }
  return buf;
}

}  // namespace tovsim
