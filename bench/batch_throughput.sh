#!/usr/bin/env bash
# Throughput and peak memory of the batch form of hygrovant-calc over a
# generated three-column file (dry, wet, pressure with decimal points).
# Reports the median rows/s over several runs and the largest peak RSS, for
# one thread and for several.
# Usage: bench/batch_throughput.sh [HYGROVANT_CALC] [ROWS] [RUNS] [THREADS]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
calc="${1:-$root/build-batch/cli/hygrovant-calc}"
rows="${2:-10000000}"
runs="${3:-5}"
threads="${4:-8}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
input="$work/readings.csv"

# Readings as a logger writes them: T between -10 and 40 degC, T' up to 8 K
# below, pressure 950..1050 hPa.
awk -v n="$rows" 'BEGIN {
    srand(1);
    for (i = 0; i < n; i++) {
        t = -10 + 50 * rand(); w = t - 8 * rand(); p = 950 + 100 * rand();
        printf "%.2f,%.2f,%.1f\n", t, w, p;
    }
}' > "$input"
echo "input: $rows rows, $(stat -c %s "$input") bytes"

measure() {
    local label="$1"
    shift
    local rates=() peak=0
    for ((r = 0; r < runs; r++)); do
        /usr/bin/time -v -o "$work/time.txt" "$calc" "$@" "$input" > "$work/out.csv"
        local wall rss seconds
        wall="$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.txt")"
        rss="$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")"
        seconds="$(echo "$wall" | awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }')"
        rates+=("$(awk -v n="$rows" -v s="$seconds" 'BEGIN { printf "%.0f", n / s }')")
        ((rss > peak)) && peak="$rss"
    done
    local out_rows
    out_rows="$(wc -l < "$work/out.csv")"
    local median
    median="$(printf '%s\n' "${rates[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')"
    echo "$label: median $median rows/s over $runs runs (all: ${rates[*]}), peak RSS $peak kB, $out_rows rows out"
}

measure "1 thread" --threads 1
measure "$threads threads" --threads "$threads"
