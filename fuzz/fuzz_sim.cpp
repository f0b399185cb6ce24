// tovsim's instruction loop on an arbitrary memory image, for a bounded number of cycles.
// Byte 0 chooses the options (1 chip registers, 2 illegal opcodes trap, 4 trace,
// 8 an IRQ every 97 cycles, 16 checking mode with a belief file, 32 checking mode with
// beliefs made of the memory bytes); byte 1 the page the rest is loaded at, which also
// fills the vectors when it is $FF. With 16 the rest begins with the belief file's text,
// up to a 0 byte.
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "check.h"
#include "sim.h"

namespace {

// Up to 64 points of four bytes each: address high, low, the instruction before (a page
// offset, or every arrival when odd) and the item with its value.
tovsim::BeliefFile made_of(const uint8_t *p, size_t n) {
  static const char *const kItems[] = {"base", "A=", "B=", "X=S+", "X=S-", "P=", "P=-", "NZ=D",
                                       "NZ=B", "Z=D", "L=", "L=-", "cc"};
  tovsim::BeliefFile f;
  for (size_t i = 0; i + 4 <= n && f.points.size() < 64; i += 4) {
    tovsim::BeliefPoint pt;
    pt.at = static_cast<uint16_t>(p[i] << 8 | p[i + 1]);
    pt.via = p[i + 2] & 1 ? -1 : static_cast<uint16_t>(pt.at - p[i + 2] / 2);
    std::string item = kItems[p[i + 3] % 13];
    if (item.back() == '=' || item.back() == '+' || item.back() == '-') item += std::to_string(p[i + 3] / 13);
    std::string err;
    if (!tovsim::parse_belief_items(item, pt.items, err)) __builtin_trap();
    pt.where = "f.src:" + std::to_string(i / 4 + 1);
    f.points.push_back(std::move(pt));
  }
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  tovsim::Cpu cpu;
  const int flags = data[0];
  const uint16_t base = static_cast<uint16_t>(data[1] << 8);
  size_t from = 2;
  tovsim::BeliefFile beliefs;
  if (flags & 16) {
    const void *nul = std::memchr(data + 2, 0, size - 2);
    size_t end = nul ? static_cast<size_t>(static_cast<const uint8_t *>(nul) - data) : size;
    std::string text(reinterpret_cast<const char *>(data + 2), end - 2), err;
    if (!tovsim::parse_beliefs(text, beliefs, err)) {
      if (err.rfind("line ", 0) != 0) __builtin_trap();
      return 0;
    }
    from = end < size ? end + 1 : size;
  } else if (flags & 32) {
    beliefs = made_of(data + 2, size - 2);
    // what is written reads back the same
    tovsim::BeliefFile again;
    std::string err, text = tovsim::write_beliefs(beliefs);
    if (!tovsim::parse_beliefs(text, again, err) || tovsim::write_beliefs(again) != text) __builtin_trap();
  }
  for (size_t i = from; i < size && i - from < 65536; i++) cpu.mem[(base + i - from) & 0xFFFF] = data[i];
  if (base != 0xFF00) {
    cpu.mem[tovsim::VEC_RESET] = static_cast<uint8_t>(base >> 8);
    cpu.mem[tovsim::VEC_RESET + 1] = 0;
  }
  cpu.chip = flags & 1;
  cpu.trap_illegal = flags & 2;
  std::ostringstream trace;
  if (flags & 4) cpu.trace_out = &trace;
  if (flags & 8) cpu.irq_every = 97;
  tovsim::Checker checker(beliefs);
  if (flags & 48) cpu.checker = &checker;
  cpu.reset();
  tovsim::RunResult r = tovsim::run(cpu, flags & 4 ? 2000 : 20000);
  if (r.stop == tovsim::Stop::None) __builtin_trap();
  if (r.stop == tovsim::Stop::FalseBelief && checker.message().rfind("false belief at $", 0) != 0)
    __builtin_trap();
  for (uint16_t a = base; a != static_cast<uint16_t>(base + 64); a++) (void)tovsim::disassemble(cpu, a);
  return 0;
}
