#!/usr/bin/env bash
# Throughput, scaling and peak memory of the batch form of hygrovant-calc,
# and a check that its output bytes are unchanged.
#
# Two generated files of readings as loggers write them: a ',' file with
# decimal points (dry, wet, pressure) and a ';' file with decimal commas and a
# timestamp in front. Timed runs: one thread on each file, 8 threads on each,
# and every processor of the machine on the ',' file; then 8 threads on the
# ',' file into a file, and cat writing the same bytes into a file, whose
# ratio says how well writing overlaps computing. Each figure is the
# median rows/s over RUNS runs, with the median CPU time (user + system) and
# the peak resident memory of all of them (from /usr/bin/time -v). The runs
# of different settings are interleaved, so that a change in the machine's
# load spreads over all of them.
#
# What the machine itself gives eight busy processors: the ',' file cut
# into eight pieces of whole lines, run by eight one-thread processes at
# once. They share nothing, so what keeps their speed-up over one thread
# on the whole file below 8 is the machine (processors slowing down when
# more of them are busy, other users of a shared machine) and the start of
# eight processes; eight threads near or above it lose little to sharing.
#
# The output of each setting, and of the ',' file with --format json and with
# --flags, is compared by SHA-256 with the sums recorded in
# bench/batch_checksums.txt for the same row count (the exit status is 1 when
# one differs), and the output of every thread count must be the same bytes.
#
# With --reference OTHER_CALC every timed run is also made with another build
# (for instance one of an earlier commit), interleaved with this one; the
# report then gives both medians and their ratio, and says where the other
# build's output differs.
#
# All runs take a few minutes for 10 million rows (twice that with --reference).
#
# Usage: bench/batch_throughput.sh [--reference OTHER_CALC] [--record]
#                                  [BUILD_DIR|HYGROVANT_CALC] [ROWS] [RUNS]
#   BUILD_DIR        a build folder holding cli/hygrovant-calc (default: build,
#                    then build-rel, build-batch under the source folder)
#   ROWS             rows per file (default 10000000)
#   RUNS             timed runs of each setting (default 5)
#   --record         write the sums of this build into bench/batch_checksums.txt
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
reference=""
record=0
while [ $# -gt 0 ]; do
  case "$1" in
    --reference) reference="$2"; shift 2 ;;
    --record) record=1; shift ;;
    --) shift; break ;;
    -*) echo "usage: $0 [--reference OTHER_CALC] [--record] [BUILD_DIR|HYGROVANT_CALC] [ROWS] [RUNS]" >&2; exit 2 ;;
    *) break ;;
  esac
done

# shellcheck source=batch_input.sh
. "$root/bench/batch_input.sh"
choose_calc "$0" "$root" "$@"
if [ -n "$reference" ]; then
  reference="$(find_calc "$reference")" || { echo "$0: no hygrovant-calc for --reference" >&2; exit 2; }
