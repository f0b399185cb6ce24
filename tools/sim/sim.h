// tovsim: an HD6301/HD6303 simulator, usable in-process.
//
// Typical use from a test:
//   tovsim::Cpu cpu;
//   std::string err;
//   tovsim::load_s19(cpu, s19_text, err);   // fills cpu.mem
//   cpu.reset();                            // PC from $FFFE, I set
//   tovsim::RunResult r = tovsim::run(cpu, 1000000);
//   // r.stop == tovsim::Stop::Exit, r.exit_value, cpu.console, cpu.cycles
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace tovsim {

// Condition code bits; bits 6 and 7 always read as 1.
constexpr uint8_t CC_C = 0x01;
constexpr uint8_t CC_V = 0x02;
constexpr uint8_t CC_Z = 0x04;
constexpr uint8_t CC_N = 0x08;
constexpr uint8_t CC_I = 0x10;
constexpr uint8_t CC_H = 0x20;
constexpr uint8_t CC_ONES = 0xC0;

// Host ports.
constexpr uint16_t PORT_CONSOLE = 0xFFD0;  // a byte written goes to the console; a read takes one of input
constexpr uint16_t PORT_CONSOLE_STATUS = 0xFFD1;  // reads 1 while console input remains, else 0
constexpr uint16_t PORT_EXIT_HI = 0xFFD2;  // exit word, high byte
constexpr uint16_t PORT_EXIT_LO = 0xFFD3;  // a write here ends the run

// Vectors (address of the high byte).
constexpr uint16_t VEC_TRAP = 0xFFEE;
constexpr uint16_t VEC_SCI = 0xFFF0;
constexpr uint16_t VEC_TOF = 0xFFF2;
constexpr uint16_t VEC_OCF = 0xFFF4;
constexpr uint16_t VEC_ICF = 0xFFF6;
constexpr uint16_t VEC_IRQ1 = 0xFFF8;
constexpr uint16_t VEC_SWI = 0xFFFA;
constexpr uint16_t VEC_NMI = 0xFFFC;
constexpr uint16_t VEC_RESET = 0xFFFE;

// Internal registers mapped at $00-$1F when Cpu::chip is on.
constexpr uint16_t REG_TCSR = 0x08;  // ICF OCF TOF EICI EOCI ETOI IEDG OLVL
constexpr uint16_t REG_FRC_HI = 0x09;
constexpr uint16_t REG_FRC_LO = 0x0A;
constexpr uint16_t REG_OCR_HI = 0x0B;
constexpr uint16_t REG_OCR_LO = 0x0C;
constexpr uint16_t REG_ICR_HI = 0x0D;
constexpr uint16_t REG_ICR_LO = 0x0E;
constexpr uint16_t CHIP_REG_END = 0x20;  // first address past the register block

constexpr uint8_t TCSR_ICF = 0x80;
constexpr uint8_t TCSR_OCF = 0x40;
constexpr uint8_t TCSR_TOF = 0x20;
constexpr uint8_t TCSR_EICI = 0x10;
constexpr uint8_t TCSR_EOCI = 0x08;
constexpr uint8_t TCSR_ETOI = 0x04;

constexpr uint64_t DEFAULT_MAX_CYCLES = 100000000;

// Why step() or run() gave control back.
enum class Stop {
  None,        // step(): the instruction ran, nothing else happened
  Exit,        // a write to PORT_EXIT_LO; exit_value holds the word
  CycleLimit,  // run(): max_cycles reached
  Illegal,     // an opcode that does not exist (trap_illegal off)
  StackOverflow,  // the stack pointer left the stack area (see Cpu::stack_limit)
  FalseBelief,    // Cpu::checker found a false belief before the instruction at pc
};

// What one step did, as an observer sees it after the step.
enum class StepKind : uint8_t { Instruction, Interrupt, Idle };
struct StepInfo {
  StepKind kind = StepKind::Instruction;
  uint16_t at = 0;          // PC before the step: the instruction, or where the interrupt came in
  uint8_t opcode = 0;       // Instruction: its opcode
  uint16_t sp_before = 0;   // SP before the step
  uint64_t cycles_before = 0;
  const char* request = nullptr;  // Interrupt: "IRQ1", "NMI", "OCF", "TOF", "ICF" or "TRAP"
};

struct Cpu;
class Checker;  // check.h
// Called after every step when set in Cpu::observer (the profiler is one).
struct Observer {
  virtual ~Observer() = default;
  virtual void stepped(const Cpu& cpu, const StepInfo& info) = 0;
};

struct RunResult {
  Stop stop = Stop::None;
  uint16_t exit_value = 0;  // word at $FFD2:$FFD3 when stop == Exit
  uint16_t pc = 0;          // Illegal: address of the opcode; StackOverflow: address of the
                            // instruction that moved SP (or was interrupted); FalseBelief: of
                            // the instruction not run; otherwise PC after
  uint16_t sp = 0;          // SP at the stop
  uint8_t opcode = 0;       // Illegal: the opcode byte
  uint64_t cycles = 0;      // Cpu::cycles at the stop
};

// Internal timer of the chip model.
struct Timer {
  uint16_t frc = 0;       // free-running counter, +1 every cycle
  uint16_t ocr = 0xFFFF;  // output compare register
  uint16_t icr = 0;       // input capture register (never captures here)
  uint8_t tcsr = 0;       // timer control and status
  uint8_t frc_latch = 0;  // high byte written, waiting for the low byte
  uint8_t read_lo = 0;    // low byte latched by a read of the high byte
  bool lo_latched = false;  // read_lo holds a byte not yet read
  bool ocf_armed = false;  // TCSR read with OCF set: a write to OCR clears it
  bool tof_armed = false;  // TCSR read with TOF set: a read of FRC high clears it
};

struct Cpu {
  uint8_t a = 0;
  uint8_t b = 0;
  uint16_t x = 0;
  uint16_t sp = 0;
  uint16_t pc = 0;
  uint8_t cc = CC_ONES | CC_I;
  uint64_t cycles = 0;                 // machine cycles executed so far
  std::array<uint8_t, 65536> mem{};    // plain RAM; ports act only through read()/write()

  // Options.
  bool chip = false;          // map the internal registers at $00-$1F
  bool trap_illegal = false;  // illegal opcodes take the TRAP vector instead of stopping
  uint64_t irq_every = 0;     // raise IRQ1 every N cycles (0: never)
  std::ostream* console_out = nullptr;  // console bytes go here; when null, into `console`
  std::ostream* trace_out = nullptr;    // one line per instruction when set
  std::istream* console_in = nullptr;   // console input; when null, read from `input`
  Observer* observer = nullptr;         // told of every step when set
  // Stack guard: a step that moves SP into [data_begin, data_end), or from stack_limit
  // or above to below it, stops the run. 0 and an empty range check nothing.
  uint16_t stack_limit = 0;
  uint16_t data_begin = 0, data_end = 0;

  // State.
  std::string console;        // console output when console_out is null
  std::string input;          // console input when console_in is null
  size_t input_pos = 0;       // next byte of `input`
  bool irq_line = false;      // IRQ1 requested; cleared when the interrupt is taken
  bool nmi_pending = false;   // NMI edge seen, not yet served
  bool waiting = false;       // after WAI: registers stacked, waiting for an interrupt
  bool sleeping = false;      // after SLP: waiting for an interrupt
  std::optional<uint16_t> exit_value;  // set by a write to PORT_EXIT_LO
  Timer timer;
  uint64_t next_irq_tick = 0;  // cycle count of the next --irq-every tick

  Checker* checker = nullptr;  // the checking mode's beliefs, verified before each instruction

  uint16_t d() const { return static_cast<uint16_t>(a << 8 | b); }
  void set_d(uint16_t v) {
    a = static_cast<uint8_t>(v >> 8);
    b = static_cast<uint8_t>(v);
  }

  // Bus access with the ports and, when chip is on, the internal registers.
  uint8_t read(uint16_t addr);
  void write(uint16_t addr, uint8_t value);
  uint16_t read16(uint16_t addr);
  void write16(uint16_t addr, uint16_t value);

  // Registers to their reset state, PC from the reset vector; memory is kept.
  void reset();
};

// Executes one instruction (or serves one pending interrupt, or idles one
// cycle in WAI/SLP). Stop::None unless the program exited or met an illegal opcode.
RunResult step(Cpu& cpu);

// Runs until the exit port is written, an illegal opcode is met or cpu.cycles
// would pass max_cycles. Idle time in WAI/SLP is skipped to the next event.
RunResult run(Cpu& cpu, uint64_t max_cycles = DEFAULT_MAX_CYCLES);

// Loads Motorola S-records (S0, S1, S5, S9; S2/S8 and S3/S7 within 64K) into
// cpu.mem. Checks every record's checksum and length. On failure returns false
// and sets error to "line N: reason"; memory may be partly written.
// entry receives the start address of the S9/S8/S7 record, if any.
bool load_s19(Cpu& cpu, const std::string& text, std::string& error,
              std::optional<uint16_t>* entry = nullptr);
bool load_s19_file(Cpu& cpu, const std::string& path, std::string& error,
                   std::optional<uint16_t>* entry = nullptr);

// One instruction decoded at addr, as "LDAA $12,X" (no memory side effects).
std::string disassemble(const Cpu& cpu, uint16_t addr);

// Opcode table: one row per opcode byte.
enum class Mode : uint8_t { Illegal, Inherent, Immediate, Immediate16, Direct, Indexed, Extended,
                            Relative, BitDirect, BitIndexed };
struct OpInfo {
  const char* mnemonic;  // nullptr for an illegal opcode
  Mode mode;
  uint8_t length;        // bytes, opcode included
  uint8_t cycles;        // HD6301 machine cycles
};
const OpInfo& opinfo(uint8_t opcode);

}  // namespace tovsim
