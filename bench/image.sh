#!/usr/bin/env bash
# The bytes on the chip and the cycles of each program of bench/programs, one line per
# program and build: name, build, own code bytes, library code bytes (start-up unit and
# run-time library), their sum, cycles, exit value. Builds: speed, size (-O), and both
# without the peephole pass.
#   bench/image.sh TOVCC_DIR [BUILD...]   BUILD: speed size speed-nopeep size-nopeep
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$1
shift
builds=${*:-speed size speed-nopeep size-nopeep}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for c in "$root"/bench/programs/*.c; do
  n=$(basename "$c" .c)
  for b in $builds; do
    opts=()
    case $b in
      size*) opts+=(-O) ;;
    esac
    case $b in
      *-nopeep) opts+=(--no-peep) ;;
    esac
    st=0
    r=$("$bin/tovcc" "${opts[@]}" -m "$work/$n.map" --run "$c" 2>&1 >/dev/null) || st=$?
    cyc=$(printf '%s\n' "$r" | awk '/tovsim: exit/ { print $5 }')
    awk -v n="$n" -v b="$b" -v cyc="${cyc:--}" -v st="$st" '
      /^Unit sizes/ { on = 1; next }
      on && !/^  / { on = 0 }
      on { if ($4 ~ /\/lib\// || $4 ~ /\.LIB$/) lib += $1; else own += $1 }
      END { printf "%s\t%s\t%d\t%d\t%d\t%s\t%s\n", n, b, own, lib, own + lib, cyc, st }' "$work/$n.map"
  done
done
