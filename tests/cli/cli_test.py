#!/usr/bin/env python3
"""quendra-cli from a script's point of view: exit statuses, messages, and what info and export write.

Usage: cli_test.py QUENDRA_CLI TEST_DATA_FOLDER
"""
import contextlib
import csv
import io
import json
import math
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

CLI = sys.argv[1] if len(sys.argv) > 1 else "quendra-cli"
DATA = sys.argv[2] if len(sys.argv) > 2 else "tests/data"
VALVES = os.path.join(DATA, "cli_valves_shown.qnd")
PLAIN = os.path.join(DATA, "cli_plain.qnd")


def run(*args):
    return subprocess.run([CLI, *args], capture_output=True, text=True, timeout=120)


def samples_of(data_path):
    """The samples file beside a data file, without the identity of the data file it ends with."""
    with open(data_path + ".samples", newline="", encoding="utf-8") as f:
        text = f.read()
    with open(data_path, newline="", encoding="utf-8") as f:
        data = f.read()
    start = re.search(r"^Date time=(.*)\r$", data, re.M).group(1)
    identity = "[Data file]\r\nDate time=%s\r\nPoints=%d\r\n" % (start, len(data_values(data_path)))
    assert text.endswith(identity), text[-80:]
    return text[:-len(identity)]


def data_values(path):
    """The [Data] lines of a data file as the program reads them: empty or not a number gives 0."""
    with open(path, newline="", encoding="utf-8") as f:
        text = f.read()
    lines = text[text.index("[Data]\r\n") + len("[Data]\r\n"):].split("\r\n")
    if lines[-1] == "":
        lines.pop()  # after the line end of the last line
    values = []
    for line in lines:
        try:
            values.append(float(line) if line.strip() else 0.0)
        except ValueError:
            values.append(0.0)
    return values


def same_values(a, b):
    """Whether two lists of values are the same, a missing point (NaN) standing for itself."""
    def shown(values):
        return ["missing" if math.isnan(v) else v for v in values]
    return shown(a) == shown(b)


def csv_value(field):
    """A value of a CSV row: an empty field is a missing point."""
    return float(field) if field else math.nan


def peak_rows(path):
    """The rows of a peaks CSV, which holds the table alone, and the lines of the method file beside it."""
    with open(path, newline="", encoding="utf-8") as f:
        lines = f.read().split("\r\n")
    assert lines[-1] == "" and "" not in lines[:-1], "the table is one block, as pandas.read_csv reads it"
    with open(path[:-len(".csv")] + ".method.csv", newline="", encoding="utf-8") as f:
        method = f.read().split("\r\n")
    return list(csv.DictReader(lines[:-1])), method


class Usage(unittest.TestCase):
    def test_wrong_command_lines_give_status_2_and_say_why(self):
        cases = [
            ([], "no command"),
            (["frobnicate"], "unknown command"),
            (["--bogus"], "bogus"),
            (["info"], "no data file"),
            (["export", PLAIN], "--csv, --png, --pdf"),
            (["export", PLAIN, "--csv", "--size", "10x10"], "--size needs --png"),
            (["export", PLAIN, "--png", "--size", "10x"], "WxH"),
            (["export", PLAIN, "--png", "--size", "0x10"], "WxH"),
            (["export", PLAIN, "--csv", "--nope"], "nope"),
            (["export", PLAIN, "--output-dir"], "output-dir"),
            (["run"], "--output FILE.qnd is required"),
            (["run", "--output"], "output"),
            (["run", "--output", "x.qnd", "extra"], "unexpected argument"),
            (["run", "--output", "x.qnd", "--duration", "5", "--cycles", "2"], "exclude each other"),
            (["run", "--output", "x.qnd", "--duration", "abc"], "--duration"),
            (["run", "--output", "x.qnd", "--duration", "0"], "--duration"),
            (["run", "--output", "x.qnd", "--duration", "-3"], "--duration"),
            (["run", "--output", "x.qnd", "--duration", "5s"], "--duration"),
            (["run", "--output", "x.qnd", "--cycles", "1.5"], "--cycles"),
            (["run", "--output", "x.qnd", "--cycles", "0"], "--cycles"),
            (["run", "--output", "x.qnd", "--cycles", "4294967296"], "--cycles"),
            (["run", "--output", "x.qnd", "--csv", "x.qnd"], "--csv names the file of --output"),
            (["run", "--output", "x.qnd", "--csv", "./x.qnd.samples"], "--csv names the file of --output"),
        ]
        for args, said in cases:
            with self.subTest(args=args):
                r = run(*args)
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertIn(said, r.stderr)
                self.assertEqual(r.stdout, "")

    def test_help_and_version(self):
        r = run("--help")
        self.assertEqual(r.returncode, 0)
        self.assertIn("export", r.stdout)
        r = run("export", "--help")
        self.assertEqual(r.returncode, 0)
        self.assertIn("--output-dir", r.stdout)
        r = run("--version")
        self.assertEqual(r.returncode, 0)
        self.assertRegex(r.stdout, r"quendra-cli \d+\.\d+")


def bus_writes(trace_path):
    """The bus writes (address, value) of a bus trace: six port writes each."""
    accesses = []
    with open(trace_path) as f:
        for line in f:
            fields = line.split()
            if len(fields) == 4:
                accesses.append((fields[1], int(fields[2], 16), int(fields[3], 16)))
    writes = []
    i = 0
    while i + 5 < len(accesses):
        a = accesses[i:i + 6]
        if (a[0][:2] == ("W", 0x378) and a[1][1:] == (0x37A, 0x04) and a[2][2] == 0x0C
                and a[3][:2] == ("W", 0x378) and a[4][1:] == (0x37A, 0x08) and a[5][2] == 0x0C):
            writes.append((a[0][2], a[3][2]))
            i += 6
        else:
            i += 1
    return writes


