"""onp --summary on a class's reports (tests/fixtures/summary: three students, one broken line)
in its three formats: the text as a teacher reads it, the Markdown table as cmark-gfm renders it,
the CSV parsed back and its numbers held to the reports' own, added up here; and the files that
cannot be read.

Usage: summary_check.py ONP FIXTURES CMARK_GFM
"""
import csv
import html.parser
import io
import json
import os
import subprocess
import sys

ONP, FIXTURES, CMARK = sys.argv[1:4]
FILES = ["anna.jsonl", "bob.jsonl", "unnamed.jsonl"]
KINDS = ["validation", "conversion", "evaluation", "result"]
STEPS = [("3", "- after *: pop the * first"),
         ("2", "/ with a remainder: it truncates toward zero"),
         ("1", ") after +: pop the + first")]

TEXT = """\
student          equations    score  validation  conversion  evaluation  result
Anna Łukasik             2  19.5/22        100%         85%        100%    100%
Nowak, Bob               2    17/29        100%         84%         66%     50%
(no name)                2  14.5/17        100%         90%         66%    100%
the whole class          6    51/68        100%         86%         80%     83%

Right: answered right, on the first or the second try, of the questions reached.
Score: the reports' own, a right answer on the second try counting half.
1 equation was left unfinished; its answers count with the rest.

The steps answered wrong most often:
wrong  the step's rule
    3  - after *: pop the * first
    2  / with a remainder: it truncates toward zero
    1  ) after +: pop the + first
"""


def summary(*arguments, stdin=None):
    env = dict(os.environ, LANGUAGE="", LC_ALL="C.UTF-8", LANG="C.UTF-8")
    run = subprocess.run([ONP, "--summary", *arguments], cwd=FIXTURES, input=stdin,
                         capture_output=True, timeout=60, env=env)
    return run.returncode, run.stdout.decode("utf-8"), run.stderr.decode("utf-8")


def expect(condition, what):
    if not condition:
        sys.exit("summary_check: " + what)


def reports():
    """Each student's lines of the fixture, the broken one left out: the independent model."""
    students = {}
    for name in FILES:
        for text in open(os.path.join(FIXTURES, name), encoding="utf-8"):
            try:
                line = json.loads(text)
            except json.JSONDecodeError:
                continue
            students.setdefault(line["student"], []).append(line)
    return students


def expected_record(scope, name, lines):
    """The CSV record of these lines, counted from the reports' totals."""
    totals = [line["totals"] for line in lines]
    record = [scope, name or "", sum(line["finished"] for line in lines),
              sum(not line["finished"] for line in lines),
              sum(t["score"]["raw"] for t in totals), sum(t["score"]["max"] for t in totals)]
    for kind in KINDS:
        right = sum(t[kind]["right"] + t[kind]["rightOnRetry"] for t in totals)
        reached = sum(t[kind]["questions"] - t[kind]["notReached"] for t in totals)
        record.append(right / reached if reached else None)
    return record


def check_text():
    status, out, err = summary(*FILES)
    expect(status == 0, f"text: exit status {status}, not 0")
    expect(err == "onp: unnamed.jsonl:2: the line is not JSON; it is skipped\n",
           "text: the broken line is not named alone on standard error: " + err)
    expect(out == TEXT, "text: the summary differs:\n" + out)
    status, out, err = summary("--lang=pl", *FILES)
    expect(status == 0 and "unnamed.jsonl:2" in err, "Polish: the broken line is not named")
    expect(all(len(line) <= 80 for line in out.splitlines()), "Polish: a line is over 80:\n" + out)
    expect("Nowak, Bob" in out and "- after *" not in out, "Polish: the rules are not Polish")


class Tables(html.parser.HTMLParser):
    """The cells of every table row of an HTML page, as text."""

    def __init__(self):
        super().__init__()
        self.rows, self.cell = [], None

    def handle_starttag(self, tag, attrs):
        if tag == "tr":
            self.rows.append([])
        elif tag in ("td", "th"):
            self.cell = ""

    def handle_endtag(self, tag):
        if tag in ("td", "th"):
            self.rows[-1].append(self.cell)
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


def check_markdown():
    status, out, _ = summary("--format=markdown", *FILES)
    expect(status == 0, f"markdown: exit status {status}")
    page = subprocess.run([CMARK, "--extension", "table"], input=out.encode("utf-8"),
                          capture_output=True, check=True, timeout=60).stdout.decode("utf-8")
    tables = Tables()
    tables.feed(page)
    expected = [[cell.strip() for cell in line.split("  ") if cell.strip()]
                for line in TEXT.splitlines()[:5]]
    expect(tables.rows[:5] == expected, f"markdown: the students' rows: {tables.rows[:5]}")
    expect(tables.rows[5:] == [["wrong", "the step's rule"], *map(list, STEPS)],
           f"markdown: the steps' rows: {tables.rows[5:]}")


def number(field):
    return float(field) if field != "" else None


def check_csv():
    status, out, _ = summary("--format=csv", *FILES)
    expect(status == 0, f"csv: exit status {status}")
    expect(out.endswith("\r\n") and "\n" not in out.replace("\r\n", ""), "csv: not CR LF lines")
    records = list(csv.reader(io.StringIO(out, newline="")))
    expect(records[0] == ["scope", "student", "equations", "unfinished", "score", "max",
                          *KINDS, "wrong", "rule"], f"csv: the header: {records[0]}")
    students = reports()
    expected = [expected_record("student", name, lines) for name, lines in students.items()]
    expected.append(expected_record("class", None, sum(students.values(), [])))
    for record, want in zip(records[1:], expected):
        got = record[:2] + [number(field) for field in record[2:10]]
        expect(got[:2] == want[:2] and all(
            (g is None and w is None) or (g is not None and w is not None and abs(g - w) < 1e-9)
            for g, w in zip(got[2:], want[2:])), f"csv: {record} is not {want}")
        expect(record[10:] == ["", ""], f"csv: a student's record names a step: {record}")
    steps = [(r[10], r[11]) for r in records[len(expected) + 1:]]
    expect(steps == STEPS and all(r[0] == "step" for r in records[len(expected) + 1:]),
           f"csv: the steps: {steps}")


def check_files_that_cannot_be_read():
    status, out, err = summary("missing.jsonl", FILES[0], ".", FILES[1], FILES[2])
    expect(status == 2, f"unreadable files: exit status {status}, not 2")
    for said in ("'missing.jsonl': No such file or directory", "'.': Is a directory"):
        expect(said in err, f"unreadable files: {said} is not said: {err}")
    expect(out == TEXT, "unreadable files: the rest is not summed up:\n" + out)
    joined = b"".join(open(os.path.join(FIXTURES, f), "rb").read() for f in FILES)
    status, out, err = summary("-", stdin=joined)
    expect(status == 0 and out == TEXT, "standard input: not summed up as the files are")
    expect("(standard input):" in err, "standard input: the broken line's file is not named")


check_text()
check_markdown()
check_csv()
check_files_that_cannot_be_read()
print("the summary holds the reports in text, Markdown and CSV")
