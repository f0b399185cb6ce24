// Small helpers shared by the simulator tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "sim.h"

namespace simtest {

constexpr uint16_t kCode = 0x1000;  // where test programs are placed

inline void poke(tovsim::Cpu& c, uint16_t addr, std::initializer_list<uint8_t> bytes) {
  for (uint8_t b : bytes) c.mem[addr++] = b;
}

inline void poke(tovsim::Cpu& c, uint16_t addr, const std::vector<uint8_t>& bytes) {
  for (uint8_t b : bytes) c.mem[addr++] = b;
}

inline void set_vector(tovsim::Cpu& c, uint16_t vector, uint16_t target) {
  c.mem[vector] = static_cast<uint8_t>(target >> 8);
  c.mem[vector + 1] = static_cast<uint8_t>(target);
}

// One S1 record with its checksum.
inline std::string s1(uint16_t addr, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> b{static_cast<uint8_t>(data.size() + 3), static_cast<uint8_t>(addr >> 8),
                         static_cast<uint8_t>(addr)};
  b.insert(b.end(), data.begin(), data.end());
  unsigned sum = 0;
  std::string out = "S1";
  static const char* hex = "0123456789ABCDEF";
  for (uint8_t v : b) {
    sum += v;
    out += hex[v >> 4];
    out += hex[v & 15];
  }
  uint8_t ck = static_cast<uint8_t>(~sum);
  out += hex[ck >> 4];
  out += hex[ck & 15];
  return out + "\n";
}

// An image: the code at $8000, the reset vector pointing to it, an S9 record.
inline std::string image(const std::vector<uint8_t>& code) {
  return s1(0x8000, code) + s1(0xFFFE, {0x80, 0x00}) + "S9030000FC\n";
}

}  // namespace simtest