class Run(unittest.TestCase):
    """Measurements on the simulated rig in real time, each with settings, journal folder and
    user folder of its own."""

    # Valve 1 opens for 0.2 s of each cycle and is the one open while stopped.
    SETUP = ("[Port driver]\r\nTrace file=bus.trace\r\n"
             "[Setup]\r\nPeriod=250\r\nCycle time=1\r\nPump=40\r\nY units=mV\r\n"
             "[Valves]\r\nV1=0.5,0.2,SA=\r\n")

    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.env = dict(os.environ, XDG_STATE_HOME=os.path.join(self.dir, "state"),
                        XDG_CONFIG_HOME=os.path.join(self.dir, "config"))
        self.journals = os.path.join(self.dir, "state", "quendra")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def settings(self, text=SETUP, name="lab.ini"):
        path = os.path.join(self.dir, name)
        with open(path, "w", newline="") as f:
            f.write(text)
        return path

    def run_cli(self, *args):
        return subprocess.run([CLI, *args], capture_output=True, text=True, timeout=120, env=self.env)

    @contextlib.contextmanager
    def background_run(self, *args):
        """quendra-cli run ARGS in the background. Its error output goes to a file (a pipe nobody
        reads could fill up and hold it up); when the test fails meanwhile, the failure tells it."""
        with tempfile.TemporaryFile("w+", dir=self.dir) as err:
            child = subprocess.Popen([CLI, "run", *args], stderr=err, text=True, env=self.env)
            child.err = err
            try:
                yield child
            except BaseException as failure:
                if child.poll() is None:
                    child.kill()
                child.wait()
                err.seek(0)
                raise AssertionError("%s\nquendra-cli run (status %s) said:\n%s"
                                     % (failure, child.returncode, err.read())) from failure
            finally:
                if child.poll() is None:
                    child.kill()
                    child.wait()

    @staticmethod
    def finish(child):
        """Waits for a background run to end; what it wrote to its error output."""
        child.wait(timeout=120)
        child.err.seek(0)
        return child.err.read()

    def wait_for(self, child, what, done, ended_will_do=False):
        """Waits while the background run goes on until done() holds (or the run has ended, if that
        will do): on a busy machine for as long as it takes, up to two minutes; `what` says what
        did not come."""
        deadline = time.monotonic() + 120
        while not done():
            if child.poll() is not None:
                if ended_will_do:
                    return
                self.fail(what + ": the run ended first")
            self.assertLess(time.monotonic(), deadline, what)
            time.sleep(0.02)

    def journal_grows(self, times=1):
        """A check that holds once the run's journal has been seen to grow `times` times: points have
        reached it."""
        sizes = set()

        def grown():
            files = os.listdir(self.journals) if os.path.isdir(self.journals) else []
            if files:
                with contextlib.suppress(FileNotFoundError):
                    sizes.add(os.path.getsize(os.path.join(self.journals, files[0])))
            return len(sizes) > times
        return grown

    def test_cycles_give_whole_cycles_and_the_csv_holds_the_files_values(self):
        out = os.path.join(self.dir, "run.qnd")
        table = os.path.join(self.dir, "run.csv")
        r = self.run_cli("run", "--settings", self.settings(), "--cycles", "2", "--output", out, "--csv", table)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("8 points written", r.stderr)
        values = data_values(out)
        self.assertEqual(len(values), 8)  # two cycles of 1 s at 250 ms
        with open(table, newline="") as f:
            rows = list(csv.reader(f))
        self.assertEqual(rows[0], ["time_s", "potential_mV"])
        # (A busy machine may hold the run up: a missing point is missing in both.)
        self.assertTrue(same_values([csv_value(row[1]) for row in rows[1:]], values), (rows, values))
        self.assertEqual([float(row[0]) for row in rows[1:]], [i * 0.25 for i in range(8)])
        self.assertEqual(os.listdir(self.journals), [])

    def test_samples_give_a_headless_run_its_sequence_and_method(self):
        out = os.path.join(self.dir, "run.qnd")
        seq = os.path.join(self.dir, "seq.samples")
        with open(seq, "w", newline="") as f:
            f.write("[Samples]\r\nUnit=mM\r\n[Method]\r\nEnd baseline from=0.75\r\nEnd baseline to=1\r\n"
                    "[Sequence]\r\nStd\t1\t1\r\nX\t\t5\r\n"
                    # The samples file of an earlier measurement: its history (here one that a hand changed)
                    # is no part of the new one, and no reason to refuse the run.
                    "[History]\r\n2026-03-14T09:05:00+01:00\tAnna\tCycle 1 exclusion\tcounted\texcluded: air\r\n")
        r = self.run_cli("run", "--settings", self.settings(), "--cycles", "2", "--output", out, "--samples", seq)
        self.assertEqual(r.returncode, 0, r.stderr)
        written = samples_of(out)
        self.assertIn("[Method]\r\nStart baseline from=0\r\n", written)
        self.assertIn("End baseline from=0.75\r\n", written)
        written = written.split("[Digests]")[0]
        self.assertTrue(written.endswith("[Sequence]\r\nStd\t1\t1\r\nX\t\t5\r\n[Rows]\r\nStd\t1\r\nX\t\r\n"), written)

        # The next run of that name without samples leaves none of this run's behind.
        r = self.run_cli("run", "--settings", self.settings(), "--cycles", "1", "--output", out, "--overwrite")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertFalse(os.path.exists(out + ".samples"))

        # A sequence that cannot be read is refused before anything is measured.
        with open(seq, "w", newline="") as f:
            f.write("[Sequence]\r\nStd\t1 mM\t1\r\n")
        os.remove(out)
        r = self.run_cli("run", "--settings", self.settings(), "--cycles", "2", "--output", out, "--samples", seq)
        self.assertEqual(r.returncode, 1)
        self.assertIn("seq.samples:2: \"1 mM\" is not a concentration", r.stderr)
        self.assertFalse(os.path.exists(out))

    def test_the_record_of_a_run_is_bound_and_a_change_by_hand_is_told(self):
        seq = os.path.join(DATA, "day.qseq")
        out = os.path.join(self.dir, "run.qnd")
        r = self.run_cli("run", "--settings", self.settings(), "--cycles", "2", "--output", out, "--samples", seq)
        self.assertEqual(r.returncode, 0, r.stderr)
        r = self.run_cli("peaks", out)
        self.assertNotIn("digest", r.stderr)
        self.assertNotIn("outside the program", r.stderr)
        # The results for a LIMS carry the record's state beside each row.
        self.assertEqual(json.loads(self.run_cli("peaks", out, "--json").stdout)[0]["record"], "bound")
        with open(out + ".samples", newline="", encoding="utf-8") as f:
            samples = f.read()
        with open(out, newline="", encoding="utf-8") as f:
            data = f.read()
        for what, path, text, section in [
                ("an exclusion typed in a text editor", out + ".samples",
                 samples.replace("Std\t1\tstandard\r\n", "Std\t1\tstandard\t\tbubble\r\n"), "run.qnd.samples [Rows]"),
                ("a point changed", out, data[:data.rindex("\n", 0, -2) + 1] + "1234.5678\r\n", "run.qnd [Data]")]:
            with self.subTest(what):
                with open(path, "w", newline="", encoding="utf-8") as f:
                    f.write(text)
                r = self.run_cli("peaks", out)
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertIn("%s: %s was changed outside the program: it does not match the digest kept with the "
                              "measurement" % (out, section), r.stderr)
                self.assertIn("Height (V)", r.stdout, "the table is still shown")
                results = os.path.join(self.dir, "results.csv")
                self.run_cli("peaks", out, "--results", results)
                with open(results, newline="", encoding="utf-8") as f:
                    self.assertEqual({row["record"] for row in csv.DictReader(f)}, {"changed"})
                exported = self.run_cli("export", out, "--csv", "--output-dir", self.dir)
                self.assertIn("%s was changed outside the program" % section, exported.stderr)
                with open(path, "w", newline="", encoding="utf-8") as f:
                    f.write(samples if path.endswith(".samples") else data)

    def test_save_method_reprocesses_a_batch_and_each_file_records_it(self):
        seq = os.path.join(DATA, "day.qseq")
        outs = [os.path.join(self.dir, name) for name in ("a.qnd", "b.qnd")]
        for out in outs:
            r = self.run_cli("run", "--settings", self.settings(), "--cycles", "2", "--output", out, "--samples", seq)
            self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(self.run_cli("peaks", outs[0], "--save-method").returncode, 2)
        # The day's method with two keys changed.
        with open(seq, newline="", encoding="utf-8") as f:
            kept = f.read().split("[Method]\r\n")[1].split("[")[0]
        new = kept.replace("Min r2=0.995", "Min r2=0.99").replace("Polarity=Automatic", "Polarity=Negative")
        method = self.settings(self.SETUP + "[Peaks]\r\n" + new + "[Laboratory]\r\nOperator=Anna\r\n",
                               name="new.ini")
        r = self.run_cli("peaks", *outs, "--settings", method, "--save-method")
        for out in outs:
            self.assertIn("%s: the method of %s is saved with it; 2 changes recorded in its edit history"
                          % (out, method), r.stderr)
            with open(out + ".samples", newline="", encoding="utf-8") as f:
                samples = f.read()
            self.assertIn("\r\nMin r2=0.99\r\n", samples)
            samples_of(out)  # still tied to its data file
            history = samples.split("[History]\r\n")[1].split("[")[0].splitlines()
            self.assertEqual([line.split("\t")[1:5] for line in history],
                             [["Anna", "Method: Polarity", "Automatic", "Negative"],
                              ["Anna", "Method: Min r2", "0.995", "0.99"]])
            # Its own method now, and the record bound to the history that tells the change.
            again = self.run_cli("peaks", out)
            self.assertNotIn("not the method saved", again.stderr)
            self.assertNotIn("outside the program", again.stderr)
        # Saved again, nothing changes and nothing is recorded.
        r = self.run_cli("peaks", outs[0], "--settings", method, "--save-method")
        self.assertNotIn("saved with it", r.stderr)

    def test_a_sequence_file_saved_by_the_peaks_window_drives_a_headless_run(self):
        # day.qseq is byte for byte what the Peaks window saves: its window test holds it to that.
        seq = os.path.join(DATA, "day.qseq")
        out = os.path.join(self.dir, "run.qnd")
        r = self.run_cli("run", "--settings", self.settings(), "--cycles", "2", "--output", out, "--samples", seq)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(seq, newline="", encoding="utf-8") as f:
            saved = f.read()
        written = samples_of(out)
        # Unit, method, every field of the sequence kept; a row for each cycle run.
        self.assertEqual(written.split("[Digests]")[0], saved + "Blank\t\tblank\r\nStd\t1\tstandard\r\n")
        # Nobody is there to change the sample by hand: the run goes on, and says so.
        self.assertIn("day.qseq: \"QC\" asks for a pause before it, which a run without a window does not make",
                      r.stderr)

    def test_an_output_is_never_replaced_unasked_nor_written_by_two_runs(self):
        out = os.path.join(self.dir, "run.qnd")
        settings = self.settings()
        # The first run goes on until it is told to stop, however slowly the second one starts.
        with self.background_run("--settings", settings, "--output", out) as first:
            self.wait_for(first, "the first run took no lock", lambda: os.path.exists(out + ".lock"))
            second = self.run_cli("run", "--settings", settings, "--cycles", "1", "--output", out, "--overwrite")
            self.assertEqual(second.returncode, 1, second.stderr)
            self.assertIn(out + ": another run is writing it", second.stderr)
            first.send_signal(signal.SIGINT)
            err = self.finish(first)
            self.assertEqual(first.returncode, 128 + signal.SIGINT, err)
        self.assertFalse(os.path.exists(out + ".lock"))
        self.assertGreater(len(data_values(out)), 0)

        with open(out, "rb") as f:
            kept = f.read()
        r = self.run_cli("run", "--settings", settings, "--cycles", "1", "--output", out)
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertIn(out + ": exists already; --overwrite replaces it", r.stderr)
        with open(out, "rb") as f:
            self.assertEqual(f.read(), kept)
        r = self.run_cli("run", "--settings", settings, "--cycles", "1", "--output", out, "--overwrite")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(len(data_values(out)), 4)

    def test_an_output_that_appears_during_the_run_is_not_replaced(self):
        out = os.path.join(self.dir, "run.qnd")
        with self.background_run("--settings", self.settings(), "--output", out) as child:
            self.wait_for(child, "no points reached the journal", self.journal_grows())
            # Another program, heedless of the lock, puts a file there meanwhile.
            with open(out, "wb") as f:
                f.write(b"another program's file")
            child.send_signal(signal.SIGINT)
            err = self.finish(child)
            self.assertEqual(child.returncode, 1, err)
        self.assertIn(out + ": exists already; not replaced", err)
        self.assertIn("stay in the crash journal", err)
        with open(out, "rb") as f:
            self.assertEqual(f.read(), b"another program's file")
        self.assertFalse(os.path.exists(out + ".samples"))
        self.assertEqual(len(os.listdir(self.journals)), 1)

    def test_a_bus_trace_that_cannot_be_opened_is_told(self):
        out = os.path.join(self.dir, "run.qnd")
        settings = self.settings(self.SETUP.replace("Trace file=bus.trace", "Trace file=no-such-folder/bus.trace"))
        r = self.run_cli("run", "--settings", settings, "--cycles", "1", "--output", out)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("bus trace not written: " + os.path.join(self.dir, "no-such-folder", "bus.trace") + ": ",
                      r.stderr)

    def test_a_journal_that_cannot_be_written_is_told_and_the_run_goes_on(self):
        blocked = os.path.join(self.dir, "state-is-a-file")
        open(blocked, "w").close()
        self.env["XDG_STATE_HOME"] = blocked
        out = os.path.join(self.dir, "run.qnd")
        r = self.run_cli("run", "--settings", self.settings(), "--cycles", "1", "--output", out)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("crash journal not written", r.stderr)
        self.assertEqual(len(data_values(out)), 4)

    def test_sigterm_and_sigint_stop_with_the_stop_sequence_and_the_file_is_still_written(self):
        for stop in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(signal=stop.name):
                self.stop_a_run_by(stop)

    def stop_a_run_by(self, stop):
        out = os.path.join(self.dir, stop.name + ".qnd")
        trace = os.path.join(self.dir, "bus.trace")
        with self.background_run("--settings", self.settings(), "--output", out) as child:
            self.wait_for(child, "no points reached the journal", self.journal_grows())
            child.send_signal(stop)
            err = self.finish(child)
            # Told apart from a complete run as a shell tells it: 128 + the signal's number.
            self.assertEqual(child.returncode, 128 + stop, err)
        self.assertIn("stopped by a signal", err)

        values = data_values(out)
        self.assertGreater(len(values), 0)
        r = self.run_cli("info", out, "--json")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(json.loads(r.stdout)[0]["points"], len(values))
        self.assertEqual(os.listdir(self.journals), [])

        # Galvanostat off (most sensitive current range), the stop valves (V1), the pump stopped,
        # and nothing after them.
        writes = bus_writes(trace)
        self.assertEqual(writes[-5:], [(116, 192), (112, 0x03), (114, 0), (113, 0), (129, 0)])

    def test_standard_output_quiet_and_no_progress_in_a_pipe(self):
        out = os.path.join(self.dir, "piped.qnd")
        # "-" is standard output for the points, and no name for the data file.
        r = self.run_cli("run", "--settings", self.settings(), "--cycles", "1", "--output", out, "--csv", "-")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "-")))
        rows = list(csv.reader(r.stdout.splitlines()))
        self.assertEqual(len(rows) - 1, len(data_values(out)))
        # Standard error is a pipe here: the closing line, no progress lines and no notice.
        self.assertEqual(r.stderr.splitlines(), ["quendra-cli: %s: %d points written" % (out, len(rows) - 1)])
        r = self.run_cli("run", "--settings", self.settings(), "--cycles", "1", "--output", out, "--overwrite",
                         "--quiet")
        self.assertEqual((r.returncode, r.stderr, r.stdout), (0, "", ""))
        r = self.run_cli("run", "--settings", self.settings(), "--cycles", "1", "--output", "-")
        self.assertEqual(r.returncode, 2)
        self.assertIn("--output - is refused", r.stderr)

    def test_a_period_or_cycle_time_a_run_cannot_use_is_refused_before_it_runs(self):
        cases = [
            ("Period=100\r\nPeriod units=ms\r\nCycle time=0.05", "cycle time 0.05 s is shorter than the period"),
            ("Period=0", "period 0 ms is outside 1 ms to 3600 s"),
            ("Period=-1", "period -1 ms is outside"),
            ("Period=abc", "period \"abc\" is not a number"),
            ("Period=1e308\r\nPeriod units=s", "period 1e308 s is outside"),
            ("Period=1\0" "00", "period \"1?00\" is not a number"),
        ]
        out = os.path.join(self.dir, "run.qnd")
        for setup, said in cases:
            with self.subTest(setup=setup):
                settings = self.settings("[Setup]\r\n" + setup + "\r\n", "bad.ini")
                r = self.run_cli("run", "--settings", settings, "--duration", "1", "--output", out)
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertIn(settings + ": The " + said, r.stderr)
                self.assertFalse(os.path.exists(out))

    FAST = "[Setup]\r\nPeriod=100\r\nCycle time=30\r\nY units=mV\r\n"

    def test_duration_keeps_the_points_due_before_it_and_info_gives_it_at_the_periods_resolution(self):
        out = os.path.join(self.dir, "run.qnd")
        for duration, points, written in (("0.1", 1, "1 point written"), ("1", 10, "10 points written")):
            with self.subTest(duration=duration):
                r = self.run_cli("run", "--settings", self.settings(self.FAST), "--duration", duration, "--output",
                                 out, "--overwrite")
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertIn(written, r.stderr)
                self.assertEqual(len(data_values(out)), points)  # the point at 0 alone; 0 .. 0.9 s
        r = self.run_cli("info", out)
        self.assertIn("Duration: 1 s\n", r.stdout)
        # None, unless a busy machine held the run up.
        missing = sum(1 for v in data_values(out) if math.isnan(v))
        self.assertIn("Missing points: %d\n" % missing, r.stdout)
        # The readings behind the points are counted and kept with them.
        self.assertRegex(r.stdout, r"\nReadings per point: \d+ fewest, \d+ median, \d+ most\n")
        readings = json.loads(self.run_cli("info", out, "--json").stdout)[0]["readingsPerPoint"]
        self.assertLessEqual(readings["minimum"], readings["median"])
        self.assertLessEqual(readings["median"], readings["maximum"])
        self.assertGreater(readings["median"], 1)

    def test_a_port_too_slow_for_the_period_ends_the_run_by_name_with_status_1(self):
        # 11 us per port access: one pass of the acquisition takes longer than a 1 ms period.
        out = os.path.join(self.dir, "slow.qnd")
        settings = self.settings("[Setup]\r\nPeriod=1\r\nPeriod units=ms\r\nCycle time=30\r\n"
                                 "[Simulator]\r\nAccess delay=11\r\n")
        r = self.run_cli("run", "--settings", settings, "--duration", "5", "--output", out)
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertIn("the measurement ended early: The port is too slow at ", r.stderr)
        self.assertIn("longer than the period of 1.00 ms", r.stderr)
        self.assertIn("Choose a period of at least", r.stderr)
        self.assertLess(len(data_values(out)), 100)  # ended within its first bursts, not after 5 s

    def test_without_a_timer_module_points_follow_the_computers_clock(self):
        out = os.path.join(self.dir, "run.qnd")
        settings = self.settings(self.FAST + "[Simulator]\r\nTimer=0\r\n[Device setup]\r\nTimer=0\r\n")
        began = time.monotonic()
        r = self.run_cli("run", "--settings", settings, "--duration", "1", "--output", out)
        took = time.monotonic() - began
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(len(data_values(out)), 10)
        self.assertGreaterEqual(took, 0.85)  # taken at their period, not as fast as the bus goes

    def test_without_a_potentiostat_the_run_is_refused(self):
        out = os.path.join(self.dir, "run.qnd")
        settings = self.settings(self.FAST + "[Device setup]\r\nPotentiostat=0\r\n")
        r = self.run_cli("run", "--settings", settings, "--duration", "1", "--output", out)
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertIn("No potentiostat is chosen", r.stderr)
        self.assertFalse(os.path.exists(out))

    def held_up_run(self, *extra):
        """A run at 100 ms whose process is stopped for 0.3 s once points have reached its journal, and
        then stopped by SIGINT once the journal has been written twice more (unless it ends by
        itself). How long the
        hold-up lasts, and whether a busy machine holds the run up besides, is the scheduler's
        affair: the run's status, its error output, its files and the seconds it took."""
        out = os.path.join(self.dir, "held.qnd")
        table = os.path.join(self.dir, "held.csv")
        stops_itself = "--stop-on-gap" in extra
        began = time.monotonic()
        with self.background_run("--settings", self.settings(self.FAST), "--output", out, "--csv", table,
                                 *extra) as child:
            self.wait_for(child, "no points reached the journal", self.journal_grows(), ended_will_do=stops_itself)
            child.send_signal(signal.SIGSTOP)
            time.sleep(0.3)
            child.send_signal(signal.SIGCONT)
            if not stops_itself:
                self.wait_for(child, "no points reached the journal after the hold-up", self.journal_grows(2))
                child.send_signal(signal.SIGINT)
            err = self.finish(child)
        return child.returncode, err, out, table, time.monotonic() - began

    def test_a_run_held_up_for_periods_leaves_missing_points_and_goes_on(self):
        status, err, out, table, took = self.held_up_run()
        self.assertEqual(status, 128 + signal.SIGINT, err)
        self.assertIn("stopped by a signal", err)  # not ended by the hold-up
        self.assertIn("Gap of ", err)
        with open(out, newline="", encoding="utf-8") as f:
            lines = f.read().split("[Data]\r\n")[1].split("\r\n")[:-1]
        # Missing, never invented: no more points than the run had time for, the held-up ones (at
        # least the 0.3 s the process stood still) missing, and every point at its own period.
        self.assertLessEqual(len(lines), took / 0.1 + 1)
        missing = [i for i, line in enumerate(lines) if line == "NaN"]
        self.assertGreaterEqual(len(missing), 2)
        with open(table, newline="") as f:
            rows = list(csv.reader(f))[1:]
        self.assertEqual([float(row[0]) for row in rows], [i * 0.1 for i in range(len(lines))])
        self.assertEqual([i for i, row in enumerate(rows) if row[1] == ""], missing)
        info = json.loads(self.run_cli("info", out, "--json").stdout)[0]
        self.assertEqual(info["missingPoints"], len(missing))
        self.assertAlmostEqual(info["duration_s"], len(lines) * 0.1, places=6)
        self.assertEqual(info["gaps"][0]["start_s"], round(missing[0] * 0.1, 1))

    def test_stop_on_gap_ends_the_run_at_the_first_gap(self):
        status, err, out, _, _ = self.held_up_run("--stop-on-gap")
        self.assertEqual(status, 1, err)
        self.assertIn("interrupted", err)
        with open(out, encoding="utf-8") as f:
            self.assertNotIn("NaN", f.read())
        self.assertGreater(len(data_values(out)), 0)

    def test_work_that_cannot_be_done_gives_status_1_and_names_the_file(self):
        settings = self.settings()
        out = os.path.join(self.dir, "run.qnd")
        folder = os.path.join(self.dir, "a-folder")
        os.mkdir(folder)
        missing_dir = os.path.join(self.dir, "no-such-folder", "run.qnd")
        cases = [
            (["--output", missing_dir], missing_dir + ": "),
            (["--output", folder], folder + ": is a folder"),
            (["--output", out, "--csv", missing_dir], missing_dir + ": "),
            (["--output", out, "--settings", os.path.join(self.dir, "none.ini")], "none.ini: File not found"),
            (["--output", out, "--settings", self.settings("[Port driver]\r\nPort=carrier pigeon\r\n", "pigeon.ini")],
             "the port does not open"),
            (["--output", out, "--settings", self.settings("[Simulator]\r\nTimer=0\r\n", "no-timer.ini")],
             "timer module not ready"),
        ]
        for args, said in cases:
            with self.subTest(args=args):
                r = self.run_cli("run", "--settings", settings, "--duration", "1", *args)
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertIn(said, r.stderr)
                self.assertFalse(os.path.exists(out))


    def test_logged_lines_carry_their_time_and_verbose_adds_the_debug_ones(self):
        out = os.path.join(self.dir, "run.qnd")
        logged = r"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} quendra\.%s %s: %s"
        for args in (["--verbose", "run"], ["run", "--verbose"]):
            with self.subTest(args=args):
                r = self.run_cli(*args, "--settings", self.settings(), "--cycles", "1", "--output", out, "--overwrite")
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertRegex(r.stderr, re.compile(logged % ("measurement", "debug", "run started"), re.M))
        r = self.run_cli("run", "--settings", self.settings(), "--cycles", "1", "--output", out, "--overwrite")
        self.assertEqual(r.returncode, 0, r.stderr)
        # Nothing without the switch, but what a busy machine may give cause to: a run held up.
        for line in re.findall(logged % (r"\w+", r"\w+", ".*"), r.stderr, re.M):
            self.assertRegex(line, logged % ("measurement", "warning", "(Gap of|run ended with)"))
        # Warnings need no switch.
        no_port = self.settings("[Port driver]\r\nPort=%s\r\n" % os.path.join(self.dir, "parport9"), "no-port.ini")
        r = self.run_cli("run", "--settings", no_port, "--cycles", "1", "--output", out, "--overwrite")
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertRegex(r.stderr, re.compile(logged % ("instrument", "warning", ".*parport9.* not opened"), re.M))


