#!/usr/bin/env bash
# Checks an installed tree: exactly the program, its manual page and the README under
# ROOT/PREFIX, and the installed program answering a scripted session byte for byte.
# Usage: check_installed.sh ROOT PREFIX   (for example a DESTDIR and /usr/local)
set -euo pipefail

root=${1:?usage: check_installed.sh ROOT PREFIX}
prefix=${2:?usage: check_installed.sh ROOT PREFIX}
base="$root$prefix"
fail() { printf 'check_installed: %s\n' "$*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

expected_files=$(printf '%s\n' \
  "$prefix/bin/tavrimel" \
  "$prefix/share/doc/tavrimel/README.md" \
  "$prefix/share/man/man1/tavrimel.1" | sort)
installed_files=$(cd "$root" && find . -type f -o -type l | sed 's|^\.||' | sort)
if [ "$installed_files" != "$expected_files" ]; then
  fail "installed files differ from the expected three:
$(diff <(printf '%s\n' "$expected_files") <(printf '%s\n' "$installed_files") || true)"
fi
[ -x "$base/bin/tavrimel" ] || fail "$base/bin/tavrimel is not executable"

# Lower-case suffix, both rejections, an exact match, and a last line without a line end,
# whose end of input then closes the dialogue like an empty entry.
input=$'4.8k\n4k7\n0.05\n2.2m\n  10.5'
printf '%s\r\n' \
  '===== Tavrimel =====' \
  'Finds the closest stock 1% and 5% resistor values.' \
  'Entry can include K or M suffix, output is standard' \
  'resistor notation. Enter an empty value to exit.' \
  'Desired value: 4.8k' \
  'Closest E96 value = 4.75K  (-1.04%=4.75K,+1.45%=4.87K)' \
  'Closest E24 value = 4.7K   (-2.08%=4.7K,+6.25%=5.1K)' \
  'Desired value: 4k7' \
  "Don't understand that, try again" \
  'Desired value: 0.05' \
  'Value must be from 0.1 to 100M' \
  'Desired value: 2.2m' \
  'Closest E96 value = 2.21M  (-2.27%=2.15M,+0.45%=2.21M)' \
  'Closest E24 value = 2.2M   (exact match)' \
  'Desired value:   10.5' \
  'Closest E96 value = 10.5   (exact match)' \
  'Closest E24 value = 11     (-4.76%=10,+4.76%=11)' \
  'Desired value: ' >"$work/expected"

status=0
printf '%s' "$input" | "$base/bin/tavrimel" >"$work/actual" 2>"$work/errors" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
[ ! -s "$work/errors" ] || fail "wrote to standard error: $(cat "$work/errors")"
if ! cmp -s "$work/expected" "$work/actual"; then
  fail "transcript differs (CR shown as ^M):
$(diff <(cat -A "$work/expected") <(cat -A "$work/actual") || true)"
fi
printf 'check_installed: %s holds the three files and the program answers as expected\n' "$base"
