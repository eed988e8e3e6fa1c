#!/usr/bin/env python3
"""End-to-end figures for the built program, each printed beside the floor it is held against.

  batch     a reproducible batch of mixed entries piped through the tool, against `cat` moving the
            same output bytes through a pipe (the same consumer reads both); entries per second
  memory    peak resident memory of the batch against that of a single entry
  startup   `printf '\\n' | tavrimel` against a trivial C++ program that writes the same bytes
  longline  one line of N MiB (leading zeros, then 4.7): time per MiB and peak memory per size
  callgrind instructions per entry: (batch - empty input) / entries

Runs alternate between the tool and its floor so that both see the same machine; medians are
quoted. Only the Python standard library is used; callgrind needs valgrind.

    make bench            (builds the preset and the bench programs, then runs the
                           micro-benchmarks and this script)
    bench/end_to_end.py --only batch --runs 9
"""

import argparse
import hashlib
import os
import random
import re
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TARGETS = {"batch": 3.0, "startup": 1.0, "callgrind": 1000}


def make_batch(count, path):
    with open(path, "wb") as out:
        subprocess.run([sys.executable, os.path.join(HERE, "make_batch.py"), str(count)],
                       stdout=out, check=True)


def timed_pipeline(producer, stdin_path, rss_file=None):
    """Wall time of `producer < stdin_path | cat > /dev/null`. With rss_file, the producer runs
    under /usr/bin/time, which writes its peak resident memory (KiB) there."""
    if rss_file:
        producer = ["/usr/bin/time", "-f", "%M", "-o", rss_file] + producer
    read_end, write_end = os.pipe()
    with open(stdin_path, "rb") as stdin, open(os.devnull, "wb") as devnull:
        start = time.perf_counter()
        consumer = subprocess.Popen(["cat"], stdin=read_end, stdout=devnull)
        os.close(read_end)
        pid = os.posix_spawn(producer[0], producer, os.environ,
                             file_actions=[(os.POSIX_SPAWN_DUP2, stdin.fileno(), 0),
                                           (os.POSIX_SPAWN_DUP2, write_end, 1)])
        os.close(write_end)
        _, status = os.waitpid(pid, 0)
        consumer.wait()
        elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{producer[0]} failed with status {status}")
    return elapsed


def timed_spawn(program, stdin_path):
    """Wall time from spawning program to its exit, standard output into /dev/null."""
    with open(stdin_path, "rb") as stdin, open(os.devnull, "wb") as devnull:
        start = time.perf_counter()
        pid = os.posix_spawn(program, [program], os.environ,
                             file_actions=[(os.POSIX_SPAWN_DUP2, stdin.fileno(), 0),
                                           (os.POSIX_SPAWN_DUP2, devnull.fileno(), 1)])
        os.waitpid(pid, 0)
        return time.perf_counter() - start


def peak_rss_kib(program, stdin_path, work):
    """Peak resident memory of one run, as /usr/bin/time reports it."""
    rss_file = os.path.join(work, "rss.txt")
    timed_pipeline([program], stdin_path, rss_file)
    with open(rss_file) as report:
        return int(report.read().split()[-1])


def median_ratio(tool_times, floor_times):
    return statistics.median(tool_times) / statistics.median(floor_times)


def verdict(ratio, target):
    return "meets" if ratio <= target else "MISSES"


