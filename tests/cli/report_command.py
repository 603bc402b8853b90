"""`ecocalc-cli report` end to end: the three formats written from a period
file, read back independently, against what `ecocalc-cli SHEET --explain
--json` says for the same file.

    report_command.py CLI
"""
import html
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "report"))
from read_report import excel_decode, squeeze  # noqa: E402

NS = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
SHEETS = ["air", "terrain", "storm", "waste"]
# The sheets as users know them: the input sheet's buttons.
TITLES = ["Выбросы вредных веществ в атмосферный воздух", "Сбросы вредных веществ на рельеф местности ",
          "Сбросы вредных веществ с ливневыми стоками", "Отходы производства и потребления"]
failures = []

IDENTITY = {"Enterprise": "ООО «Ромашка»", "Inn": "7707083893", "Address": "г. Тверь, ул. Заводская, 1",
            "ResponsibleName": "Иванова А. П.", "ResponsiblePosition": "инженер-эколог"}
WORKED = "".join("%s=%s\n" % kv for kv in IDENTITY.items()) + "Year=2026\nQuarter=3\n" + """WorkedDays=250
Cars=4
DieselTrucks=2
PetrolTrucks=3
Buses=1
Tractors=5
Combines=2
OtherMachines=1
NaturalGas=12,5
FuelOil=3
StoveFuel=1,5
Coal=20
Firewood=4
DieselFuel=10
ElectrodesAno3Ano6=0,2
ElectrodesAno4=0,1
CalciumCarbide=0,05
Propane=30
Enamel=40
OilPaint=25
Solvent=15
NitroPaint=0,3
Concrete=100
SandGravel=50
Sand=20
WoodMachines=3
WoodMachineHours=1200
MetalMachines=2
MetalMachineHours=800
PetrolTruckMileage=10000
DieselTruckMileage=20000
CarMileage=50000
BusMileage=30000
FluorescentLamps=40
Headcount=10
WarehouseArea=100
FoodStoreArea=50
GoodsStoreArea=40
PavedArea=10000,5
QuarterPrecipitation=100
ElectrodeWire==1+2<b>&amp;
VehicleTotal=0
MileageTotal=999
Cement=1‮evil
"""
# The totals as the input sheet computes them from the members above, not
# the stale texts the file holds.
TOTALS = {"Количество транспортных средств, всего": "18", "Общий пробег": "110000"}
ISOLATES = dict.fromkeys(map(ord, "\u2068\u2069"))


def check(condition, message):
    if not condition:
        failures.append(message)


def run(cli, *args):
    return subprocess.run([cli, *args], capture_output=True)


def explained(cli, path):
    out = {}
    for sheet in SHEETS:
        p = run(cli, sheet, path, "--explain", "--json", "--separator", ",")
        if not p.stdout:
            raise AssertionError("%s: exit %d, %r" % (sheet, p.returncode, p.stderr.decode()[:300]))
        out[sheet] = json.loads(p.stdout.decode())
    return out


def expected_texts(results, identifiers=True):
    """The explanation's texts; HTML and PDF write the formulas for a reader
    in Russian, the workbook keeps the identifiers as well."""
    for sheet in SHEETS:
        for r in results[sheet]["results"]:
            yield r["text"]
            if identifiers:
                yield r["formula"]
            yield r["substituted"]


def plain(text):
    return text.translate(ISOLATES)


def check_html(path, results, period_name, stop_message):
    text = open(path, encoding="utf-8").read()
    check(html.escape(period_name) in text, "HTML lacks the period file's name")
    check("=1+2&lt;b&gt;&amp;amp;" in text, "HTML does not show the typed markup as text")
    shown = html.unescape(re.sub(r"<[^>]*>", "\n", text))
    for t in TITLES:
        check("\n" + t.strip() in shown, "HTML lacks the title %r" % t)
    for t in expected_texts(results, identifiers=False):
        check(t in plain(shown), "HTML lacks %r" % t[:80])
    # Every typed text stands in an isolate, so its override stops at its end.
    check("\u20681\u202eevil\u2069" in shown, "the typed override is not isolated")
    check("\u20684\u2069 × " in shown, "a typed text in a substitution is not isolated")
    # The reader's formulas hold no English identifier.
    for m in re.finditer(r'<div class="fr">([^<]*)</div>', text):
        check(not re.search(r"[A-Za-z]", html.unescape(m.group(1))), "identifier in %r" % m.group(1)[:80])
    check(len(re.findall(r'<div class="fr">', text)) == sum(len(results[s]["results"]) for s in SHEETS),
          "not one reader's formula per result")
    for caption, total in TOTALS.items():
        check(re.search(r">%s</td><td class=\"u\">\u2068%s\u2069<" % (re.escape(caption), total), text),
              "HTML does not show the total %s = %s" % (caption, total))
    check("легковые: пробег" in shown, "the mileage rows are not named after their vehicles")
    for value in IDENTITY.values():
        check("\u2068%s\u2069" % value in shown, "HTML lacks the identity text %r, isolated" % value)
    check("\u20683 квартал 2026 г.\u2069" in shown, "HTML lacks the reporting period")
    check("Ответственный за составление отчета" in shown and "Подпись" in shown, "HTML lacks the signature block")
    # The first page: one line per sheet, before the inputs.
    first = shown[:shown.index("Исходные данные")]
    for sheet, title, rows in zip(SHEETS, TITLES, (26, 6, 3, 11)):
        count = sum(1 for r in results[sheet]["results"] if r["value"] not in (None, 0))
        check(re.search(r"%s\n+\S+\n+%d из %d\n" % (re.escape(title), count, rows), first),
              "the summary lacks %s with %d non-zero results" % (sheet, count))
    if stop_message:
        check(stop_message in plain(shown), "HTML lacks the stop message")
        check("не является числом" in shown and "окно Edit12" in shown, "HTML lacks the Russian stop sentence")


