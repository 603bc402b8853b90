#!/usr/bin/env python3
"""Two workbooks of the same report hold the same parts, in the same order,
byte for byte; only the creation time in docProps/core.xml may differ.

    same_workbook.py A.xlsx B.xlsx
"""
import re
import sys
import zipfile

TIME = re.compile(rb"(<dcterms:(?:created|modified)[^>]*>)[^<]*(<)")


def parts(path):
    with zipfile.ZipFile(path) as book:
        if book.testzip() is not None:
            sys.exit(f"{path}: damaged")
        out = []
        for info in book.infolist():
            data = book.read(info)
            if info.filename == "docProps/core.xml":
                data = TIME.sub(rb"\1\2", data)
            out.append((info.filename, info.compress_type, data))
        return out


a, b = parts(sys.argv[1]), parts(sys.argv[2])
if [p[:2] for p in a] != [p[:2] for p in b]:
    sys.exit(f"different parts:\n{[p[:2] for p in a]}\n{[p[:2] for p in b]}")
differ = [name for (name, _, x), (_, _, y) in zip(a, b) if x != y]
if differ:
    sys.exit(f"parts differ: {differ}")
print(f"{len(a)} parts the same")
