#!/usr/bin/env bash
# Installs a build tree into a scratch DESTDIR and checks what landed there, then uninstalls it
# (cmake/scripts/uninstall.cmake, as `make uninstall` runs it) and checks that exactly the installed
# files went: files the install did not make stay, as do the shared directories.
# Usage: stage_and_check.sh CMAKE BUILD_DIR PREFIX
set -euo pipefail

cmake=${1:?usage: stage_and_check.sh CMAKE BUILD_DIR PREFIX}
build_dir=${2:?usage: stage_and_check.sh CMAKE BUILD_DIR PREFIX}
prefix=${3:?usage: stage_and_check.sh CMAKE BUILD_DIR PREFIX}
here=$(cd "$(dirname "$0")" && pwd)
fail() { printf 'stage_and_check: %s\n' "$*" >&2; exit 1; }
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

# As `make install` does it: new directories 0755 whatever the caller's umask.
(umask 022 && DESTDIR="$stage" "$cmake" --install "$build_dir" --prefix "$prefix" >/dev/null)
"$here/check_installed.sh" "$stage" "$prefix"

# Neighbours the uninstall must leave: another program, another package's documents, a file a
# user put in the manual directory.
base="$stage$prefix"
touch "$base/bin/other" "$base/share/man/man1/other.1.gz"
mkdir -p "$base/share/doc/other" && touch "$base/share/doc/other/README"
DESTDIR="$stage" "$cmake" -DBUILD_DIR="$build_dir" -DPREFIX="$prefix" \
  -P "$here/../../cmake/scripts/uninstall.cmake" >"$stage.log" 2>&1 ||
  fail "uninstall failed: $(cat "$stage.log")"
rm -f "$stage.log"
left=$(cd "$stage" && find . -mindepth 1 | sed 's|^\.||' | sort)
expected=$(printf '%s\n' "$prefix" | awk -F/ '{ p = ""; for (i = 2; i <= NF; i++) { p = p "/" $i; print p } }'
  printf '%s\n' "$prefix/bin" "$prefix/bin/other" "$prefix/share" "$prefix/share/doc" \
    "$prefix/share/doc/other" "$prefix/share/doc/other/README" "$prefix/share/man" \
    "$prefix/share/man/man1" "$prefix/share/man/man1/other.1.gz")
expected=$(printf '%s\n' "$expected" | sort)
if [ "$left" != "$expected" ]; then
  fail "after the uninstall, the tree differs from the neighbours alone:
$(diff <(printf '%s\n' "$expected") <(printf '%s\n' "$left") || true)"
fi
echo "stage_and_check: the uninstall removed the installed files and left the rest"
