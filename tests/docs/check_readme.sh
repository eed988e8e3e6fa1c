#!/usr/bin/env bash
# Checks that the README's example sessions are what the program really writes: the fenced block
# after the line "Copied from a real run (`printf '...' | build/tavrimel`):", and the batch, a
# fenced block with "$ cat values.txt", the file's lines, then
# "$ tavrimel < values.txt | tr -d '\r'" and what that prints.
# Usage: check_readme.sh README PROGRAM
set -euo pipefail
# shellcheck source=tests/docs/batch_check.sh
. "$(dirname "$0")/batch_check.sh"

readme=${1:?usage: check_readme.sh README PROGRAM}
program=${2:?usage: check_readme.sh README PROGRAM}
fail() { printf 'check_readme: %s\n' "$*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

intro=$(grep -m 1 "^Copied from a real run (\`printf '.*' | build/tavrimel\`):\$" "$readme") ||
  fail "no line \"Copied from a real run (\`printf '...' | build/tavrimel\`):\""
input=$(printf '%s\n' "$intro" | sed -e "s/^Copied from a real run (\`printf '//" \
  -e "s/' | build\/tavrimel\`):\$//")
# ENVIRON keeps the backslashes of the printf format, which awk -v would interpret.
INTRO="$intro" awk '
  $0 == ENVIRON["INTRO"] { found = 1; next }
  found && !inside && /^```/ { inside = 1; next }
  inside && /^```/ { exit }
  inside { print }' "$readme" | while IFS= read -r line; do printf '%s\r\n' "$line"; done \
  >"$work/expected"
[ -s "$work/expected" ] || fail "no fenced block after the session's introduction"
# shellcheck disable=SC2059  # the input is the printf format the README shows
printf "$input" | "$program" >"$work/actual"
if ! cmp -s "$work/expected" "$work/actual"; then
  fail "the README session is not what $program writes (CR shown as ^M):
$(diff <(cat -A "$work/expected") <(cat -A "$work/actual") || true)"
fi

batch_command="\$ tavrimel < values.txt | tr -d '\\r'"
BATCH_COMMAND=$batch_command awk -v values="$work/values.txt" -v expected="$work/batch-expected" '
  !part && $0 == "$ cat values.txt" { part = 1; printf "" >values; next }
  part && /^```/ { exit }
  part == 1 && $0 == ENVIRON["BATCH_COMMAND"] { part = 2; printf "" >expected; next }
  part == 1 { print >values }
  part == 2 { print >expected }' "$readme"
[ -s "$work/batch-expected" ] ||
  fail "no batch: a fenced block with \"\$ cat values.txt\", the values, then \"$batch_command\""
check_batch "$program" "$work/values.txt" "$work/batch-expected" "$work" "the README batch"
echo "check_readme: the example session and the batch in $readme match the program"
