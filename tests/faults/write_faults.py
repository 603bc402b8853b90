#!/usr/bin/env python3
"""Every write path of ecocalc-cli against a failing disk and a killed process.

With the preloaded fault shim, each path first runs clean to count its
calls of each kind on the files it writes; then it runs once for every N,
with the N-th call of that kind failing. Each run must end in one of:

  done      status 0, the new file complete, nothing else left in its folder
  refused   a non-zero status, a message naming the file, the old file byte
            for byte (or, when only the folder's sync failed, the new one
            complete), and no temporary file left

Standard output: status 0 with the whole output, or status 2 and
"cannot write standard output". Threads that cannot start: the same
output, status 0.

A period is written by --period-writer, as the desktop's save writes it.

--kill N (the long part) also kills each writer N times with SIGKILL
at a random moment: the target is the old file or a complete new one, never
a truncated one, and the next run in that folder removes what was left.

Prints one line per path and fault with the counts of each outcome.
"""
import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import zipfile
from concurrent.futures import ThreadPoolExecutor

MARKER = ".ecocalc-part-"
# The three report formats and a period saved as the desktop saves it.
WRITTEN = ("r.pdf", "r.xlsx", "r.html", "q.ecocalc")
OLD = b"the old file, which must survive\n" * 100

PERIOD = """# a period for the fault runs
# Десятичный разделитель: ,
WorkedDays=250
Headcount=12
Cars=3
CarMileage=12000
Coal=14,2
QuarterPrecipitation=120
PavedArea=1500
"""


def complete(name, data):
    """Whether data is a whole file of the format name says."""
    if name.endswith(".pdf"):
        return data.startswith(b"%PDF-") and data.rstrip().endswith(b"%%EOF")
    if name.endswith(".xlsx"):
        try:
            import io
            with zipfile.ZipFile(io.BytesIO(data)) as z:
                return z.testzip() is None and "xl/workbook.xml" in z.namelist()
        except zipfile.BadZipFile:
            return False
    if name.endswith(".html"):
        return data.startswith(b"<!DOCTYPE html>") and data.rstrip().endswith(b"</html>")
    return False