class StartTime(unittest.TestCase):
    """The start of a measurement means the same moment whatever locale and zone wrote or read it."""

    SETUP = Run.SETUP
    setUp = Run.setUp
    tearDown = Run.tearDown
    settings = Run.settings

    # Locale and zone pairs of laboratories; the zone abbreviations of the last three name several
    # zones (IST, CST, AEDT).
    PLACES = [("en_US.UTF-8", "America/Chicago"), ("en_AU.UTF-8", "Australia/Sydney"),
              ("en_IN.UTF-8", "Asia/Kolkata"), ("de_DE.UTF-8", "Europe/Berlin"), ("zh_CN.UTF-8", "Asia/Shanghai"),
              ("C", "UTC")]

    @staticmethod
    def place(locale, zone):
        env = dict(os.environ, LC_ALL=locale, LANG=locale, TZ=zone)
        env.pop("LC_TIME", None)
        return env

    def info(self, path, env):
        r = subprocess.run([CLI, "info", path, "--json"], capture_output=True, text=True, timeout=120, env=env)
        self.assertEqual(r.returncode, 0, r.stderr)
        return json.loads(r.stdout)[0]

    @staticmethod
    def moment(text):
        import datetime
        return datetime.datetime.fromisoformat(text)

    def test_every_writer_and_reader_give_the_same_moment(self):
        import datetime
        for w_locale, w_zone in self.PLACES:
            with self.subTest(writer=(w_locale, w_zone)):
                out = os.path.join(self.dir, "start.qnd")
                env = dict(self.env, **{k: v for k, v in self.place(w_locale, w_zone).items()
                                        if k in ("LC_ALL", "LANG", "TZ")})
                before = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
                r = subprocess.run([CLI, "run", "--settings", self.settings(), "--cycles", "1", "--output", out,
                                    "--overwrite"], capture_output=True, text=True, timeout=120, env=env)
                after = datetime.datetime.now(datetime.timezone.utc)
                self.assertEqual(r.returncode, 0, r.stderr)
                with open(out, encoding="utf-8") as f:
                    lines = f.read().splitlines()
                self.assertTrue(lines[1].startswith("Date time="), lines[:3])  # the text it always had
                self.assertRegex(lines[2], r"^Start=\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d$")
                written = self.moment(lines[2][len("Start="):])
                self.assertTrue(before <= written <= after, (before, written, after))
                # The offset is the writer's own zone's.
                offset = subprocess.run(["date", "+%:z"], capture_output=True, text=True, env=env).stdout.strip()
                self.assertTrue(lines[2].endswith(offset), (lines[2], offset))
                for r_locale, r_zone in self.PLACES:
                    info = self.info(out, self.place(r_locale, r_zone))
                    self.assertEqual(self.moment(info["start"]), written, (r_locale, r_zone, info["startText"]))
                    self.assertEqual(info["setup"]["Date time"], info["start"])
                    self.assertIs(info["startApproximate"], False)

    def test_an_older_file_is_read_at_best_as_local_time_and_says_so(self):
        with open(PLAIN, newline="", encoding="utf-8") as f:
            setup, rest = f.read().split("\r\n", 1)
        # The text of the measuring computer, read there: an abbreviation never gives an offset.
        cases = [("1/5/27 2:57:00 AM IST", "en_US.UTF-8", "Asia/Kolkata", "2027-01-05T02:57:00+05:30"),
                 ("1/5/27 2:57:00 AM CST", "en_US.UTF-8", "America/Chicago", "2027-01-05T02:57:00-06:00"),
                 ("2027/1/5 CST 14:57:00", "zh_CN.UTF-8", "Asia/Shanghai", "2027-01-05T14:57:00+08:00"),
                 ("5/1/27 2:57:00 pm AEDT", "en_AU.UTF-8", "Australia/Sydney", "2027-01-05T14:57:00+11:00"),
                 ("05.01.27 14:57:00 CET", "de_DE.UTF-8", "Europe/Berlin", "2027-01-05T14:57:00+01:00"),
                 ("1/5/27 2:57:00 AM UTC", "en_US.UTF-8", "Asia/Kolkata", "2027-01-05T02:57:00+00:00")]
        for text, locale, zone, expected in cases:
            with self.subTest(text=text, zone=zone):
                path = os.path.join(self.dir, "old.qnd")
                lines = rest.split("\r\n")
                lines = [l for l in lines if not l.startswith(("Date time=", "Start="))]
                with open(path, "w", newline="", encoding="utf-8") as f:
                    f.write(setup + "\r\nDate time=" + text + "\r\n" + "\r\n".join(lines))
                info = self.info(path, self.place(locale, zone))
                self.assertEqual(info["start"], expected)
                self.assertIs(info["startApproximate"], True)
                self.assertEqual(info["startText"], text)
                # A start nobody can read is no time at all, and no approximation of one.
                with open(path, "w", newline="", encoding="utf-8") as f:
                    f.write(setup + "\r\nDate time=sometime\r\n" + "\r\n".join(lines))
                info = self.info(path, self.place(locale, zone))
                self.assertIsNone(info["start"])
                self.assertIs(info["startApproximate"], False)


