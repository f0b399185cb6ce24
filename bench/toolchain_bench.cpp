// Throughput of the compiler front end, the branch optimizer and the simulator.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "driver/tovik.h"
#include "optimizer/zarvo.h"
#include "sim.h"

namespace {

std::string declarations(int n) {
  std::string s = "#define N 4\nstruct pt { int x; char c; } ;\n";
  for (int i = 0; i < n; i++) {
    std::string k = std::to_string(i);
    s += "int v" + k + ", *p" + k + ", a" + k + "[N][2];\n";
    s += "char s" + k + "[] = \"text number " + k + "\";\n";
  }
  return s;
}

// One compilation of an in-memory source, up to its end-of-compilation report.
void compile(const std::string &src) {
  FILE *in = fmemopen(const_cast<char *>(src.data()), src.size(), "r");
  compile_stream(in, "bench.c", CompileOptions{}, fopen("/dev/null", "w"), fopen("/dev/null", "w"));
}

void BM_TovikDeclarations(benchmark::State &state) {
  std::string src = declarations(static_cast<int>(state.range(0)));
  for (auto _ : state) compile(src);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * src.size()));
}
BENCHMARK(BM_TovikDeclarations)->Arg(50)->Arg(200);  // within the 1999 text numbers

std::string branches(int n) {
  std::string s = "\tCSEG\n";
  for (int i = 0; i < n; i++) {
    std::string k = std::to_string(i);
    s += "L" + k + ":\n\tLDD\t0,X\n\tBEQ\tL" + std::to_string(i + 3) + "\n\tJMP\tL" + k + "\n\tADDD\t#1\n";
  }
  for (int i = n; i < n + 3; i++) s += "L" + std::to_string(i) + ":\n";
  return s + "\tRTS\n\tEND\n";
}

void BM_ZarvoBranches(benchmark::State &state) {
  std::string text = branches(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    FILE *in = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
    FILE *out = fopen("/dev/null", "w");
    zarvo::zinit();
    benchmark::DoNotOptimize(zarvo::optimize(in, out));
    fclose(in);
    fclose(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ZarvoBranches)->Arg(400)->Arg(1900);

// A counting loop: LDX #n / DEX / BNE * / STD $FFD2.
void BM_TovsimLoop(benchmark::State &state) {
  uint64_t cycles = 0;
  for (auto _ : state) {
    tovsim::Cpu cpu;
    const uint8_t prog[] = {0xCE, 0xFF, 0xFF, 0x09, 0x26, 0xFD, 0xFD, 0xFF, 0xD2};
    for (size_t i = 0; i < sizeof prog; i++) cpu.mem[0x8000 + i] = prog[i];
    cpu.mem[0xFFFE] = 0x80;
    cpu.mem[0xFFFF] = 0x00;
    cpu.reset();
    tovsim::run(cpu);
    cycles += cpu.cycles;
  }
  state.counters["cycles/s"] = benchmark::Counter(static_cast<double>(cycles), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TovsimLoop);

}  // namespace

BENCHMARK_MAIN();
