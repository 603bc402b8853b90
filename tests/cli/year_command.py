#!/usr/bin/env python3
"""'ecocalc-cli year' from outside, against a model of its arithmetic.

    year_command.py ECOCALC_CLI [ROUNDS]

The model: a quarter contributes the text its single-sheet run prints; the
year is the exact decimal sum of those texts (Python's decimal), written
with ten decimals; the change is the year less last year's, the per cent
|change| * 100 / |last year| to one decimal, half away from zero, with the
change's sign; a row is marked when it appeared, vanished or changed by more
than half. Then the refusals, a stopped quarter, and the three report
formats with their charts.
"""
import json
import os
import random
import re
import subprocess
import sys
import tempfile
import zipfile
from decimal import Decimal, ROUND_HALF_UP, getcontext

getcontext().prec = 1000
CLI = sys.argv[1]
ROUNDS = int(sys.argv[2]) if len(sys.argv) > 2 else 25
SHEETS = ["air", "terrain", "storm", "waste"]
INN, OTHER_INN = "7707083893", "7728168971"
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run(*args, env=None):
    return subprocess.run([CLI, *args], capture_output=True, text=True, env=env)


def template_fields():
    out = run("template", "--separator", ",").stdout
    return [line.split("=", 1)[0] for line in out.splitlines() if line and not line.startswith("#") and "=" in line]


FIELDS = template_fields()
# Boxes the sheet hides (a file may hold only their initial text) and the
# totals, which are derived from their members.
SKIP = {"UnpavedArea", "ParkingArea", "BatteryType", "BatteryCount", "BatteryMass", "ParkingPlaces",
        "ParkingTurnover", "VehicleTotal", "MileageTotal", "TotalArea",
        "Enterprise", "Inn", "Address", "Year", "Quarter", "ResponsibleName", "ResponsiblePosition", "ResponsiblePhone"}


def write_period(path, year, quarter, texts, inn=INN, enterprise="ООО «Ромашка»"):
    with open(path, "w", encoding="utf-8") as f:
        f.write("# Десятичный разделитель: ,\n")
        f.write(f"Enterprise={enterprise}\nInn={inn}\nYear={year}\nQuarter={quarter}\n")
        for name, text in texts.items():
            f.write(f"{name}={text}\n")


def random_texts(rng, refused=False):
    texts = {}
    for name in FIELDS:
        if name in SKIP:
            continue
        kind = rng.random()
        if kind < 0.35:
            texts[name] = "0"
        elif kind < 0.85:
            texts[name] = str(rng.randint(0, 5000))
        elif kind < 0.89:
            texts[name] = str(rng.randint(10**8, 2 * 10**9))  # huge: exponent-form results
        elif kind < 0.92 and refused:
            texts[name] = str(rng.randint(1, 9)) + "E" + str(rng.randint(6, 14))  # refused by integer boxes
        else:
            texts[name] = "-" + str(rng.randint(1, 500))
    return texts


def model_decimal(text):
    return Decimal(text.replace(",", "."))


def fixed10(d):
    q = d.quantize(Decimal("1E-10"))
    sign = "-" if q < 0 else ""
    whole, frac = f"{abs(q):f}".split(".")
    return f"{sign}{whole},{frac}"


def percent(now, before):
    if before == 0:
        return None
    change = now - before
    p = (abs(change) * 100 / abs(before)).quantize(Decimal("0.1"), rounding=ROUND_HALF_UP)
    text = f"{p:f}".replace(".", ",")
    return ("-" + text) if change < 0 and p != 0 else text


def mark(now, before):
    if before == 0:
        return "появилось" if now != 0 else ""
    if now == 0:
        return "исчезло"
    return "изменение более чем наполовину" if 2 * abs(now - before) > abs(before) else ""


def single_sheet_texts(path):
    """Each result text a single run of each sheet prints, and the sheets
    that stopped."""
    texts, stopped = {}, set()
    for sheet in SHEETS:
        doc = json.loads(run(sheet, path, "--json").stdout)
        for r in doc["results"]:
            texts[(sheet, r["box"])] = r["text"]
        if doc["error"] is not None:
            stopped.add(sheet)
    return texts, stopped