class Info(unittest.TestCase):
    def test_json_tells_setup_points_and_duration(self):
        r = run("info", VALVES, PLAIN, "--json")
        self.assertEqual(r.returncode, 0, r.stderr)
        files = json.loads(r.stdout)
        self.assertEqual([f["file"] for f in files], [VALVES, PLAIN])
        valves, plain = files
        self.assertEqual(valves["points"], 300)
        self.assertAlmostEqual(valves["duration_s"], 60.0)
        self.assertEqual(valves["setup"]["Y units"], "mV")
        self.assertEqual(valves["setup"]["Electrodes"], 3)
        self.assertIs(valves["setup"]["Show valves"], True)
        self.assertEqual(valves["valveProgram"], ["V1=2,3", "V3=5,1,2,1"])
        self.assertEqual(valves["infoText"], ["Flow injection, two valves", "pH=7"])
        self.assertEqual(plain["points"], 39)
        self.assertEqual(plain["unreadableDataLines"], 1)
        self.assertIsNone(plain["readingsPerPoint"])  # a file of before the readings were counted

    def test_text_names_each_file(self):
        r = run("info", PLAIN)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("Points: 39", r.stdout)
        self.assertIn("Duration: 39 s", r.stdout)
        self.assertIn("Readings per point: not recorded\n", r.stdout)

    def test_text_lists_each_gap_with_its_points(self):
        with open(PLAIN, newline="", encoding="utf-8") as f:
            head, data = f.read().split("[Data]\r\n")
        lines = data.split("\r\n")
        for i in (20, 30, 31):
            lines[i] = "NaN"
        with tempfile.TemporaryDirectory() as folder:
            gaps = os.path.join(folder, "gaps.qnd")
            with open(gaps, "w", newline="", encoding="utf-8") as f:
                f.write(head + "[Data]\r\n" + "\r\n".join(lines))
            r = run("info", gaps)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("Missing points: 3\n    gap of 1 s at 20 s (1 point)\n    gap of 2 s at 30 s (2 points)\n",
                      r.stdout)

    def test_an_unreadable_file_gives_status_1_and_the_others_are_still_shown(self):
        missing = os.path.join(tempfile.gettempdir(), "no-such-quendra-file.qnd")
        r = run("info", missing, PLAIN)
        self.assertEqual(r.returncode, 1)
        self.assertIn(missing + ": File not found", r.stderr)
        self.assertIn("Points: 39", r.stdout)