def bench_batch(args, work):
    batch = os.path.join(work, "batch.txt")
    transcript = os.path.join(work, "transcript.txt")
    make_batch(args.entries, batch)
    with open(batch, "rb") as stdin, open(transcript, "wb") as out:
        subprocess.run([args.program], stdin=stdin, stdout=out, check=True)
    digest = hashlib.sha256(open(transcript, "rb").read()).hexdigest()
    out_bytes = os.path.getsize(transcript)
    print(f"batch: {args.entries} entries, {os.path.getsize(batch)} bytes in, "
          f"{out_bytes} bytes out, transcript sha256 {digest[:16]}")
    tool, floor = [], []
    for _ in range(args.runs):
        tool.append(timed_pipeline([args.program], batch))
        floor.append(timed_pipeline(["/bin/cat", transcript], "/dev/null"))
    ratio = median_ratio(tool, floor)
    tool_median = statistics.median(tool)
    print(f"  tool  median {tool_median * 1000:8.1f} ms  (runs: "
          + " ".join(f"{t * 1000:.0f}" for t in tool) + ")")
    print(f"  cat   median {statistics.median(floor) * 1000:8.1f} ms  (runs: "
          + " ".join(f"{t * 1000:.0f}" for t in floor) + ")")
    judged = verdict(ratio, TARGETS["batch"]) if args.entries >= 1000000 else \
        "not judged below 1,000,000 entries, where start-up weighs in"
    print(f"  ratio tool/cat {ratio:.2f} (target 3, stretch 2): {judged}")
    print(f"  entries per second {args.entries / tool_median:,.0f}; "
          f"output {out_bytes / tool_median / 1e6:.0f} MB/s")

    # One entry fills neither 64 KiB I/O buffer; 10,000 entries fill both. From there on the
    # peak must stay flat however many entries follow.
    single = os.path.join(work, "single.txt")
    with open(single, "wb") as out:
        out.write(b"4.8k\n\n")
    ten_thousand = os.path.join(work, "ten_thousand.txt")
    make_batch(10000, ten_thousand)
    # The C library is mapped shared, and the pages of it a run touches vary by about 100 KiB
    # from run to run: a median of seven holds the figure steady.
    peaks = [statistics.median(peak_rss_kib(args.program, path, work) for _ in range(7))
             for path in (single, ten_thousand, batch)]
    print(f"memory: peak RSS (/usr/bin/time, median of 7) {peaks[0]} KiB for one entry, "
          f"{peaks[1]} KiB for 10,000, {peaks[2]} KiB for {args.entries:,}: "
          + (("constant" if peaks[2] <= peaks[1] + 64 else "GROWS")
             + " in the number of entries (within 64 KiB)" if args.entries >= 1000000 else
             "not judged below 1,000,000 entries, too few to show growth")
          + "; "
          f"{peaks[2] - peaks[0]} KiB above one entry")
    return batch


def bench_startup(args, work):
    newline = os.path.join(work, "newline.txt")
    with open(newline, "wb") as out:
        out.write(b"\n")
    expected = subprocess.run([args.program], stdin=open(newline, "rb"),
                              stdout=subprocess.PIPE, check=True).stdout
    references = [("as built by default", args.reference),
                  ("linked like the tool", args.like_tool_reference)]
    for _, reference in references:
        produced = subprocess.run([reference], stdin=open(newline, "rb"),
                                  stdout=subprocess.PIPE, check=True).stdout
        if produced != expected:
            sys.exit(f"{reference} does not write the tool's bytes")
    # The program itself, not the build/tavrimel link to it: the references are spawned directly
    # too, and following a link costs about as much as the difference being measured. Interleaved,
    # in a new order each round: where a spawn stands in the round moves its time by about 1 us
    # (the first is the quickest), as much again.
    tool_program = os.path.realpath(args.program)
    spawned = [tool_program] + [reference for _, reference in references]
    times = {program: [] for program in spawned}
    order = random.Random(20261222)
    for _ in range(args.startup_runs):
        for program in order.sample(spawned, len(spawned)):
            times[program].append(timed_spawn(program, newline))
    tool = times[tool_program]
    floors = [times[reference] for _, reference in references]
    print(f"startup: `printf '\\n' | tavrimel`, standard output to /dev/null, "
          f"{args.startup_runs} runs each, interleaved in random order; tool median "
          f"{statistics.median(tool) * 1e6:.0f} us")
    for floor, (how, _) in zip(floors, references):
        ratio = median_ratio(tool, floor)
        judged = verdict(ratio, TARGETS["startup"]) if args.startup_runs >= 300 else \
            "not judged below 300 runs, too few for a steady median"
        print(f"  reference program {how}: median {statistics.median(floor) * 1e6:.0f} us, "
              f"ratio {ratio:.3f} (target {TARGETS['startup']}): {judged}")