def random_years(tmp):
    rng = random.Random(20261224)
    sums_checked = [0]
    forms = {"exponent": 0, "negative": 0}
    for round_no in range(ROUNDS):
        quarters = sorted(rng.sample([1, 2, 3, 4], rng.randint(2, 4)))
        compare = rng.random() < 0.5
        files, before = [], []
        for q in quarters:
            p = os.path.join(tmp, f"r{round_no}_2026_{q}.ecocalc")
            write_period(p, 2026, q, random_texts(rng, refused=round_no % 4 == 3))
            files.append(p)
            if compare:
                p = os.path.join(tmp, f"r{round_no}_2025_{q}.ecocalc")
                write_period(p, 2025, q, random_texts(rng, refused=round_no % 4 == 3) if rng.random() < 0.8 else {"WorkedDays": "0"})
                before.append(p)
        shuffled = files[:]
        rng.shuffle(shuffled)  # the order given does not matter
        args = ["year", *shuffled, "--json"] + (["--compare", *before] if compare else [])
        res = run(*args)
        now = [single_sheet_texts(p) for p in files]
        then = [single_sheet_texts(p) for p in before]
        any_stop = any(s for _, s in now + then)
        check(res.returncode == (1 if any_stop else 0), f"round {round_no}: exit {res.returncode}: {res.stderr}")
        if res.returncode not in (0, 1):
            continue
        doc = json.loads(res.stdout)
        check(doc["year"]["quarters"] == quarters, f"round {round_no}: quarters {doc['year']['quarters']}")
        for sheet in doc["sheets"]:
            name = sheet["sheet"]
            check(len(sheet["stops"]) == sum(name in s for _, s in now), f"round {round_no} {name}: stops")
            for r in sheet["results"]:
                key = (name, r["box"])
                shown = [texts.get(key) for texts, _ in now]
                got = [r["quarters"][str(q)] for q in quarters]
                forms["exponent"] += sum("E" in t for t in shown if t)
                forms["negative"] += sum(t.startswith("-") for t in shown if t)
                check(got == shown, f"round {round_no} {key}: quarters {got} != single runs {shown}")
                year = None
                if not any(name in s for _, s in now):
                    year = sum((model_decimal(t) for t in shown), Decimal(0))
                check(r["year"] == (None if year is None else fixed10(year)),
                      f"round {round_no} {key}: year {r['year']} != {year}")
                if not compare:
                    continue
                last = None
                if not any(name in s for _, s in then):
                    last = sum((model_decimal(texts[key]) for texts, _ in then), Decimal(0))
                check(r["last_year"] == (None if last is None else fixed10(last)),
                      f"round {round_no} {key}: last {r['last_year']}")
                if year is None or last is None:
                    check(r["change"] is None and r["percent"] is None, f"round {round_no} {key}: a change")
                    continue
                check(r["change"] == fixed10(year - last), f"round {round_no} {key}: change {r['change']}")
                check(r["percent"] == percent(year, last),
                      f"round {round_no} {key}: percent {r['percent']} != {percent(year, last)}")
                check(r["mark"] == mark(year, last), f"round {round_no} {key}: mark {r['mark']!r}")
                sums_checked[0] += 1
    # Stops are drawn at random too; enough years must still sum in full.
    check(sums_checked[0] > 8 * ROUNDS, f"only {sums_checked[0]} compared sums reached the model")
    check(all(forms.values()), f"the random quarters missed a form of result text: {forms}")


def refusals(tmp):
    def q(name, year, quarter, inn=INN):
        p = os.path.join(tmp, name)
        write_period(p, year, quarter, {"WorkedDays": "250", "Headcount": "12"}, inn=inn)
        return p

    q1, q2, q3 = q("q1.ecocalc", 2026, 1), q("q2.ecocalc", 2026, 2), q("q3.ecocalc", 2026, 3)
    cases = [
        ("one file", [q1], ["q1.ecocalc", "two to four"]),
        ("two enterprises", [q1, q("x2.ecocalc", 2026, 2, OTHER_INN)], ["q1.ecocalc", "x2.ecocalc", OTHER_INN]),
        ("two years", [q1, q("y2.ecocalc", 2025, 2)], ["q1.ecocalc", "y2.ecocalc", "2025", "2026"]),
        ("a quarter twice", [q1, q2, q("again2.ecocalc", 2026, 2)], ["quarter 2", "q2.ecocalc", "again2.ecocalc"]),
        ("compare: another enterprise",
         [q1, q2, "--compare", q("p1.ecocalc", 2025, 1, OTHER_INN), q("p2.ecocalc", 2025, 2, OTHER_INN)],
         ["another enterprise", OTHER_INN]),
        ("compare: not the year before", [q1, q2, "--compare", q("z1.ecocalc", 2024, 1), q("z2.ecocalc", 2024, 2)],
         ["2025", "z1.ecocalc", "2024"]),
        ("compare: other quarters", [q1, q2, "--compare", q("o1.ecocalc", 2025, 1), q("o3.ecocalc", 2025, 3)],
         ["same quarters"]),
    ]
    for name, args, words in cases:
        res = run("year", *args)
        check(res.returncode == 2, f"{name}: exit {res.returncode}")
        check(res.stdout == "", f"{name}: printed {res.stdout[:80]!r}")
        for w in words:
            check(w in res.stderr, f"{name}: {w!r} not in {res.stderr!r}")
    res = run("year", q1, "--help")
    check(res.returncode == 0 and "ecocalc-cli year FILE..." in res.stdout, "year --help prints the usage")
    for args, words in ((["year"], "missing quarter FILEs"), (["year", q1, q2, "--compare"], "after --compare"),
                        (["year", q1, q2, "-o", "x.pdf", "--json"], "--json does not go with -o"),
                        (["year", q1, q2, "--jobs", "2"], "unknown option '--jobs'")):
        res = run(*args)
        check(res.returncode == 2 and words in res.stderr, f"{args[1:]}: {res.returncode} {res.stderr!r}")
    # Standard output that cannot be written is an error, not a success.
    with open("/dev/full", "w") as full:
        res = subprocess.run([CLI, "year", q1, q2], stdout=full, stderr=subprocess.PIPE, text=True)
    check(res.returncode == 2 and "standard output" in res.stderr, f"/dev/full: {res.returncode} {res.stderr!r}")
    # Nothing is written when refused.
    out = os.path.join(tmp, "refused.xlsx")
    run("year", q1, "-o", out)
    check(not os.path.exists(out), "a refused year wrote its report")
    # Without the identity lines a file names no quarter.
    bare = os.path.join(tmp, "bare.ecocalc")
    with open(bare, "w") as f:
        f.write("WorkedDays=1\n")
    res = run("year", bare, q2)
    check(res.returncode == 2 and "bare.ecocalc" in res.stderr and "quarter" in res.stderr,
          f"file without identity: {res.returncode} {res.stderr!r}")
    return q1, q2, q3