class Export(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.dir)

    def test_csv_holds_every_point_of_the_file(self):
        r = run("export", VALVES, PLAIN, "--csv", "--output-dir", self.dir)
        self.assertEqual(r.returncode, 0, r.stderr)
        for source, unit, period in ((VALVES, "mV", 0.2), (PLAIN, "V", 1.0)):
            with self.subTest(source=source):
                name = os.path.splitext(os.path.basename(source))[0] + ".csv"
                with open(os.path.join(self.dir, name), newline="") as f:
                    raw = f.read()
                self.assertTrue(raw.endswith("\r\n"))
                rows = list(csv.reader(raw.splitlines(keepends=True)))
                self.assertEqual(rows[0], ["time_s", "potential_" + unit])
                values = data_values(source)
                self.assertEqual(len(rows) - 1, len(values))
                for i, (row, value) in enumerate(zip(rows[1:], values)):
                    self.assertEqual(float(row[1]), value)
                    self.assertEqual(float(row[0]), i * period)

    def test_pdf_is_the_one_page_report(self):
        if not shutil.which("pdfinfo"):
            self.skipTest("pdfinfo (poppler-utils) is not installed")
        r = run("export", VALVES, "--pdf", "--output-dir", self.dir)
        self.assertEqual(r.returncode, 0, r.stderr)
        info = subprocess.run(["pdfinfo", os.path.join(self.dir, "cli_valves_shown.pdf")], capture_output=True,
                              text=True, check=True).stdout
        self.assertRegex(info, r"Pages:\s+1\n")
        self.assertIn("Quendra [cli_valves_shown.qnd]", info)

    def test_a_failing_file_does_not_stop_the_others(self):
        broken = os.path.join(self.dir, "broken.qnd")
        os.mkdir(broken)  # a folder where a data file is expected cannot be read
        missing = os.path.join(self.dir, "missing.qnd")
        out = os.path.join(self.dir, "out")
        r = run("export", missing, broken, PLAIN, "--csv", "--png", "--output-dir", out)
        self.assertEqual(r.returncode, 1)
        self.assertIn(missing + ": File not found", r.stderr)
        self.assertIn(broken + ":", r.stderr)
        self.assertIn("2 of 3 files failed", r.stderr)
        self.assertEqual(sorted(os.listdir(out)), ["cli_plain.csv", "cli_plain.png"])

    def test_two_inputs_of_one_name_do_not_overwrite_each_other(self):
        other = os.path.join(self.dir, "other")
        os.mkdir(other)
        shutil.copy(VALVES, os.path.join(other, "cli_plain.qnd"))
        out = os.path.join(self.dir, "out")
        r = run("export", PLAIN, os.path.join(other, "cli_plain.qnd"), "--csv", "--output-dir", out)
        self.assertEqual(r.returncode, 1)
        self.assertIn("same output name", r.stderr)
        with open(os.path.join(out, "cli_plain.csv")) as f:
            self.assertIn("potential_V", f.readline())

    def test_a_picture_without_the_memory_for_it_is_an_error_and_no_file(self):
        if "sanitize" in CLI:
            self.skipTest("the address sanitizer reserves more address space than the limit allows")
        limit = 1536 << 20

        def limited():
            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
        r = subprocess.run([CLI, "export", PLAIN, "--png", "--size", "20000x20000", "--output-dir", self.dir],
                           capture_output=True, text=True, timeout=120, preexec_fn=limited)
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertIn("not enough memory for a picture of 20000x20000 pixels", r.stderr)
        self.assertEqual(os.listdir(self.dir), [])

    def test_a_period_too_large_for_the_times_gives_no_csv(self):
        source = os.path.join(self.dir, "huge.qnd")
        with open(source, "w", newline="") as f:
            f.write("[Setup]\r\nPeriod=1e308\r\nPeriod units=s\r\n[Data]\r\n1.0\r\n2.0\r\n3.0\r\n")
        r = run("export", source, "--csv")
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertIn("point 3 has no finite time", r.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "huge.csv")))

    def test_exports_land_beside_the_input_without_output_dir(self):
        source = os.path.join(self.dir, "run1.qnd")
        shutil.copy(PLAIN, source)
        r = run("export", source, "--csv")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(os.path.isfile(os.path.join(self.dir, "run1.csv")))


# A method that fits the fixture's 20 s cycles.
METHOD = ("[Samples]\r\nUnit=mg/L\r\n[Method]\r\nStart baseline from=0\r\nStart baseline to=5\r\n"
          "End baseline from=17\r\nEnd baseline to=20\r\n")


