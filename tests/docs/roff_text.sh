# shellcheck shell=bash
# Sourced by the manual's checks. roff_text (a filter) turns the escapes that the manual's display
# blocks use back into the characters the page shows: \- a hyphen, \(aq an apostrophe, "\ " a
# blank and \e a backslash.
roff_text() { sed -e 's/\\-/-/g' -e 's/\\(aq/'"'"'/g' -e 's/\\ / /g' -e 's/\\e/\\/g'; }
