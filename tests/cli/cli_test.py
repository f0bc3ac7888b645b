#!/usr/bin/env python3
"""quendra-cli from a script's point of view: exit statuses, messages, and what info and export write.

Usage: cli_test.py QUENDRA_CLI TEST_DATA_FOLDER
"""
import csv
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CLI = sys.argv[1] if len(sys.argv) > 1 else "quendra-cli"
DATA = sys.argv[2] if len(sys.argv) > 2 else "tests/data"
VALVES = os.path.join(DATA, "cli_valves_shown.qnd")
PLAIN = os.path.join(DATA, "cli_plain.qnd")


def run(*args):
    return subprocess.run([CLI, *args], capture_output=True, text=True, timeout=120)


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

    def test_text_names_each_file(self):
        r = run("info", PLAIN)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("Points: 39", r.stdout)
        self.assertIn("Duration: 39 s", r.stdout)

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

    def test_exports_land_beside_the_input_without_output_dir(self):
        source = os.path.join(self.dir, "run1.qnd")
        shutil.copy(PLAIN, source)
        r = run("export", source, "--csv")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(os.path.isfile(os.path.join(self.dir, "run1.csv")))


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
        with open(os.path.join(self.dir, "cli_valves_shown.peaks.csv"), newline="") as f:
            rows = list(csv.DictReader(f))
        self.assertEqual([row["Cycle"] for row in rows], ["1", "2", "3"])
        for row in rows:
            # The fixture's peaks stand about 45 mV above the baseline, 13 s into each 20 s cycle.
            self.assertAlmostEqual(float(row["Height (V)"]), 0.045, delta=0.003)
            self.assertAlmostEqual(float(row["Apex time (s)"]), 13.0, delta=0.3)
            self.assertEqual(row["Flags"], "")

    def test_tables_go_to_standard_output_without_csv(self):
        r = run("peaks", VALVES)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("Height (V)", r.stdout)
        self.assertIn("\t", r.stdout)

    def test_a_missing_settings_file_or_data_file_fails_with_status_1(self):
        r = run("peaks", VALVES, "--settings", os.path.join(self.dir, "none.ini"))
        self.assertEqual(r.returncode, 1)
        self.assertIn("none.ini: File not found", r.stderr)
        r = run("peaks", os.path.join(self.dir, "none.qnd"), VALVES, "--csv", "--output-dir", self.dir)
        self.assertEqual(r.returncode, 1)
        self.assertTrue(os.path.isfile(os.path.join(self.dir, "cli_valves_shown.peaks.csv")))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
