# shellcheck shell=bash
# Sourced by check_manual.sh and check_readme.sh: the check of a documented batch, once its file
# of values and the block the document shows as its output have been taken out of the document.
#
#   check_batch PROGRAM VALUES EXPECTED WORK WHAT
#
# The batch must end with status 0, write the block with CR LF ending every line, and give the
# block itself through the documented tr -d '\r'. WORK is a scratch directory; WHAT names the
# batch in messages ("the README batch"). Fails through the caller's fail().
check_batch() {
  local program=$1 values=$2 expected=$3 work=$4 what=$5 status=0
  "$program" <"$values" >"$work/batch-actual" || status=$?
  [ "$status" -eq 0 ] || fail "$what ends with status $status, not 0"
  while IFS= read -r line; do printf '%s\r\n' "$line"; done <"$expected" \
    >"$work/batch-expected-crlf"
  if ! cmp -s "$work/batch-expected-crlf" "$work/batch-actual"; then
    fail "$what is not what $program writes (CR shown as ^M):
$(diff <(cat -A "$work/batch-expected-crlf") <(cat -A "$work/batch-actual") || true)"
  fi
  "$program" <"$values" | tr -d '\r' >"$work/batch-stripped"
  cmp -s "$expected" "$work/batch-stripped" ||
    fail "$what through tr -d '\\r' differs from the block"
}
