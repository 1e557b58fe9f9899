#!/usr/bin/env python3
"""Copies one of the page's files into the page without the indentation and
comments that its readers never see, as the page's files are measured
gzipped: in scripts and style sheets whole-line // comments and /* */
comments go (the pages hold neither in strings), and in every file the
blanks around each line."""
import re
import sys

source, target = sys.argv[1], sys.argv[2]
with open(source, encoding="utf-8") as f:
    text = f.read()
if source.endswith((".js", ".css")):
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
lines = (line.strip() for line in text.split("\n"))
text = "\n".join(line for line in lines if line and not line.startswith("//")) + "\n"
with open(target, "w", encoding="utf-8") as f:
    f.write(text)
