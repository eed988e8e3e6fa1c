#!/usr/bin/env bash
# Runs the fixed batch of entries through one build of the program and requires the transcript
# whose SHA-256 is committed beside this script: the x86-64 release build's. So every build,
# native or run under qemu-user or wine, is held to the same bytes by its own suite, with no
# reference build beside it.
# Usage: check_transcript.sh HASH_FILE BATCH_SCRIPT [LAUNCHER...] PROGRAM
# TAVRIMEL_TEST_WRAPPER is not put in front of the program: valgrind computes x87 long double
# arithmetic with a 53-bit significand, so the batch gives other digits under it.
set -euo pipefail

fail() { printf 'check_transcript: %s\n' "$*" >&2; exit 1; }
[ "$#" -ge 3 ] || fail "usage: check_transcript.sh HASH_FILE BATCH_SCRIPT [LAUNCHER...] PROGRAM"
hash_file=$1
batch_script=$2
shift 2
regenerate="tools/transcript_batch.sh | build/release/app/tavrimel | sha256sum"

expected=$(sed -n '/^#/d; s/ .*//p; q' "$hash_file")
[[ $expected =~ ^[0-9a-f]{64}$ ]] || fail "no SHA-256 in $hash_file after its comment"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$batch_script" >"$work/batch"
entries=$(($(wc -l <"$work/batch") - 1))

status=0
"$@" <"$work/batch" >"$work/transcript" || status=$?
[ "$status" -eq 0 ] || fail "the program ends the batch with status $status, not 0"
actual=$(sha256sum <"$work/transcript")
actual=${actual%% *}
bytes=$(wc -c <"$work/transcript")
if [ "$actual" != "$expected" ]; then
  fail "the transcript of the batch ($entries entries) is not the x86-64 build's:
  this build    $actual, $bytes bytes
  the x86-64's  $expected ($hash_file)
To see where the two differ, from the source tree with the release build made:
  tools/compare_transcripts.sh build/release/app/tavrimel $*
If the release build's new transcript is the intended one, what
  $regenerate
prints there replaces the hash line of $hash_file."
fi
echo "the x86-64 build's bytes: $entries entries, $bytes bytes, SHA-256 $actual"
