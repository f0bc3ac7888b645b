#!/usr/bin/env python3
"""Compares two bus traces of Quendra cycle pattern by cycle pattern.

    python3 scripts/compare_traces.py simulated.trace rig.trace

A bus trace ([Port driver] "Trace file" in quendra.ini) holds one line per port access:
"<seconds> <W|R> <port hex> <value hex>". Every access belongs to a bus cycle: a bus write
(six port writes) or a bus read (six port writes and one read of the data register). This script
decodes both traces into bus cycles and compares what the program did on the bus:

- port accesses that form no bus cycle (a cycle broken off);
- the identification bytes the modules gave (what answered), and the bus addresses read;
- the commands: the bus writes that change what their address holds, in their order, with their
  values. The passes of a measurement and the points of a period write the same speeds, currents
  and conversion starts again as often as the rig's speed allows, and a step due at a point's
  instant comes in that point's pass or in the next one, as the passes fall; none of that changes
  the order in which the modules change. (So the timer resets of the wraps, and a step moved by
  whole points but not past another change, do not show.) Repeated blocks of changes (the cycles)
  count as one.

Exit status: 0 the patterns agree, 1 they differ (or a trace breaks a cycle), 2 wrong usage or a
file that cannot be read.
"""

import argparse
import difflib
import sys

WRITE = [("W", 0x378, None), ("W", 0x37A, 0x04), ("W", 0x37A, 0x0C),
         ("W", 0x378, None), ("W", 0x37A, 0x08), ("W", 0x37A, 0x0C)]
READ = [("W", 0x378, None), ("W", 0x37A, 0x04), ("W", 0x37A, 0x0C),
        ("W", 0x37A, 0x2E), ("W", 0x37A, 0x2A), ("R", 0x378, None), ("W", 0x37A, 0x0C)]

IDENTITIES = {0x70: ("valve controller", {212}), 0x74: ("potentiostat KRV-530", {216, 217}),
              0x7E: ("potentiostat HOB-371", {226}), 0x80: ("pump controller", {28})}

# Repeated blocks up to this many cycles long are counted as repeats (a measurement pass is about
# twenty cycles).
LONGEST_BLOCK = 40


class Trace:
    def __init__(self, path):
        self.path = path
        self.cycles = []      # (kind, address, value, line number)
        self.broken = []      # line numbers of accesses that form no cycle
        accesses = []
        with open(path, encoding="ascii", errors="replace") as f:
            for number, line in enumerate(f, 1):
                fields = line.split()
                if len(fields) != 4 or fields[1] not in ("W", "R"):
                    continue
                try:
                    accesses.append((fields[1], int(fields[2], 16), int(fields[3], 16), number))
                except ValueError:
                    continue
        i = 0
        while i < len(accesses):
            for kind, shape in (("W", WRITE), ("R", READ)):
                if self._fits(accesses, i, shape):
                    value = accesses[i + 3][2] if kind == "W" else accesses[i + 5][2]
                    self.cycles.append((kind, accesses[i][2], value, accesses[i][3]))
                    i += len(shape)
                    break
            else:
                self.broken.append(accesses[i][3])
                i += 1

    @staticmethod
    def _fits(accesses, i, shape):
        if i + len(shape) > len(accesses):
            return False
        for (kind, port, value), access in zip(shape, accesses[i:i + len(shape)]):
            if access[0] != kind or access[1] != port or (value is not None and access[2] != value):
                return False
        return True


def fold(keys, known):
    """One level of folding: every run of a block that repeats (up to LONGEST_BLOCK keys long),
    and every occurrence of a block in `known`, becomes one key, the block itself. Returns the
    keys, the index of each one's first key, and the blocks found repeating."""
    out, starts, found = [], [], set()
    i, n = 0, len(keys)
    while i < n:
        best, best_reps = None, 0
        for k in range(1, min(LONGEST_BLOCK, n - i) + 1):
            block = tuple(keys[i:i + k])
            reps = 1
            while tuple(keys[i + reps * k:i + (reps + 1) * k]) == block:
                reps += 1
            if (reps > 1 or block in known) and (best is None or reps * k > len(best) * best_reps):
                best, best_reps = block, reps
        if best is None:
            out.append(keys[i])
            i += 1
        else:
            if best_reps > 1:
                found.add(best)
            out.append(("(",) + best + (")",))
            i += len(best) * best_reps
        starts.append(i - (len(best) * best_reps if best else 1))
    return out, starts, found


