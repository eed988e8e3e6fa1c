"""The dialogue's texts that scripts wait for, read from where the program takes them
(dialogue/texts.h and dialogue/result_line_rules.h), so that a script follows a changed text; a
text not found there ends the script with a message that names it and its file.

    sys.path.insert(0, "tools"); import dialogue_texts; dialogue_texts.PROMPT
"""
import pathlib
import re
import sys

_ROOT = pathlib.Path(__file__).resolve().parent.parent
_STRING = r'"([^"\\]*)"'


def _source(path):
    try:
        return (_ROOT / path).read_text()
    except OSError as error:
        sys.exit(f"dialogue_texts: cannot read {path}: {error}")


def _text(path, name):
    match = re.search(r"inline constexpr std::string_view %s = %s;" % (name, _STRING),
                      _source(path))
    if not match:
        sys.exit(f"dialogue_texts: no text {name} in {path}: the script needs it")
    return match.group(1)


def _banner(path):
    match = re.search(r"banner = \{([^}]*)\};", _source(path))
    lines = re.findall(_STRING, match.group(1)) if match else []
    if not lines:
        sys.exit(f"dialogue_texts: no banner in {path}: the script needs it")
    return lines


BANNER = _banner("dialogue/texts.h")
PROMPT = _text("dialogue/texts.h", "prompt")
E24_LABEL = _text("dialogue/result_line_rules.h", "e24_label")