def stopped_quarter(tmp, q1, q3):
    stop = os.path.join(tmp, "q2stop.ecocalc")
    write_period(stop, 2026, 2, {"WorkedDays": "250", "Headcount": "1,5"})
    res = run("year", q1, stop, q3)
    check(res.returncode == 1, f"stopped quarter: exit {res.returncode}")
    check("quarter 2" in res.stderr and "q2stop.ecocalc" in res.stderr and "Edit14" in res.stderr
          and "'1,5' is not a valid integer value." in res.stderr, f"stopped quarter: stderr {res.stderr!r}")
    lines = [l.split("\t") for l in res.stdout.splitlines()]
    check(lines[0][:7] == ["sheet", "box", "code", "name", "q1", "q2", "q3"], f"header {lines[0]}")
    terrain = [l for l in lines[1:] if l[0] == "terrain"]
    check(terrain and all(l[-1] == "не рассчитано" for l in terrain), "stopped terrain year is not 'не рассчитано'")
    storm = [l for l in lines[1:] if l[0] == "storm"]
    check(storm and all(l[-1] != "не рассчитано" for l in storm), "a sheet that did not stop lost its year")
    out = os.path.join(tmp, "stopped.html")
    res = run("year", q1, stop, q3, "-o", out)
    check(res.returncode == 1 and os.path.exists(out), "stopped quarter: the report is still written")
    page = open(out, encoding="utf-8").read()
    check("не рассчитано: 2 кв. («q2stop.ecocalc»), поле «" in page and "(Edit14)" in page,
          "the report names the stopped quarter and its box")


