#!/usr/bin/env bash
# Checks an installed tree: exactly the program, its compressed manual page (which man finds
# and renders), the README's users' part, the changelog and the Debian copyright file under
# ROOT/PREFIX, with the modes a package wants, and the installed program answering a scripted session byte for
# byte.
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
  "$prefix/share/doc/tavrimel/README.md.gz" \
  "$prefix/share/doc/tavrimel/changelog.gz" \
  "$prefix/share/doc/tavrimel/copyright" \
  "$prefix/share/man/man1/tavrimel.1.gz" | sort)
installed_files=$(cd "$root" && find . -type f -o -type l | sed 's|^\.||' | sort)
if [ "$installed_files" != "$expected_files" ]; then
  fail "installed files differ from the expected five:
$(diff <(printf '%s\n' "$expected_files") <(printf '%s\n' "$installed_files") || true)"
fi
while IFS= read -r file; do
  want=644
  [ "$file" != "$prefix/bin/tavrimel" ] || want=755
  mode=$(stat -c %a "$root$file")
  [ "$mode" = "$want" ] || fail "$file has mode $mode, expected $want"
done <<<"$expected_files"
for directory in bin share/doc/tavrimel share/man/man1; do
  mode=$(stat -c %a "$base/$directory")
  [ "$mode" = 755 ] || fail "$prefix/$directory has mode $mode, expected 755"
done

# gzip -n: no file name (flag byte 0) and no time stamp (bytes 4 to 7) in the header, so that
# the bytes do not depend on the day of the build.
for file in share/man/man1/tavrimel.1.gz share/doc/tavrimel/changelog.gz \
    share/doc/tavrimel/README.md.gz; do
  header=$(od -An -tx1 -N8 "$base/$file" | tr -d ' \n')
  [ "$header" = 1f8b080000000000 ] || fail "$file is not gzip -n output: header $header"
  gzip -t "$base/$file" || fail "$file is not a sound gzip file"
done
readme=$(gzip -dc "$base/share/doc/tavrimel/README.md.gz")
grep -qx '## Using it' <<<"$readme" || fail "README.md.gz lacks the users' part"
! grep -q '^## Working on the code' <<<"$readme" || fail "README.md.gz holds the contributors' part"
head -n 1 "$base/share/doc/tavrimel/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright is not in Debian's machine-readable format"
grep -qx 'License: Expat' "$base/share/doc/tavrimel/copyright" ||
  fail "copyright names no Expat licence"

# man finds the page below the prefix by name, as after an install into /usr or /usr/local.
if command -v man >/dev/null; then
  MANPATH="$base/share/man" MANWIDTH=80 MANPAGER=cat man tavrimel >"$work/page" 2>"$work/man-errors" ||
    fail "man tavrimel failed: $(cat "$work/man-errors")"
  grep -q '^NAME$' "$work/page" || fail "man tavrimel shows no NAME section"
  grep -q '^ *tavrimel - ' "$work/page" || fail "man tavrimel does not name the program"
fi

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
shown="man shows the page"
command -v man >/dev/null || shown="not shown by man (man is not installed)"
printf 'check_installed: %s holds the five files, %s, the program answers\n' "$base" "$shown"
