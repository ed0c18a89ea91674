#!/usr/bin/env python3
"""Builds a weekly nodelist pair whose every line is real: a published
nodelist repeated under further zone numbers up to ENTRIES entry lines, and
the following week with SHARE of its entries touched, a quarter each added,
removed, changed and moved (as the generator's week does).

    real_shaped_pair.py SOURCE DIR ENTRIES SEED SHARE NEWEST_DAY PREVIOUS_DAY

Writes DIR/NODELIST.<PREVIOUS_DAY>, DIR/NODELIST.<NEWEST_DAY> and a ROSTA.CFG
that keeps every default, and prints one line describing the pair. The same
arguments always give the same bytes."""

import binascii
import os
import random
import re
import sys

ORDINARY = {b"", b"Pvt", b"Hold", b"Down"}  # systems, not the net's structure
NET_STARTS = {b"Zone", b"Region", b"Host"}


def read_lines(path):
    with open(path, "rb") as source:
        data = source.read()
    data = data.split(b"\x1a", 1)[0]
    lines = data.replace(b"\r\n", b"\n").split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    return lines


def keyword(line):
    return line.split(b",", 1)[0]


def is_entry(line):
    return line != b"" and not line.startswith(b";") and b"," in line


def repeated(lines, entries):
    """The nodelist, then its zones again under further numbers, cut after
    `entries` entry lines; the header comments come once."""
    first_zone = next(i for i, line in enumerate(lines) if keyword(line) == b"Zone")
    zones = [int(line.split(b",")[1]) for line in lines if keyword(line) == b"Zone"]
    result, count, copy = list(lines[:first_zone]), 0, 0
    while count < entries:
        for line in lines[first_zone:]:
            if keyword(line) == b"Zone":
                fields = line.split(b",")
                fields[1] = b"%d" % (int(fields[1]) + copy * max(zones))
                line = b",".join(fields)
            if is_entry(line):
                if count == entries:
                    break
                count += 1
            result.append(line)
        copy += 1
    return result


def changed(line, rng):
    fields = line.split(b",")
    edit = rng.randrange(5)
    if edit == 0 and len(fields) > 2:
        fields[2] += b"_II"  # the system's name
    elif edit == 1 and len(fields) > 3:
        fields[3] = b"New_" + fields[3]  # its location
    elif edit == 2 and len(fields) > 4:
        fields[4] += b"_Jr"  # its operator
    elif edit == 3 and len(fields) > 5:
        fields[5] = b"-Unpublished-" if fields[5] != b"-Unpublished-" else b"49-30-555-0100"
    else:
        fields.append(b"CM")
    return b",".join(fields)


def following_week(lines, entries, seed, share):
    rng = random.Random(seed)
    ordinary = [i for i, line in enumerate(lines) if is_entry(line) and keyword(line) in ORDINARY]
    per_kind = min(int(round(entries * share / 4)), len(ordinary) // 4)
    picked = rng.sample(ordinary, 4 * per_kind)
    removed = set(picked[0:per_kind])
    altered = set(picked[per_kind:2 * per_kind])
    added_after = set(picked[2 * per_kind:3 * per_kind])
    moved = set(picked[3 * per_kind:])
    week, held, added = [], [], 0  # held: moved lines and how many systems to wait
    for i, line in enumerate(lines):
        if keyword(line) in NET_STARTS:  # a moved system stays in its own net
            week.extend(line for line, _ in held)
            held = []
        if i in removed:
            continue
        if i in moved:
            held.append((line, rng.randint(1, 6)))
            continue
        week.append(changed(line, rng) if i in altered else line)
        if i in added_after:
            added += 1
            week.append(b",%d,New_System_%d,Somewhere,New_Sysop,-Unpublished-,300,IBN"
                        % (20000 + added, added))
        if is_entry(line) and keyword(line) in ORDINARY:
            held = [(moving, wait - 1) for moving, wait in held]
            week.extend(moving for moving, wait in held if wait == 0)
            held = [(moving, wait) for moving, wait in held if wait > 0]
    week.extend(line for line, _ in held)
    return week, per_kind


def write_nodelist(path, lines):
    """Writes the list with the CRC-16 (XMODEM) of its rest in its first line,
    as a published list carries it, so that the run checks it as it would."""
    rest = b"".join(line + b"\r\n" for line in lines[1:])
    first = re.sub(rb": *\d+$", b": %d" % binascii.crc_hqx(rest, 0), lines[0])
    with open(path, "wb") as target:
        target.write(first + b"\r\n" + rest + b"\x1a")


def main(argv):
    if len(argv) != 8:
        sys.exit(__doc__)
    source, directory = argv[1], argv[2]
    entries, seed, share = int(argv[3]), int(argv[4]), float(argv[5])
    newest_day, previous_day = int(argv[6]), int(argv[7])
    os.makedirs(directory, exist_ok=True)
    previous = repeated(read_lines(source), entries)
    newest, per_kind = following_week(previous, entries, seed, share)
    names = ["NODELIST.%03d" % day for day in (previous_day, newest_day)]
    write_nodelist(os.path.join(directory, names[0]), previous)
    write_nodelist(os.path.join(directory, names[1]), newest)
    with open(os.path.join(directory, "ROSTA.CFG"), "wb") as config:
        config.write(b"; Benchmark run: every setting keeps its default.\r\n")
    print("%s: %d lines; %s: %d lines; %d entries, real lines of %s; week: %d added, "
          "%d removed, %d changed, %d moved" % (names[0], len(previous), names[1], len(newest),
                                                entries, os.path.basename(source), per_kind,
                                                per_kind, per_kind, per_kind))


if __name__ == "__main__":
    main(sys.argv)
