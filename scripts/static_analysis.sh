#!/usr/bin/env bash
# clang-tidy (checks in .clang-tidy) and cppcheck over every translation unit of the release
# build; fails on any finding. Needs build/release/compile_commands.json (`make build`).
set -euo pipefail
cd "$(dirname "$0")/.."
database=build/release/compile_commands.json
[ -f "$database" ] || { echo "no $database: run make build first" >&2; exit 2; }
jobs=${JOBS:-4}

echo "clang-tidy"
run-clang-tidy -quiet -j "$jobs" -p build/release >build/release/clang-tidy.log 2>&1 || {
  grep -E 'warning:|error:' build/release/clang-tidy.log || tail -n 40 build/release/clang-tidy.log
  echo "clang-tidy found the above" >&2
  exit 1
}

echo "cppcheck"
# Silenced everywhere:
#   missingIncludeSystem: cppcheck reads the standard headers from its own library files.
#   useStlAlgorithm: a plain loop over a few values reads more clearly here than an algorithm
#     call with a lambda; the team prefers it.
#   constParameterCallback in bench/: Google Benchmark hands every benchmark a non-const State.
# Anything else is silenced only at its line, with the reason beside it.
cppcheck --project="$database" --std=c++20 --library=googletest --library=posix \
  --enable=warning,style,performance,portability --inline-suppr \
  --suppress=missingIncludeSystem --suppress=useStlAlgorithm \
  --suppress="constParameterCallback:*bench/micro_benchmarks.cpp" \
  --error-exitcode=1 --quiet -j "$jobs"
echo "static analysis clean"
