#!/usr/bin/env python3
"""The help's worked calibration on the simulated rig, run by quendra-cli while busy processes of
normal priority compete for every processor, then evaluated with quendra-cli peaks: the run must end
by itself with every cycle of the sequence measured and evaluated, and the calibration must come out.

It takes the cycles' real time (10 cycles of 30 s: 5 minutes), so it is a manual check, not a test.

Usage: worked_example_under_load.py QUENDRA_CLI [--cycles N] [--busy N] [--keep FOLDER]
"""
import argparse
import csv
import multiprocessing
import os
import shutil
import subprocess
import sys
import tempfile
import time

# As the help's worked example gives them: 100 ms period, 30 s cycles, pump 50, sample valve open
# from 2 to 5 s, a range of 0.5 V, and the rig's list of samples.
SETTINGS = ("[Setup]\r\nPeriod=100\r\nPeriod units=ms\r\nCycle time=30\r\nPump=50\r\n"
            "Y min=-500\r\nY max=500\r\nY units=mV\r\n"
            "[Valves]\r\nV1=2,3\r\n"
            "[Simulator]\r\nSamples=1e-4, 1e-4, 1e-3, 1e-3, 1e-2, 1e-2, 3e-4, 3e-4, 3e-3, 3e-3\r\n"
            "Response=Nernstian\r\nSlope=59.16\r\n")
SAMPLES = ("[Samples]\r\nUnit=mol/L\r\n[Method]\r\nCalibration=Nernstian\r\n"
           "[Sequence]\r\nStd 1\t1e-4\t2\r\nStd 2\t1e-3\t2\r\nStd 3\t1e-2\t2\r\nRiver\t\t2\r\nTap\t\t2\r\n")
NAMES = ["Std 1", "Std 1", "Std 2", "Std 2", "Std 3", "Std 3", "River", "River", "Tap", "Tap"]


def spin():
    while True:
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("cli")
    parser.add_argument("--cycles", type=int, default=10)
    parser.add_argument("--busy", type=int, default=2, help="competing busy processes")
    parser.add_argument("--keep", help="folder to keep the files in")
    args = parser.parse_args()

    folder = args.keep or tempfile.mkdtemp()
    os.makedirs(folder, exist_ok=True)
    settings = os.path.join(folder, "lab.ini")
    samples = os.path.join(folder, "seq.samples")
    data = os.path.join(folder, "run.qnd")
    with open(settings, "w", newline="") as f:
        f.write(SETTINGS)
    with open(samples, "w", newline="") as f:
        f.write(SAMPLES)
    for old in (data, data + ".samples", os.path.join(folder, "run.peaks.csv")):
        if os.path.exists(old):
            os.remove(old)

    busy = [multiprocessing.Process(target=spin, daemon=True) for _ in range(args.busy)]
    for p in busy:
        p.start()
    began = time.monotonic()
    load_before = os.getloadavg()
    try:
        run = subprocess.run([args.cli, "run", "--settings", settings, "--cycles", str(args.cycles),
                              "--samples", samples, "--output", data], capture_output=True, text=True)
    finally:
        for p in busy:
            p.kill()
    took = time.monotonic() - began
    load_after = os.getloadavg()
    print(f"run: exit {run.returncode} after {took:.1f} s; load average {load_before[0]:.2f} before, "
          f"{load_after[0]:.2f} after")
    if run.stderr:
        print("run said:\n" + run.stderr.rstrip())

    info = subprocess.run([args.cli, "info", data], capture_output=True, text=True)
    print(info.stdout.rstrip())
    peaks = subprocess.run([args.cli, "peaks", data, "--csv", "--output-dir", folder], capture_output=True,
                           text=True)
    print(f"peaks: exit {peaks.returncode}")
    print(peaks.stdout.rstrip())
    if peaks.stderr:
        print("peaks said:\n" + peaks.stderr.rstrip())

    failures = []
    if run.returncode != 0:
        failures.append("the run did not end by itself with status 0")
    if peaks.returncode != 0:
        failures.append("the evaluation failed")
    table = os.path.join(folder, "run.peaks.csv")
    rows = []
    if os.path.exists(table):
        with open(table, newline="", encoding="utf-8") as f:
            lines = f.read().split("\r\n")
        rows = list(csv.DictReader(lines[:lines.index("")]))
    expected = (NAMES * (args.cycles // len(NAMES) + 1))[:args.cycles]
    if [row["Sample"] for row in rows] != expected:
        failures.append(f"rows {[row['Sample'] for row in rows]}, not the sequence {expected}")
    flagged = [(row["Cycle"], row["Flags"]) for row in rows if row["Flags"]]
    if flagged:
        failures.append(f"flagged rows: {flagged}")
    if args.cycles >= 6 and "Nernstian" not in peaks.stdout:
        failures.append("no calibration")
    if not args.keep:
        shutil.rmtree(folder)
    for failure in failures:
        print("FAILED: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
