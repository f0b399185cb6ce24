// tovsim: runs an S19 image on the HD6301/HD6303 simulator.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "check.h"
#include "profile.h"
#include "sim.h"

namespace {

constexpr int kExitFalseBelief = 122;
constexpr int kExitStackOverflow = 123;
constexpr int kExitCycleLimit = 124;
constexpr int kExitIllegal = 125;
constexpr int kExitBadImage = 126;
constexpr int kExitUsage = 2;
constexpr int kExitInterrupted = 130;  // 128 + SIGINT, as a shell reports Ctrl-C
constexpr uint64_t kSlice = 1000000;   // cycles run between looks at Ctrl-C

constexpr const char* kUsage =
    "usage: tovsim [--start ADDR] [--max-cycles N] [--trace] [--irq-every N] [--chip] [--trap]\n"
    "              [--map prog.map] [--profile FILE] [--stack-limit ADDR] [--check]\n"
    "              [--beliefs FILE] prog.s19\n";
constexpr const char* kHelp =
    "Runs an S-record image on the HD6301/HD6303 simulator until main's value is written\n"
    "to the exit port.\n"
    "  --start ADDR        start here (default: the reset vector, else the S9 record's address)\n"
    "  --max-cycles N      stop after N cycles (default 100000000)\n"
    "  --trace             every instruction on standard error\n"
    "  --irq-every N       an IRQ1 every N cycles\n"
    "  --chip              the chip's timer registers at $08-$0E\n"
    "  --trap              an illegal opcode takes the TRAP vector instead of stopping\n"
    "  --map prog.map      the link map: function names and the data segment (default:\n"
    "                      prog.map beside prog.s19 when it is there)\n"
    "  --profile FILE      cycles per function: a table on standard error, FILE folded\n"
    "  --stack-limit ADDR  the lowest address the stack may reach\n"
    "  --check             verify the compiler's beliefs (prog.chk beside prog.s19)\n"
    "  --beliefs FILE      verify the beliefs of FILE\n"
    "  --help, --version   this text; the version\n"
    "Exit status: main's value (its low byte; 255 when that is 0 but the value is not);\n"
    "2 bad command line; 122 a belief of the compiler is false; 123 stack overflow;\n"
    "124 cycle limit; 125 illegal opcode;\n"
    "126 image or map cannot be read; 130 interrupted (Ctrl-C).\n";

volatile sig_atomic_t g_interrupted = 0;

void on_interrupt(int) { g_interrupted = 1; }

// The image holds a byte of the reset vector ($FFFE-$FFFF) in an S1, S2 or S3 record.
bool has_reset_vector(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  for (std::string l; std::getline(in, l);) {
    if (l.size() < 4 || l[0] != 'S' || l[1] < '1' || l[1] > '3') continue;
    int alen = l[1] - '0' + 1;
    unsigned long count = 0, addr = 0;
    try {
      count = std::stoul(l.substr(2, 2), nullptr, 16);
      addr = std::stoul(l.substr(4, 2 * alen), nullptr, 16);
    } catch (...) {
      continue;
    }
    if (count < static_cast<unsigned long>(alen) + 1) continue;
    unsigned long end = addr + count - alen - 1;  // one past the last data byte
    if (addr <= 0xFFFF && end > 0xFFFE) return true;
  }
  return false;
}

// ADDR and N: decimal, $hex or 0xhex.
bool parse_number(const std::string& s, uint64_t limit, uint64_t& out) {
  std::string digits = s;
  int base = 10;
  if (digits.size() > 1 && digits[0] == '$') {
    digits = digits.substr(1);
    base = 16;
  } else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits = digits.substr(2);
    base = 16;
  }
  if (digits.empty()) return false;
  uint64_t v = 0;
  for (char ch : digits) {
    int d = (ch >= '0' && ch <= '9')   ? ch - '0'
            : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
            : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                       : 99;
    if (d >= base) return false;
    if (v > (limit - d) / base) return false;
    v = v * base + d;
  }
  out = v;
  return true;
}

