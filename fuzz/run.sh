#!/usr/bin/env bash
# Builds the fuzz targets with clang (installing it when missing), seeds their corpora
# from the tree's test programs and runs every target at once for SECONDS each.
#   fuzz/run.sh [SECONDS] [TARGET...]     default 30 seconds, every target
# Jobs of the build, and targets run at once: TOV_JOBS (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${TOV_JOBS:-$(nproc 2>/dev/null || echo 2)}
secs=${1:-30}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(tovik zarvo tovasm srec sim)
dir=build-fuzz

need=()
command -v clang++ >/dev/null || need+=(clang)
# the fuzzer runtime comes with clang's compiler-rt package
clangver=$(clang++ --version 2>/dev/null | sed -n 's/.*clang version \([0-9]*\).*/\1/p' || true)
if [ -z "$clangver" ] || ! ls /usr/lib/llvm-"$clangver"/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  need+=(clang libclang-rt-"${clangver:-14}"-dev)
fi
if [ ${#need[@]} -gt 0 ]; then
  echo "fuzz: installing ${need[*]}"
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
fi

cmake -S fuzz -B "$dir" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$dir" -j "$jobs" >/dev/null

# seeds: C programs behind an options byte, assembly and library text, S-records of it
seeds=$dir/seeds
rm -rf "$seeds"
mkdir -p "$seeds"/{tovik,asm,srec,sim}
for f in tests/run/*.c examples/*.c fuzz/seeds/*.c; do
  n=$(basename "$f" .c)
  for opt in 0 1 2 4 19; do
    { printf "\\$(printf %03o "$opt")"; [ "$opt" -lt 16 ] || printf 'SEED=3\n'; cat "$f"; } >"$seeds/tovik/$n.$opt"
  done
  # tovik's own output, errors or not
  (cd "$seeds/asm" && cp "../../../$f" "$n.c" && { ../../tovik "$n" >/dev/null 2>&1 || true; } && rm -f "$n.c" "$n.rex")
done
cp tests/run/*.src examples/*.src lib/*.src lib/630X.LIB tests/tools/check/fixtures/*.src "$seeds/asm/"
for f in "$seeds"/asm/*; do
  n=$(basename "$f")
  "$dir/tovasm" -I lib --beliefs "$seeds/$n.chk" -o "$seeds/srec/$n.s19" "$f" >/dev/null 2>&1 ||
    rm -f "$seeds/srec/$n.s19" "$seeds/$n.chk"
done
for f in "$seeds"/srec/*.s19; do
  n=$(basename "$f" .s19)
  "$dir/seed_sim" "$f" "$seeds/sim/$n.bin" || true
  # the checking mode: the image with the beliefs tovasm recorded
  [ -f "$seeds/$n.chk" ] && { "$dir/seed_sim" "$f" "$seeds/sim/$n.chk.bin" "$seeds/$n.chk" || true; }
done

declare -A corpus=([tovik]=tovik [zarvo]=asm [tovasm]=asm [srec]=srec [sim]=sim)
declare -A dict=([tovik]=tovik [zarvo]=asm [tovasm]=asm [srec]=srec [sim]=asm)
pids=()
rm -f "$dir"/fuzz_*.status
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  # at most TOV_JOBS targets at once: the next waits for the one started TOV_JOBS before
  if [ "$i" -ge "$jobs" ]; then wait "${pids[$((i - jobs))]}" && st=0 || st=$?; echo "$st" >"$dir/fuzz_${targets[$((i - jobs))]}.status"; fi
  mkdir -p "$dir/corpus/$t" "$dir/crashes/$t"
  # the first corpus folder keeps what the run finds; the second is read only
  "$dir/fuzz_$t" "$dir/corpus/$t" "$seeds/${corpus[$t]}" -dict="fuzz/${dict[$t]}.dict" \
    -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1 \
    -artifact_prefix="$dir/crashes/$t/" >"$dir/fuzz_$t.log" 2>&1 &
  pids+=($!)
done
failed=0 total=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  status=0
  if [ -f "$dir/fuzz_$t.status" ]; then
    status=$(cat "$dir/fuzz_$t.status")
    rm -f "$dir/fuzz_$t.status"
  else
    wait "${pids[$i]}" || status=$?
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/fuzz_$t.log")
  total=$((total + ${runs:-0}))
  if [ "$status" -eq 0 ]; then
    echo "fuzz_$t: ${runs:-0} executions in ${secs} s, no crash"
  else
    failed=$((failed + 1))
    echo "fuzz_$t: FAILED (status $status); input in $dir/crashes/$t/"
    grep -E -A15 '^==[0-9]+==ERROR|runtime error|deadly signal|timeout' "$dir/fuzz_$t.log" | head -40 || true
  fi
done
echo "fuzz: $total executions in all"
echo "fuzz: $((${#targets[@]} - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
