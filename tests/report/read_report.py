#!/usr/bin/env python3
"""Reads back the sample report written by report_sample and checks it
against expected.json, independently of the writers' code.

    read_report.py html|xlsx|pdf DIR
"""
import html
import html.parser
import json
import re
import subprocess
import sys
import unicodedata
import xml.etree.ElementTree as ET
import zipfile

CELL_LIMIT = 32767
NS = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def short(text):
    return repr(text if len(text) < 80 else text[:60] + "…" + text[-10:])


def visible(text):
    """Control characters as the report shows them in HTML and PDF."""
    out = []
    for ch in text:
        code = ord(ch)
        if (code < 0x20 and ch not in "\t\n") or 0x7F <= code <= 0x9F:
            out.append("‹U+%04X›" % code)
        else:
            out.append(ch)
    return "".join(out)


def all_texts(expected):
    """Every text that each format holds as it is; the separator is shown in
    guillemets by HTML and PDF."""
    return expected["heading"] + expected["inputs"] + expected["results"] + expected["sheet_titles"]


# --- HTML -------------------------------------------------------------------

ALLOWED_TAGS = {"html", "head", "meta", "title", "style", "body", "h1", "h2", "table", "thead", "tbody",
                "tr", "th", "td", "div", "b", "br", "span", "p"}
ISOLATES = dict.fromkeys(map(ord, "\u2068\u2069"))


