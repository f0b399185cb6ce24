#!/usr/bin/env bash
# The bytes on the chip and the cycles of bench/programs before the library was linked
# by need (bench/before.tsv, the figures of that tree) and now, with and without the
# peephole pass, as a Markdown table with the targets.
#   bench/image-table.sh BIN_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
now=$(mktemp)
trap 'rm -f "$now"' EXIT
"$root/bench/image.sh" "$1" >"$now"
awk -F'\t' -v before="$root/bench/before.tsv" '
  BEGIN {
    while ((getline l < before) > 0) {
      split(l, f, "\t"); k = f[1] SUBSEP f[2]; own0[k] = f[3]; lib0[k] = f[4]; sum0[k] = f[5]; cyc0[k] = f[6]
    }
  }
  { k = $1 SUBSEP $2; own[k] = $3; lib[k] = $4; sum[k] = $5; cyc[k] = $6; ok[k] = $7
    if (!($1 in names)) { names[$1] = 1; order[++n] = $1 } }
  function pct(a, b) { return b > 0 ? sprintf("%.0f%%", 100 * a / b) : "-" }
  END {
    print "| program | build | own bytes before / now / without pass | library bytes before / now | on the chip before / now | cycles before / now / without pass |"
    print "|---|---|---:|---:|---:|---:|"
    for (m = 1; m <= 2; m++) {
      b = m == 1 ? "speed" : "size"
      for (i = 1; i <= n; i++) {
        p = order[i]; k = p SUBSEP b; kn = p SUBSEP b "-nopeep"
        bad = (ok[k] != 0 || ok[kn] != 0) ? " (a check failed)" : ""
        printf "| %s%s | %s | %d / %d / %d | %d / %d | %d / %d (%s) | %d / %d / %d (%s) |\n", p, bad, b,
               own0[k], own[k], own[kn], lib0[k], lib[k], sum0[k], sum[k], pct(sum[k], sum0[k]),
               cyc0[k], cyc[k], cyc[kn], pct(cyc[k], cyc0[k])
        S0[b] += sum0[k]; S[b] += sum[k]; C0[b] += cyc0[k]; C[b] += cyc[k]; CN[b] += cyc[kn]
        O0[b] += own0[k]; O[b] += own[k]; ON[b] += own[kn]; L0[b] += lib0[k]; L[b] += lib[k]
        if (b == "size" && own[k] > own[kn]) grown = grown " " p
      }
      printf "| all | %s | %d / %d / %d | %d / %d | %d / %d (%s) | %d / %d / %d (%s) |\n", b,
             O0[b], O[b], ON[b], L0[b], L[b], S0[b], S[b], pct(S[b], S0[b]), C0[b], C[b], CN[b], pct(C[b], C0[b])
    }
    print ""
    printf "Targets: bytes on the chip at most 60%% of before in speed builds: %s of all (%s); at most 50%% in size builds: %s (%s); cycles at least 10%% below in speed builds: %s of before (%s); no own code larger with the pass under -O: %s.\n",
      pct(S["speed"], S0["speed"]), S["speed"] <= 0.6 * S0["speed"] ? "met" : "missed",
      pct(S["size"], S0["size"]), S["size"] <= 0.5 * S0["size"] ? "met" : "missed",
      pct(C["speed"], C0["speed"]), C["speed"] <= 0.9 * C0["speed"] ? "met" : "missed",
      grown == "" ? "met" : "missed by" grown
  }' "$now"
