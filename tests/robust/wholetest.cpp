// Whole generated programs (wholegen.h) through tovcc in four ways each: for speed and
// for size (-O), each with and without zarvo; every run must end with status 0.
//   wholetest [--jobs N] [--keep DIR] [--reduce] [--check] COUNT [FIRST]
//       COUNT programs from seed FIRST (1); the environment variable WHOLETEST_COUNT,
//       when set, replaces COUNT. DIR receives each failing program (and with --reduce
//       its reduced form); --check runs tovcc with its checking mode as well
//   wholetest --seed N      prints program N (WHOLEGEN_DEBUG=1: and why checks were drawn again)
// WHOLETEST_TOVCC names another build's tovcc, to see what an older compiler did.
// A run that stops at one of the compiler's documented limits, or (without zarvo) at a
// branch that does not reach, is counted as skipped, not as a fault.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"
#include "robust.h"
#include "run.h"
#include "wholegen.h"

namespace {

bool g_check = false;
const char *g_tovcc = TOVCC_BIN;  // WHOLETEST_TOVCC names another build's tovcc

struct Verdict {
  int passed = 0, failed = 0, skipped = 0;
  std::string report;  // one line per failing way
};

// Runs one source in every way. Returns the failures, one line each.
std::string run_ways(const Scratch &s, const std::string &source, int *skipped) {
  static const std::vector<std::vector<std::string>> ways = {{}, {"--no-opt"}, {"-O"}, {"-O", "--no-opt"}};
  static const char *const names[] = {"speed", "speed, no zarvo", "size", "size, no zarvo"};
  s.write("p.c", source);
  std::string faults;
  for (size_t i = 0; i < ways.size(); i++) {
    std::vector<std::string> args = ways[i];
    if (g_check) args.push_back("--check");
    args.insert(args.end(), {"--run", "--max-cycles", "20000000", "p.c"});
    RunResult r = run_tool(s, g_tovcc, args);
    std::string all = r.out + r.err;
    if (r.status == 0) continue;
    if (all.find("Expression too complex") != std::string::npos || all.find("Inner Label overflow") != std::string::npos ||
        all.find("amount of local variable") != std::string::npos ||
        (i % 2 == 1 && all.find("branch out of range") != std::string::npos)) {
      ++*skipped;
      continue;
    }
    std::string bad = unclean(r), kept;
    for (size_t at = 0; at < all.size();) {  // the compiler's warnings are not the fault
      size_t end = all.find('\n', at);
      if (end == std::string::npos) end = all.size();
      std::string ln = all.substr(at, end - at);
      if (ln.find(": warning: ") == std::string::npos && ln.rfind("  hint:", 0) != 0) kept += ln + "\n";
      at = end + 1;
    }
    std::string tail = kept.substr(0, 300);
    while (!tail.empty() && tail.back() == '\n') tail.pop_back();
    faults += std::string(names[i]) + ": " + (bad.empty() ? "status " + std::to_string(r.status) : bad) + " " + tail +
              "\n";
  }
  return faults;
}

// What kind of fault the runs showed: the register of a false belief, or a wrong status.
std::string signature(const std::string &faults) {
  if (faults.find(": error: ") != std::string::npos) return "compile";
  size_t b = faults.find("false belief at ");
  if (b == std::string::npos) return faults.empty() ? "" : "status";
  size_t c = faults.find("): ", b), e = faults.find('=', c);
  return c == std::string::npos || e == std::string::npos ? "belief" : faults.substr(c + 3, e - c - 3);
}

}  // namespace

int main(int argc, char **argv) {
  std::string keep;
  long count = -1, first = 1, print = -1;
  int jobs = static_cast<int>(std::thread::hardware_concurrency());
  bool reduce = false;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    if (a == "--keep" && i + 1 < argc) keep = argv[++i];
    else if (a == "--seed" && i + 1 < argc) print = atol(argv[++i]);
    else if (a == "--jobs" && i + 1 < argc) jobs = atoi(argv[++i]);
    else if (a == "--reduce") reduce = true;
    else if (a == "--check") g_check = true;
    else if (count < 0) count = atol(argv[i]);
    else first = atol(argv[i]);
  }
  if (print >= 0) {
    fputs(wholegen::generate(static_cast<uint32_t>(print)).source.c_str(), stdout);
    return 0;
  }
  if (const char *env = getenv("WHOLETEST_COUNT"); env && *env) count = atol(env);
  if (const char *env = getenv("WHOLETEST_TOVCC"); env && *env) g_tovcc = env;
  if (count <= 0) {
    fprintf(stderr, "usage: wholetest [--jobs N] [--keep DIR] [--reduce] [--check] COUNT [FIRST] | --seed N\n");
    return 2;
  }
  if (jobs < 1) jobs = 1;
  std::atomic<long> next{first};
  std::mutex mu;
  Verdict v;
  auto worker = [&] {
    Scratch s;
    for (;;) {
      long seed = next++;
      if (seed >= first + count) return;
      wholegen::Built b = wholegen::generate(static_cast<uint32_t>(seed));
      int skipped = 0;
      std::string faults = run_ways(s, b.source, &skipped);
      std::string reduced;
      if (!faults.empty() && reduce) {
        Scratch rs;
        std::string sig = signature(faults);
        reduced = wholegen::reduce(b, [&](const std::string &src) {
          int sk = 0;
          return signature(run_ways(rs, src, &sk)) == sig;
        });
      }
      std::lock_guard<std::mutex> lock(mu);
      v.skipped += skipped;
      if (faults.empty()) {
        v.passed++;
        continue;
      }
      v.failed++;
      printf("seed %ld:\n%s", seed, faults.c_str());
      fflush(stdout);
      if (!keep.empty()) {
        testrun::spit(keep + "/seed-" + std::to_string(seed) + ".c", b.source);
        if (!reduced.empty()) testrun::spit(keep + "/seed-" + std::to_string(seed) + "-reduced.c", reduced);
      }
    }
  };
  std::vector<std::thread> pool;
  for (int i = 0; i < jobs; i++) pool.emplace_back(worker);
  for (auto &t : pool) t.join();
  printf("%d passed, %d failed (seeds %ld to %ld, four ways each; %d runs skipped at a documented limit)\n", v.passed,
         v.failed, first, first + count - 1, v.skipped);
  return v.failed != 0;
}