class Collector(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tags = []
        self.data = []
        self.current = []

    def handle_starttag(self, tag, attrs):
        self.tags.append((tag, dict(attrs)))
        self.flush()

    def handle_endtag(self, tag):
        self.flush()

    def handle_data(self, data):
        self.current.append(data)

    def flush(self):
        if self.current:
            self.data.append("".join(self.current))
            self.current = []


def check_html(directory, expected):
    raw = open(f"{directory}/hostile.html", "rb").read()
    page = raw.decode("utf-8")  # strict: the file is valid UTF-8
    check(not re.search(r"[\x00-\x08\x0b-\x1f\x7f-\x9f]", page), "control character in the HTML")
    for needle in ("<script", "src=", "href=", "url(", "@import", "<link", "<img", "<iframe"):
        check(needle not in page.lower(), f"HTML holds {needle!r}")
    parser = Collector()
    parser.feed(page)
    parser.close()
    for tag, attrs in parser.tags:
        check(tag in ALLOWED_TAGS, f"unexpected tag <{tag}> in the HTML")
        check(not any(k.startswith("on") for k in attrs), f"event attribute on <{tag}>")
    check(sum(1 for t, _ in parser.tags if t == "b") == 1, "a <b> element beyond the stop heading")
    data = {d.translate(ISOLATES) for d in parser.data}
    plain_page = page.translate(ISOLATES)
    # Each typed text is one isolate: FSI, the text, PDI.
    isolated = set(parser.data)
    for text in expected["typed"]:
        check("\u2068" + visible(text) + "\u2069" in isolated, f"HTML does not isolate {short(text)}")
    for text in all_texts(expected) + ["«" + expected["separator"] + "»"]:
        shown = visible(text)
        escaped = html.escape(shown, quote=True).replace("&#x27;", "&#39;")
        check(escaped in plain_page, f"HTML lacks the escaped text {short(escaped)}")
        check(shown in data, f"HTML does not read back {short(shown)} as one text")
        if len(shown) > 2 and any(c in shown for c in "<>&\"'"):
            check(shown not in page, f"HTML holds {short(shown)} unescaped")
    check("thead" in page and "display: table-header-group" in page, "table headers do not repeat in print")
    check("size: A4" in page, "no A4 page size for print")


# --- XLSX -------------------------------------------------------------------

def excel_decode(text):
    return re.sub(r"_x([0-9A-Fa-f]{4})_", lambda m: chr(int(m.group(1), 16)), text)


def utf16_len(text):
    return len(text.encode("utf-16-le")) // 2


def check_xlsx(directory, expected):
    book = zipfile.ZipFile(f"{directory}/hostile.xlsx")
    check(book.testzip() is None, "damaged zip member")
    parts = {name: book.read(name) for name in book.namelist()}
    trees = {}
    for name, data in parts.items():
        if name.endswith(".xml") or name.endswith(".rels"):
            try:
                trees[name] = ET.fromstring(data)
            except ET.ParseError as e:
                failures.append(f"{name} is not well-formed XML: {e}")
    if failures:
        return
    shared = []
    for si in trees["xl/sharedStrings.xml"].findall("m:si", NS):
        shared.append(excel_decode("".join(t.text or "" for t in si.iter(f"{{{NS['m']}}}t"))))

    styles = trees["xl/styles.xml"]
    formats = {f.get("numFmtId"): f.get("formatCode") for f in styles.iter(f"{{{NS['m']}}}numFmt")}
    xfs = styles.find("m:cellXfs", NS).findall("m:xf", NS)

    names = [s.get("name") for s in trees["xl/workbook.xml"].iter(f"{{{NS['m']}}}sheet")]
    check(len(names) == 2 + len(expected["sheet_titles"]), f"sheets: {names}")
    check(len({n.casefold() for n in names}) == len(names), f"sheet names not unique: {names}")
    for n in names:
        check(0 < len(n) <= 31 and not re.search(r"[\[\]:*?/\\]", n) and n[0] != "'" and n[-1] != "'",
              f"invalid sheet name {n!r}")

    strings, numbers = [], []
    sheet_files = sorted((n for n in parts if re.fullmatch(r"xl/worksheets/sheet\d+\.xml", n)),
                         key=lambda n: int(re.search(r"\d+", n).group()))
    for name in sheet_files:
        check(b"<f>" not in parts[name] and b"<f " not in parts[name], f"formula in {name}")
        for c in trees[name].iter(f"{{{NS['m']}}}c"):
            kind = c.get("t")
            check(c.find("m:f", NS) is None, f"formula cell {c.get('r')} in {name}")
            if kind == "s":
                strings.append(shared[int(c.find("m:v", NS).text)])
            elif kind == "inlineStr":
                strings.append(excel_decode("".join(t.text or "" for t in c.iter(f"{{{NS['m']}}}t"))))
            elif kind is None and c.find("m:v", NS) is None:
                pass  # a blank cell with borders: an empty text
            elif kind is None:
                v = c.find("m:v", NS).text
                numbers.append(v)
                code = formats.get(xfs[int(c.get("s", "0"))].get("numFmtId"))
                check(code == "0.0000000000", f"number cell {c.get('r')} formatted {code!r}")
            else:
                failures.append(f"cell {c.get('r')} of kind {kind!r} in {name}")
    string_set = set(strings)
    for text in all_texts(expected) + [expected["separator"]]:
        if utf16_len(text) <= CELL_LIMIT:
            check(text in string_set, f"XLSX lacks the string cell {short(text)}")
            continue
        total = len(text)
        mark = re.compile(r"… \[обрезано: показано (\d+) из (\d+) знаков\]$")
        cut = [s for s in strings if mark.search(s) and text.startswith(s[:mark.search(s).start()])]
        check(len(cut) == 1, f"XLSX lacks the cut cell for {short(text)}")
        for s in cut:
            shown, whole = map(int, mark.search(s).groups())
            check(utf16_len(s) <= CELL_LIMIT, f"cut cell holds {utf16_len(s)} units")
            check(whole == total and shown == mark.search(s).start(), f"cut mark wrong: {s[-60:]!r}")
            check(shown > CELL_LIMIT - 200, f"cut cell keeps only {shown} characters")
    check(len(numbers) == len(expected["numbers"]), f"{len(numbers)} number cells, {len(expected['numbers'])} expected")
    for v, hex_value in zip(numbers, expected["numbers"]):
        value = float.fromhex(hex_value)
        check(float(v) == value and repr(float(v)) == repr(value), f"number {v} is not exactly {value!r}")


# --- PDF --------------------------------------------------------------------

BIDI_CONTROLS = dict.fromkeys(map(ord, "\u200e\u200f\u202a\u202b\u202c\u202d\u202e\u2066\u2067\u2068\u2069"))


def squeeze(text):
    """Without white space, bidi controls and presentation forms."""
    return re.sub(r"\s+", "", unicodedata.normalize("NFKC", text).translate(BIDI_CONTROLS))


def no_glyph(ch):
    # No installed font has emoji; non-characters have no glyph at all.
    return ord(ch) > 0xFFFF or ord(ch) in (0xFFFE, 0xFFFF)


def split_across_pages(text, flat):
    """A table row cut by a page break: the repeated header row comes between
    its lines, so the text is there in two pieces, split between words."""
    words = text.split()
    return any(squeeze(" ".join(words[:i])) in flat and squeeze(" ".join(words[i:])) in flat
               for i in range(1, len(words)))


def check_pdf(directory, expected):
    path = f"{directory}/hostile.pdf"
    info = subprocess.run(["pdfinfo", path], capture_output=True, text=True, check=True).stdout
    pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
    check(re.search(r"^Page size:\s+595(\.\d+)? x 842(\.\d+)? pts \(A4\)", info, re.M) is not None, "not A4")
    fonts = subprocess.run(["pdffonts", path], capture_output=True, text=True, check=True).stdout.splitlines()[2:]
    check(fonts, "no fonts in the PDF")
    check(any("LiberationSans" in f for f in fonts), "Liberation Sans not used")
    for f in fonts:
        check(f.split()[-5] == "yes", f"font not embedded: {f}")
    text = subprocess.run(["pdftotext", "-enc", "UTF-8", path, "-"], capture_output=True, check=True).stdout.decode()
    check(f"стр. 1 из {pages}" in text, f"no 'стр. 1 из {pages}'")
    check(f"стр. {pages} из {pages}" in text, f"no 'стр. {pages} из {pages}'")
    # Long texts run across pages, with the footers in between.
    flat = squeeze(re.sub(r"стр\. \d+ из \d+", "", text))
    for t in all_texts(expected) + ["«" + expected["separator"] + "»"]:
        shown = squeeze(visible(t))
        if len(shown) > 100000:
            check(shown[:2000] in flat, f"PDF lacks the start of {short(shown)}")
            check(shown[-2000:] in flat, f"PDF lacks the end of {short(shown)}")
        elif "\u202e" in t:
            # A typed override turns its own text around up to the end of
            # its isolate, and nothing beyond it.
            head, tail = visible(t).split("\u202e", 1)
            # (paired marks mirrored, as right-to-left text shows them).
            turned = squeeze(tail)[::-1].translate(str.maketrans("«»()<>[]", "»«)(><]["))
            check(squeeze(head) + turned in flat, f"PDF lacks {short(shown)} as overridden")
        elif re.search(r"[\u0590-\u08ff]", shown) or any(map(no_glyph, shown)):
            # Right-to-left runs come out in visual order: compare the words.
            for word in visible(t).split():
                word = squeeze("".join(c for c in word if not no_glyph(c)))
                check(word in flat or word[::-1] in flat, f"PDF lacks the word {word!r}")
        else:
            check(shown in flat or split_across_pages(visible(t), flat), f"PDF lacks {short(shown)}")


def main():
    kind, directory = sys.argv[1], sys.argv[2]
    expected = json.load(open(f"{directory}/expected.json", encoding="utf-8"))
    {"html": check_html, "xlsx": check_xlsx, "pdf": check_pdf}[kind](directory, expected)
    for f in failures[:50]:
        print("FAIL:", f)
    if failures:
        print(f"{len(failures)} failures")
        return 1
    print(f"{kind}: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
