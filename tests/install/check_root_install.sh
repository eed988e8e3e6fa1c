#!/usr/bin/env bash
# `sudo make install` and `sudo make uninstall` on a tree that a user built leave no file of
# root's in that tree. Run as root: clones the checkout for a throw-away user, builds it as that
# user (tests off: only the program, its libraries and its documents), installs into a scratch prefix as root,
# uninstalls, and lists whatever root came to own in the tree.
# Usage: check_root_install.sh CHECKOUT
set -euo pipefail

checkout=${1:?usage: check_root_install.sh CHECKOUT}
fail() { printf 'check_root_install: %s\n' "$*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "must run as root"
user=tavrimel-builder
id "$user" >/dev/null 2>&1 || useradd --system --create-home --home-dir "/var/tmp/$user" "$user"
home=$(getent passwd "$user" | cut -d: -f6)
tree="$home/tavrimel"
prefix=$(mktemp -d)
trap 'rm -rf "$tree" "$prefix"' EXIT

rm -rf "$tree"
git clone --quiet "$checkout" "$tree"
chown -R "$user:" "$tree"
su "$user" -s /bin/sh -c "cd '$tree' && make CMAKE_FLAGS=-DTAVRIMEL_BUILD_TESTS=OFF >/dev/null 2>&1" ||
  fail "the user's make failed"
make -C "$tree" install PREFIX="$prefix" >/dev/null
[ -x "$prefix/bin/tavrimel" ] || fail "make install put no program in $prefix/bin"
make -C "$tree" uninstall PREFIX="$prefix" >/dev/null
[ ! -e "$prefix/bin/tavrimel" ] || fail "make uninstall left the program"
owned=$(find "$tree" -user root)
[ -z "$owned" ] || fail "root's install left files of root's in the tree:
$owned"
echo "check_root_install: make install and uninstall as root left the user's tree the user's"
