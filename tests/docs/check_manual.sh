#!/usr/bin/env bash
# Checks the manual page: no complaint from mandoc's lint or from groff with all warnings on,
# it renders through man, and the sessions under EXAMPLES are what the program really writes: the
# piped session "$ printf '...' | tavrimel", and the batch "$ cat values.txt", the file's lines,
# then "$ tavrimel < values.txt | tr -d '\r'" and what that prints.
# Usage: check_manual.sh MANUAL PROGRAM, MANUAL being the configured page of a build tree
# (build/release/tavrimel.1), whose title line CMake filled in with the project's version and a
# date. Exits 77 (skipped) when mandoc or groff is missing.
set -euo pipefail
# shellcheck source=tests/docs/batch_check.sh
. "$(dirname "$0")/batch_check.sh"
# shellcheck source=tests/docs/roff_text.sh
. "$(dirname "$0")/roff_text.sh"

manual=${1:?usage: check_manual.sh MANUAL PROGRAM}
program=${2:?usage: check_manual.sh MANUAL PROGRAM}
fail() { printf 'check_manual: %s\n' "$*" >&2; exit 1; }
for tool in mandoc groff; do
  command -v "$tool" >/dev/null || { echo "check_manual: $tool is not installed" >&2; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

lint=$(mandoc -Tlint -Wstyle "$manual" 2>&1) || fail "mandoc -Tlint failed:
$lint"
[ -z "$lint" ] || fail "mandoc -Tlint: $lint"
warnings=$(groff -ww -z -man "$manual" 2>&1) || fail "groff failed: $warnings"
[ -z "$warnings" ] || fail "groff -ww: $warnings"

if command -v man >/dev/null; then
  MANWIDTH=80 MANPAGER=cat man -l "$manual" >"$work/rendered" 2>"$work/man-errors" ||
    fail "man -l failed: $(cat "$work/man-errors")"
  [ ! -s "$work/man-errors" ] || fail "man -l: $(cat "$work/man-errors")"
  grep -q '^REPORTING BUGS$' "$work/rendered" || fail "rendered page lacks REPORTING BUGS"
fi

# The sections in the order of man-pages(7), SEE ALSO last.
sections=$(sed -n 's/^\.SH "\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$manual" | paste -sd '|')
expected_sections='NAME|SYNOPSIS|DESCRIPTION|EXIT STATUS|ENVIRONMENT|STANDARDS|BUGS|EXAMPLES'
expected_sections+='|REPORTING BUGS|SEE ALSO'
[ "$sections" = "$expected_sections" ] || fail "sections out of man-pages(7) order: $sections"
! grep -n '@[A-Z_]*@' "$manual" || fail "a placeholder was left unfilled (the source page?)"

grep -Eq '^\.TH TAVRIMEL 1 [0-9]{4}-[0-9]{2}-[0-9]{2} "tavrimel [0-9]+\.[0-9]+\.[0-9]+" ' "$manual" ||
  fail "the title line lacks a date or version (the source page, not the configured one?): $(
    grep '^\.TH' "$manual")"

# The session is the display block that starts with "$ printf '...' | tavrimel".
awk '/^\$ printf .* \| tavrimel$/ { on = 1; print; next } on && /^\.EE/ { exit } on' "$manual" |
  roff_text >"$work/session"
command_line=$(head -n 1 "$work/session")
[ -n "$command_line" ] || fail "no \"\$ printf ... | tavrimel\" session under EXAMPLES"
input=$(printf '%s\n' "$command_line" | sed -e "s/^\$ printf '//" -e "s/' | tavrimel\$//")
tail -n +2 "$work/session" | while IFS= read -r line; do printf '%s\r\n' "$line"; done \
  >"$work/expected"
# shellcheck disable=SC2059  # the input is the printf format the manual shows
printf "$input" | "$program" >"$work/actual"
if ! cmp -s "$work/expected" "$work/actual"; then
  fail "the session in the manual is not what $program writes (CR shown as ^M):
$(diff <(cat -A "$work/expected") <(cat -A "$work/actual") || true)"
fi

# The batch is the display block that starts with "$ cat values.txt".
awk '/^\$ cat values\.txt$/ { on = 1; next } on && /^\.EE/ { exit } on' "$manual" | roff_text \
  >"$work/batch"
batch_command="\$ tavrimel < values.txt | tr -d '\\r'"
BATCH_COMMAND=$batch_command awk -v values="$work/values.txt" -v expected="$work/batch-expected" '
  BEGIN { printf "" >values; printf "" >expected }
  !done && $0 == ENVIRON["BATCH_COMMAND"] { done = 1; next }
  !done { print >values; next }
  { print >expected }' "$work/batch"
[ -s "$work/batch-expected" ] ||
  fail "no batch under EXAMPLES: \"\$ cat values.txt\", the values, then \"$batch_command\""
check_batch "$program" "$work/values.txt" "$work/batch-expected" "$work" "the batch in the manual"
rendered="renders through man"
command -v man >/dev/null || rendered="is not rendered (man is not installed)"
echo "check_manual: $manual is lint clean, $rendered, and its session and batch match the program"