def check_xlsx(path, results):
    book = zipfile.ZipFile(path)
    check(book.testzip() is None, "damaged XLSX")
    # Every part of the package written is deflated.
    stored = [i.filename for i in book.infolist() if i.compress_type != zipfile.ZIP_DEFLATED]
    check(not stored, "XLSX parts not deflated: %s" % stored)
    shared = [excel_decode("".join(t.text or "" for t in si.iter("{%s}t" % NS["m"])))
              for si in ET.fromstring(book.read("xl/sharedStrings.xml")).findall("m:si", NS)]
    strings, numbers = set(), []
    for name in book.namelist():
        if not re.fullmatch(r"xl/worksheets/sheet\d+\.xml", name):
            continue
        for c in ET.fromstring(book.read(name)).iter("{%s}c" % NS["m"]):
            check(c.find("m:f", NS) is None, "formula cell in %s" % name)
            v = c.find("m:v", NS)
            if c.get("t") == "s":
                strings.add(shared[int(v.text)])
            elif c.get("t") == "inlineStr":
                strings.add(excel_decode("".join(t.text or "" for t in c.iter("{%s}t" % NS["m"]))))
            elif v is not None:
                numbers.append(float(v.text))
    check("=1+2<b>&amp;" in strings, "XLSX lacks the typed text as a string cell")
    workbook = ET.fromstring(book.read("xl/workbook.xml"))
    names = [s.get("name") for s in workbook.iter("{%s}sheet" % NS["m"])]
    check(names == ["Сводка", "Исходные данные", "Атмосфера", "Сбросы на рельеф", "Ливневые стоки", "Отходы"],
          "XLSX sheet names %r" % names)
    titles = [d.text for d in workbook.iter("{%s}definedName" % NS["m"]) if d.get("name") == "_xlnm.Print_Titles"]
    check(len(titles) == 6, "header rows repeat on %d sheets, not 6" % len(titles))
    core = book.read("docProps/core.xml").decode()
    app = book.read("docProps/app.xml").decode()
    check("<dc:title>Отчет о расчете" in core and "ООО «Ромашка», 3 квартал 2026 г." in core,
          "XLSX properties lack the title or the subject")
    check("<Company>ООО «Ромашка»</Company>" in app, "XLSX properties lack the enterprise")
    for i in range(2, 7):
        sheet = book.read("xl/worksheets/sheet%d.xml" % i).decode()
        check('state="frozen"' in sheet, "sheet %d: header rows not frozen" % i)
        check('paperSize="9"' in sheet and 'fitToHeight="0"' in sheet, "sheet %d: not A4 fit to width" % i)
    for value in list(IDENTITY.values()) + ["3 квартал 2026 г."]:
        check(value in strings, "XLSX lacks the identity text %r" % value)
    for t in TITLES:
        check(t in strings, "XLSX lacks the title %r" % t)
    plain_strings = {plain(t) for t in strings}
    for t in expected_texts(results):
        check(t in plain_strings, "XLSX lacks the string %r" % t[:80])
    for total in TOTALS.values():
        check(float(total) in numbers, "XLSX lacks the recomputed total %s as a number" % total)
    check(1.5 in numbers and 10000.5 in numbers, "XLSX lacks the inputs as numbers")
    for sheet in SHEETS:
        for r in results[sheet]["results"]:
            check(r["value"] in numbers, "XLSX lacks the number %r (%s %s)" % (r["value"], sheet, r["box"]))