class Peaks(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.dir)

    def test_csv_table_follows_the_peaks_settings(self):
        settings = os.path.join(self.dir, "lab.ini")
        with open(settings, "w", newline="") as f:
            f.write("[Peaks]\r\nStart baseline from=0\r\nStart baseline to=5\r\n"
                    "End baseline from=17\r\nEnd baseline to=20\r\n")
        r = run("peaks", VALVES, "--csv", "--settings", settings, "--output-dir", self.dir)
        self.assertEqual(r.returncode, 0, r.stderr)
        rows, _ = peak_rows(os.path.join(self.dir, "cli_valves_shown.peaks.csv"))
        self.assertEqual([row["Cycle"] for row in rows], ["1", "2", "3"])
        for row in rows:
            # The fixture's peaks stand about 45 mV above the baseline, 13 s into each 20 s cycle.
            self.assertAlmostEqual(float(row["Height (V)"]), 0.045, delta=0.003)
            self.assertAlmostEqual(float(row["Apex time (s)"]), 13.0, delta=0.3)
            self.assertEqual(row["Flags"], "")

    def test_tables_go_to_standard_output_without_csv(self):
        path = self.copy(METHOD)
        r = run("peaks", path)
        self.assertEqual(r.returncode, 0, r.stderr)
        # A samples file written by hand keeps no digests: read as before, and said to be unbound.
        self.assertEqual(r.stderr, "quendra-cli: %s: m.qnd.samples keeps no digests (saved by an older copy of the "
                                   "program): its results are not bound to its history\n" % path)
        self.assertIn("Height (V)", r.stdout)
        self.assertIn("\t", r.stdout)

    def copy(self, samples=None, name="m.qnd", data=None):
        """The fixture in the test's folder, with its data lines replaced by `data` and a samples file."""
        path = os.path.join(self.dir, name)
        with open(VALVES, newline="", encoding="utf-8") as f:
            text = f.read()
        if data is not None:
            text = text[:text.index("[Data]\r\n") + len("[Data]\r\n")] + "".join(v + "\r\n" for v in data)
        with open(path, "w", newline="", encoding="utf-8") as f:
            f.write(text)
        if samples is not None:
            with open(path + ".samples", "w", newline="", encoding="utf-8") as f:
                f.write(samples)
        return path

    def test_the_method_saved_with_the_file_is_used_and_settings_that_replace_it_say_so(self):
        # Without a saved method the default end baseline (27-30 s) misses the 20 s cycle: said, status 1.
        empty = os.path.join(self.dir, "empty.ini")
        open(empty, "w").close()
        r = run("peaks", self.copy(), "--settings", empty)
        self.assertEqual(r.returncode, 1)
        self.assertIn("End baseline 27-30 s lies beyond the 20 s cycle", r.stderr)
        path = self.copy(METHOD)
        r = run("peaks", path, "--csv")
        self.assertEqual(r.returncode, 0, r.stderr)
        rows, after = peak_rows(os.path.join(self.dir, "m.peaks.csv"))
        self.assertEqual([row["Flags"] for row in rows], ["", "", ""])
        self.assertIn("End baseline from (s),17", after)
        self.assertIn("Polarity,Automatic", after)
        settings = os.path.join(self.dir, "lab.ini")
        with open(settings, "w", newline="") as f:
            f.write("[Peaks]\r\nEnd baseline from=17\r\nEnd baseline to=20\r\nPolarity=Negative\r\n")
        r = run("peaks", path, "--csv", "--settings", settings)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("m.qnd: evaluated with the [Peaks] settings of " + settings + ", not the method saved with it",
                      r.stderr)
        rows, after = peak_rows(os.path.join(self.dir, "m.peaks.csv"))
        self.assertIn("Polarity,Negative", after)

    def test_the_calibration_is_stated_in_the_csv_and_on_standard_output(self):
        samples = METHOD + "[Sequence]\r\nLow\t1\t1\r\nHigh\t2\t1\r\n=1+1\t\t1\r\n"
        # The second cycle's peak is made twice as high as the first's, about the baseline.
        with open(VALVES, newline="") as f:
            values = [float(v) for v in f.read().split("[Data]\r\n")[1].split()]
        for i in range(100, 200):
            values[i] = 10 + 2 * (values[i] - 10)
        r = run("peaks", self.copy(samples, data=["%.4f" % v for v in values]), "--csv")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("Linear: response = intercept + slope × c, 2 standards", r.stdout)
        rows, after = peak_rows(os.path.join(self.dir, "m.peaks.csv"))
        self.assertEqual(rows[2]["Sample"], "'=1+1")  # a spreadsheet shows it, it does not run it
        self.assertAlmostEqual(float(rows[2]["Found (mg/L)"]), 1.0, delta=0.1)
        self.assertEqual([row["Used"] for row in rows], ["yes", "yes", "yes"])
        fit = dict(tuple(line.split(",", 1)) for line in after if "," in line)
        self.assertEqual(fit["Model"], "Linear")
        self.assertEqual(fit["Standards"], "2")
        self.assertAlmostEqual(float(fit["Slope (V per mg/L)"]), 0.045, delta=0.005)
        for key in ("Slope standard error (V per mg/L)", "Intercept (V)", "r²", "s(y/x) (V)"):
            self.assertIn(key, fit)

    def test_results_for_a_laboratory_read_back_column_by_column(self):
        samples = METHOD + "[Sequence]\r\nLow\t1\t1\r\nHigh\t2\t1\r\n=QC\t1.5\t1\tqc\t2\r\n"
        # Peaks of the second cycle twice, of the third 1.5 times as high as the first's.
        with open(VALVES, newline="") as f:
            values = [float(v) for v in f.read().split("[Data]\r\n")[1].split()]
        for i in range(100, 300):
            values[i] = 10 + (2 if i < 200 else 1.5) * (values[i] - 10)
        path = self.copy(samples, data=["%.4f" % v for v in values])
        out = os.path.join(self.dir, "lims.csv")
        self.assertEqual(run("peaks", path, "--bom").returncode, 2)  # --bom needs --results
        r = run("peaks", path, path, "--results", out, "--bom")
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(out, "rb") as f:
            raw = f.read()
        self.assertTrue(raw.startswith(b"\xef\xbb\xbf"))
        with open(out, newline="", encoding="utf-8-sig") as f:
            rows = list(csv.reader(f))
        # The columns of older copies keep their places; the new ones follow them.
        self.assertEqual(rows[0], ["file", "measured_at", "method", "sample", "type", "replicates", "quantity_mean",
                                   "rsd_percent", "found", "low_95", "high_95", "unit", "dilution", "reported",
                                   "recovery_percent", "status", "reasons", "qualifier", "reported_value", "lod",
                                   "loq", "quantity_unit", "analyst", "method_name", "method_version",
                                   "program_version", "comment", "nominal", "injected_at", "warnings", "record"])
        self.assertEqual(len(rows), 1 + 2 * 3)  # the file named twice gives its three groups twice
        table = [dict(zip(rows[0], row)) for row in rows[1:4]]
        for row in table:
            self.assertEqual(row["file"], "m.qnd")
            self.assertRegex(row["measured_at"], r"^2026-12-15T09:30:00[+-]\d\d:\d\d$")
            self.assertEqual(row["method"], "Linear, height")
            self.assertEqual(row["replicates"], "1")
            self.assertEqual(row["rsd_percent"], "")  # one replicate has none
            self.assertEqual(row["unit"], "mg/L")
            self.assertEqual(row["low_95"], "")  # two standards leave no spread for an interval
            self.assertEqual(row["high_95"], "")
            self.assertEqual(row["record"], "unbound")  # a samples file written by hand keeps no digests
        self.assertEqual([r["sample"] for r in table], ["Low", "High", "'=QC"])
        self.assertEqual([r["type"] for r in table], ["standard", "standard", "qc"])
        self.assertEqual([r["dilution"] for r in table], ["1", "1", "2"])
        self.assertEqual([r["status"] for r in table], ["pass", "pass", "fail"])
        self.assertEqual([r["reasons"] for r in table[:2]], ["", ""])
        self.assertRegex(table[2]["reasons"], r"^recovery 19\d\.?\d* % outside 90 to 110 %$")
        self.assertEqual([r["reported"] for r in table[:2]], ["", ""])
        for row, mean, found in zip(table, (0.045, 0.09, 0.0675), (1, 2, 1.5)):
            self.assertAlmostEqual(float(row["quantity_mean"]), mean, delta=0.005)
            self.assertAlmostEqual(float(row["found"]), found, delta=0.05)
        # The QC check reads 1.5 in the injection, 3 after its dilution: 200 % of its nominal 1.5.
        self.assertAlmostEqual(float(table[2]["reported"]), 3.0, delta=0.1)
        self.assertAlmostEqual(float(table[2]["recovery_percent"]), 200.0, delta=6)
        self.assertRegex(table[2]["recovery_percent"], r"^\d+\.\d$")
        version = run("--version").stdout.split()[-1]
        for row, nominal, start in zip(table, ("1", "2", "1.5"), ("09:30:00", "09:30:20", "09:30:40")):
            self.assertEqual(row["quantity_unit"], "V")
            self.assertRegex(row["method_version"], r"^[0-9a-f]{12}$")
            self.assertEqual(row["program_version"], version)
            self.assertNotEqual(row["analyst"], "")
            self.assertEqual(row["nominal"], nominal)
            self.assertRegex(row["injected_at"], r"^2026-12-15T%s[+-]\d\d:\d\d$" % start)
        self.assertEqual(len({row["method_version"] for row in table}), 1)
        # Without blanks the limits come from the calibration's scatter, which two standards lack.
        self.assertEqual([row["lod"] for row in table], ["", "", ""])
        self.assertAlmostEqual(float(table[2]["reported_value"]), 3.0, delta=0.1)

    def test_the_json_form_holds_the_method_calibration_limits_peaks_and_results(self):
        samples = METHOD.replace("[Method]\r\n", "[Method]\r\nCalibration=Quadratic\r\nMethod name=NO3 ISE\r\n") + (
            "[Sequence]\r\nLow\t1\t1\r\nMid\t1.5\t1\r\nHigh\t2\t1\r\nRiver\t\t1\t\t\t\tfrom the bridge\r\n")
        with open(VALVES, newline="") as f:
            values = [float(v) for v in f.read().split("[Data]\r\n")[1].split()]
        # Four cycles of the first one's peak, scaled about the baseline.
        values = [10 + k * (v - 10) for k in (1, 1.45, 2.1, 1.2) for v in values[:100]]
        path = self.copy(samples, data=["%.4f" % v for v in values])
        r = run("peaks", path, "--json")
        self.assertEqual(r.returncode, 0, r.stderr)
        [m] = json.loads(r.stdout)  # nothing else on standard output
        self.assertEqual((m["file"], m["record"]), ("m.qnd", "unbound"))
        self.assertEqual(m["method"]["Calibration"], "Quadratic")
        self.assertEqual(m["method"]["Start baseline to"], 5)
        self.assertRegex(m["method"]["version"], r"^[0-9a-f]{12}$")
        self.assertEqual((m["method"]["name"], m["method"]["description"]), ("NO3 ISE", "Quadratic, height"))
        fit = m["calibration"]
        self.assertEqual((fit["model"], fit["standards"], fit["valid"]), ("Quadratic", 3, True))
        self.assertEqual(set(fit["coefficients"]), {"intercept", "slope", "curvature"})
        for c in fit["coefficients"].values():
            self.assertIsInstance(c["value"], float)
            self.assertIsNone(c["standard_error"])  # three standards fit a parabola exactly
        self.assertEqual(len(m["peaks"]), 4)
        self.assertEqual(m["peaks"][3]["sample"], "River")
        river = m["results"][3]
        self.assertEqual((river["sample"], river["type"], river["comment"]), ("River", "unknown", "from the bridge"))
        self.assertIn(river["qualifier"], (None, "<", "ND"))
        self.assertIsInstance(river["found"], float)
        self.assertEqual(m["limits"]["available"], False)
        self.assertEqual(len(river["injected_at"]), 1)

    def test_standards_that_cannot_be_read_and_no_calibration_are_said(self):
        samples = METHOD + "[Sequence]\r\nS1\t0,001\t1\r\nS2\t4 mg/L\t1\r\nRiver\t\t1\r\n"
        path = self.copy(samples)
        r = run("peaks", path)
        self.assertEqual(r.returncode, 1)
        self.assertIn("m.qnd.samples:%d: \"4 mg/L\" is not a concentration" % (METHOD.count("\r\n") + 3), r.stderr)
        self.assertIn("m.qnd: no calibration: 1 usable standard peaks", r.stderr)

    def test_unreadable_data_lines_are_said_and_their_cycle_flagged(self):
        with open(VALVES, newline="") as f:
            values = f.read().split("[Data]\r\n")[1].split()
        values[105] = "n/a"  # in the start baseline of the second cycle
        r = run("peaks", self.copy(METHOD, data=values), "--csv")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("1 line(s) of [Data] could not be read, the first is line %d" % (values.index("n/a") + 30),
                      r.stderr)
        rows, _ = peak_rows(os.path.join(self.dir, "m.peaks.csv"))
        self.assertEqual([row["Flags"] for row in rows], ["", "gap", ""])
        self.assertAlmostEqual(float(rows[1]["Height (V)"]), 0.045, delta=0.003)

    def test_info_states_the_kept_method_and_export_the_unreadable_lines(self):
        with open(VALVES, newline="") as f:
            values = f.read().split("[Data]\r\n")[1].split()
        values[5] = "x"
        path = self.copy(METHOD, data=values)
        r = run("info", path)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("\nMethod:\n    Start baseline from (s): 0\n", r.stdout)
        self.assertIn("\nCalibration:\n    Model: Linear\n    Standards: 0\n", r.stdout)
        info = json.loads(run("info", path, "--json").stdout)[0]
        self.assertEqual(info["method"]["End baseline to (s)"], 20)
        self.assertEqual(info["calibration"]["Model"], "Linear")
        self.assertNotIn("method", json.loads(run("info", VALVES, "--json").stdout)[0])
        r = run("export", path, "--csv", "--output-dir", self.dir)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("m.qnd: 1 line of [Data] could not be read", r.stderr)

    def test_info_json_gives_iso_times_numbers_and_the_standards_weighting_left_out(self):
        with open(VALVES, newline="") as f:
            values = [float(v) for v in f.read().split("[Data]\r\n")[1].split()]
        # Peaks 1, 2 and 3 times the first's about the baseline, for 0, 1 and 2 mg/L, and a fourth
        # cycle for an unknown.
        values += values[:100]
        for i in range(100, 300):
            values[i] = 10 + (i // 100 + 1) * (values[i] - 10)
        data = ["%.4f" % v for v in values]
        data[350] = data[351] = "NaN"  # a gap of two points 70 s into the run
        samples = (METHOD + "Weighting=1/x\r\nMin r2=none\r\n"
                   "[Sequence]\r\nS0\t0\t1\r\nS1\t1\t1\r\nS2\t2\t1\r\nU\t\t1\r\n")
        path = self.copy(samples, data=data)
        # The start is local time: its offset follows the zone it was measured in.
        env = dict(os.environ, TZ="Europe/Berlin")
        r = subprocess.run([CLI, "info", path, "--json"], capture_output=True, text=True, timeout=120, env=env)
        self.assertEqual(r.returncode, 0, r.stderr)
        info = json.loads(r.stdout)[0]
        self.assertEqual(info["setup"], {
            "Date time": "2026-12-15T09:30:00+01:00", "Period": 200, "Period units": "ms", "Damping": 400,
            "Damping units": "ms", "Zero": 2, "Cycle time": 20, "Y min": -5, "Y max": 60, "Y units": "mV",
            "X min": 0, "X max": 70, "X units": "s", "Current": "5(3),-5", "Show current": True, "Electrodes": 3,
            "Using pump": True, "Show pump": True, "Pump": "50(8),-30", "Using valves": True, "Show valves": True})
        self.assertEqual(info["startText"], "15.12.2026 09:30:00")
        self.assertEqual(info["gaps"], [{"start_s": 70, "start": "2026-12-15T09:31:10.000+01:00", "length_s": 0.4,
                                         "points": 2}])
        for key, value in {"file": path, "points": 400, "period_s": 0.2, "duration_s": 80, "missingPoints": 2,
                           "unreadableDataLines": 0, "valveProgram": ["V1=2,3", "V3=5,1,2,1"],
                           "infoText": ["Flow injection, two valves", "pH=7"]}.items():
            self.assertEqual(info[key], value, key)
        method = info["method"]
        self.assertEqual(len(method), 24)
        texts = {"Polarity": "Automatic", "Quantity": "Height", "Calibration": "Linear", "Weighting": "1/x",
                 "Concentration unit": "mg/L"}
        nulls = ("Peak window from (s)", "Peak window to (s)", "Min slope", "Max slope", "Min r2", "Max blank")
        for key, value in method.items():
            with self.subTest(key=key):
                if key in texts:
                    self.assertEqual(value, texts[key])
                elif key in nulls:
                    self.assertIsNone(value)
                else:
                    self.assertIsInstance(value, (int, float))
        self.assertEqual([method[k] for k in ("Start baseline from (s)", "Start baseline to (s)",
                                              "End baseline from (s)", "End baseline to (s)", "Max RSD")],
                         [0, 5, 17, 20, 5])
        fit = info["calibration"]
        self.assertEqual({k: fit[k] for k in ("Model", "Standards", "Standards left out", "r²", "s(y/x) (V)")},
                         {"Model": "Linear", "Standards": 2, "Standards left out": 1, "r²": 1, "s(y/x) (V)": None})
        self.assertAlmostEqual(fit["Slope (V per mg/L)"], 0.045, delta=0.005)
        self.assertIsInstance(fit["Intercept (V)"], float)
        self.assertEqual(set(fit), {"Model", "Standards", "Standards left out", "Slope (V per mg/L)",
                                    "Slope standard error (V per mg/L)", "Intercept (V)",
                                    "Intercept standard error (V)", "r²", "s(y/x) (V)"})
        # The text keeps the start as the file writes it; peaks counts the standard it left out.
        self.assertIn("Start of measurement: 15.12.2026 09:30:00\n", run("info", path).stdout)
        r = run("peaks", path)
        self.assertIn("Linear: response = intercept + slope × c, weighted 1/x, 2 standards\n"
                      "Left out of the fit: 1 standard at concentration 0 or below (no weight under 1/x)\n", r.stdout)

    def test_the_pdf_prints_every_row_on_as_many_pages_as_it_takes(self):
        if not shutil.which("pdfinfo") or not shutil.which("pdftotext"):
            self.skipTest("pdfinfo and pdftotext (poppler-utils) are not installed")
        with open(VALVES, newline="") as f:
            values = f.read().split("[Data]\r\n")[1].split()
        path = self.copy(METHOD + "[Sequence]\r\nS\t1\t40\r\nT\t2\t40\r\nU\t\t40\r\n", data=values * 40)
        settings = os.path.join(self.dir, "lab.ini")
        with open(settings, "w", newline="") as f:
            f.write("[Laboratory]\r\nName=Water lab\r\nOperator=Anna\r\n")
        r = run("export", path, "--pdf", "--peaks", "--output-dir", self.dir, "--settings", settings)
        self.assertEqual(r.returncode, 0, r.stderr)
        pdf = os.path.join(self.dir, "m.pdf")
        info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, check=True).stdout
        pages = int(info.split("Pages:")[1].split()[0])
        self.assertGreaterEqual(pages, 3)  # the report, then the peaks
        text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True, check=True).stdout
        self.assertIn("Extrapolated", text)
        self.assertIn("End baseline from 17 s", text)
        numbers = {line.split()[0] for line in text.splitlines() if line.split() and line.split()[0].isdigit()}
        self.assertTrue({str(k) for k in range(1, 121)} <= numbers, sorted(numbers, key=int)[-5:])
        self.assertNotIn("more rows", text)
        # The results pages follow, headed by the laboratory of the settings, every sample group on them.
        results = text[text.index("Laboratory: Water lab"):]
        for expected in ("Operator: Anna", "Linear, height", "m.qnd", "Measured: 2026-12-15 09:30:00",
                         "Acceptance:", "LOD", "Excluded injections", "Analysed by:", "Reviewed by:",
                         "Approved by:", "Program: Quendra ", "Page %d of %d" % (pages, pages)):
            self.assertIn(expected, results)
        # Every page is numbered over the whole document, the report's own first.
        sheets = text.split("\f")
        for n in range(1, pages + 1):
            self.assertIn("Page %d of %d" % (n, pages), sheets[n - 1])
        for sample, kind in (("S", "Standard"), ("T", "Standard"), ("U", "Unknown")):
            self.assertRegex(results, r"\n\s*%s\s+%s\s+40\s" % (sample, kind))
        self.assertEqual(run("export", path, "--peaks").returncode, 2)

    def test_clipped_follows_the_signal_axis(self):
        # Y from -5 to 60 mV with zero 2: the 0.2 V range, whose top code reads 199.7872 mV.
        with open(VALVES, newline="") as f:
            values = f.read().split("[Data]\r\n")[1].split()
        for i in range(160, 170):
            values[i] = "199.7872"
        r = run("peaks", self.copy(METHOD, data=values), "--csv")
        self.assertEqual(r.returncode, 0, r.stderr)
        rows, _ = peak_rows(os.path.join(self.dir, "m.peaks.csv"))
        self.assertEqual([row["Flags"] for row in rows], ["", "clipped", ""])

    def test_a_missing_settings_file_or_data_file_fails_with_status_1(self):
        r = run("peaks", VALVES, "--settings", os.path.join(self.dir, "none.ini"))
        self.assertEqual(r.returncode, 1)
        self.assertIn("none.ini: File not found", r.stderr)
        r = run("peaks", os.path.join(self.dir, "none.qnd"), VALVES, "--csv", "--output-dir", self.dir)
        self.assertEqual(r.returncode, 1)
        self.assertTrue(os.path.isfile(os.path.join(self.dir, "cli_valves_shown.peaks.csv")))