def formats(tmp):
    files, before = [], []
    rng = random.Random(7)
    for q in (1, 2, 3, 4):
        texts = {"WorkedDays": str(60 + q), "Headcount": str(10 * q), "PavedArea": "800",
                 "QuarterPrecipitation": str(40 * q), "NaturalGas": str(100 * q), "Cars": "3",
                 "CarMileage": str(5000 * q), "FluorescentLamps": str(rng.randint(1, 40))}
        p = os.path.join(tmp, f"f{q}.ecocalc")
        write_period(p, 2026, q, texts)
        files.append(p)
        texts["Headcount"] = "5"
        p = os.path.join(tmp, f"g{q}.ecocalc")
        write_period(p, 2025, q, texts)
        before.append(p)
    out = {}
    for ext in ("html", "xlsx", "pdf"):
        out[ext] = os.path.join(tmp, "year." + ext)
        res = run("year", *files, "--compare", *before, "-o", out[ext])
        check(res.returncode == 0, f"{ext}: exit {res.returncode} {res.stderr}")
    res = run("year", *files, "--compare", *before, "--json")
    check(res.returncode == 0, f"--json: exit {res.returncode} {res.stderr}")
    printed = json.loads(res.stdout)

    page = open(out["html"], encoding="utf-8").read()
    check(page.count("<svg") == 4 and "<script" not in page.lower(), "HTML: one inline SVG per sheet, no script")
    check(len(re.findall(r"<rect [^>]*fill=\"#1f4e79\"", page)) >= 4, "HTML: the first quarter's bars")
    check("точная десятичная сумма" in page, "HTML: the sentence on how the year adds up")

    with zipfile.ZipFile(out["xlsx"]) as z:
        names = z.namelist()
        charts = [n for n in names if re.fullmatch(r"xl/charts/chart\d+\.xml", n)]
        check(len(charts) == 4, f"XLSX: chart parts {charts}")
        chart = z.read(charts[0]).decode()
        check("<c:barChart>" in chart and "<c:f>" in chart, "XLSX: a bar chart over cell ranges")
        sheet = z.read("xl/worksheets/sheet2.xml").decode()
        shared = re.findall(r"<t[^>]*>([^<]*)</t>", z.read("xl/sharedStrings.xml").decode())
    check("<f>SUM(C4:F4)</f>" in sheet, "XLSX: the year's cell is a formula over the quarters")
    # The quarters' number cells add up to the year's text exactly.
    rows = {}
    for ref, body in re.findall(r"<c r=\"([A-Z]+\d+)\"[^>]*>(.*?)</c>", sheet):
        v = re.search(r"<v>([^<]*)</v>", body)
        if v:
            rows.setdefault(int(re.sub(r"[A-Z]", "", ref)), {})[re.sub(r"\d", "", ref)] = (v.group(1), "<f>" in body)
    air = next(s for s in printed["sheets"] if s["sheet"] == "air")
    for i, r in enumerate(air["results"]):
        cells = rows.get(4 + i, {})
        quarters = [Decimal(cells[c][0]) for c in "CDEF" if c in cells]
        year_text = shared[int(cells["H"][0])] if "H" in cells else None
        check(year_text == r["year"], f"XLSX row {4 + i}: printed year {year_text} != {r['year']}")
        check(len(quarters) == 4 and fixed10(sum(quarters, Decimal(0))) == r["year"],
              f"XLSX row {4 + i}: quarter cells do not add up to {r['year']}")

    # The PDF: the page after the air table holds its chart, in the first quarter's colour.
    pages = subprocess.run(["pdfinfo", out["pdf"]], capture_output=True, text=True).stdout
    count = int(re.search(r"Pages:\s+(\d+)", pages).group(1))
    check(count >= 4, f"PDF: {count} pages")
    drawn = 0
    for n in range(1, count + 1):
        ppm = subprocess.run(["pdftoppm", "-r", "60", "-f", str(n), "-l", str(n)], input=open(out["pdf"], "rb").read(),
                             capture_output=True).stdout
        header_end = 0
        for _ in range(3):
            header_end = ppm.index(b"\n", header_end) + 1
        pixels = ppm[header_end:]
        colour = bytes([0x1F, 0x4E, 0x79])
        if any(pixels[i:i + 3] == colour for i in range(0, len(pixels) - 2, 3)):
            drawn += 1
    check(drawn >= 4, f"PDF: bars drawn on {drawn} pages, not on one per sheet")


def long_cells(tmp):
    # An enterprise name beyond a cell's 32 767 UTF-16 units (each character
    # here takes two), which starts like one of the workbook's own escapes.
    name = "_x0041_" + "\U0001D7D9" * 20000
    files = []
    for q in (1, 2):
        p = os.path.join(tmp, f"long{q}.ecocalc")
        write_period(p, 2026, q, {"WorkedDays": "60", "Headcount": "10"}, enterprise=name)
        files.append(p)
    out = os.path.join(tmp, "long.xlsx")
    res = run("year", *files, "-o", out)
    check(res.returncode == 0, f"long cells: exit {res.returncode} {res.stderr}")
    with zipfile.ZipFile(out) as z:
        shared = re.findall(r"<t[^>]*>([^<]*)</t>", z.read("xl/sharedStrings.xml").decode())
    longest = max(len(t.encode("utf-16-le")) // 2 for t in shared)
    check(longest <= 32767, f"XLSX: a cell of {longest} UTF-16 units, over a cell's room")
    cut = [t for t in shared if t.startswith("_x005F_x0041_")]
    check(len(cut) == 1 and "[обрезано: показано" in cut[0], "XLSX: the long name kept as typed and cut with a mark")


def main():
    with tempfile.TemporaryDirectory() as tmp:
        random_years(tmp)
        q1, q2, q3 = refusals(tmp)
        stopped_quarter(tmp, q1, q3)
        formats(tmp)
        long_cells(tmp)
    for f in failures[:40]:
        print("FAIL:", f)
    if failures:
        print(f"{len(failures)} failures")
        return 1
    print("year command holds")
    return 0


if __name__ == "__main__":
    sys.exit(main())