def check_pdf(path, results, period_name):
    text = subprocess.run(["pdftotext", "-enc", "UTF-8", path, "-"], capture_output=True, check=True).stdout.decode()
    flat = squeeze(re.sub(r"стр\. \d+ из \d+", "", text))
    check(squeeze(period_name) in flat, "PDF lacks the period file's name")
    # The formulas share lines with their neighbours' cells in the text a
    # PDF gives back, so only the single-line cells are looked for whole.
    for sheet in SHEETS:
        for r in results[sheet]["results"]:
            check(squeeze(r["text"]) in flat, "PDF lacks the result text %r" % r["text"])
    check(squeeze("=1+2<b>&amp;") in flat, "PDF lacks the typed text")
    for value in list(IDENTITY.values()) + ["3 квартал 2026 г.", "Ответственный за составление отчета"]:
        check(squeeze(value) in flat, "PDF lacks %r" % value)


def main():
    cli = sys.argv[1]
    with tempfile.TemporaryDirectory() as work:
        for label, text, stop in [("worked", WORKED, None),
                                  ("stopped", WORKED.replace("Solvent=15", "Solvent=abc"),
                                   "'abc' is not a valid floating point value")]:
            period = os.path.join(work, "квартал %s.ecocalc" % label)
            with open(period, "w", encoding="utf-8") as f:
                f.write(text)
            results = explained(cli, period)
            if stop:
                check(results["air"]["error"] is not None, "the air sheet should stop")
            for fmt in ("html", "xlsx", "pdf"):
                out = os.path.join(work, "%s.%s" % (label, fmt))
                p = run(cli, "report", period, "-o", out, "--separator", ",")
                # A stopped sheet: the report is written all the same, the
                # exit status and standard error say so.
                check(p.returncode == (1 if stop else 0), "%s %s: exit %d %s" % (label, fmt, p.returncode,
                                                                              p.stderr.decode()))
                if stop:
                    check(re.search(r"stopped.*: air, 621 .*'abc' is not a valid", p.stderr.decode()),
                          "standard error does not name the stopped sheet: %r" % p.stderr.decode())
                    check(os.path.exists(out), "no report written for a stopped sheet")
                check(p.stdout == b"", "report printed %r" % p.stdout[:80])
                if p.returncode not in (0, 1):
                    continue
                name = os.path.basename(period)
                if fmt == "html":
                    check_html(out, results, name, stop)
                elif fmt == "xlsx":
                    check_xlsx(out, results)
                else:
                    check_pdf(out, results, name)
        period = os.path.join(work, "квартал worked.ecocalc")
        for bad in (os.path.join(work, "no such dir", "r.pdf"), os.path.join(work, "r.txt")):
            p = run(cli, "report", period, "-o", bad)
            check(p.returncode == 2, "refused path %s: exit %d" % (bad, p.returncode))
            check(bad in p.stderr.decode(), "the message does not name %s: %r" % (bad, p.stderr.decode()))
            check(not os.path.exists(bad), "%s written" % bad)
        # HTML and XLSX start light: no QtGui, no fonts; only PDF needs them.
        for fmt, heavy in (("html", False), ("xlsx", False), ("pdf", True)):
            out = os.path.join(work, "light." + fmt)
            p = subprocess.run([cli, "report", period, "-o", out, "--separator", ","], capture_output=True,
                               env={**os.environ, "LD_DEBUG": "files"})
            loaded = set(re.findall(rb"file=(\S+?\.so[.\d]*)", p.stderr))
            gui = sorted(x.decode() for x in loaded if b"libQt6Gui" in x or b"libfontconfig" in x or b"libfreetype" in x)
            check(p.returncode == 0, "light %s: exit %d" % (fmt, p.returncode))
            check(bool(gui) == heavy, "%s report loaded %s" % (fmt, gui or "no QtGui"))
        # Copied alone, without its helpers: HTML needs none; XLSX (the
        # module) and PDF (the helper program) say what is missing, name the
        # file and write nothing.
        alone = os.path.join(work, "alone", "ecocalc-cli")
        os.makedirs(os.path.dirname(alone))
        shutil.copy(cli, alone)
        for fmt, status, message in (("html", 0, b""),
                                     ("xlsx", 2, b"the XLSX writer cannot be loaded"),
                                     ("pdf", 2, b"cannot start the report writer")):
            out = os.path.join(work, "alone." + fmt)
            p = run(alone, "report", period, "-o", out, "--separator", ",")
            check(p.returncode == status and message in p.stderr,
                  "alone, %s: exit %d, %r" % (fmt, p.returncode, p.stderr[:200]))
            check(os.path.exists(out) == (status == 0), "alone, %s: written %s" % (fmt, os.path.exists(out)))
            if status == 2 and fmt == "xlsx":
                check(out.encode() in p.stderr, "alone, xlsx: the message does not name the file")
        for args in (["report", period], ["report", period, "-o", "x.html", "--json"], ["air", "-o", "x.html"],
                     ["total", "area", "--explain"]):
            p = run(cli, *args)
            check(p.returncode == 2, "%s: exit %d" % (args, p.returncode))
    for f in failures[:30]:
        print("FAIL", f)
    print("%d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
