#!/usr/bin/env bash
# Builds everything twice (plain and ASan+UBSan) and runs the whole test suite on both,
# then a short fuzz run. Each stage prints one line; the whole output goes to the log
# named at the start. Jobs: TOV_JOBS (default: every core).
#   TOV_JOBS=4 scripts/test.sh
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=${TOV_JOBS:-$(nproc 2>/dev/null || echo 2)}
log=${TOV_TEST_LOG:-$PWD/build/test.log}
mkdir -p "$(dirname "$log")"
: >"$log"
echo "test.sh: $jobs jobs; the full log is $log"

passed=0 failed=0
# stage NAME COMMAND...: runs the command into the log and says how it went; on failure
# the end of its output is shown too.
stage() {
  local name=$1 start=$SECONDS mark
  shift
  mark=$(wc -l <"$log")
  echo "==== $name: $*" >>"$log"
  if "$@" >>"$log" 2>&1; then
    printf 'test.sh: %-24s ok (%ds)\n' "$name" $((SECONDS - start))
    return 0
  fi
  printf 'test.sh: %-24s FAILED (%ds); its last lines:\n' "$name" $((SECONDS - start))
  tail -n +"$((mark + 1))" "$log" | tail -n 40 | sed 's/^/  /'
  return 1
}

# the closing lines of the last ctest run in the log: its summary and any failed tests
ctest_summary() {
  local from
  from=$(grep -n 'tests passed, .* tests failed out of' "$log" | tail -1 | cut -d: -f1)
  [ -n "$from" ] && tail -n +"$from" "$log" | grep -v '^Errors while running CTest$' | sed '/^$/d'
}

# counts of the last ctest run: "P F" (tests passed and failed)
ctest_counts() {
  local line total fail
  line=$(grep 'tests passed, .* tests failed out of' "$log" | tail -1)
  [ -n "$line" ] || { echo "0 1"; return; }
  fail=$(sed 's/.*passed, \([0-9]*\) tests failed.*/\1/' <<<"$line")
  total=$(sed 's/.*out of \([0-9]*\).*/\1/' <<<"$line")
  echo "$((total - fail)) $fail"
}

ok=1
stage deps scripts/deps.sh || ok=0
for cfg in build:OFF build-asan:ON; do
  dir=${cfg%%:*}
  san=${cfg##*:}
  [ "$ok" = 1 ] || break
  stage "configure $dir" cmake -S . -B "$dir" -DTOV_SANITIZE="$san" \
    -DTOV_SUBDIRS="optimizer;tools;lib;tests;bench" \
    -DTOV_TEST_DIRS="compiler;optimizer;tools;run;install;docs;robust" || { ok=0; break; }
  mark=$(wc -l <"$log")
  stage "build $dir" cmake --build "$dir" -j "$jobs" || { ok=0; break; }
  # the build is to be warning-free
  warnings=$(tail -n +"$((mark + 1))" "$log" | grep -c -E 'warning:' || true)
  if [ "$warnings" != 0 ]; then
    echo "test.sh: build $dir printed $warnings warning(s):"
    tail -n +"$((mark + 1))" "$log" | grep -E 'warning:' | head -20 | sed 's/^/  /'
    ok=0
    break
  fi
  # the suite runs in a temporary folder of its own, which it must leave empty
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/tov-suite.XXXXXX")
  TMPDIR=$scratch TEST_TMPDIR=$scratch/ ASAN_OPTIONS=detect_leaks=0 \
    stage "tests $dir" ctest --test-dir "$dir" --output-on-failure -j "$jobs"
  ctest_summary
  read -r p f <<<"$(ctest_counts)"
  passed=$((passed + p))
  failed=$((failed + f))
  left=$(ls -A "$scratch")
  if [ -n "$left" ]; then
    echo "test.sh: tests $dir left files in the temporary folder:" $left
    failed=$((failed + 1))
  fi
  rm -rf "$scratch"
done
# a short run of every fuzz target at once (fuzz/README.md)
if [ "$ok" = 1 ]; then
  stage fuzz bash fuzz/run.sh "${FUZZ_SECONDS:-30}" || failed=$((failed + 1))
fi
[ "$ok" = 1 ] || failed=$((failed + 1))
echo "test.sh: the full log is $log"
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