def changes(trace):
    """The bus writes of `trace` that change what their address holds: (address, value, line)."""
    held, out = {}, []
    for kind, address, value, line in trace.cycles:
        if kind == "W" and held.get(address) != value:
            held[address] = value
            out.append((address, value, line))
    return out


def commands(traces):
    """The changing bus writes of each trace, folded level by level until no repeat is left, with
    the trace line each key begins in. A block that repeats in either trace folds wherever it occurs, once
    included, so that the two traces fold alike."""
    writes = [changes(t) for t in traces]
    keys = [[f"W{a:02X}={v:02X}" for a, v, _ in w] for w in writes]
    lines = [[line for _, _, line in w] for w in writes]
    while True:
        known = set()
        for ks in keys:
            known |= fold(ks, set())[2]
        folded = [fold(ks, known) for ks in keys]
        if all(len(f[0]) == len(ks) for f, ks in zip(folded, keys)):
            return list(zip(keys, lines))
        lines = [[ls[j] for j in f[1]] for f, ls in zip(folded, lines)]
        keys = [f[0] for f in folded]


def describe(key):
    return " ".join(describe(k) for k in key) if isinstance(key, tuple) else key


def main(argv):
    parser = argparse.ArgumentParser(description="Compares two Quendra bus traces cycle pattern by cycle pattern.")
    parser.add_argument("expected", help="the trace to compare with (the simulated rig's)")
    parser.add_argument("actual", help="the trace to check (the real rig's)")
    parser.add_argument("--differences", type=int, default=5, help="how many differences to show (5)")
    args = parser.parse_args(argv)
    try:
        traces = [Trace(args.expected), Trace(args.actual)]
    except OSError as error:
        print(f"compare_traces: {error}", file=sys.stderr)
        return 2

    same = True
    for t in traces:
        print(f"{t.path}: {len(t.cycles)} bus cycles")
        if not t.cycles:
            print(f"  no bus cycle at all")
            same = False
        if t.broken:
            same = False
            print(f"  {len(t.broken)} port accesses form no bus cycle, first in line {t.broken[0]}")

    # Identification bytes: what answered.
    for address, (module, good) in sorted(IDENTITIES.items()):
        seen = [sorted({v for k, a, v, _ in t.cycles if k == "R" and a == address}) for t in traces]
        if seen[0] != seen[1]:
            same = False
            print(f"identification of the {module} (read {address:02X}): "
                  f"{seen[0] or 'not read'} against {seen[1] or 'not read'}"
                  + ("" if set(seen[1]) <= good else f" (it answers {sorted(good)})"))

    read = [sorted({a for k, a, _, _ in t.cycles if k == "R"}) for t in traces]
    if read[0] != read[1]:
        same = False
        print("bus addresses read: " + " ".join(f"{a:02X}" for a in read[0]) + " against " +
              " ".join(f"{a:02X}" for a in read[1]))

    folded = commands(traces)
    matcher = difflib.SequenceMatcher(a=folded[0][0], b=folded[1][0], autojunk=False)
    shown = 0
    for op, a0, a1, b0, b1 in matcher.get_opcodes():
        if op == "equal":
            continue
        same = False
        if shown < args.differences:
            def where(f, j):
                return f"line {f[1][j]}" if j < len(f[1]) else "the end"
            print(f"difference {shown + 1} in the commands: {traces[0].path} at {where(folded[0], a0)}, "
                  f"{traces[1].path} at {where(folded[1], b0)}")
            for key in folded[0][0][a0:min(a1, a0 + 3)]:
                print(f"  - {describe(key)}")
            for key in folded[1][0][b0:min(b1, b0 + 3)]:
                print(f"  + {describe(key)}")
        shown += 1
    if shown > args.differences:
        print(f"... and {shown - args.differences} more differences")

    if same:
        print(f"the cycle patterns agree ({len(folded[0][0])} command patterns)")
        return 0
    print("the cycle patterns differ")
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