def write_long_line(path, mebibytes):
    block = b"0" * (1 << 20)
    with open(path, "wb") as out:
        for _ in range(mebibytes):
            out.write(block)
        out.write(b"4.7\n\n")


def bench_long_line(args, work):
    line = os.path.join(work, "long_line.txt")
    print(f"long line: leading zeros then 4.7, piped through `| cat > /dev/null`")
    per_mib = []
    for mebibytes in args.long_line:
        write_long_line(line, mebibytes)
        rss_file = os.path.join(work, "rss.txt")
        elapsed = timed_pipeline([args.program], line, rss_file)
        with open(rss_file) as report:
            peak = int(report.read().split()[-1])
        per_mib.append(elapsed / mebibytes)
        # One copy of the line, plus the program itself and its two 64 KiB buffers.
        one_copy = peak / 1024 <= mebibytes * 1.02 + 4
        print(f"  {mebibytes:5d} MiB: {elapsed:6.2f} s, {elapsed / mebibytes * 1000:.2f} ms/MiB, "
              f"peak RSS {peak / 1024:7.1f} MiB ({peak / 1024 / mebibytes:.2f} x the line): "
              + ("one copy" if one_copy else "MORE THAN ONE COPY"))
        os.remove(line)
    if len(per_mib) > 1:
        print(f"  time per MiB, largest over smallest: {per_mib[-1] / per_mib[0]:.2f} "
              "(1 for linear time)")


def callgrind_instructions(program, stdin_path):
    with open(stdin_path, "rb") as stdin:
        run = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                              program], stdin=stdin, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, text=True, check=True)
    match = re.search(r"Collected : (\d+)", run.stderr)
    if not match:
        sys.exit("no instruction count in the callgrind output")
    return int(match.group(1))


def bench_callgrind(args, work):
    batch = os.path.join(work, "callgrind_batch.txt")
    make_batch(args.callgrind_entries, batch)
    empty = os.path.join(work, "empty.txt")
    with open(empty, "wb") as out:
        out.write(b"\n")
    total = callgrind_instructions(args.program, batch)
    base = callgrind_instructions(args.program, empty)
    per_entry = (total - base) / args.callgrind_entries
    print(f"callgrind: {total:,} instructions for {args.callgrind_entries} entries, {base:,} for "
          f"start-up and exit; {per_entry:,.0f} per entry (target {TARGETS['callgrind']}): "
          + verdict(per_entry, TARGETS["callgrind"]))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", default="build/tavrimel")
    parser.add_argument("--reference", default="build/release/bench/startup_reference")
    parser.add_argument("--like-tool-reference",
                        default="build/release/bench/startup_reference_like_tool")
    parser.add_argument("--entries", type=int, default=1000000)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--startup-runs", type=int, default=300)
    parser.add_argument("--long-line", type=int, nargs="*", default=[256, 512, 1024],
                        help="sizes in MiB; none to skip")
    parser.add_argument("--callgrind-entries", type=int, default=100000,
                        help="0 to skip the callgrind count")
    parser.add_argument("--only", choices=["batch", "startup", "longline", "callgrind"],
                        action="append")
    args = parser.parse_args()
    args.program = os.path.abspath(args.program)
    args.reference = os.path.abspath(args.reference)
    args.like_tool_reference = os.path.abspath(args.like_tool_reference)
    wanted = set(args.only or ["batch", "startup", "longline", "callgrind"])
    with tempfile.TemporaryDirectory(prefix="tavrimel-bench-") as work:
        if "batch" in wanted:
            bench_batch(args, work)
        if "startup" in wanted:
            bench_startup(args, work)
        if "longline" in wanted and args.long_line:
            bench_long_line(args, work)
        if "callgrind" in wanted and args.callgrind_entries > 0:
            bench_callgrind(args, work)


if __name__ == "__main__":
    main()
