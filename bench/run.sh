#!/usr/bin/env bash
# Benchmarks of the toolchain, side by side with what one would use instead, in one run:
#   bench/run.sh            build (Release, in build-bench), measure, print the table
#   bench/run.sh --update   the same, and write the table into bench/README.md
# BENCH_BUILD names another build folder; BENCH_RUNS the runs per timing (median).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD:-$root/build-bench}
runs=${BENCH_RUNS:-5}
update=0
[ "${1:-}" = --update ] && update=1

if ! command -v tcc >/dev/null; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq tcc >/dev/null
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTOV_SANITIZE=OFF \
  -DTOV_SUBDIRS="optimizer;tools;lib;bench" >/dev/null
cmake --build "$build" -j"$(nproc)" --target tovik zarvo tovpeep tovasm tovsim tovcc \
  tov_gensrc tov_measure tov_nothing lib_cycles >/dev/null

work=$build/bench-work
rm -rf "$work"
mkdir -p "$work/gen" "$work/prog"
measure() { "$build/tov_measure" "$runs" "$@"; }  # IN OUT command... -> seconds kB status
out=$work/table.md
: >"$out"
say() { printf '%s\n' "$*" >>"$out"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

# Compile throughput: generated sources, 60 functions a file so that each file's labels
# fit zarvo's table and its code one image.
files=20
"$build/tov_gensrc" "$work/gen" "$files" 60 7
lines=$(cat "$work"/gen/*.c | wc -l)
declare -A secs kb
add() {  # tool seconds kB: one more file's time, the largest memory
  secs[$1]=$(awk -v a="${secs[$1]}" -v b="$2" 'BEGIN { print a + b }')
  if [ "$3" -gt "${kb[$1]}" ]; then kb[$1]=$3; fi
}
for tool in tovik tovnull nothing write tcc gcc; do secs[$tool]=0; kb[$tool]=0; done
for c in "$work"/gen/*.c; do
  s=${c%.c}.src
  read -r t k st < <(measure "$c" "$s" "$build/tovik")
  [ "$st" = 0 ] || { echo "tovik failed on $c (status $st)" >&2; exit 1; }
  add tovik "$t" "$k"
  # what no compiler of this output can go below: starting a process, writing the text
  read -r t k st < <(measure "$c" /dev/null "$build/tovik")
  add tovnull "$t" "$k"
  read -r t k st < <(measure "$c" /dev/null "$build/tov_nothing")
  add nothing "$t" "$k"
  read -r t k st < <(measure "$s" "$work/gen/copy" cat)
  add write "$t" "$k"
  read -r t k st < <(measure /dev/null /dev/null tcc -c "$c" -o "$work/gen/x.o")
  secs[tcc]=$(awk -v a="${secs[tcc]}" -v b="$t" 'BEGIN { print a + b }')
  [ "$k" -gt "${kb[tcc]}" ] && kb[tcc]=$k
  read -r t k st < <(measure /dev/null /dev/null gcc -O0 -S -w "$c" -o "$work/gen/x.s")
  secs[gcc]=$(awk -v a="${secs[gcc]}" -v b="$t" 'BEGIN { print a + b }')
  [ "$k" -gt "${kb[gcc]}" ] && kb[gcc]=$k
done
lps() { awk -v l="$lines" -v s="$1" 'BEGIN { printf "%.0f", l / s }'; }
say "### Compiling $lines generated lines in $files files (median of $runs runs a file)"
say ""
say "| compiler | lines/s | peak memory | speed against tcc |"
say "|---|---:|---:|---:|"
for tool in tovik tovnull tcc gcc nothing write; do
  name=$tool
  [ "$tool" = tovnull ] && name="tovik, its output thrown away"
  [ "$tool" = gcc ] && name="gcc -O0 -S"
  [ "$tool" = tcc ] && name="tcc -c"
  [ "$tool" = nothing ] && name="floor: a program that does nothing, linked as tovik is"
  [ "$tool" = write ] && name="floor: cat of tovik's output to a file"
  say "| $name | $(lps "${secs[$tool]}") | ${kb[$tool]} kB | $(ratio "${secs[tcc]}" "${secs[$tool]}") |"
done
say ""

# zarvo and tovasm on the compiler's output of those files, against cat.
bytes=$(cat "$work"/gen/*.src | wc -c)
for tool in zarvo tovasm cat; do secs[$tool]=0; kb[$tool]=0; done
for s in "$work"/gen/*.src; do
  z=${s%.src}.z.src
  read -r t k st < <(measure "$s" "$z" "$build/zarvo")
  [ "$st" = 0 ] || { echo "zarvo failed on $s (status $st)" >&2; exit 1; }
  secs[zarvo]=$(awk -v a="${secs[zarvo]}" -v b="$t" 'BEGIN { print a + b }')
  [ "$k" -gt "${kb[zarvo]}" ] && kb[zarvo]=$k
  read -r t k st < <(measure "$s" "$work/gen/copy" cat)
  secs[cat]=$(awk -v a="${secs[cat]}" -v b="$t" 'BEGIN { print a + b }')
  [ "$k" -gt "${kb[cat]}" ] && kb[cat]=$k
  read -r t k st < <(measure /dev/null /dev/null "$build/tovasm" -I "$root/lib" -o "$work/gen/x.s19" "$z")
  [ "$st" = 0 ] || { echo "tovasm failed on $z (status $st)" >&2; exit 1; }
  secs[tovasm]=$(awk -v a="${secs[tovasm]}" -v b="$t" 'BEGIN { print a + b }')
  [ "$k" -gt "${kb[tovasm]}" ] && kb[tovasm]=$k
done
mbs() { awk -v b="$bytes" -v s="$1" 'BEGIN { printf "%.1f", b / s / 1e6 }'; }
say "### zarvo and tovasm on $(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }') MB of compiler output in $files files"
say ""
say "| program | MB/s | peak memory | time / time of cat |"
say "|---|---:|---:|---:|"
for tool in zarvo tovasm cat; do
  say "| $tool | $(mbs "${secs[$tool]}") | ${kb[$tool]} kB | $(ratio "${secs[$tool]}" "${secs[cat]}") |"
done
say ""

# tovsim on a program that never ends, stopped by the cycle limit.
limit=200000000
cat >"$work/prog/spin.c" <<'EOF'
char flags[1000];
int main()
{
  int i, k;
  for (;;) {
    for (i = 0; i < 1000; i++)
      flags[i] = 1;
    for (i = 2; i < 1000; i++)
      if (flags[i])
        for (k = i + i; k < 1000; k += i)
          flags[k] = 0;
  }
}
EOF
"$build/tovcc" -o "$work/prog/spin.s19" "$work/prog/spin.c" >/dev/null 2>&1
read -r t k st < <(measure /dev/null /dev/null "$build/tovsim" --max-cycles "$limit" "$work/prog/spin.s19")
say "### tovsim"
say ""
say "| program | simulated cycles | host seconds | cycles/s | peak memory |"
say "|---|---:|---:|---:|---:|"
say "| a sieve that never ends, to the cycle limit | $limit | $t | $(awk -v c="$limit" -v s="$t" 'BEGIN { printf "%.0f", c / s }') | $k kB |"
say ""

# Generated code: each program for speed, for size, without zarvo (and so without the
# peephole pass).
say "### Generated code (bench/programs)"
say ""
say "| program | code bytes speed / size / no zarvo | cycles speed / size / no zarvo | jumps made BRA / removed | bytes zarvo saved | in library routines |"
say "|---|---:|---:|---:|---:|---:|"
codebytes() {  # NAME OPTIONS...: the unit's own code bytes from tovcc --size
  local u=$1
  shift
  "$build/tovcc" --size "$@" "$u" 2>/dev/null | awk -v u="$u" '$4 == u { print $1; exit }' || true
}
for c in "$root"/bench/programs/*.c; do
  n=$(basename "$c" .c)
  p=$work/prog/$n.c
  cp "$c" "$p"
  row="| $n |"
  if ! "$build/tovik" <"$p" >"$work/prog/$n.src" 2>/dev/null; then
    say "$row not yet compilable | | | | |"
    continue
  fi
  sizes="" cycles="" fail="" first="" saved="-"
  for opts in "" "-O" "--no-opt"; do
    b=$(cd "$work/prog" && codebytes "$n.c" $opts)
    sizes="$sizes${sizes:+ / }${b:-no image}"
    # zarvo's saving against the build for speed without the peephole pass
    [ -z "$opts" ] && first=$(cd "$work/prog" && codebytes "$n.c" --no-peep)
    [ "$opts" = --no-opt ] && [ -n "$b" ] && [ -n "$first" ] && saved=$((b - first))
    r=$( (cd "$work/prog" && "$build/tovcc" $opts --run "$n.c") 2>&1 >/dev/null |
      awk '/tovsim: exit/ { print $3, $5 }' || true)
    set -- $r
    if [ -n "${1:-}" ] && [ "$1" != 0 ] && [ -z "$fail" ]; then fail="fails check $1"; fi
    cycles="$cycles${cycles:+ / }${2:--}"
  done
  "$build/zarvo" <"$work/prog/$n.src" >"$work/prog/$n.z.src" 2>/dev/null
  bra() { grep -c "^$(printf '\t')BRA" "$1" || true; }
  changed="$(($(bra "$work/prog/$n.z.src") - $(bra "$work/prog/$n.src"))) / $(grep -c "^$(printf '\t');\*\*" "$work/prog/$n.z.src" || true)"
  (cd "$work/prog" && "$build/tovcc" --run --profile "$n.prof" "$n.c" >/dev/null 2>&1) || true
  lib=$(awk '{ n = split($1, f, ";"); c = $2; all += c; if (f[n] ~ /^__/ && f[n] != "__start") l += c }
             END { if (all) printf "%.1f%%", 100 * l / all }' "$work/prog/$n.prof" 2>/dev/null)
  [ -n "$fail" ] && lib="$lib, $fail"
  say "$row $sizes | $cycles | $changed | $saved | $lib |"
done
say ""

say "### Bytes on the chip and cycles, before linking by need and now (bench/programs)"
say ""
"$root/bench/image-table.sh" "$build" >>"$out"
say ""

say "### Run-time library for speed (630X.LIB), cycles per call (JSR excluded, RTS included)"
say ""
"$build/lib_cycles" >>"$out"
say ""
say "### Run-time library for size (small/630X.LIB, tovcc -O)"
say ""
TOVLIB_DIR="$root/lib/small" "$build/lib_cycles" >>"$out"

cat "$out"
if [ "$update" = 1 ]; then
  readme=$root/bench/README.md
  awk -v table="$out" '
    /^<!-- results -->$/ { print; while ((getline line < table) > 0) print line; skip = 1; next }
    /^<!-- end of results -->$/ { skip = 0 }
    !skip { print }' "$readme" >"$readme.new"
  mv "$readme.new" "$readme"
fi
