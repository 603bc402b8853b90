#!/usr/bin/env python3
"""Makes the user's guide as one HTML page from docs/guide.md.

    guide_html.py GUIDE_MD OUTPUT_HTML

The page is UTF-8, Russian, and refers to its pictures by the same relative
paths as the Markdown (screenshots/...), so the screenshots folder goes
beside it. Needs Debian's python3-markdown.
"""
import sys

import markdown

source, target = sys.argv[1], sys.argv[2]
with open(source, encoding="utf-8") as f:
    text = f.read()
body = markdown.markdown(text, extensions=["tables", "fenced_code", "toc"], output_format="html")
title = next((line[2:].strip() for line in text.splitlines() if line.startswith("# ")), "ecocalc")
page = f"""<!DOCTYPE html>
<html lang="ru">
<head>
<meta charset="utf-8">
<title>{title}</title>
<style>
body {{ font-family: "Liberation Sans", "DejaVu Sans", sans-serif; max-width: 60em; margin: 1em auto; padding: 0 1em; }}
table {{ border-collapse: collapse; }}
th, td {{ border: 1px solid #999; padding: 2px 6px; }}
img {{ max-width: 100%; }}
pre {{ background: #f4f4f4; padding: 4px; }}
</style>
</head>
<body>
{body}
</body>
</html>
"""
tmp = target + ".tmp"
with open(tmp, "w", encoding="utf-8") as f:
    f.write(page)
import os

os.replace(tmp, target)
