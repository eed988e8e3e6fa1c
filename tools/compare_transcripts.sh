#!/usr/bin/env bash
# Runs the fixed batch of entries (tools/transcript_batch.sh) through two builds of the program
# and requires byte-identical transcripts. Each build's suite holds its transcript to the x86-64
# one's hash alone (Transcript.FixedBatchGivesTheReferenceBytes); this shows where two differ.
#
#   tools/compare_transcripts.sh REFERENCE_PROGRAM [LAUNCHER...] OTHER_PROGRAM
#
# for instance
#   tools/compare_transcripts.sh build/release/app/tavrimel \
#       qemu-aarch64 -L /usr/aarch64-linux-gnu build/aarch64/app/tavrimel
#   tools/compare_transcripts.sh build/release/app/tavrimel wine build/windows/app/tavrimel.exe
set -euo pipefail

if [ "$#" -lt 2 ]; then
  echo "usage: $0 REFERENCE_PROGRAM [LAUNCHER...] OTHER_PROGRAM" >&2
  exit 2
fi
reference=$1
shift

# A launcher that is wine keeps its diagnostics to itself.
export WINEDEBUG=${WINEDEBUG:--all}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$(dirname "$0")/transcript_batch.sh" > "$work/batch"

"$reference" < "$work/batch" > "$work/reference"
"$@" < "$work/batch" > "$work/other"

entries=$(($(wc -l < "$work/batch") - 1))
if cmp -s "$work/reference" "$work/other"; then
  echo "identical transcripts: $entries entries, $(wc -l < "$work/reference") lines," \
       "$(wc -c < "$work/reference") bytes"
  exit 0
fi
echo "transcripts differ ($entries entries):"
diff <(tr -d '\r' < "$work/reference") <(tr -d '\r' < "$work/other") | head -40
exit 1
