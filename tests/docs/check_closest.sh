#!/usr/bin/env bash
# Checks the words on "closest" in the manual's subsection "The closest value" and in the page's
# help (web/help.html, from its <h2 id="closest"> to the next h2) against the program:
# - each example, a display block's "Desired value: ENTRY" and the lines quoted under it, must
#   quote lines of the program's own answer to ENTRY, unchanged;
# - each claim written beside the examples as a comment, ".\" check ENTRY: SERIES CLAIM" in the
#   manual and "<!-- check ENTRY: SERIES CLAIM -->" in the help, must hold for ENTRY's quoted
#   line of SERIES, in exact decimal arithmetic on the entry and the neighbours as written:
#     "midpoint": the entry is the midpoint of the two neighbours, their figures read the same,
#       and from 100 ohms up the upper neighbour is the closest;
#     "log scale gives VALUE": the neighbour nearer in ratio (the entry's square against the
#       neighbours' product) is VALUE, and the closest is the other one;
# - both documents give the same examples and claims, in the same order.
# Usage: check_closest.sh MANUAL HELP PROGRAM
set -euo pipefail
shopt -s extglob
# shellcheck source=tests/docs/roff_text.sh
. "$(dirname "$0")/roff_text.sh"

manual=${1:?usage: check_closest.sh MANUAL HELP PROGRAM}
help=${2:?usage: check_closest.sh MANUAL HELP PROGRAM}
program=${3:?usage: check_closest.sh MANUAL HELP PROGRAM}
fail() { printf 'check_closest: %s\n' "$*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Both documents come to the same plain list, one item a line: "example ENTRY", then "quote LINE"
# for each line quoted under it, and "check ENTRY: CLAIM"; a block line before any entry is
# "stray LINE".
awk '
  /^\.SS "?The closest value"?$/ { on = 1; next }
  on && /^\.S[SH] / { exit }
  !on { next }
  /^\.\\" check / { sub(/^\.\\" /, ""); print; next }
  /^\.EX$/ { block = 1; entry = 0; next }
  /^\.EE$/ { block = 0; next }
  !block { next }
  /^Desired value: / { entry = 1; sub(/^Desired value: /, "example "); print; next }
  { print (entry ? "quote " : "stray ") $0 }' "$manual" | roff_text >"$work/manual"
awk '
  /<h2 id="closest">/ { on = 1; next }
  on && /<h2[ >]/ { exit }
  !on { next }
  /^<!-- check .* -->$/ { sub(/^<!-- /, ""); sub(/ -->$/, ""); print; next }
  /<pre>/ { block = 1; entry = 0; sub(/.*<pre>/, ""); if ($0 == "") next }
  !block { next }
  {
    done = sub(/<\/pre>.*/, "")
    gsub(/<[^>]*>/, ""); gsub(/&lt;/, "<"); gsub(/&gt;/, ">"); gsub(/&amp;/, "\\&")
    if (sub(/^Desired value: /, "example ")) { entry = 1; print }
    else print (entry ? "quote " : "stray ") $0
    if (done) block = 0
  }' "$help" >"$work/help"

for document in manual help; do
  grep -q '^example ' "$work/$document" || fail "no \"Desired value:\" example in the $document"
  ! grep '^stray ' "$work/$document" ||
    fail "a line in a block of the $document comes before any \"Desired value:\""
done
diff -u --label manual --label help "$work/manual" "$work/help" >"$work/differences" ||
  fail "the manual and the help give different examples or claims:
$(cat "$work/differences")"

