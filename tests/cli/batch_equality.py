#!/usr/bin/env python3
"""Batch output of two builds of ecocalc-cli, byte for byte.

Writes, for every sheet, a CSV of random input rows (typical figures, long
mantissas, exponents at the ends of the range, hexadecimal integers, and
now and then a text that is refused or that overflows), runs it through
each command line and compares the outputs. A command may carry a prefix,
for instance an emulator: --cli "qemu-aarch64 -L /usr/aarch64-linux-gnu
build/arm64/bin/ecocalc-cli".

  batch_equality.py --cli build/default/bin/ecocalc-cli \
                    --cli build/portable/bin/ecocalc-cli --rows 200000
"""
import argparse
import hashlib
import os
import random
import shlex
import subprocess
import sys
import tempfile

SHEETS = ["air", "terrain", "storm", "waste", "combined"]


def fields(cli, workdir):
    """The input fields of the template that batch takes as columns (the
    template also names the period's identity lines, which batch does not)."""
    out = subprocess.run(cli + ["template", "--separator", ","], check=True, capture_output=True).stdout
    names = []
    for line in out.decode("utf-8").splitlines():
        if line and not line.startswith("#") and "=" in line:
            names.append(line.split("=", 1)[0])
    path = os.path.join(workdir, "header.csv")
    while True:
        with open(path, "w", encoding="utf-8") as f:
            f.write(";".join(["id"] + names) + "\n")
        run = subprocess.run(cli + ["batch", "terrain", path], capture_output=True)
        err = run.stderr.decode("utf-8")
        if "unknown column '" not in err:
            return names
        names.remove(err.split("unknown column '", 1)[1].split("'", 1)[0])


def integer_fields(cli, names, workdir):
    """Fields that a sheet reads as integers: they refuse "1,5" as one."""
    path = os.path.join(workdir, "probe.csv")
    ints = set()
    for sheet in SHEETS:
        with open(path, "w", encoding="utf-8") as f:
            f.write(";".join(["id"] + names) + "\n")
            for i, _ in enumerate(names):
                f.write(";".join([str(i)] + ["1,5" if j == i else "1" for j in range(len(names))]) + "\n")
        out = subprocess.run(cli + ["batch", sheet, path, "--separator", ","], capture_output=True).stdout
        for i, row in enumerate(out.decode("utf-8").splitlines()[1:]):
            if "not a valid integer value" in row:
                ints.add(names[i])
    return ints


def integer_text(rng):
    r = rng.random()
    if r < 0.80:
        return str(rng.choice([0, 1, 2, 3, 5, 12, 40, 250, 365, rng.randrange(0, 100000)]))
    if r < 0.88:
        return "  " + str(rng.randrange(0, 1000))
    if r < 0.94:
        return rng.choice(["$", "0x", "x"]) + format(rng.randrange(0, 1 << 16), "X")
    if r < 0.997:
        return str(rng.randrange(-2147483648, 2147483647))
    return rng.choice(["", "1,5", "12 ", "2147483648", "abc", "-0"])


def real_text(rng):
    r = rng.random()
    if r < 0.55:
        whole = rng.randrange(0, 100000)
        digits = rng.randrange(0, 8)
        frac = "".join(rng.choice("0123456789") for _ in range(digits))
        return f"{whole},{frac}" if digits else str(whole)
    if r < 0.70:
        return str(rng.randrange(0, 10000))
    if r < 0.80:
        n = rng.randrange(15, 60)
        return "0," + "".join(rng.choice("0123456789") for _ in range(n))
    if r < 0.90:
        mant = f"{rng.randrange(1, 1000)},{rng.randrange(0, 1000)}"
        return f"{mant}E{rng.choice(['', '+', '-'])}{rng.randrange(0, 40)}"
    if r < 0.995:
        return " " + str(rng.randrange(0, 1000)) + "," + str(rng.randrange(0, 100)) + " "
    return rng.choice(["", "1.5", "E3", "1E4000", "1E-4000", "1E400", ",", "-,", "1 000", "5,"])


def write_rows(path, names, ints, rows, seed):
    rng = random.Random(seed)
    with open(path, "w", encoding="utf-8") as f:
        f.write(";".join(["id"] + names) + "\n")
        for i in range(rows):
            cells = [str(i)]
            for n in names:
                cells.append(integer_text(rng) if n in ints else real_text(rng))
            f.write(";".join(cells) + "\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cli", action="append", required=True, help="a command line, twice or more")
    ap.add_argument("--rows", type=int, default=2000)
    ap.add_argument("--jobs", type=int, default=4)
    args = ap.parse_args()
    clis = [shlex.split(c) for c in args.cli]
    if len(clis) < 2:
        sys.exit("give --cli at least twice")
    failures = 0
    with tempfile.TemporaryDirectory(prefix="ecocalc-batch-") as workdir:
        names = fields(clis[0], workdir)
        ints = integer_fields(clis[0], names, workdir)
        if not ints:
            sys.exit("no integer fields found: the probe went wrong")
        for k, sheet in enumerate(SHEETS):
            path = os.path.join(workdir, f"{sheet}.csv")
            write_rows(path, names, ints, args.rows, 1000 + k)
            digests = []
            for cli in clis:
                run = subprocess.run(cli + ["batch", sheet, path, "--separator", ",", "--jobs", str(args.jobs)],
                                     capture_output=True)
                if run.returncode not in (0, 1):
                    print(f"{sheet}: {' '.join(cli)} exited {run.returncode}: {run.stderr.decode()[:200]}")
                    failures += 1
                lines = run.stdout.count(b"\n")
                digests.append((hashlib.sha256(run.stdout).hexdigest(), lines, run.returncode))
            errors = sum(1 for line in run.stdout.decode("utf-8").splitlines()[1:] if not line.endswith(";"))
            same = all(d == digests[0] for d in digests)
            print(f"{sheet}: {args.rows} rows, {errors} ending in an error, {digests[0][1]} lines, "
                  f"sha256 {digests[0][0][:16]}: {'the same' if same else 'DIFFERENT'}")
            if not same:
                for cli, d in zip(clis, digests):
                    print(f"  {' '.join(cli)}: {d}")
                failures += 1
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
