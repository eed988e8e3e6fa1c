#!/usr/bin/env bash
# Installs a build tree into a scratch DESTDIR and checks what landed there.
# Usage: stage_and_check.sh CMAKE BUILD_DIR PREFIX
set -euo pipefail

cmake=${1:?usage: stage_and_check.sh CMAKE BUILD_DIR PREFIX}
build_dir=${2:?usage: stage_and_check.sh CMAKE BUILD_DIR PREFIX}
prefix=${3:?usage: stage_and_check.sh CMAKE BUILD_DIR PREFIX}
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR="$stage" "$cmake" --install "$build_dir" --prefix "$prefix" >/dev/null
"$(dirname "$0")/check_installed.sh" "$stage" "$prefix"
