#!/usr/bin/env python3
"""Times commands in paired rounds: every round runs each command once, in
an order that turns from round to round, so that the load of a shared
machine falls on all of them alike. Prints, for each command, the median
wall time, the median of its per-round ratio to the first command (the
reference, e.g. diff of the raw pair). Peak memory is measured apart
(targets.sh): a child forked from Python starts with Python's pages.

    paired_rounds.py DIR ROUNDS NAME=COMMAND [NAME=COMMAND ...]

Commands run in DIR with output to /dev/null, started directly (no shell)
unless they hold a shell's metacharacters, so that a shell's own start-up
is not counted; a command whose name starts with "rosta" has REPORT.TXT
removed before each round. Exit statuses are not looked at (diff exits 1).
Output: one tab-separated line per command: name, median seconds, median
ratio to the reference."""

import os
import shlex
import statistics
import subprocess
import sys
import time


def run_once(directory, name, command):
    if name.startswith("rosta"):
        try:
            os.remove(os.path.join(directory, "REPORT.TXT"))
        except FileNotFoundError:
            pass
    argv = ["/bin/sh", "-c", command] if set(command) & set(";|&<>'\"$") else shlex.split(command)
    start = time.perf_counter()
    child = subprocess.Popen(argv, cwd=directory, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    child.wait()
    return time.perf_counter() - start


def main():
    directory, rounds = sys.argv[1], int(sys.argv[2])
    commands = [argument.split("=", 1) for argument in sys.argv[3:]]
    times = {name: [] for name, _ in commands}
    for name, command in commands:  # a warm-up round, not counted
        run_once(directory, name, command)
    for round_number in range(rounds):
        turn = round_number % len(commands)
        for name, command in commands[turn:] + commands[:turn]:
            times[name].append(run_once(directory, name, command))
    reference = commands[0][0]
    for name, _ in commands:
        ratios = [mine / theirs for mine, theirs in zip(times[name], times[reference])]
        print(f"{name}\t{statistics.median(times[name]):.5f}\t{statistics.median(ratios):.3f}")


main()
