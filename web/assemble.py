#!/usr/bin/env python3
"""Puts the page, its style, the engine module and the page's script into
one self-contained HTML file: assemble.py page.html page.css page.js engine.js out.html"""
import sys

page, css, script, engine, out = sys.argv[1:6]
text = open(page, encoding="utf-8").read()
parts = {
    "/*STYLE*/": open(css, encoding="utf-8").read(),
    "/*ENGINE*/": open(engine, encoding="utf-8").read(),
    "/*SCRIPT*/": open(script, encoding="utf-8").read(),
}
for mark, body in parts.items():
    if "</script" in body.lower() and mark != "/*STYLE*/":
        sys.exit(f"{mark}: a script may not hold '</script'")
    if text.count(mark) != 1:
        sys.exit(f"{page}: needs {mark} exactly once")
    text = text.replace(mark, body)
tmp = out + ".tmp"
with open(tmp, "w", encoding="utf-8") as f:
    f.write(text)
import os
os.replace(tmp, out)