class Runner:
    def __init__(self, cli, shim, period_writer, scratch):
        self.cli = cli
        self.period_writer = period_writer
        self.shim = shim
        self.scratch = scratch
        self.period = os.path.join(scratch, "period.ecocalc")
        with open(self.period, "w", encoding="utf-8") as f:
            f.write(PERIOD)
        self.csv = os.path.join(scratch, "rows.csv")
        with open(self.csv, "w", encoding="utf-8") as f:
            f.write("id;WorkedDays;Cars;CarMileage\r\n")
            for i in range(3000):
                f.write(f"{i};{200 + i % 50};{i % 7};{i * 10},5\r\n")
        self.failures = []
        # The period writer's file, whole, from a run without faults.
        whole = os.path.join(scratch, "whole.ecocalc")
        subprocess.run([period_writer, whole], check=True, timeout=60)
        with open(whole, "rb") as f:
            self.whole_period = f.read()

    def env(self, folder, kind=None, at=0, errno="ENOSPC", persist=False, tally=None):
        env = dict(os.environ, LD_PRELOAD=self.shim, FAULT_PATH=folder, LANG="C.UTF-8")
        env.pop("LC_ALL", None)
        if kind:
            env.update(FAULT_CALL=kind, FAULT_AT=str(at), FAULT_ERRNO=errno, FAULT_PERSIST="1" if persist else "0")
        if tally:
            env["FAULT_TALLY"] = tally
        return env

    def folder(self):
        return tempfile.mkdtemp(dir=self.scratch)

    def fail(self, what, detail):
        self.failures.append(f"{what}: {detail}")

    # -- files written through a temporary and a rename --------------------

    def writer_args(self, name, target):
        """The command that writes `name`: a report format, or a period."""
        if name.endswith(".ecocalc"):
            return [self.period_writer, target]
        return [self.cli, "report", self.period, "-o", target]

    def complete(self, name, data):
        if name.endswith(".ecocalc"):
            return data == self.whole_period
        return complete(name, data)

    def report_run(self, name, **fault):
        folder = self.folder()
        target = os.path.join(folder, name)
        with open(target, "wb") as f:
            f.write(OLD)
        args = self.writer_args(name, target)
        r = subprocess.run(args, env=self.env(folder, **fault), capture_output=True, timeout=60)
        with open(target, "rb") as f:
            data = f.read()
        left = sorted(set(os.listdir(folder)) - {name})
        shutil.rmtree(folder)
        what = f"{name} {fault}"
        err = r.stderr.decode("utf-8", "replace")
        if left:
            self.fail(what, f"left behind {left}")
        if r.returncode == 0:
            if not self.complete(name, data):
                self.fail(what, "status 0 with an incomplete file")
            return "done"
        if target not in err:
            self.fail(what, f"status {r.returncode} without a message naming the file: {err!r}")
        if data == OLD:
            return "refused"
        if self.complete(name, data):
            return "refused, new file in place"
        self.fail(what, f"status {r.returncode} and the old file damaged ({len(data)} bytes)")
        return "damaged"

    def report_tally(self, name):
        folder = self.folder()
        tally = os.path.join(self.scratch, "tally")
        subprocess.run(self.writer_args(name, os.path.join(folder, name)),
                       env=self.env(folder, tally=tally), capture_output=True, check=True, timeout=60)
        shutil.rmtree(folder)
        return read_tally(tally)

    # -- standard output redirected into a file ----------------------------

    def stdout_args(self, which):
        return {
            "air": [self.cli, "air", self.period],
            "template": [self.cli, "template"],
            "batch": [self.cli, "batch", "air", self.csv, "--jobs", "4"],
        }[which]

    def stdout_run(self, which, expected, **fault):
        folder = self.folder()
        out = os.path.join(folder, "out")
        with open(out, "wb") as f:
            r = subprocess.run(self.stdout_args(which), env=self.env(folder, **fault), stdout=f,
                               stderr=subprocess.PIPE, timeout=120)
        with open(out, "rb") as f:
            data = f.read()
        shutil.rmtree(folder)
        what = f"stdout {which} {fault}"
        if r.returncode == 0:
            if data != expected:
                self.fail(what, f"status 0 with {len(data)} of {len(expected)} bytes")
            return "done"
        if r.returncode != 2 or b"cannot write standard output" not in r.stderr:
            self.fail(what, f"status {r.returncode}: {r.stderr[-300:]!r}")
        return "refused"

    def stdout_clean(self, which):
        folder = self.folder()
        tally = os.path.join(self.scratch, "tally")
        out = os.path.join(folder, "out")
        with open(out, "wb") as f:
            subprocess.run(self.stdout_args(which), env=self.env(folder, tally=tally), stdout=f, check=True,
                           timeout=120)
        with open(out, "rb") as f:
            data = f.read()
        shutil.rmtree(folder)
        return data, read_tally(tally)

    def threads_run(self, expected, at, persist):
        folder = self.folder()
        r = subprocess.run(self.stdout_args("batch"), env=self.env(folder, "thread", at, "EAGAIN", persist),
                           capture_output=True, timeout=120)
        shutil.rmtree(folder)
        if r.returncode != 0 or r.stdout != expected:
            self.fail(f"threads at {at} persist {persist}",
                      f"status {r.returncode}, {len(r.stdout)} of {len(expected)} bytes: {r.stderr[-300:]!r}")
            return "wrong"
        return "done"

    def report_without_threads(self, name):
        """A report when no thread can start (a workbook's module is loaded on
        one): written all the same."""
        folder = self.folder()
        target = os.path.join(folder, name)
        r = subprocess.run(self.writer_args(name, target), env=self.env(folder, "thread", 1, "EAGAIN", True),
                           capture_output=True, timeout=120)
        written = os.path.exists(target) and complete(name, open(target, "rb").read())
        shutil.rmtree(folder)
        if r.returncode != 0 or not written:
            self.fail(f"report {name} without threads", f"status {r.returncode}, written {written}: {r.stderr[-300:]!r}")
            return "wrong"
        return "done"

    # -- SIGKILL at random moments -----------------------------------------

    def kill_runs(self, name, runs, rng):
        folder = self.folder()
        target = os.path.join(folder, name)
        args = self.writer_args(name, target)
        start = time.monotonic()
        subprocess.run(args, check=True, capture_output=True, timeout=60)
        span = time.monotonic() - start
        outcomes = {"old": 0, "new": 0, "temporaries left": 0}
        for _ in range(runs):
            with open(target, "wb") as f:
                f.write(OLD)
            p = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(rng.uniform(0, span * 1.2))
            p.send_signal(signal.SIGKILL)
            p.wait()
            with open(target, "rb") as f:
                data = f.read()
            if data == OLD:
                outcomes["old"] += 1
            elif self.complete(name, data):
                outcomes["new"] += 1
            else:
                self.fail(f"kill {name}", f"a truncated target of {len(data)} bytes")
            left = set(os.listdir(folder)) - {name}
            if left:
                outcomes["temporaries left"] += 1
                if not all(MARKER in n and n.startswith(".") for n in left):
                    self.fail(f"kill {name}", f"unexpected files {sorted(left)}")
        # The next run in the folder removes what the killed ones left.
        subprocess.run(args, check=True, capture_output=True, timeout=60)
        left = sorted(set(os.listdir(folder)) - {name})
        if left:
            self.fail(f"kill {name}", f"still left after the next run: {left}")
        shutil.rmtree(folder)
        return outcomes


