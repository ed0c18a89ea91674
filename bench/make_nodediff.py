#!/usr/bin/env python3
"""Writes the nodediff that turns one nodelist into the next, as a
network's nodelist compiler sends it: the old list's first line, then A, C
and D commands walking the old list from its first line.

    make_nodediff.py OLD NEW DIFF

The commands come from diff(1) of the two lists."""

import re
import subprocess
import sys


def lines_of(path):
    with open(path, "rb") as source:
        data = source.read().split(b"\x1a", 1)[0]
    lines = data.split(b"\r\n")
    if lines and lines[-1] == b"":
        lines.pop()
    return lines


def main():
    old_path, new_path, diff_path = sys.argv[1:4]
    old, new = lines_of(old_path), lines_of(new_path)
    hunks = subprocess.run(["diff", "--speed-large-files", old_path, new_path],
                           capture_output=True, check=False).stdout.splitlines()
    commands, at = [], 0  # at: old lines walked so far
    for hunk in hunks:
        match = re.match(rb"^(\d+)(?:,(\d+))?([acd])(\d+)(?:,(\d+))?$", hunk)
        if not match:
            continue
        old_first, old_last = int(match[1]), int(match[2] or match[1])
        new_first, new_last = int(match[4]), int(match[5] or match[4])
        kind = match[3]
        keep_to = old_first if kind == b"a" else old_first - 1
        if keep_to > at:
            commands.append(b"C%d" % (keep_to - at))
            at = keep_to
        if kind in (b"c", b"d"):
            commands.append(b"D%d" % (old_last - old_first + 1))
            at = old_last
        if kind in (b"c", b"a"):
            added = new[new_first - 1:new_last]
            commands.append(b"A%d" % len(added))
            commands.extend(added)
    if len(old) > at:
        commands.append(b"C%d" % (len(old) - at))
    with open(diff_path, "wb") as diff:
        diff.write(b"\r\n".join([old[0]] + commands) + b"\r\n")


main()
