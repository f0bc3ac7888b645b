#!/usr/bin/env python3
"""quendra-cli compare-traces on the simulated rig's own bus traces.

Usage: compare_traces_test.py QUENDRA_CLI
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CLI = sys.argv[1] if len(sys.argv) > 1 else "quendra-cli"

# Valve 1 opens for 0.2 s of every 0.5 s cycle; the pump and the current step once a cycle.
SETUP = ("[Port driver]\r\nTrace file={trace}\r\n"
         "[Setup]\r\nPeriod=100\r\nCycle time=0.5\r\nPump=50(0.2),20\r\nCurrent=100(0.3),-50\r\n"
         "[Valves]\r\nV1=0.1,0.2,SA=\r\n"
         "[Simulator]\r\nAccess delay={delay}\r\n")


class CompareTraces(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp()
        env = dict(os.environ, XDG_STATE_HOME=os.path.join(cls.dir, "state"),
                   XDG_CONFIG_HOME=os.path.join(cls.dir, "config"))

        def trace(name, delay, setup=SETUP, length=("--cycles", "2")):
            settings = os.path.join(cls.dir, name + ".ini")
            with open(settings, "w", newline="") as f:
                f.write(setup.format(trace=name + ".trace", delay=delay))
            path, output = os.path.join(cls.dir, name + ".trace"), os.path.join(cls.dir, name + ".qnd")
            # A run held up for whole periods (a loaded machine) keeps its programs to their times,
            # so the steps due meanwhile are late or never sent: such a run is made again.
            for _ in range(5):
                for old in (path, output):
                    if os.path.exists(old):
                        os.remove(old)
                r = subprocess.run([CLI, "run", "--settings", settings, *length, "--output", output],
                                   capture_output=True, text=True, timeout=120, env=env)
                assert r.returncode == 0, r.stderr
                if "Gap of" not in r.stdout + r.stderr:
                    break
            return path

        # A rig three times slower makes fewer passes, but the same cycles.
        cls.fast = trace("fast", 1)
        cls.slow = trace("slow", 3)
        # Valve 1 opens at 0.3 s instead of 0.1 s: the valve and pump change in another order. (A
        # step moved by whole points but not past another change looks alike to the comparison.)
        cls.other_program = trace("other", 1, SETUP.replace("V1=0.1,0.2", "V1=0.3,0.1"))
        # A run that ended after its first whole cycle: its commands fold alike (a cycle repeated
        # counts once), the program cycles it ran do not.
        cls.short = trace("short", 1, length=("--cycles", "1"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def compare(self, expected, actual):
        return subprocess.run([CLI, "compare-traces", expected, actual], capture_output=True, text=True,
                              timeout=300)

    def edited(self, name, edit):
        with open(self.fast) as f:
            lines = f.read().split("\n")
        path = os.path.join(self.dir, name)
        with open(path, "w") as f:
            f.write("\n".join(edit(lines)))
        return path

    def test_runs_of_one_program_agree_whatever_the_speed(self):
        r = self.compare(self.fast, self.slow)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertIn("the cycle patterns agree", r.stdout)

    def test_what_differs_is_named_with_the_line_it_begins_in(self):
        def silent_valves(lines):
            # The valve controller no longer answers its identification read.
            out, address = [], None
            for line in lines:
                f = line.split()
                if len(f) == 4 and f[1] == "W" and f[2] == "378":
                    address = f[3]
                if len(f) == 4 and f[1] == "R" and address == "70":
                    line = f"{f[0]} R 378 FF"
                out.append(line)
            return out

        def broken_cycle(lines):
            # A write strobe lost in line 100 and on.
            return [l for i, l in enumerate(lines) if not (i >= 99 and l.endswith(" 37A 08"))][:]

        cases = [
            ("a module that does not answer", self.edited("silent.trace", silent_valves),
             "identification of the valve controller (read 70): [212] against [255]"),
            ("a broken bus cycle", self.edited("broken.trace", broken_cycle), "form no bus cycle, first in line"),
            ("another valve program", self.other_program, "difference 1 in the commands"),
            ("a run that ended early", self.short, "program cycles: "),
        ]
        for name, trace, says in cases:
            with self.subTest(name):
                r = self.compare(self.fast, trace)
                self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
                self.assertIn(says, r.stdout)
                self.assertIn("the cycle patterns differ", r.stdout)

    def test_a_missing_trace_is_a_usage_error(self):
        r = self.compare(self.fast, os.path.join(self.dir, "none.trace"))
        self.assertEqual(r.returncode, 2)
        self.assertIn("none.trace", r.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
