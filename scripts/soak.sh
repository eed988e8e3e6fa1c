#!/usr/bin/env bash
# Soak run: feeds the program a long mix of entries through a pipe and compares its peak
# resident memory after 1 million and after 10 million entries. Memory must stay flat.
#   scripts/soak.sh [program, default build/release/app/tavrimel] [large count, default 10000000]
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/release/app/tavrimel}
large=${2:-10000000}
small=$((large / 10))
[ $((small % 10)) -eq 0 ] || { echo "the large count must be a multiple of 100" >&2; exit 2; }
allowed_growth_kb=1024  # allocator noise; a leak of even a byte per entry would exceed it

# Accepted, rejected, padded and very long entries, one per line, repeated.
block=$'4.7k\n100M\n0.1\n999\nabc\n1..2\n0.05\n88226.1K\n   2.2m   \n1'$(printf '%0400d' 0)

# Peak RSS in KB of the program fed $1 entries (a multiple of 10); checks that every entry was
# answered: 10 entries give 10 echo lines and 16 answer lines, plus banner and last prompt.
peak_kb() {
  local lines
  lines=$(yes "$block" | head -n "$1" |
    /usr/bin/time -f %M -o build/soak.rss "$program" | wc -l)
  if [ "$lines" -ne $(($1 / 10 * 26 + 5)) ]; then
    echo "$lines lines of output for $1 entries" >&2
    exit 1
  fi
  cat build/soak.rss
}
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", b - a }'; }

mkdir -p build
start=$(date +%s.%N)
small_kb=$(peak_kb "$small")
middle=$(date +%s.%N)
large_kb=$(peak_kb "$large")
end=$(date +%s.%N)
ratio=$(awk -v a="$small_kb" -v b="$large_kb" 'BEGIN { printf "%.3f", b / a }')
echo "peak RSS: $small_kb KB after $small entries ($(seconds "$start" "$middle") s)," \
  "$large_kb KB after $large entries ($(seconds "$middle" "$end") s); ratio $ratio"
if [ "$large_kb" -gt $((small_kb + allowed_growth_kb)) ]; then
  echo "memory grew with the number of entries" >&2
  exit 1
fi