fi
rows="${2:-10000000}"
runs="${3:-5}"
cores="$(nproc)"
[ -x /usr/bin/time ] || { echo "$0: needs /usr/bin/time (Debian package 'time')" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

generate "$rows" , . 0 > "$work/comma.csv"
generate "$rows" ';' , 1 > "$work/semicolon.csv"
# eighth.0 to eighth.7: the ',' file in eight pieces of whole lines.
split -n l/8 -d -a 1 "$work/comma.csv" "$work/eighth."
echo "inputs: $rows rows; ',' file $(stat -c %s "$work/comma.csv") bytes, ';' file $(stat -c %s "$work/semicolon.csv") bytes"
echo "machine: $cores processors, load average at start $(cut -d' ' -f1-3 /proc/loadavg)"
echo "build: $calc"
[ -n "$reference" ] && echo "reference: $reference"

# Settings: name, input, options.
names=() inputs=() options=()
add_setting() { names+=("$1"); inputs+=("$2"); shift 2; options+=("$*"); }
add_setting "',' 1 thread" comma --threads 1
add_setting "';' 1 thread" semicolon --threads 1 --dry 2 --wet 3 --pressure 4
add_setting "',' 8 threads" comma --threads 8
add_setting "';' 8 threads" semicolon --threads 8 --dry 2 --wet 3 --pressure 4
add_setting "',' $cores threads" comma --threads "$cores"
to_file="',' $cores threads, to a file"
add_setting "$to_file" comma --threads "$cores"
# Writing to a file on the page cache overlaps computing: eight threads into
# a file against the longer of the same run into /dev/null and cat writing
# the same bytes into a file.
to_file8="',' 8 threads, to a file"
add_setting "$to_file8" comma --threads 8
cat_out="cat of that output, to a file"
add_setting "$cat_out" comma
eighths="8 processes on eighths"
add_setting "$eighths" comma --threads 1

# The output sum of each setting, from a run of its own (not timed).
output_sum() {
  local bin="$1" input="$2"
  shift 2
  # Exit status 1: rows of impossible air, written with their results.
  { "$bin" "$@" "$work/$input.csv" 2> "$work/sum-stderr.txt" || [ $? -eq 1 ]; } |
    sha256sum | cut -d' ' -f1
}

# CPU seconds (user + system) and peak RSS in kB of a /usr/bin/time -v report.
time_figures() {
  awk -F': ' '/User time|System time/ { cpu += $2 } /Maximum resident/ { rss = $2 }
    END { printf "%.3f %d", cpu, rss }' "$1"
}

# One timed run: appends "nanoseconds rss_kB cpu_s" to the file named by $3. The
# output goes to /dev/null: a file would measure how fast the machine's page
# cache and disk take 1.2 GB (see the last setting), not the program.
run_once() {
  local bin="$1" index="$2" log="$3"
  local -a opts
  read -r -a opts <<< "${options[$index]}"
  local target=/dev/null
  [ "${names[$index]}" = "$to_file" ] && target="$work/out.csv"
  [ "${names[$index]}" = "$to_file8" ] && target="$work/out.csv"
  local start end
  start="$(date +%s%N)"
  if [ "${names[$index]}" = "$eighths" ]; then
    local -a pids=()
    local k
    for k in 0 1 2 3 4 5 6 7; do
      /usr/bin/time -v -o "$work/time.$k.txt" "$bin" "${opts[@]}" "$work/eighth.$k" \
        > /dev/null 2> "$work/stderr.$k.txt" &
      pids+=("$!")
    done
    for k in 0 1 2 3 4 5 6 7; do
      wait "${pids[$k]}" || [ $? -eq 1 ] ||
        { cat "$work/stderr.$k.txt" >&2; echo "$0: $bin failed on ${names[$index]}" >&2; exit 2; }
    done
    end="$(date +%s%N)"
    # The CPU time of all eight, the peak memory of the largest.
    local cpu=0 rss=0 c r
    for k in 0 1 2 3 4 5 6 7; do
      read -r c r <<< "$(time_figures "$work/time.$k.txt")"
      cpu="$(awk -v a="$cpu" -v b="$c" 'BEGIN { print a + b }')"
      [ "$r" -gt "$rss" ] && rss="$r"
    done
    echo "$(( end - start )) $rss $cpu" >> "$log"
    return 0
  elif [ "${names[$index]}" = "$cat_out" ]; then
    /usr/bin/time -v -o "$work/time.txt" cat "$work/output8.csv" > "$work/out.csv"
  else
    # The generated cold rows include air no psychrometer reads (T' far below
    # T): hygrovant-calc writes them with their results, says so in one line
    # and exits with 1.
    /usr/bin/time -v -o "$work/time.txt" "$bin" "${opts[@]}" "$work/${inputs[$index]}.csv" \
      > "$target" 2> "$work/stderr.txt" || [ $? -eq 1 ] ||
      { cat "$work/stderr.txt" >&2; echo "$0: $bin failed on ${names[$index]}" >&2; exit 2; }
  fi
  end="$(date +%s%N)"
  rm -f "$work/out.csv"
  local cpu rss
  read -r cpu rss <<< "$(time_figures "$work/time.txt")"
  echo "$(( end - start )) $rss $cpu" >> "$log"
}

median_rate() {
  awk -v n="$rows" '{ print n / ($1 / 1e9) }' "$1" | sort -g |
    awk '{ a[NR] = $1 } END { printf "%.0f", NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
}
median_cpu() {
  awk '{ print $3 }' "$1" | sort -g |
    awk '{ a[NR] = $1 } END { printf "%.3f", NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
}
peak_rss() { awk 'BEGIN { m = 0 } $2 > m { m = $2 } END { printf "%.1f", m / 1024 }' "$1"; }

status=0
declare -A sums
# What cat copies: the output of 8 threads (exit status 1 for impossible air).
"$calc" --threads 8 "$work/comma.csv" > "$work/output8.csv" 2> /dev/null || [ $? -eq 1 ]
for i in "${!names[@]}"; do
  [ "${names[$i]}" = "$cat_out" ] || [ "${names[$i]}" = "$eighths" ] && continue
  read -r -a opts <<< "${options[$i]}"
  sums[$i]="$(output_sum "$calc" "${inputs[$i]}" "${opts[@]}")"
  # A reference build of another version may write other bytes on purpose
  # (a changed option or default): that is reported, the recorded sums decide.
  if [ -n "$reference" ] && [ "$(output_sum "$reference" "${inputs[$i]}" "${opts[@]}")" != "${sums[$i]}" ]; then
    echo "note: the output differs from the reference build's: ${names[$i]}"
  fi
done
for ((r = 0; r < runs; r++)); do
  for i in "${!names[@]}"; do
    run_once "$calc" "$i" "$work/new.$i"
    # cat is the same program for both builds, and the eighths measure the
    # machine.
    [ -n "$reference" ] && [ "${names[$i]}" != "$cat_out" ] && [ "${names[$i]}" != "$eighths" ] &&
      run_once "$reference" "$i" "$work/ref.$i"
  done
done

echo
echo "rows/s and CPU seconds (user + system), medians of $runs interleaved runs; peak RSS over all of them"
one_thread=""
for i in "${!names[@]}"; do
  rate="$(median_rate "$work/new.$i")"
  cpu="$(median_cpu "$work/new.$i")"
  line="$(printf '%-30s %10s rows/s  cpu %7s s  %7s MiB' "${names[$i]}" "$rate" "$cpu" \
    "$(peak_rss "$work/new.$i")")"
  ref_rate="" ref_cpu=""
  if [ -n "$reference" ] && [ -s "$work/ref.$i" ]; then
    ref_rate="$(median_rate "$work/ref.$i")"
    ref_cpu="$(median_cpu "$work/ref.$i")"
    line+="$(printf '   reference %10s rows/s  cpu %7s s  %7s MiB   speed-up %s' "$ref_rate" "$ref_cpu" \
      "$(peak_rss "$work/ref.$i")" "$(awk -v a="$rate" -v b="$ref_rate" 'BEGIN { printf "%.2fx", a / b }')")"
  fi
  echo "$line"
  case "${names[$i]}" in
    "',' 1 thread") one_thread="$rate" one_thread_cpu="$cpu" ref_one="$ref_rate" ref_one_cpu="$ref_cpu" ;;
    "',' 8 threads") eight_threads="$rate"
      echo "    8 threads / 1 thread: $(awk -v a="$rate" -v b="$one_thread" 'BEGIN { printf "%.2f", a / b }')," \
        "CPU time 8 threads / 1 thread: $(awk -v a="$cpu" -v b="$one_thread_cpu" 'BEGIN { printf "%.2f", a / b }')"
      if [ -n "$ref_rate" ]; then
        echo "    reference: 8 threads / 1 thread:" \
          "$(awk -v a="$ref_rate" -v b="$ref_one" 'BEGIN { printf "%.2f", a / b }'), CPU time 8 threads / 1 thread:" \
          "$(awk -v a="$ref_cpu" -v b="$ref_one_cpu" 'BEGIN { printf "%.2f", a / b }')"
      fi ;;
    "$eighths")
      echo "    8 processes / 1 thread: $(awk -v a="$rate" -v b="$one_thread" 'BEGIN { printf "%.2f", a / b }')" \
        "(work that shares nothing, on this machine now), CPU time / 1 thread:" \
        "$(awk -v a="$cpu" -v b="$one_thread_cpu" 'BEGIN { printf "%.2f", a / b }')" ;;
    "$to_file8") to_file_rate="$rate" ;;
    "$cat_out")
      # Rates are rows/s: the slower of /dev/null and cat has the lower one.
      echo "    8 threads to a file / the longer of 8 threads to /dev/null and cat:" \
        "$(awk -v f="$to_file_rate" -v n="$eight_threads" -v c="$rate" \
          'BEGIN { m = n < c ? n : c; printf "%.2f", m / f }')" ;;
    "',' $cores threads")
      echo "    $cores threads / 1 thread: $(awk -v a="$rate" -v b="$one_thread" 'BEGIN { printf "%.2f", a / b }')" \
        "($(awk -v a="$rate" -v b="$one_thread" -v c="$cores" 'BEGIN { printf "%.2f", a / b / c }') x cores)" ;;
  esac