class OddFiles(unittest.TestCase):
    """Files that are cut, hold NUL bytes, or are no files at all."""

    def setUp(self):
        self.dir = tempfile.mkdtemp()
        with open(PLAIN, "rb") as f:
            self.plain = f.read()

    def tearDown(self):
        shutil.rmtree(self.dir)

    def write(self, name, data):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def test_a_cut_file_fails_unless_accepted_and_its_cut_line_is_never_taken(self):
        # Cut before the line end of "Period=1", and inside the last value.
        at_period = self.plain.index(b"Period=") + len(b"Period=1")
        cut_setup = self.write("setup.qnd", self.plain[:at_period])
        cut_value = self.write("value.qnd", self.plain[:-4])
        for command in (["info"], ["export", "--csv", "--output-dir", self.dir], ["peaks"]):
            for path in (cut_setup, cut_value):
                with self.subTest(command=command[0], path=path):
                    r = run(*command, path)
                    self.assertEqual(r.returncode, 1, r.stderr)
                    self.assertIn(path + ": cut short", r.stderr)
                    self.assertIn("--accept-cut", r.stderr)
                    r = run(*command, path, "--accept-cut")
                    self.assertEqual(r.returncode, 0, r.stderr)
                    self.assertIn(path + ": cut short", r.stderr)
        r = run("info", "--json", "--accept-cut", cut_setup, cut_value)
        setup, value = json.loads(r.stdout)
        self.assertEqual(setup["setup"]["Period"], 100)  # the value a first start has, not "1"
        self.assertEqual(setup["points"], 0)
        self.assertEqual(value["points"], 38)  # of 39: the cut line is left out

    def test_a_nul_byte_is_written_like_any_other_character(self):
        info = self.plain.index(b"[Info]\r\n") + len(b"[Info]\r\n")
        path = self.write("nul.qnd", self.plain[:info] + b"a\0b\r\n" + self.plain[info:])
        r = subprocess.run([CLI, "info", path], capture_output=True, timeout=120)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn(b"    a\0b\n", r.stdout)
        self.assertIn(b"Points: 39", r.stdout)

    def test_devices_and_pipes_are_refused_at_once(self):
        fifo = os.path.join(self.dir, "pipe.qnd")
        os.mkfifo(fifo)
        samples_fifo = os.path.join(self.dir, "run.qnd")
        shutil.copy(PLAIN, samples_fifo)
        os.mkfifo(samples_fifo + ".samples")
        # A writer that holds the pipe open and sends nothing.
        writer = os.open(fifo, os.O_RDWR)
        try:
            cases = [
                (["info", "/dev/zero"], "/dev/zero: Not a file: a device, a pipe or a socket"),
                (["info", fifo], fifo + ": Not a file"),
                (["peaks", samples_fifo], samples_fifo + ".samples: Not a file"),
            ]
            for args, said in cases:
                with self.subTest(args=args):
                    started = time.monotonic()
                    r = run(*args)
                    self.assertEqual(r.returncode, 1, r.stderr)
                    self.assertIn(said, r.stderr)
                    self.assertLess(time.monotonic() - started, 30)
        finally:
            os.close(writer)