int usage(const std::string& why) {
  std::cerr << "tovsim: " << why << "\n" << kUsage;
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  tovsim::Cpu cpu;
  std::optional<uint16_t> start;
  uint64_t max_cycles = tovsim::DEFAULT_MAX_CYCLES;
  bool trace = false;
  std::string image, map, profile, beliefs;
  bool check = false;
  std::optional<uint16_t> stack_limit;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](uint64_t limit, uint64_t& out) {
      return i + 1 < argc && parse_number(argv[++i], limit, out);
    };
    uint64_t v = 0;
    if (arg == "--help") {
      std::cout << kUsage << kHelp;
      return 0;
    } else if (arg == "--version") {
      std::cout << "tovsim 1.0\n";
      return 0;
    } else if (arg == "--start") {
      if (!value(0xFFFF, v)) return usage("--start needs an address from 0 to $FFFF");
      start = static_cast<uint16_t>(v);
    } else if (arg == "--max-cycles") {
      if (!value(UINT64_MAX, max_cycles)) return usage("--max-cycles needs a number");
    } else if (arg == "--irq-every") {
      if (!value(UINT64_MAX, v) || v == 0) return usage("--irq-every needs a number above 0");
      cpu.irq_every = v;
    } else if (arg == "--stack-limit") {
      if (!value(0xFFFF, v)) return usage("--stack-limit needs an address from 0 to $FFFF");
      stack_limit = static_cast<uint16_t>(v);
    } else if (arg == "--map" || arg == "--profile" || arg == "--beliefs") {
      if (i + 1 >= argc) return usage(arg + " needs a file name");
      (arg == "--map" ? map : arg == "--profile" ? profile : beliefs) = argv[++i];
      check |= arg == "--beliefs";
    } else if (arg == "--check") {
      check = true;
    } else if (arg == "--trace") {
      trace = true;
    } else if (arg == "--chip") {
      cpu.chip = true;
    } else if (arg == "--trap") {
      cpu.trap_illegal = true;
    } else if (!arg.empty() && arg[0] == '-') {
      return usage("unknown option " + arg);
    } else if (image.empty()) {
      image = arg;
    } else {
      return usage("more than one image");
    }
  }
  if (image.empty()) return usage("no image given");

  std::string error;
  std::optional<uint16_t> entry;
  if (!tovsim::load_s19_file(cpu, image, error, &entry)) {
    std::cerr << "tovsim: " << error << "\n";
    return kExitBadImage;
  }
  // An image for a RAM monitor has no reset vector: it starts where its S9 record says.
  if (!start && entry && !has_reset_vector(image)) start = entry;
  if (map.empty()) {
    std::error_code ec;
    std::filesystem::path beside = std::filesystem::path(image).replace_extension(".map");
    if (beside != std::filesystem::path(image) && std::filesystem::is_regular_file(beside, ec))
      map = beside.string();
  }
  // The beliefs: those of --beliefs, else prog.chk beside prog.s19.
  tovsim::BeliefFile belief_file;
  if (check) {
    if (beliefs.empty()) {
      size_t dot = image.find_last_of('.');
      size_t slash = image.find_last_of('/');
      beliefs = (dot != std::string::npos && (slash == std::string::npos || dot > slash)
                     ? image.substr(0, dot) : image) + ".chk";
    }
    auto slurp = [](const std::string& path, std::string& text) {
      std::ifstream in(path, std::ios::binary);
      std::ostringstream ss;
      ss << in.rdbuf();
      text = ss.str();
      return static_cast<bool>(in);
    };
    std::string text, s19;
    if (!slurp(beliefs, text)) {
      std::cerr << "tovsim: cannot open " << beliefs << "\n";
      return kExitBadImage;
    }
    if (!tovsim::parse_beliefs(text, belief_file, error)) {
      std::cerr << "tovsim: " << beliefs << ": " << error << "\n";
      return kExitBadImage;
    }
    if (slurp(image, s19) && tovsim::image_hash(s19) != belief_file.image) {
      std::cerr << "tovsim: " << beliefs << ": line 1: written for another image than " << image
                << "\n";
      return kExitBadImage;
    }
  }
  tovsim::SymbolMap syms;
  if (!map.empty()) {
    std::ifstream in(map, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
      std::cerr << "tovsim: cannot open " << map << "\n";
      return kExitBadImage;
    }
    if (!tovsim::parse_map(text.str(), syms, error)) {
      std::cerr << "tovsim: " << map << ": " << error << "\n";
      return kExitBadImage;
    }
  }
  // The stack may not enter the data segment, nor go below the limit (by default the
  // segment's end).
  if (syms.dseg_begin && syms.dseg_end) {
    cpu.data_begin = *syms.dseg_begin;
    cpu.data_end = *syms.dseg_end;
    cpu.stack_limit = *syms.dseg_end;
  }
  if (stack_limit) cpu.stack_limit = *stack_limit;
  std::ofstream folded;
  if (!profile.empty()) {
    folded.open(profile, std::ios::binary);
    if (!folded) {
      std::cerr << "tovsim: cannot write " << profile << "\n";
      return kExitBadImage;
    }
  }

  cpu.reset();
  if (start) cpu.pc = *start;
  tovsim::Profiler prof(syms);
  if (!profile.empty()) {
    prof.start(cpu);
    cpu.observer = &prof;
  }
  cpu.console_in = &std::cin;
  std::ios::sync_with_stdio(false);
  cpu.console_out = &std::cout;
  if (trace) cpu.trace_out = &std::cerr;
  tovsim::Checker checker(belief_file);
  if (check) cpu.checker = &checker;

  struct sigaction sa = {};
  sa.sa_handler = on_interrupt;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  tovsim::RunResult r;
  for (;;) {
    uint64_t until = max_cycles - cpu.cycles > kSlice ? cpu.cycles + kSlice : max_cycles;
    r = tovsim::run(cpu, until);
    if (r.stop != tovsim::Stop::CycleLimit || cpu.cycles >= max_cycles || g_interrupted) break;
  }
  std::cout.flush();
  if (!profile.empty()) {
    folded << prof.folded();
    folded.close();
    std::cerr << prof.table();
    if (!folded) {
      std::cerr << "tovsim: cannot write " << profile << "\n";
      return kExitBadImage;
    }
  }
  char line[512];
  if (g_interrupted && r.stop == tovsim::Stop::CycleLimit) {
    std::snprintf(line, sizeof line, "tovsim: interrupted after %llu cycles at PC=$%04X\n",
                  static_cast<unsigned long long>(cpu.cycles), r.pc);
    std::cerr << line;
    return kExitInterrupted;
  }
  switch (r.stop) {
    case tovsim::Stop::Exit:
      std::snprintf(line, sizeof line, "tovsim: exit %d after %llu cycles\n",
                    static_cast<int16_t>(r.exit_value), static_cast<unsigned long long>(r.cycles));
      std::cerr << line;
      if (checker.told() > 0) return kExitFalseBelief;  // TOV_CHECK_ALL=1 told them on the way
      // The host keeps 8 bits: a value like 256 must not read as success.
      return r.exit_value == 0 ? 0 : (r.exit_value & 0xFF) ? (r.exit_value & 0xFF) : 255;
    case tovsim::Stop::FalseBelief:
      std::cerr << "tovsim: " << checker.message() << "\n";
      return kExitFalseBelief;
    case tovsim::Stop::Illegal:
      std::snprintf(line, sizeof line, "tovsim: illegal opcode $%02X at $%04X\n", r.opcode, r.pc);
      std::cerr << line;
      return kExitIllegal;
    case tovsim::Stop::StackOverflow:
      if (r.sp >= cpu.data_begin && r.sp < cpu.data_end)
        std::snprintf(line, sizeof line,
                      "tovsim: stack overflow in %s at $%04X: SP=$%04X is in the data segment "
                      "$%04X-$%04X\n", syms.name_at(r.pc).c_str(), r.pc, r.sp, cpu.data_begin,
                      cpu.data_end - 1);
      else if (r.sp < cpu.stack_limit)
        std::snprintf(line, sizeof line,
                      "tovsim: stack overflow in %s at $%04X: SP=$%04X is below the stack limit "
                      "$%04X\n", syms.name_at(r.pc).c_str(), r.pc, r.sp, cpu.stack_limit);
      else
        std::snprintf(line, sizeof line,
                      "tovsim: stack overflow in %s at $%04X: SP=$%04X went below address 0\n",
                      syms.name_at(r.pc).c_str(), r.pc, r.sp);
      std::cerr << line;
      return kExitStackOverflow;
    default:
      std::snprintf(line, sizeof line, "tovsim: cycle limit %llu reached at PC=$%04X\n",
                    static_cast<unsigned long long>(max_cycles), r.pc);
      std::cerr << line;
      return kExitCycleLimit;
  }
}
