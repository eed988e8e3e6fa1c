#!/usr/bin/env bash
# Installs the Debian package through apt-get, as a user would, checks that man shows the page
# and the program runs, then purges it and checks that every file it brought is gone.
# Changes the system: for a throwaway machine (CI), run as root.
# Usage: check_deb_install.sh PACKAGE.deb
set -euo pipefail

deb=${1:?usage: check_deb_install.sh PACKAGE.deb}
deb=$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")
fail() { printf 'check_deb_install: %s\n' "$*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "must run as root (it installs and removes a package)"
apt_get() { apt-get -o DPkg::Lock::Timeout=600 -y "$@"; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

! dpkg -s tavrimel >/dev/null 2>&1 || fail "tavrimel is installed already; remove it first"
DEBIAN_FRONTEND=noninteractive apt_get install "$deb" >"$work/install.log" 2>&1 ||
  fail "apt-get install failed: $(cat "$work/install.log")"
dpkg -L tavrimel >"$work/listed"
while IFS= read -r path; do
  [ -d "$path" ] || printf '%s\n' "$path"
done <"$work/listed" >"$work/files"
grep -qx /usr/bin/tavrimel "$work/files" || fail "the package has no /usr/bin/tavrimel"

MANWIDTH=80 MANPAGER=cat man tavrimel >"$work/page" 2>"$work/man-errors" ||
  fail "man tavrimel failed: $(cat "$work/man-errors")"
grep -q '^ *tavrimel - ' "$work/page" || fail "man tavrimel does not show the page"
printf '2.2m\n' | tavrimel >"$work/session"
grep -q 'Closest E24 value = 2.2M   (exact match)' "$work/session" ||
  fail "the installed program did not answer: $(cat -A "$work/session")"

DEBIAN_FRONTEND=noninteractive apt_get remove --purge tavrimel >"$work/remove.log" 2>&1 ||
  fail "apt-get remove --purge failed: $(cat "$work/remove.log")"
! dpkg -s tavrimel >/dev/null 2>&1 || fail "dpkg still knows tavrimel after the purge"
while IFS= read -r path; do
  [ ! -e "$path" ] && [ ! -L "$path" ] || fail "left behind after the purge: $path"
done <"$work/files"
[ ! -e /usr/share/doc/tavrimel ] || fail "left behind after the purge: /usr/share/doc/tavrimel"
printf 'check_deb_install: installed %s (%s files), man and the program work, purged clean\n' \
  "$(basename "$deb")" "$(wc -l <"$work/files")"
