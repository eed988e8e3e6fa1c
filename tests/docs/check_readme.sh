#!/usr/bin/env bash
# Checks that the README's example session is what the program really writes: the fenced block
# after the line "Copied from a real run (`printf '...' | build/tavrimel`):".
# Usage: check_readme.sh README PROGRAM
set -euo pipefail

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
echo "check_readme: the example session in $readme matches the program"
