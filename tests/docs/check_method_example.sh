#!/usr/bin/env bash
# Checks that the worked example of docs/method.md shows what hygrovant-calc
# computes for its reading: the values of the example's table, read from its
# last column, must be the eleven results of the reading, each once.
#
# Usage: check_method_example.sh METHOD_MD HYGROVANT_CALC
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 METHOD_MD HYGROVANT_CALC" >&2
  exit 2
fi
method="$1"
calc="$2"

# The reading is the command quoted in the example's first paragraph.
section="$(awk '/^### Worked example/ { on = 1; next } on && /^#/ { exit } on' "$method")"
reading="$(printf '%s\n' "$section" | sed -n 's/.*`hygrovant-calc \([^`]*\)`.*/\1/p' | head -n1)"
if [ -z "$reading" ]; then
  echo "FAIL: $method has no worked example naming its hygrovant-calc command" >&2
  exit 1
fi
read -r -a args <<<"$reading"

# The table's value column: the first number of the last cell of each row.
documented="$(printf '%s\n' "$section" | awk -F'|' '
  /^\|/ && !/^\|[- |]*\|$/ {
    cell = $(NF - 1)
    if (match(cell, /-?[0-9]+\.[0-9]+/)) print substr(cell, RSTART, RLENGTH)
  }' | sort)"
computed="$("$calc" --format csv "${args[@]}" | tail -n 1 | tr ',' '\n' | sort)"

if [ "$(printf '%s\n' "$computed" | wc -l)" -ne 11 ]; then
  echo "FAIL: hygrovant-calc $reading did not give eleven results" >&2
  exit 1
fi
if [ "$documented" != "$computed" ]; then
  echo "FAIL: the worked example of $method does not match hygrovant-calc $reading:" >&2
  diff <(printf '%s\n' "$documented") <(printf '%s\n' "$computed") | sed 's/^</  documented/; s/^>/  computed  /' >&2 || true
  exit 1
fi
echo "the worked example (hygrovant-calc $reading) matches all eleven results"
