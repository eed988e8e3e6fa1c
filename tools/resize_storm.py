#!/usr/bin/env python3
"""Resizes a tmux window at random while a line is typed into the program, then looks at the
screen once the window has settled: the banner's rows that still show, the row with the prompt
and the line, and nothing else. Prints how many runs ended clean on the screen and how many also
left the scrollback clean (tmux keeps there the rows its re-wrap pushed off the top, which no
cursor movement reaches).

    tools/resize_storm.py build/release/app/tavrimel --runs 16 --seed 1
"""
import argparse
import random
import subprocess
import time

from dialogue_texts import BANNER, PROMPT


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("--runs", type=int, default=8)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--height", type=int, default=40, help="rows of the window")
    parser.add_argument("--keys", type=int, default=80, help="digits typed, one at a time")
    parser.add_argument("--narrowest", type=int, default=10)
    parser.add_argument("--widest", type=int, default=150)
    parser.add_argument("--final", type=int, default=60, help="the width the window settles at")
    parser.add_argument("--gap", type=float, default=0.03, help="longest pause between keys, s")
    parser.add_argument("--socket", default="resize-storm", help="tmux's -L")
    parser.add_argument("--show", action="store_true", help="print the screen of unclean runs")
    args = parser.parse_args()

    def tmux(*words):
        return subprocess.run(["tmux", "-L", args.socket, *words], capture_output=True,
                              text=True).stdout

    def settled_rows(*capture):
        rows = tmux("capture-pane", "-p", "-t", "storm", *capture).rstrip("\n").split("\n")
        while rows and not rows[-1].strip():
            rows.pop()
        return rows

    def one_run(rnd):
        tmux("kill-server")
        time.sleep(0.3)  # a server still going away would take the new session with it
        tmux("new-session", "-d", "-s", "storm", "-x", "120", "-y", str(args.height),
             "dash -c '%s; sleep 100'" % args.program)
        for _ in range(200):
            if PROMPT in tmux("capture-pane", "-p", "-t", "storm"):
                break
            time.sleep(0.02)
        typed = ""
        for k in range(args.keys):
            typed += str(k % 10)
            tmux("send-keys", "-t", "storm", "-l", typed[-1])
            if rnd.random() < 0.6:
                width = rnd.randint(args.narrowest, args.widest)
                tmux("resize-window", "-t", "storm", "-x", str(width))
            time.sleep(rnd.random() * args.gap)
        tmux("resize-window", "-t", "storm", "-x", str(args.final))
        time.sleep(0.5)
        if not tmux("display", "-p", "-t", "storm", "#{pane_id}").strip():
            return None  # tmux lost the session: not counted
        entry = PROMPT + typed

        def row_ok(row):
            # A part of the entry, with the marks of hidden text at its ends in place of a
            # character each.
            shown = row.rstrip()
            inner = shown[1 if shown.startswith("<") else 0:-1 if shown.endswith(">") else None]
            return len(shown) >= 2 and inner in entry

        screen = settled_rows()
        shown_banner = screen[:-1]
        on_screen = (bool(screen) and row_ok(screen[-1]) and len(shown_banner) <= len(BANNER)
                     and shown_banner == BANNER[len(BANNER) - len(shown_banner):])
        lines = settled_rows("-J", "-S", "-")  # the scrollback too, wrapped rows joined
        whole = len(lines) == len(BANNER) + 1 and lines[:-1] == BANNER and row_ok(lines[-1])
        if args.show and not on_screen:
            print("\n".join("   |%s|" % row for row in screen[-8:]))
        return on_screen, whole

    counted = clean_on_screen = clean_with_scrollback = 0
    for run in range(args.runs):
        outcome = one_run(random.Random(args.seed * 1000 + run))
        if outcome is None:
            continue
        counted += 1
        clean_on_screen += outcome[0]
        clean_with_scrollback += outcome[1]
    tmux("kill-server")
    print("%d runs: %d clean on the screen, %d with the scrollback too" %
          (counted, clean_on_screen, clean_with_scrollback))


if __name__ == "__main__":
    main()
