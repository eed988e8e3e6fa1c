#!/usr/bin/env python3
"""A long paste at a terminal: one line of N MiB (leading zeros, then 4.7) written at once into a
pseudo-terminal after the first prompt, timed from the first byte written to the answer's last
line, for 1, 2, 4 and 8 MiB. Prints the time per MiB and the peak memory of each size, and the
ratio of the largest size's time per MiB to the smallest's: near 1 when the cost is linear.
The paste is marked as a terminal marks it once asked to (ESC [ 200 ~ before, ESC [ 201 ~ after),
or, with --unmarked, sent as bare keys, as tmux send-keys or a terminal without marking sends it.

    bench/paste_timing.py [--program build/release/app/tavrimel] [--sizes 1 2 4 8] [--unmarked]
"""

import argparse
import os
import select
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tools"))
import dialogue_texts  # noqa: E402 (found through the path above)

PROMPT = dialogue_texts.PROMPT.encode()
ANSWERED = dialogue_texts.E24_LABEL.encode()
MIB = 1 << 20


def read_until(master, seen, wanted, start, deadline):
    """Reads the terminal's output into seen until wanted appears at or after start."""
    while seen.find(wanted, start) < 0:
        if time.monotonic() > deadline:
            sys.exit(f"no {wanted!r} before the deadline")
        ready, _, _ = select.select([master], [], [], 1.0)
        if ready:
            seen += os.read(master, 1 << 16)


def paste(program, mib, deadline_s, marked):
    """Seconds from the first byte of the paste to its answer, and the peak memory in KiB."""
    master, slave = os.openpty()
    env = {"TERM": "xterm", "LC_ALL": "C", "PATH": "/usr/bin:/bin"}
    child = subprocess.Popen([program], stdin=slave, stdout=slave, stderr=slave, env=env,
                             start_new_session=True)
    os.close(slave)
    os.set_blocking(master, False)
    deadline = time.monotonic() + deadline_s
    seen = bytearray()
    read_until(master, seen, PROMPT, 0, deadline)
    after_prompt = len(seen)
    line = b"0" * (mib * MIB - 3) + b"4.7"
    line = (b"\x1b[200~" + line + b"\x1b[201~" if marked else line) + b"\r"
    start = time.monotonic()
    written = 0
    while written < len(line):
        if time.monotonic() > deadline:
            sys.exit("the paste was not taken before the deadline")
        ready_in, ready_out, _ = select.select([master], [master], [], 1.0)
        if ready_in:
            seen += os.read(master, 1 << 16)
        if ready_out:
            try:
                written += os.write(master, line[written:written + (1 << 16)])
            except BlockingIOError:
                pass
    read_until(master, seen, ANSWERED, after_prompt, deadline)
    elapsed = time.monotonic() - start
    os.set_blocking(master, True)
    os.write(master, b"\r")
    _, status, usage = os.wait4(child.pid, 0)
    os.close(master)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{program} ended with status {status}")
    return elapsed, usage.ru_maxrss


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program",
                        default=os.path.join(HERE, "..", "build", "release", "app", "tavrimel"))
    parser.add_argument("--sizes", type=int, nargs="+", default=[1, 2, 4, 8],
                        help="sizes of the pasted line in MiB")
    parser.add_argument("--unmarked", action="store_true",
                        help="send the paste without the terminal's marks")
    parser.add_argument("--deadline", type=float, default=600.0,
                        help="seconds one paste may take before the run gives up")
    args = parser.parse_args()
    per_mib = []
    for mib in args.sizes:
        elapsed, rss = paste(args.program, mib, args.deadline, not args.unmarked)
        per_mib.append(elapsed / mib)
        print(f"{'unmarked' if args.unmarked else 'marked'} paste {mib:3d} MiB: {elapsed:7.2f} s, {elapsed / mib:6.2f} s per MiB, "
              f"peak memory {rss / 1024:7.1f} MiB")
    print(f"ratio of time per MiB, {args.sizes[-1]} MiB / {args.sizes[0]} MiB: "
          f"{per_mib[-1] / per_mib[0]:.2f} (1 is linear)")


if __name__ == "__main__":
    main()
