#!/usr/bin/env python3
"""The browser page's size and speed in headless Chromium: its first paint
and the moment its input sheet is built, against a static page with the same
input sheet markup (interleaved, medians with quartiles), and the time of
one "Расчет" on each sheet.

  bench/web_page.py build/default/web/ecocalc.html [RUNS]
"""
import json
import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from page_test import Browser  # noqa: E402


def quartiles(xs):
    q = statistics.quantiles(xs, n=4)
    return f"median {statistics.median(xs):.1f} (quartiles {q[0]:.1f}–{q[2]:.1f})"


def main():
    page = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    print(f"size: {os.path.getsize(page)} bytes ({os.path.getsize(page) / 2**20:.2f} MiB)")
    with tempfile.TemporaryDirectory(prefix="ecocalc-bench-") as tmp:
        b = Browser(os.path.join(tmp, "profile"))
        try:
            b.open("file://" + page)
            markup = b.eval("document.getElementById('input-sheet').outerHTML")
            css = b.eval("document.querySelector('style').textContent")
            static = os.path.join(tmp, "static.html")
            with open(static, "w", encoding="utf-8") as f:
                f.write(f"<!DOCTYPE html><html lang='ru'><head><meta charset='utf-8'><title>Ecocalc</title>"
                        f"<style>{css}</style></head><body><main>{markup}</main></body></html>")
            paint = "(performance.getEntriesByType('paint').find(e => e.name === 'first-contentful-paint') || {}).startTime"
            timings = {"page paint": [], "page ready": [], "static paint": []}
            for _ in range(runs):
                for url, name in (("file://" + page, "page"), ("file://" + static, "static")):
                    b.call("Page.navigate", {"url": url})
                    if name == "page":
                        b.wait("document.body && document.body.dataset.ready === '1'")
                        b.wait(paint + " > 0")
                        timings["page paint"].append(b.eval(paint))
                        timings["page ready"].append(b.eval("performance.getEntriesByName('ecocalc-ready')[0].startTime"))
                    else:
                        b.wait("document.readyState === 'complete'")
                        b.wait(paint + " > 0")
                        timings["static paint"].append(b.eval(paint))
            for k, v in timings.items():
                print(f"{k}: {quartiles(v)} ms")
            ratio = [p / s for p, s in zip(timings["page ready"], timings["static paint"])]
            print(f"page ready / static first paint: {quartiles(ratio)}")
            ratio = [p / s for p, s in zip(timings["page paint"], timings["static paint"])]
            print(f"page first paint / static first paint: {quartiles(ratio)}")
            # "Расчет" on every sheet: the click to the last box written.
            b.call("Page.navigate", {"url": "file://" + page})
            b.wait("document.body && document.body.dataset.ready === '1'")
            for i in range(4):
                b.eval(f"document.querySelectorAll('#calculations button')[{i}].click()")
                times = json.loads(b.eval("""(() => { const t = [];
                  for (let k = 0; k < 200; ++k) { const a = performance.now();
                    document.getElementById('calculate').click(); t.push(performance.now() - a); }
                  return JSON.stringify(t); })()"""))
                title = b.eval("document.getElementById('result-title').textContent")
                print(f"Расчет, {title.strip()}: {quartiles(times)} ms")
                b.eval("document.getElementById('close-sheet').click()")
        finally:
            b.close()


if __name__ == "__main__":
    main()
