"""Report files (onp --report) against doc/report.schema.json, with a real validator.

Usage: report_schema_check.py SCHEMA FILE... Every line of every file must be a JSON object that
the schema takes, whose totals count its questions' verdicts and hints and whose score follows
from them; the schema must also reject lines that break it. Prints each fault; exit status 1
when there is one.
"""
import copy
import json
import sys

import jsonschema

KINDS = ("validation", "conversion", "evaluation", "result")
COUNTED = {"right": "right", "right on retry": "rightOnRetry", "wrong": "wrong",
           "shown": "shown", "not reached": "notReached"}


def sums(line):
    """The faults of a line whose totals or score do not follow from its questions."""
    found = []
    for kind in KINDS:
        asked = [q for q in line["questions"] if q["kind"] == kind]
        want = {"questions": len(asked), "hints": sum(q["hints"] for q in asked)}
        for verdict, key in COUNTED.items():
            want[key] = sum(q["verdict"] == verdict for q in asked)
        if line["totals"][kind] != want:
            found.append(f"totals of {kind}: {line['totals'][kind]}, counted {want}")
    score = line["totals"]["score"]
    raw = sum(line["totals"][k]["right"] + 0.5 * line["totals"][k]["rightOnRetry"] for k in KINDS)
    if score["raw"] != raw or score["max"] != len(line["questions"]):
        found.append(f"score {score}, counted {raw} of {len(line['questions'])}")
    elif score["max"] and abs(score["scaled"] - raw / score["max"]) > 1e-12:
        found.append(f"scaled {score['scaled']}, counted {raw / score['max']}")
    return found


def broken_lines(line):
    """Lines that break the schema, each with what breaks it."""
    question = dict(line["questions"][0])
    for name, change in [("a seed as text", {"seed": "7"}),
                         ("a score as text", {"totals": {**line["totals"], "score": "1 of 4"}}),
                         ("a verdict of its own", {"questions": [{**question, "verdict": "correct"}]}),
                         ("given as one string", {"questions": [{**question, "given": "y"}]}),
                         ("a time without its zone", {"started": "2027-01-03T10:15:02"}),
                         ("no format", None)]:
        document = copy.deepcopy(line)
        if change is None:
            del document["format"]
        else:
            document.update(change)
        yield name, document


def check(validator, paths):
    found, lines = [], []
    for path in paths:
        with open(path, "rb") as file:
            data = file.read()
        if data and not data.endswith(b"\n"):
            found.append(f"{path}: the last line is cut short")
        for number, text in enumerate(data.decode("ascii").splitlines(), 1):
            where = f"{path}:{number}"
            try:
                line = json.loads(text)
            except ValueError as error:
                found.append(f"{where}: not JSON: {error}")
                continue
            errors = [f"{where}: {e.json_path}: {e.message}" for e in validator.iter_errors(line)]
            found += errors or [f"{where}: {fault}" for fault in sums(line)]
            lines.append(line)
    return found, lines


def main(schema_path, paths):
    with open(schema_path, encoding="utf-8") as file:
        schema = json.load(file)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    found, lines = check(validator, paths)
    # The validator bites: lines that break the schema are rejected.
    for line in lines[:1]:
        for name, document in broken_lines(line):
            if validator.is_valid(document):
                found.append(f"the schema takes {name}")
    for fault in found:
        print(fault)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2:]))
