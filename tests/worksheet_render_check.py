#!/usr/bin/env python3
"""A worksheet as its readers see it.

markdown ONP CMARK_GFM: the Markdown sheet rendered by cmark-gfm (--unsafe, which keeps raw
HTML) and by Python-Markdown: its tables, no empty cell, no emphasis made of its blanks, the
name line and the page break before the answers kept.
pdf ONP CHROMIUM: the HTML sheet printed to PDF by headless Chromium: each page begins with a
heading (so no exercise, and no table, is cut between two pages), the answers begin a page,
and each equation's answers take at most one page at level 4.
"""
import html.parser
import os
import re
import subprocess
import sys
import tempfile

COUNT = 4
LEVEL = 4
SEED = 5


def sheet(onp, fmt):
    return subprocess.run([onp, f"--worksheet={COUNT}", f"--level={LEVEL}", f"--seed={SEED}",
                           f"--format={fmt}"], check=True, capture_output=True,
                          env=dict(os.environ, LANG="C", LC_ALL="C", LANGUAGE="")).stdout


class Cells(html.parser.HTMLParser):
    """The tables, the cells and what is in them, of rendered HTML."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tables = 0
        self.cells = []  # the text of each <td>
        self.emphasis = 0
        self.cell = None
        self.breaks = []  # the position in the text of each page-break <div>
        self.text = ""

    def handle_starttag(self, tag, attrs):
        if tag == "table":
            self.tables += 1
        elif tag == "td":
            self.cell = ""
        elif tag in ("em", "strong"):
            self.emphasis += 1
        elif tag == "div" and "page-break-before: always" in (dict(attrs).get("style") or ""):
            self.breaks.append(len(self.text))

    def handle_endtag(self, tag):
        if tag == "td":
            self.cells.append(self.cell)
            self.cell = None

    def handle_data(self, data):
        self.text += data
        if self.cell is not None:
            self.cell += data


def check_markdown(onp, cmark):
    text = sheet(onp, "markdown")
    python = [sys.executable, "-c",
              "import sys, markdown; sys.stdout.write(markdown.markdown(sys.stdin.read(), "
              "extensions=['tables']))"]
    failures = []
    parsers = (("cmark-gfm", [cmark, "--unsafe", "-e", "table"]), ("python3-markdown", python))
    for name, command in parsers:
        rendered = subprocess.run(command, input=text, check=True, capture_output=True).stdout
        found = Cells()
        found.feed(rendered.decode())
        # Three tables an exercise, on the sheet and in the key.
        if found.tables != 3 * COUNT * 2:
            failures.append(f"{name}: {found.tables} tables")
        empty = [c for c in found.cells if not c.strip("\t\n\r ")]
        if empty:
            failures.append(f"{name}: {len(empty)} empty cells")
        if found.emphasis:
            failures.append(f"{name}: {found.emphasis} emphasised spans")
        if not re.search(r"Name: \.{26}\s+Date: \.{26}", found.text):
            failures.append(f"{name}: no name line")
        answers = found.text.find("\nAnswers\n")
        if len(found.breaks) != 1 or answers < 0 or found.text[found.breaks[0]:answers].strip():
            failures.append(f"{name}: the page break is not right before the answers")
    return failures


def pages_of(pdf):
    info = subprocess.run(["pdfinfo", pdf], check=True, capture_output=True, text=True).stdout
    count = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
    return [subprocess.run(["pdftotext", "-f", str(p), "-l", str(p), "-layout", pdf, "-"],
                           check=True, capture_output=True, text=True).stdout
            for p in range(1, count + 1)]


def print_to_pdf(chromium, page, pdf, profile):
    command = [chromium, "--headless", "--disable-gpu", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               f"--user-data-dir={profile}", "--no-pdf-header-footer", f"--print-to-pdf={pdf}",
               "file://" + page]
    if os.getuid() == 0:
        command.insert(1, "--no-sandbox")
    subprocess.run(command, check=True, capture_output=True, timeout=120)


def check_pdf(onp, chromium):
    with tempfile.TemporaryDirectory() as folder:
        page = os.path.join(folder, "sheet.html")
        with open(page, "wb") as out:
            out.write(sheet(onp, "html"))
        pdf = os.path.join(folder, "sheet.pdf")
        print_to_pdf(chromium, page, pdf, os.path.join(folder, "profile"))
        pages = pages_of(pdf)
    failures = []
    firsts = [next((line.strip() for line in p.splitlines() if line.strip()), "") for p in pages]
    heading = re.compile(r"^(onp worksheet: |Answers$|\d+\. \S)")
    for number, first in enumerate(firsts, 1):
        if not heading.match(first):
            failures.append(f"page {number} begins inside an exercise: {first!r}")
    if "Name:" not in pages[0] or "Date:" not in pages[0]:
        failures.append("no name line on the first page")
    answers = [n for n, first in enumerate(firsts) if first == "Answers"]
    if len(answers) != 1:
        failures.append(f"the answers begin {len(answers)} pages")
    elif len(pages) - answers[0] > COUNT:
        failures.append(f"{len(pages) - answers[0]} pages of answers for {COUNT} equations")
    elif answers[0] < 1:
        failures.append("the answers share the first page")
    print(f"{len(pages)} pages, the answers from page {answers[0] + 1 if answers else '?'}")
    return failures


def main():
    mode, onp, tool = sys.argv[1:4]
    failures = check_markdown(onp, tool) if mode == "markdown" else check_pdf(onp, tool)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
