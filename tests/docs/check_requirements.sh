#!/usr/bin/env bash
# Holds the README's install lines to the package list .ci/run installs from: the README's
# "apt-get install --no-install-recommends PACKAGES   # purpose" lines name, in order, the
# packages of the list's lines.
# Usage: check_requirements.sh README PACKAGE_LIST
set -euo pipefail

readme=${1:?usage: check_requirements.sh README PACKAGE_LIST}
list=${2:?usage: check_requirements.sh README PACKAGE_LIST}
fail() { printf 'check_requirements: %s\n' "$*" >&2; exit 1; }

shown=$(sed -n 's/^apt-get install --no-install-recommends \([^#]*[^ #]\) *#.*$/\1/p' "$readme")
listed=$(sed -n 's/^[a-z]*: //p' "$list")
[ -n "$listed" ] || fail "no \"purpose: packages\" line in $list"
if [ "$shown" != "$listed" ]; then
  fail "the README's install lines differ from $list:
$(diff <(printf '%s\n' "$listed") <(printf '%s\n' "$shown") || true)"
fi
echo "check_requirements: the README's $(wc -l <<<"$shown") install lines are those of $list"