# The quoted lines against the program's answer to each entry (the lines after its prompt).
examples=0
while IFS= read -r item; do
  case $item in
    "example "*)
      entry=${item#example } examples=$((examples + 1))
      answer=$work/answer-$examples
      printf '%s\n' "$entry" | "$program" | tr -d '\r' | sed -n '6,$p' | sed '$d' >"$answer"
      ;;
    "quote "*)
      grep -Fxq -- "${item#quote }" "$answer" || fail "the documents quote, for $entry,
  ${item#quote }
but $program answers
$(sed 's/^/  /' "$answer")"
      ;;
  esac
done <"$work/manual"
grep -q '^quote ' "$work/manual" || fail "no answer line is quoted under any example"

# Decimal text (digits, at most one point, an optional K or M) as a whole number of
# 10^-places ohm, and the fewest places that hold it exactly.
places_of() {
  local text=${1^^} shift=0 fraction=""
  case $text in *K) shift=3 ;; *M) shift=6 ;; esac
  text=${text%[KM]}
  [[ $text == *.* ]] && fraction=${text#*.}
  fraction=${fraction%%+(0)}
  echo $((${#fraction} > shift ? ${#fraction} - shift : 0))
}
fixed() {
  local text=${1^^} places=$2 shift=0 whole fraction=""
  [[ $text =~ ^[0-9]*\.?[0-9]*[KM]?$ && $text =~ [0-9] ]] || fail "not a decimal value: $1"
  case $text in *K) shift=3 ;; *M) shift=6 ;; esac
  text=${text%[KM]}
  whole=${text%%.*}
  [[ $text == *.* ]] && fraction=${text#*.}
  fraction+=$(printf '%0*d' $((shift + places)) 0)
  local digits=$whole${fraction:0:shift+places}
  digits=${digits##+(0)}
  [ ${#digits} -le 9 ] || fail "$1 has too many digits for the exact check"
  echo $((10#${digits:-0}))
}

# The quoted line of SERIES under the example ENTRY, if there is one.
quoted_line() {
  awk -v entry="$1" -v label="quote Closest $2 value = " '
    /^example / { on = substr($0, 9) == entry; next }
    on && index($0, label) == 1 { print substr($0, 7); exit }' "$work/manual"
}

# The claims.
while IFS= read -r item; do
  [[ $item == "check "* ]] || continue
  [[ $item =~ ^check\ ([^:]+):\ (E[0-9]+)\ (.+)$ ]] || fail "a claim not understood: $item"
  entry=${BASH_REMATCH[1]} series=${BASH_REMATCH[2]} claim=${BASH_REMATCH[3]}
  line=$(quoted_line "$entry" "$series")
  [ -n "$line" ] || fail "$item: no quoted $series line under the example $entry"
  pattern='^Closest E[0-9]+ value = ([^ ]+) +\(-([0-9.]+)%=([^,]+),\+([0-9.]+)%=([^)]+)\)$'
  [[ $line =~ $pattern ]] || fail "$item: the quoted line has no two neighbours: $line"
  closest=${BASH_REMATCH[1]} below=${BASH_REMATCH[2]} lower=${BASH_REMATCH[3]}
  above=${BASH_REMATCH[4]} upper=${BASH_REMATCH[5]}
  places=0
  for text in "$entry" "$lower" "$upper"; do
    p=$(places_of "$text")
    [ "$p" -le "$places" ] || places=$p
  done
  v=$(fixed "$entry" "$places") l=$(fixed "$lower" "$places") u=$(fixed "$upper" "$places")
  case $claim in
    midpoint)
      [ $((2 * v)) -eq $((l + u)) ] || fail "$item: $entry is not midway between $lower and $upper"
      [ "$below" = "$above" ] || fail "$item: the figures differ: $below and $above"
      [ "$v" -lt $((100 * 10 ** places)) ] || [ "$closest" = "$upper" ] ||
        fail "$item: a midpoint from 100 ohms up goes to $closest, not the upper $upper"
      ;;
    "log scale gives "*)
      claimed=${claim#log scale gives }
      [ $((v * v)) -ne $((l * u)) ] || fail "$item: $entry is a tie on a log scale"
      nearer=$lower
      [ $((v * v)) -lt $((l * u)) ] || nearer=$upper
      [ "$claimed" = "$nearer" ] || fail "$item: on a log scale $entry is nearer to $nearer"
      [ "$closest" != "$nearer" ] || fail "$item: the tool also gives $nearer"
      ;;
    *) fail "a claim not understood: $item" ;;
  esac
done <"$work/manual"

echo "check_closest: the examples and claims of $manual and $help hold for $program"
