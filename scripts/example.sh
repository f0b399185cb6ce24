#!/usr/bin/env bash
# Builds the toolchain, compiles the example programs and runs them on the simulator.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
scripts/deps.sh
cmake -S . -B build -DTOV_SANITIZE=OFF \
  -DTOV_SUBDIRS="optimizer;tools;lib;tests;bench" -DTOV_TEST_DIRS="compiler;optimizer;tools;run" >/dev/null
cmake --build build -j "$jobs"
out=build/examples
mkdir -p "$out"
# The compiler on the C examples: assembly text in build/examples/.
for c in examples/*.c; do
  [ -e "$c" ] || continue
  n=$(basename "$c" .c)
  (cd examples && ../build/tovik -A:"../$out" "$n") || echo "tovik $n: status $?"
done
# Programs that the driver can build and run now.
if [ -x build/tovcc ] && [ -f examples/run.list ]; then
  while read -r prog; do
    [ -n "$prog" ] || continue
    echo "== tovcc --run $prog"
    build/tovcc --run -o "$out/$(basename "${prog%.*}").s19" "examples/$prog" || echo "exit status $?"
  done < examples/run.list
fi
