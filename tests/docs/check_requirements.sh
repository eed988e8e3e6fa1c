#!/usr/bin/env bash
# Holds the README's install lines to the package list .ci/run installs from: the
# "apt-get install --no-install-recommends PACKAGES   # purpose" lines of its Requirements name, in
# order, the packages of the list's lines; the line of "Try it in a browser" names those of the
# build and the page (web), and npm, which Debian's nodejs comes without.
# Usage: check_requirements.sh README PACKAGE_LIST
set -euo pipefail

readme=${1:?usage: check_requirements.sh README PACKAGE_LIST}
list=${2:?usage: check_requirements.sh README PACKAGE_LIST}
fail() { printf 'check_requirements: %s\n' "$*" >&2; exit 1; }

# The packages of the install lines between two headings of the README.
install_lines() {
  sed -n "/^$1\$/,/^$2\$/s/^apt-get install --no-install-recommends \\([^#]*[^ #]\\) *#.*\$/\\1/p" \
    "$readme"
}
purpose() { sed -n "s/^$1: //p" "$list"; }

shown=$(install_lines '### Requirements' '### Build and test')
listed=$(sed -n 's/^[a-z]*: //p' "$list")
[ -n "$listed" ] || fail "no \"purpose: packages\" line in $list"
if [ "$shown" != "$listed" ]; then
  fail "the README's install lines differ from $list:
$(diff <(printf '%s\n' "$listed") <(printf '%s\n' "$shown") || true)"
fi
browser=$(install_lines '## Try it in a browser' '## Example session')
expected="$(purpose build) $(purpose web) npm"
[ "$browser" = "$expected" ] ||
  fail "the install line of \"Try it in a browser\" is \"$browser\", not \"$expected\""
echo "check_requirements: the README's $(wc -l <<<"$shown") install lines are those of $list," \
     "and the page's line names its packages"
