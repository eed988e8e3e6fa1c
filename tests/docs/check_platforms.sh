#!/usr/bin/env bash
# Holds the README's Platforms table and the Makefile's comment on `make test` to the presets:
# the table's preset column names every platform of CMakePresets.json (tools/platforms.cmake)
# once, and the comment names every test preset that runs the fast suite. .ci/run's platforms
# step takes its list from tools/platforms.cmake itself.
# Usage: check_platforms.sh CMAKE SOURCE_DIR
set -euo pipefail

cmake=${1:?usage: check_platforms.sh CMAKE SOURCE_DIR}
source_dir=${2:?usage: check_platforms.sh CMAKE SOURCE_DIR}
fail() { printf 'check_platforms: %s\n' "$*" >&2; exit 1; }
sorted_words() { tr -s ' ,\n' '\n' | sed '/^$/d' | sort; }
differ() {
  fail "$1:
$(diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") || true)"
}

platforms=$("$cmake" -DLIST=all -P "$source_dir/tools/platforms.cmake" | sort)
suites=$("$cmake" -DLIST=suites -P "$source_dir/tools/platforms.cmake" | sort)
[ -n "$platforms" ] || fail "tools/platforms.cmake lists no platform"
[ -n "$suites" ] || fail "tools/platforms.cmake lists no test preset"

# The backquoted names of the preset column, between the table's header and the end of the table.
table=$(sed -n '/^| machine | preset |/,/^$/p' "$source_dir/README.md" | sed '1,2d' |
  awk -F'|' '{print $3}' | grep -o '`[^`]*`' | tr -d '`' | sort)
[ "$table" = "$platforms" ] ||
  differ "the README's Platforms table (right) names other presets than CMakePresets.json (left)" \
    "$platforms" "$table"

# Every platform has its suite run.
missing=$(comm -23 <(printf '%s\n' "$platforms") <(printf '%s\n' "$suites"))
[ -z "$missing" ] || fail "no test preset runs the suite of: $missing"

# "the fast suite (NAME, NAME, ..., and the cross builds NAME, ... and NAME)" in the Makefile.
comment=$(sed -n '/^# The preset.s own test selection/,/^test:/p' "$source_dir/Makefile" |
  tr '\n' ' ' | sed -n 's/.*the fast suite (\([^)]*\)).*/\1/p' |
  sed 's/#//g; s/and the cross builds//; s/ and / /g' | sorted_words)
[ "$comment" = "$suites" ] ||
  differ "the Makefile's comment on make test (right) names other presets than the suite's (left)" \
    "$suites" "$comment"
echo "check_platforms: $(wc -l <<<"$platforms") platforms, $(wc -l <<<"$suites") suites agree"
