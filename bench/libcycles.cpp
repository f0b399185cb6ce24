// Cycles per call of the run-time library routines on tovsim: best, worst and mean over
// random operands, from the routine's first instruction to its RTS included (the JSR
// is the caller's), and the bytes each brings into an image. Prints Markdown tables.
// The set measured is lib/630X.LIB, or the one in $TOVLIB_DIR (lib/small: tovcc -O).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "libharness.h"

namespace {

using Operands = std::function<std::pair<uint16_t, uint16_t>(std::mt19937 &)>;

struct Sample {
  const char *label;  // what the operands are
  Operands draw;
  std::function<bool(uint16_t, uint16_t)> holds;  // the edge pairs that belong to it
};

struct Row {
  const char *routine;
  std::vector<Sample> samples;
};

uint16_t any(std::mt19937 &r) { return static_cast<uint16_t>(r()); }
uint16_t below(std::mt19937 &r, unsigned n) { return static_cast<uint16_t>(r() % n); }

const Sample kAny = {"random", [](std::mt19937 &r) { return std::pair{any(r), any(r)}; },
                     [](uint16_t, uint16_t) { return true; }};
const Sample kByteDivisor = {
    "divisor 1-255",
    [](std::mt19937 &r) { return std::pair{any(r), static_cast<uint16_t>(1 + below(r, 255))}; },
    [](uint16_t, uint16_t b) { return b >= 1 && b <= 255; }};
// The division's paths, by the size of the divisor.
Sample divisors(const char *label, unsigned lo, unsigned hi) {
  return {label,
          [lo, hi](std::mt19937 &r) { return std::pair{any(r), static_cast<uint16_t>(lo + below(r, hi - lo + 1))}; },
          [lo, hi](uint16_t, uint16_t b) { return b >= lo && b <= hi; }};
}
// Operands as real programs divide them: the quotient under 16, any divisor; for the
// signed routines either operand may be negative.
std::pair<uint16_t, uint16_t> small_quotient(std::mt19937 &r, bool sign) {
  for (;;) {
    uint32_t d = 1 + r() % (sign ? 32767 : 65535), q = r() % 16, rem = r() % d;
    uint32_t n = q * d + rem;
    if (n > (sign ? 32767u : 65535u)) continue;
    uint16_t a = static_cast<uint16_t>(n), b = static_cast<uint16_t>(d);
    if (sign && (r() & 1)) a = static_cast<uint16_t>(-a);
    if (sign && (r() & 1)) b = static_cast<uint16_t>(-b);
    return {a, b};
  }
}
bool quotient_under_16(uint16_t a, uint16_t b, bool sign) {
  if (sign) {
    int32_t x = static_cast<int16_t>(a), y = static_cast<int16_t>(b);
    return y != 0 && x != -32768 && y != -32768 && std::abs(x / y) < 16;
  }
  return b != 0 && a / b < 16;
}
const Sample kSmallQ = {"quotient under 16",
                        [](std::mt19937 &r) { return small_quotient(r, false); },
                        [](uint16_t a, uint16_t b) { return quotient_under_16(a, b, false); }};
const Sample kSmallQSigned = {"quotient under 16",
                              [](std::mt19937 &r) { return small_quotient(r, true); },
                              [](uint16_t a, uint16_t b) { return quotient_under_16(a, b, true); }};
const Sample kCount = {"count 0-15", [](std::mt19937 &r) { return std::pair{any(r), below(r, 16)}; },
                       [](uint16_t, uint16_t n) { return n < 16; }};
const Sample kBigCount = {
    "count 16 up",
    [](std::mt19937 &r) { return std::pair{any(r), static_cast<uint16_t>(16 + below(r, 65520))}; },
    [](uint16_t, uint16_t n) { return n >= 16; }};

// Multiply operands by their high bytes.
const Sample kBothBytes = {
    "both below 256", [](std::mt19937 &r) { return std::pair{below(r, 256), below(r, 256)}; },
    [](uint16_t a, uint16_t b) { return a < 256 && b < 256; }};
const Sample kOneByte = {
    "one below 256",
    [](std::mt19937 &r) {
      uint16_t big = static_cast<uint16_t>(256 + below(r, 65280)), small = below(r, 256);
      return r() & 1 ? std::pair{big, small} : std::pair{small, big};
    },
    [](uint16_t a, uint16_t b) { return (a < 256) != (b < 256); }};
const Sample kNoByte = {
    "both from 256 up",
    [](std::mt19937 &r) {
      return std::pair{static_cast<uint16_t>(256 + below(r, 65280)),
                       static_cast<uint16_t>(256 + below(r, 65280))};
    },
    [](uint16_t a, uint16_t b) { return a >= 256 && b >= 256; }};

const Row kRows[] = {
    {"__mult16", {kAny, kBothBytes, kOneByte, kNoByte}},
    {"__udiv16",
     {kAny, kSmallQ, kByteDivisor, divisors("divisor 1-127", 1, 127),
      divisors("divisor 128-255", 128, 255), divisors("divisor 256-32767", 256, 32767),
      divisors("divisor 32768 up", 32768, 65535)}},
    {"__umod16", {kAny, kSmallQ, kByteDivisor}},
    {"__div16", {kAny, kSmallQSigned, kByteDivisor}},
    {"__mod16", {kAny, kSmallQSigned, kByteDivisor}},
    {"__lshift", {kCount, kBigCount}},
    {"__ulshift", {kCount, kBigCount}},
    {"__rshift", {kCount, kBigCount}},
    {"__adddx", {kAny}},
    {"__addxd", {kAny}},
};

// Edge operands every routine also meets; they count for best and worst only.
const uint16_t kEdges[] = {0,      1,      2,      7,      15,     16,     127,   128,
                           255,    256,    257,    0x7FFF, 0x8000, 0x8001, 0xFF00, 0xFFFE, 0xFFFF};

// A unit with "c_NAME: JSR NAME; STD $FFD2" for each routine and for an empty one.
std::string program() {
  std::string t = "\tINCLUDE\t630X.LIB\n\tCSEG\nnone:\n\tRTS\n";
  auto stub = [&](const std::string &r) {
    t += "\tGLOBAL\tc" + r + "\nc" + r + ":\n\tJSR\t" + r + "\n\tSTD\t$FFD2\n";
  };
  stub("none");
  for (const Row &row : kRows) stub(row.routine);
  // The frame helpers: PSHX, JSR, the size byte, then the exit store.
  for (const char *f : {"__flm0", "__flm1"})
    for (int s : {2, 16, 255})
      t += "\tGLOBAL\tf" + std::string(f) + std::to_string(s) + "\nf" + f + std::to_string(s) +
           ":\n\tPSHX\n\tJSR\t" + f + "\n\tDB\t" + std::to_string(s) + "\n\tSTD\t$FFD2\n";
  return t + "\tEND\n";
}

struct Stats {
  uint64_t best = UINT64_MAX, worst = 0, sum = 0, n = 0;
  void add(uint64_t c, bool counted) {
    best = std::min(best, c);
    worst = std::max(worst, c);
    if (counted) sum += c, n++;
  }
  double mean() const { return n ? static_cast<double>(sum) / static_cast<double>(n) : 0; }
};

}  // namespace