class Archive(unittest.TestCase):
    """The lab's archive: data files imported, queried and exported (an SQLite file of the test's
    own; the same store on PostgreSQL is tested by test_archive)."""

    SETUP = "[Setup]\r\nPeriod=250\r\nCycle time=1\r\n[Laboratory]\r\nOperator=Ann\r\nRig=rig 2\r\n"

    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.env = dict(os.environ, XDG_STATE_HOME=os.path.join(self.dir, "state"),
                        XDG_CONFIG_HOME=os.path.join(self.dir, "config"),
                        XDG_DATA_HOME=os.path.join(self.dir, "data"))
        self.ini = os.path.join(self.dir, "lab.ini")
        with open(self.ini, "w", newline="") as f:
            f.write(self.SETUP)
        self.data = os.path.join(self.dir, "run.qnd")
        r = self.cli("run", "--settings", self.ini, "--cycles", "4", "--output", self.data,
                     "--samples", os.path.join(DATA, "day.qseq"))
        self.assertEqual(r.returncode, 0, r.stderr)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def cli(self, *args):
        return subprocess.run([CLI, *args], capture_output=True, text=True, timeout=120, env=self.env)

    def archive(self, *args):
        return self.cli("archive", *args, "--settings", self.ini)

    def test_import_updates_the_same_file_and_records_a_changed_one_as_a_new_version(self):
        r = self.archive("import", self.data)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("run.qnd: recorded", r.stderr)
        # Nothing set up: the archive is a file in the user's data folder.
        self.assertTrue(os.path.exists(os.path.join(self.dir, "data", "quendra", "archive.sqlite")))
        r = self.archive("import", self.data)
        self.assertIn("run.qnd: updated", r.stderr)
        # A value changed by hand: another version of the file, beside the first.
        with open(self.data, newline="") as f:
            text = f.read()
        last = text.rstrip("\r\n").rsplit("\r\n", 1)[1]
        with open(self.data, "w", newline="") as f:
            f.write(text[:text.rindex(last)] + "0.5\r\n")
        r = self.archive("import", self.data)
        self.assertIn("run.qnd: recorded as version 2", r.stderr)

        r = self.archive("query", "--json")
        self.assertEqual(r.returncode, 0, r.stderr)
        rows = json.loads(r.stdout)
        self.assertTrue(rows)
        self.assertEqual({row["version"] for row in rows}, {2})
        self.assertEqual({(row["rig"], row["operator"]) for row in rows}, {("rig 2", "Ann")})
        everything = json.loads(self.archive("query", "--json", "--all-versions").stdout)
        self.assertEqual(len(everything), 2 * len(rows))
        self.assertEqual(json.loads(self.archive("query", "--json", "--sample", "no such sample").stdout), [])

        out = os.path.join(self.dir, "lims.csv")
        r = self.archive("export", "--output", out)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(out, newline="", encoding="utf-8") as f:
            table = list(csv.DictReader(f))
        self.assertEqual(len(table), len(rows))
        self.assertEqual(table[0]["file"], self.data)

    def test_chart_writes_a_qc_materials_results_with_their_limits_and_rules(self):
        self.assertEqual(self.archive("import", self.data).returncode, 0)
        r = self.archive("chart", "--qc", "QC", "--mean", "0.5", "--sd", "0.125")
        self.assertEqual(r.returncode, 0, r.stderr)
        table = list(csv.DictReader(io.StringIO(r.stdout, newline="")))
        self.assertEqual(len(table), 1)
        self.assertEqual(table[0]["label"], self.data)
        self.assertEqual((table[0]["mean"], table[0]["minus_3sd"], table[0]["plus_3sd"]), ("0.5", "0.125", "0.875"))
        # The short run finds no QC peak: a missed result, on the chart without a value or a verdict.
        self.assertEqual((table[0]["value"], table[0]["z"], table[0]["status"]), ("", "", ""))
        # A single result gives no SD of its own: no limits, nothing judged.
        r = self.archive("chart", "--qc", "QC")
        self.assertEqual(list(csv.DictReader(io.StringIO(r.stdout, newline="")))[0]["mean"], "")
        self.assertEqual(self.archive("chart", "--qc", "no such material").stdout.count("\n"), 1)

    def test_trend_writes_each_calibration_of_a_method(self):
        self.assertEqual(self.archive("import", self.data).returncode, 0)
        r = self.archive("trend", "--rig", "rig 2")
        self.assertEqual(r.returncode, 0, r.stderr)
        table = list(csv.DictReader(io.StringIO(r.stdout, newline="")))
        self.assertEqual([(row["label"], row["rig"]) for row in table], [(self.data, "rig 2")])
        # One standard gives no calibration: outside the limits, and said.
        self.assertEqual((table[0]["acceptance"], table[0]["trend"]), ("fail", "warning"))
        self.assertIn("no calibration", table[0]["reasons"])
        self.assertEqual(self.archive("trend", "--rig", "rig 9").stdout.count("\n"), 1)
        self.assertEqual(self.archive("trend", "--method", "Nitrite").stdout.count("\n"), 1)

    def test_wrong_use_gives_status_2_and_an_unreachable_archive_status_1(self):
        for args, said in [(["frobnicate"], "say import, query, export, chart or trend"),
                           (["chart"], "say --qc MATERIAL"),
                           (["chart", "--qc", "QC", "--mean", "1"], "--mean and --sd go together"),
                           (["chart", "--qc", "QC", "--mean", "1", "--sd", "0"], "one above zero"),
                           (["chart", "--qc", "QC", "--rules", "1-3s,2of3-2s"], 'no rule "2of3-2s"'),
                           (["import"], "no data file named"),
                           (["query", "--from", "5.1.27"], "YYYY-MM-DD")]:
            with self.subTest(args=args):
                r = self.archive(*args)
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertIn(said, r.stderr)
        with open(self.ini, "a", newline="") as f:
            f.write("[Archive]\r\nDriver=postgresql\r\nHost=%s\r\nDatabase=lab\r\nPassword=secret\r\n"
                    % os.path.join(self.dir, "no-server"))
        r = self.archive("query")
        self.assertEqual(r.returncode, 1)
        self.assertIn("Password is not used", r.stderr)
        self.assertIn("cannot be opened", r.stderr)
        self.assertNotIn("secret", r.stderr)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
