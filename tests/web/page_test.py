#!/usr/bin/env python3
"""ecocalc.html in headless Chromium, as a user meets it: opened from a
file:// address with the network off, inputs typed and the focus moved on,
every sheet's "Расчет" against the command line's texts, the totals, a
refusal in the error box, the copy buttons read back from the clipboard,
and a period saved and opened again.

  page_test.py --page build/default/ecocalc.html --cli build/default/bin/ecocalc-cli
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

# A quarter of a small enterprise: integers, reals with the comma, a
# mileage group and an area group.
PERIOD = {
    "WorkedDays": "250", "Headcount": "12", "PavedArea": "1500,5", "QuarterPrecipitation": "120",
    "FoodStoreArea": "40", "GoodsStoreArea": "25,5", "WarehouseArea": "300", "FluorescentLamps": "64",
    "NaturalGas": "12,75", "Firewood": "3", "Coal": "1,2", "DieselFuel": "0,8", "Propane": "15",
    "ElectrodesAno3Ano6": "0,05", "Solvent": "2,5", "Enamel": "4", "Concrete": "10", "Sand": "6",
    "Cars": "3", "DieselTrucks": "2", "PetrolTrucks": "1", "Buses": "1", "Tractors": "1",
    "CarMileage": "12000", "PetrolTruckMileage": "8000", "DieselTruckMileage": "15000",
    "BusMileage": "9000", "WoodMachines": "2", "WoodMachineHours": "300",
}
SHEETS = ["air", "terrain", "storm", "waste"]


class Browser:
    """Chromium over the DevTools protocol on a pipe."""

    def __init__(self, profile):
        r1, w1 = os.pipe()
        r2, w2 = os.pipe()

        def fds():
            a, b = os.dup(r1), os.dup(w2)
            os.dup2(a, 3)
            os.dup2(b, 4)

        args = ["chromium", "--headless=new", "--disable-gpu", "--remote-debugging-pipe", "--lang=ru", "--accept-lang=ru",
                "--no-first-run", f"--user-data-dir={profile}", "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium's sandbox refuses to run as root
        env = dict(os.environ, LANG="ru_RU.UTF-8", LANGUAGE="ru")
        self.p = subprocess.Popen(args, preexec_fn=fds, close_fds=False, env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        os.close(r1)
        os.close(w2)
        self.w, self.r, self.buf, self.n, self.events = os.fdopen(w1, "wb", 0), os.fdopen(r2, "rb", 0), b"", 0, []
        self.session = None

    def call(self, method, params=None, session=True, timeout=30):
        self.n += 1
        msg = {"id": self.n, "method": method, "params": params or {}}
        if session and self.session:
            msg["sessionId"] = self.session
        self.w.write(json.dumps(msg).encode() + b"\0")
        end = time.time() + timeout
        while time.time() < end:
            while b"\0" in self.buf:
                raw, self.buf = self.buf.split(b"\0", 1)
                m = json.loads(raw)
                if m.get("id") == self.n:
                    if "error" in m:
                        raise RuntimeError(f"{method}: {m['error']}")
                    return m.get("result", {})
                if "method" in m:
                    self.events.append(m)
            chunk = os.read(self.r.fileno(), 1 << 16)
            if not chunk:
                raise RuntimeError("chromium closed the pipe")
            self.buf += chunk
        raise TimeoutError(method)

    def open(self, url):
        target = self.call("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True}, session=False)["sessionId"]
        for domain in ("Runtime", "Page", "Network", "DOM"):
            self.call(domain + ".enable")
        self.call("Network.emulateNetworkConditions",
                  {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        self.call("Browser.grantPermissions", {"permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]},
                  session=False)
        self.call("Emulation.setFocusEmulationEnabled", {"enabled": True})
        self.call("Page.navigate", {"url": url})
        self.wait("document.body && document.body.dataset.ready === '1'")

    def eval(self, js):
        r = self.call("Runtime.evaluate", {"expression": js, "awaitPromise": True, "returnByValue": True})
        if "exceptionDetails" in r:
            raise RuntimeError(str(r["exceptionDetails"])[:400])
        return r.get("result", {}).get("value")

    def wait(self, js, timeout=20):
        end = time.time() + timeout
        while time.time() < end:
            if self.eval(f"!!({js})"):
                return
            time.sleep(0.05)
        raise TimeoutError(js)

    def key(self, key, code, vk, modifiers=0):
        down = {"type": "keyDown", "key": key, "code": code, "windowsVirtualKeyCode": vk, "modifiers": modifiers}
        if key == "Enter":
            down["text"] = "\r"  # what activates a focused button
        self.call("Input.dispatchKeyEvent", down)
        self.call("Input.dispatchKeyEvent", {"type": "keyUp", "key": key, "code": code, "windowsVirtualKeyCode": vk,
                                             "modifiers": modifiers})

    def type_into(self, box, text):
        """Focus the box by its id, replace its text as typing does, move on with Tab."""
        self.eval(f"document.getElementById({json.dumps(box)}).focus(); document.getElementById({json.dumps(box)}).select()")
        self.call("Input.insertText", {"text": text}) if text else self.key("Delete", "Delete", 46)
        self.key("Tab", "Tab", 9)

    def close(self):
        try:
            self.call("Browser.close", session=False)
        except Exception:
            pass
        try:
            self.p.wait(5)
        except Exception:
            self.p.kill()


def cli_texts(cli, sheet, period):
    text = "".join(f"{k}={v}\n" for k, v in period.items())
    run = subprocess.run([cli, sheet, "--separator", ",", "--json"], input=text.encode(), capture_output=True)
    return json.loads(run.stdout.decode())


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--page", required=True)
    ap.add_argument("--cli", required=True)
    args = ap.parse_args()
    failures = []

    def check(what, got, want):
        if got != want:
            failures.append(f"{what}: got {got!r}, want {want!r}")

    with tempfile.TemporaryDirectory(prefix="ecocalc-page-") as tmp:
        b = Browser(os.path.join(tmp, "profile"))
        try:
            url = "file://" + os.path.abspath(args.page)
            t0 = time.time()
            b.open(url)
            print(f"page ready in {1000 * (time.time() - t0):.0f} ms (browser start included)")
            # Under Russian settings the browser reports the comma.
            check("separator", b.eval("document.getElementById('separator-note').textContent"),
                  "Десятичный разделитель: ,")
            fields = json.loads(b.eval(
                "JSON.stringify(Object.fromEntries([...document.querySelectorAll('#input-form input')].map(i => [i.dataset.field, i.id])))"))
            ids = set(fields.values())
            for name, text in PERIOD.items():
                if name not in fields:
                    failures.append(f"no box for {name}")
                    continue
                b.type_into(fields[name], text)
            # Every box is labelled for assistive tools.
            check("unlabelled boxes", b.eval(
                "[...document.querySelectorAll('input[type=text]')].filter(i => !i.getAttribute('aria-label')).length"), 0)
            # Totals on focus leave: the mileage and area totals as the command line gives them.
            period_text = "".join(f"{k}={v}\n" for k, v in PERIOD.items())
            for group in ("vehicles", "mileage", "area"):
                run = subprocess.run([args.cli, "total", group, "--separator", ",", "--json"],
                                     input=period_text.encode(), capture_output=True)
                want = json.loads(run.stdout.decode())["fields"]
                for box, text in want.items():
                    if box in ids:
                        check(f"total {group} {box}", b.eval(f"document.getElementById('{box}').value"), text)
            # Every sheet against the command line.
            buttons = json.loads(b.eval("JSON.stringify([...document.querySelectorAll('#calculations button')].map(x => x.textContent))"))
            for i, sheet in enumerate(SHEETS):
                b.eval(f"document.querySelectorAll('#calculations button')[{i}].click()")
                b.wait("!document.getElementById('result-sheet').hidden")
                check(f"{sheet} focus on Расчет", b.eval("document.activeElement.id"), "calculate")
                b.key("Enter", "Enter", 13)  # the keyboard presses the focused "Расчет"
                want = cli_texts(args.cli, sheet, PERIOD)
                shown = b.eval("document.getElementById('error-box').open && document.getElementById('error-text').textContent")
                check(f"{sheet} error box", shown, want["error"]["message"] if want["error"] else False)
                if shown:
                    b.key("Enter", "Enter", 13)
                for r in want["results"]:
                    check(f"{sheet} {r['box']}", b.eval(f"document.getElementById('result-{r['box']}').value"), r["text"])
                if sheet == "terrain":
                    # The copy button beside the first result, read back from the clipboard.
                    b.eval("document.querySelector('#result-table button').click()")
                    time.sleep(0.2)
                    check("copy button", b.eval("navigator.clipboard.readText()"), want["results"][0]["text"])
                    b.key("C", "KeyC", 67, modifiers=2 | 8)  # Ctrl+Shift+C: the whole table
                    time.sleep(0.2)
                    table = b.eval("navigator.clipboard.readText()")
                    check("table copy lines", table.count("\n"), len(want["results"]))
                    check("table copy first cell", table.split("\t")[0], "1")
                b.key("Escape", "Escape", 27)
                try:
                    b.wait("!document.getElementById('input-sheet').hidden", timeout=3)
                except TimeoutError:
                    failures.append(f"{sheet}: Escape left the sheet open; focus on "
                                    + str(b.eval("document.activeElement.outerHTML.slice(0, 120)")))
                    b.eval("document.getElementById('close-sheet').click()")
            print("sheets:", ", ".join(buttons))
            # A refusal: the error box, modal, with the message and its full stop.
            b.type_into(fields["Headcount"], "1,5")
            b.eval("document.querySelectorAll('#calculations button')[1].click()")
            b.key("Enter", "Enter", 13)
            check("error box open", b.eval("document.getElementById('error-box').open"), True)
            check("error text", b.eval("document.getElementById('error-text').textContent"),
                  "'1,5' is not a valid integer value.")
            check("error title", b.eval("document.getElementById('error-title').textContent"), "Ecocalc")
            b.key("Enter", "Enter", 13)  # OK
            check("error box closed", b.eval("document.getElementById('error-box').open"), False)
            b.key("Escape", "Escape", 27)
            b.type_into(fields["Headcount"], "12")
            # Save the period, open it again over changed texts.
            downloads = os.path.join(tmp, "downloads")
            os.makedirs(downloads)
            # Each download under a name of its own: a page from a file gets no say in the name.
            b.call("Browser.setDownloadBehavior", {"behavior": "allowAndName", "downloadPath": downloads}, session=False)
            # Headless, no save dialog can be answered: the page's download route.
            b.eval("delete window.showSaveFilePicker; window.showSaveFilePicker = undefined")
            b.eval("document.getElementById('save-period').click()")
            end = time.time() + 10
            saved = []
            while time.time() < end and not saved:
                saved = [f for f in os.listdir(downloads) if not f.endswith(".crdownload")]
                time.sleep(0.1)
            if not saved:
                failures.append("no period file saved")
            else:
                path = os.path.join(downloads, saved[0])
                time.sleep(0.3)
                text = open(path, encoding="utf-8").read()
                check("saved separator line", "# Десятичный разделитель: ," in text or "# Десятичный разделитель: ." in text, True)
                for name, value in PERIOD.items():
                    check(f"saved {name}", f"\n{name}={value}\n" in text, True)
                # The command line reads the saved file to the same figures.
                run = subprocess.run([args.cli, "terrain", path, "--json"], capture_output=True)
                check("cli reads the saved period", json.loads(run.stdout.decode())["results"][0]["text"],
                      cli_texts(args.cli, "terrain", PERIOD)["results"][0]["text"])
                # The quarter's report as one HTML file, with the figures of the sheets.
                b.eval("document.getElementById('save-report').click()")
                end = time.time() + 10
                report = []
                while time.time() < end and not report:
                    report = [f for f in os.listdir(downloads) if f != saved[0] and not f.endswith(".crdownload")]
                    time.sleep(0.1)
                if not report:
                    failures.append("no report saved")
                else:
                    time.sleep(0.3)
                    html = open(os.path.join(downloads, report[0]), encoding="utf-8").read()
                    for sheet in SHEETS:
                        for r in cli_texts(args.cli, sheet, PERIOD)["results"][:2]:
                            check(f"report holds {sheet} {r['box']}", r["text"] in html, True)
                # A period with its identity lines opens, and the identity is saved again.
                with open(path, "r+", encoding="utf-8") as f:
                    body = f.read()
                    f.seek(0)
                    body = body.replace("\nEnterprise=\n", "\nEnterprise=ООО «Ромашка»\n").replace("\nQuarter=\n", "\nQuarter=3\n")
                    f.write(body)
                    f.truncate()
                b.type_into(fields["WorkedDays"], "1")
                doc = b.call("DOM.getDocument")["root"]["nodeId"]
                node = b.call("DOM.querySelector", {"nodeId": doc, "selector": "#period-file"})["nodeId"]
                b.call("DOM.setFileInputFiles", {"nodeId": node, "files": [path]})
                try:
                    b.wait(f"document.getElementById('{fields['WorkedDays']}').value === '250'", timeout=10)
                except TimeoutError:
                    failures.append("the saved period did not open: " + str(b.eval(
                        "document.getElementById('error-box').open && document.getElementById('error-text').textContent")))
                before = set(os.listdir(downloads))
                b.eval("document.getElementById('save-period').click()")
                end = time.time() + 10
                again = []
                while time.time() < end and not again:
                    again = [f for f in set(os.listdir(downloads)) - before if not f.endswith(".crdownload")]
                    time.sleep(0.1)
                time.sleep(0.3)
                text = open(os.path.join(downloads, again[0]), encoding="utf-8").read() if again else ""
                check("identity kept", "Enterprise=ООО «Ромашка»\n" in text and "Quarter=3\n" in text, True)
            # Nothing went to the network.
            remote = [e for e in b.events if e.get("method") == "Network.requestWillBeSent"
                      and not e["params"]["request"]["url"].startswith(("file:", "data:", "blob:"))]
            check("network requests", remote, [])
        finally:
            b.close()
    for f in failures:
        print("FAIL", f)
    print("page test:", "failed" if failures else "passed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
