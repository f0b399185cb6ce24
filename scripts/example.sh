#!/usr/bin/env bash
# Builds the toolchain quietly, then builds and runs each example on the simulator and
# says what it shows and whether it gave the result it is checked for. Jobs of the
# build: TOV_JOBS (default: every core).
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=${TOV_JOBS:-$(nproc 2>/dev/null || echo 2)}
out=build/examples
mkdir -p "$out"
log=build/example-build.log
if ! {
  scripts/deps.sh &&
    cmake -S . -B build -DTOV_SANITIZE=OFF \
      -DTOV_SUBDIRS="optimizer;tools;lib;tests;bench" -DTOV_TEST_DIRS="compiler;optimizer;tools;run" &&
    cmake --build build -j "$jobs" --target tovik zarvo tovasm tovsim tovcc
} >"$log" 2>&1; then
  cat "$log"
  echo "example.sh: the build failed; its log is above and in $log"
  exit 1
fi
echo "built the tools in build/ (log in $log)"

# file | what it shows | tovcc options | standard input | expected output | expected status
examples=(
  "hello.src|strlen and puts over a string in ROM, on the console port|||hello, world|0"
  "tick.src|an interrupt routine counting IRQ1 ticks while main sleeps in WAI|--irq-every 1000|||0"
  "echo.src|console input copied to the console until the input ends||echo me|echo me|0"
  "profile.src|cycles per function: the loop of sum() takes them|--profile $out/profile.folded|||0"
  "recurse.src|a recursion without end, stopped by the stack guard||||123"
  "strings.c|string length, copy and console output in C (hello.src is its compiled form)|||hello, world|0"
  "tick.c|interrupt, enable, wait and the vector table in C|--irq-every 1000|||0"
  "echo.c|the echo program in C||echo me|echo me|0"
  "profile.c|the profile program in C|--profile $out/profile-c.folded|||0"
  "recurse.c|the recursion in C, stopped by the stack guard||||123"
  "toggle.c|a port toggle loop with a direct counter; 0 when every flip was counted||||0"
)
# C examples whose runs in the checking mode still meet a false belief of tovik
check_pending=()
failed=0
for row in "${examples[@]}"; do
  IFS='|' read -r file what opts input want status <<<"$row"
  [ -e "examples/$file" ] || continue
  n=${file%.*}
  # C examples run in the checking mode: the compiler's beliefs are verified as they run
  # (but those where tovik still writes a false belief, check_pending below)
  check=
  [ "${file##*.}" = c ] && [[ " ${check_pending[*]} " != *" $file "* ]] && check=--check
  # shellcheck disable=SC2086
  got=$(printf '%s' "$input" | build/tovcc $check --run --max-cycles 20000000 $opts -o "$out/$n.s19" \
    "examples/$file" 2>"$out/$file.log")
  st=$?
  checked="status $status"
  [ -n "$want" ] && checked="prints \"$want\", $checked"
  if [ "$st" = "$status" ] && [ "$got" = "$want" ]; then
    result=ok
  else
    result="FAILED: status $st, output \"$got\" (messages in $out/$file.log)"
    failed=$((failed + 1))
  fi
  printf '%-12s %s\n%-12s checked: %s ... %s\n' "$file" "$what" "" "$checked" "$result"
done
exit $((failed > 0))
