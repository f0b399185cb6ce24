#!/usr/bin/env bash
# Builds the toolchain, compiles the example programs and runs them on the simulator.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
scripts/deps.sh
cmake -S . -B build -DTOV_SANITIZE=OFF \
  -DTOV_SUBDIRS="optimizer;tools;lib;tests;bench" -DTOV_TEST_DIRS="compiler;optimizer;tools;run" >/dev/null
cmake --build build -j "$jobs" --target tovik zarvo tovasm tovsim tovcc
out=build/examples
mkdir -p "$out"
# The compiler on the C examples: assembly text in build/examples/.
for c in examples/*.c; do
  [ -e "$c" ] || continue
  n=$(basename "$c" .c)
  (cd examples && ../build/tovik -A:"../$out" "$n") || echo "tovik $n: status $?"
done
# The programs that run on the simulator now: assembly in the compiler's output style,
# optimized by zarvo, assembled with the run-time library and run by tovsim.
run() {
  echo "== tovcc --run $*"
  build/tovcc --run "$@" && echo "exit status 0" || echo "exit status $?"
}
run -o "$out/hello.s19" examples/hello.src
run --irq-every 1000 -o "$out/tick.s19" examples/tick.src