done
echo "load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"

# Output bytes: every thread count gives the same, and the sums match the
# recorded ones.
[ "${sums[0]}" = "${sums[2]}" ] && [ "${sums[0]}" = "${sums[4]}" ] ||
  { echo "OUTPUT DIFFERS between thread counts on the ',' file"; status=1; }
[ "${sums[1]}" = "${sums[3]}" ] ||
  { echo "OUTPUT DIFFERS between thread counts on the ';' file"; status=1; }
checked=(
  "comma $rows ${sums[0]}"
  "semicolon $rows ${sums[1]}"
  "json $rows $(output_sum "$calc" comma --format json)"
  "flags $rows $(output_sum "$calc" comma --flags)"
)
recorded="$root/bench/batch_checksums.txt"
if [ "$record" -eq 1 ]; then
  {
    grep -v "^[a-z]* $rows " "$recorded" 2>/dev/null || true
    printf '%s\n' "${checked[@]}"
  } | sort -k2,2n -k1,1 > "$work/sums" && mv "$work/sums" "$recorded"
  echo "recorded the output sums for $rows rows in $recorded"
fi
echo
for entry in "${checked[@]}"; do
  read -r what count sum <<< "$entry"
  expected="$(awk -v w="$what" -v n="$count" '$1 == w && $2 == n { print $3 }' "$recorded" 2>/dev/null)"
  if [ -z "$expected" ]; then
    echo "output $what: sha256 $sum (no recorded sum for $count rows)"
  elif [ "$expected" = "$sum" ]; then
    echo "output $what: sha256 $sum, same as recorded"
  else
    echo "OUTPUT $what DIFFERS: sha256 $sum, recorded $expected"
    status=1
  fi
done
exit "$status"