def read_tally(path):
    counts = {}
    with open(path) as f:
        for line in f:
            kind, n = line.split()
            counts[kind] = int(n)
    return counts


def summary(label, outcomes):
    counted = {}
    for o in outcomes:
        counted[o] = counted.get(o, 0) + 1
    print(f"{label}: " + ", ".join(f"{k} {v}" for k, v in sorted(counted.items())), flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--shim", required=True)
    parser.add_argument("--period-writer", required=True, help="writes a period as the desktop's save does")
    parser.add_argument("--long", action="store_true", help="every error and mode, and the kill runs")
    parser.add_argument("--kill", type=int, default=0, help="SIGKILL runs per report format")
    parser.add_argument("--workers", type=int, default=2)
    args = parser.parse_args()

    scratch = tempfile.mkdtemp(prefix="ecocalc-faults-")
    runner = Runner(os.path.abspath(args.cli), os.path.abspath(args.shim), os.path.abspath(args.period_writer),
                    scratch)
    pool = ThreadPoolExecutor(max_workers=args.workers)
    # The quick part: a disk that fills and stays full for writes, one
    # error for every other step. The long part: each error once and from
    # the N-th call on.
    if args.long:
        modes = {kind: [("ENOSPC", False), ("ENOSPC", True), ("EIO", False), ("EIO", True), ("EDQUOT", True)]
                 for kind in ("write", "fsync", "close", "rename")}
    else:
        modes = {"write": [("ENOSPC", True)], "fsync": [("EIO", False)], "close": [("EIO", False)],
                 "rename": [("ENOSPC", False)]}
    try:
        for name in WRITTEN:
            counts = runner.report_tally(name)
            for kind, variants in modes.items():
                if counts.get(kind, 0) == 0:
                    runner.fail(f"report {name}", f"never calls {kind}: the shim does not see it")
                for errno, persist in variants:
                    fault = lambda n, k=kind, e=errno, p=persist: runner.report_run(
                        name, kind=k, at=n, errno=e, persist=p)
                    outcomes = list(pool.map(fault, range(1, counts[kind] + 1)))
                    summary(f"{name}: {kind} N=1..{counts[kind]} {errno}{' from N on' if persist else ''}",
                            outcomes)
        for which in ("air", "template", "batch"):
            expected, counts = runner.stdout_clean(which)
            for errno, persist in modes["write"]:
                fault = lambda n, e=errno, p=persist: runner.stdout_run(which, expected, kind="write", at=n, errno=e,
                                                                        persist=p)
                outcomes = list(pool.map(fault, range(1, counts["write"] + 1)))
                summary(f"stdout {which}: write N=1..{counts['write']} {errno}{' from N on' if persist else ''}",
                        outcomes)
        expected, counts = runner.stdout_clean("batch")
        for persist in (False, True):
            outcomes = list(pool.map(lambda n, p=persist: runner.threads_run(expected, n, p),
                                     range(1, counts["thread"] + 1)))
            summary(f"batch --jobs 4: thread N=1..{counts['thread']} EAGAIN{' from N on' if persist else ''}",
                    outcomes)
        for name in ("r.xlsx", "r.html"):
            summary(f"report {name}: no thread can start", [runner.report_without_threads(name)])
        if args.kill:
            rng = random.Random(16)
            for name in WRITTEN:
                outcomes = runner.kill_runs(name, args.kill, rng)
                print(f"kill -9 {name} x{args.kill}: " + ", ".join(f"{k} {v}" for k, v in outcomes.items()),
                      flush=True)
    finally:
        pool.shutdown()
        shutil.rmtree(scratch, ignore_errors=True)
    for f in runner.failures:
        print("FAIL", f)
    return 1 if runner.failures else 0


if __name__ == "__main__":
    sys.exit(main())