int main(int argc, char **argv) {
  int draws = argc > 1 ? std::atoi(argv[1]) : 20000;
  LibProgram p(program());
  if (!p.problems.empty()) {
    std::fprintf(stderr, "%s", p.problems.c_str());
    return 1;
  }
  // Cycles of the stub around a call: JSR, the RTS of the empty routine, STD.
  if (!p.call("cnone", 0, 0)) return 1;
  const uint64_t around = p.last.cycles - 5;
  auto cycles = [&](const std::string &entry, uint16_t d, uint16_t x) -> uint64_t {
    if (!p.call(entry, d, x)) {
      std::fprintf(stderr, "%s(%u, %u) did not return\n", entry.c_str(), d, x);
      std::exit(1);
    }
    return p.last.cycles - around;
  };

  std::printf("| routine | operands | best | worst | mean |\n|---|---|---:|---:|---:|\n");
  for (const Row &row : kRows) {
    for (const Sample &s : row.samples) {
      Stats st;
      std::mt19937 rng(12345);
      for (int i = 0; i < draws; i++) {
        auto [d, x] = s.draw(rng);
        st.add(cycles(std::string("c") + row.routine, d, x), true);
      }
      for (uint16_t a : kEdges)
        for (uint16_t b : kEdges)
          if (s.holds(a, b)) st.add(cycles(std::string("c") + row.routine, a, b), false);
      std::printf("| `%s` | %s | %llu | %llu | %.1f |\n", row.routine, s.label,
                  static_cast<unsigned long long>(st.best), static_cast<unsigned long long>(st.worst),
                  st.mean());
    }
  }
  // The frame helpers, from the JSR's target to the byte after DB; PSHX and STD excluded.
  for (const char *f : {"__flm0", "__flm1"}) {
    Stats st;
    for (int s : {2, 16, 255}) {
      if (!p.call(std::string("f") + f + std::to_string(s), 0x1234, 0x5678)) return 1;
      st.add(p.last.cycles - 5 - 6 - 5, true);
    }
    std::printf("| `%s` | frame 2, 16, 255 | %llu | %llu | %.1f |\n", f,
                static_cast<unsigned long long>(st.best), static_cast<unsigned long long>(st.worst),
                st.mean());
  }
  // The code each routine brings into an image alone, with the blocks it reaches: a
  // stub of a JSR and a store (6 bytes) calls it.
  std::printf("\n| routine | bytes linked |\n|---|---:|\n");
  std::vector<const char *> names;
  for (const Row &row : kRows) names.push_back(row.routine);
  names.push_back("__flm0");
  names.push_back("__flm1");
  for (const char *r : names) {
    LibProgram one("\tINCLUDE\t630X.LIB\n\tCSEG\nc:\n\tJSR\t" + std::string(r) +
                   "\n\tSTD\t$FFD2\n\tEND\n");
    unsigned bytes = 0;
    for (unsigned a = 0x8000; a < 0xFFF0; a++) bytes += one.prog.image[a] >= 0;
    std::printf("| `%s` | %u |\n", r, bytes - 6);
  }
  return 0;
}
