// Motorola S-record loader.
#include <fstream>
#include <sstream>
#include <vector>

#include "sim.h"

namespace tovsim {
namespace {

// Loader messages, one place for each.
constexpr const char* kNoS = "record does not start with 'S'";
constexpr const char* kBadType = "unknown record type";
constexpr const char* kBadHex = "bad hex digit";
constexpr const char* kOddDigits = "odd number of hex digits";
constexpr const char* kShort = "record shorter than its byte count";
constexpr const char* kLong = "record longer than its byte count";
constexpr const char* kTooSmall = "byte count too small for the record type";
constexpr const char* kChecksum = "checksum mismatch";
constexpr const char* kPast64K = "data past address $FFFF";
constexpr const char* kCannotOpen = "cannot open ";
constexpr const char* kEmpty = "no S-records";

int hex_value(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

// Address width in bytes of each record type; 0 for an unknown type.
int address_bytes(char type) {
  switch (type) {
    case '0': case '1': case '5': case '9': return 2;
    case '2': case '6': case '8': return 3;
    case '3': case '7': return 4;
    default: return 0;
  }
}

// Checks and applies one record; returns nullptr or the reason it is bad.
const char* load_record(Cpu& cpu, const std::string& line, std::optional<uint16_t>* entry) {
  if (line[0] != 'S') return kNoS;
  char type = line.size() > 1 ? line[1] : '\0';
  int abytes = address_bytes(type);
  if (abytes == 0) return kBadType;
  std::string digits = line.substr(2);
  if (digits.size() % 2) return kOddDigits;
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < digits.size(); i += 2) {
    int hi = hex_value(digits[i]), lo = hex_value(digits[i + 1]);
    if (hi < 0 || lo < 0) return kBadHex;
    bytes.push_back(static_cast<uint8_t>(hi << 4 | lo));
  }
  if (bytes.empty()) return kShort;
  size_t count = bytes[0];
  if (bytes.size() - 1 < count) return kShort;
  if (bytes.size() - 1 > count) return kLong;
  if (count < static_cast<size_t>(abytes) + 1) return kTooSmall;
  unsigned sum = 0;
  for (size_t i = 0; i < bytes.size() - 1; ++i) sum += bytes[i];
  if (static_cast<uint8_t>(~sum) != bytes.back()) return kChecksum;
  uint32_t addr = 0;
  for (int i = 0; i < abytes; ++i) addr = addr << 8 | bytes[1 + i];
  size_t data = 1 + abytes, ndata = count - abytes - 1;
  switch (type) {
    case '1': case '2': case '3':
      if (addr + ndata > 0x10000) return kPast64K;
      for (size_t i = 0; i < ndata; ++i) cpu.mem[addr + i] = bytes[data + i];
      break;
    case '7': case '8': case '9':
      if (addr > 0xFFFF) return kPast64K;
      if (entry) *entry = static_cast<uint16_t>(addr);
      break;
    default: break;  // header and record counts carry nothing to load
  }
  return nullptr;
}

}  // namespace

bool load_s19(Cpu& cpu, const std::string& text, std::string& error,
              std::optional<uint16_t>* entry) {
  std::istringstream in(text);
  std::string line;
  int records = 0;
  for (int lineno = 1; std::getline(in, line); ++lineno) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.pop_back();
    if (line.empty()) continue;
    if (const char* why = load_record(cpu, line, entry)) {
      error = "line " + std::to_string(lineno) + ": " + why;
      return false;
    }
    ++records;
  }
  if (records == 0) {
    error = kEmpty;
    return false;
  }
  return true;
}

bool load_s19_file(Cpu& cpu, const std::string& path, std::string& error,
                   std::optional<uint16_t>* entry) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = kCannotOpen + path;
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (!load_s19(cpu, text.str(), error, entry)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace tovsim
