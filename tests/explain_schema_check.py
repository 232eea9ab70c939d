"""The JSON of onp --explain=json against doc/explain.schema.json, with a real validator.

Usage: explain_schema_check.py ONP SCHEMA. Runs the program on equations of every outcome,
validates what it prints, rebuilds every row's stack and ONP string as the README shows and
checks them against the whole ones of the rows that end a stage; the schema must also reject
rows that break it.
"""
import copy
import json
import subprocess
import sys

import jsonschema


def explain(onp, arguments):
    printed = subprocess.run([onp, "--explain=json", *arguments], check=True,
                             stdout=subprocess.PIPE, timeout=60).stdout
    return json.loads(printed)


def rebuild(rows):
    """Each row's stack and ONP string, as the README rebuilds them."""
    onp, stack, whole = "", [], []
    for row in rows:
        onp += row["appended"] or ""
        del stack[len(stack) - len(row["popped"]):]
        stack += row["pushed"]
        whole.append((list(stack), onp))
    return whole


def faults(onp, validator, arguments):
    rows = explain(onp, arguments)
    found = [f"{arguments}: {error.json_path}: {error.message}"
             for error in validator.iter_errors(rows)]
    for i, (row, (stack, string)) in enumerate(zip(rows, rebuild(rows))):
        last = i + 1 == len(rows) or rows[i + 1]["stage"] != row["stage"]
        if row["depth"] != len(stack):
            found.append(f"{arguments} row {i + 1}: depth {row['depth']}, rebuilt {len(stack)}")
        if last != (row["onp"] is not None) or (last and (row["stack"], row["onp"]) != (stack, string)):
            found.append(f"{arguments} row {i + 1}: whole {row['stack']} {row['onp']!r}, "
                         f"rebuilt {stack} {string!r}")
    return found, rows


def main(onp, schema_path):
    with open(schema_path, encoding="utf-8") as file:
        schema = json.load(file)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    long_equation = "(1+2)*3-4/2+" * 100 + "1="
    cases = [["(2+3)*4="], ["12+34="], ["(1+2)/(3-3)="], ["2+="], ["1|2="], ["(1+2="], ["x"],
             [b"2\xc3+3="],
             ["--lang=pl", "9-2*(1+1)="], ["(" * 50 + "1" + ")" * 50 + "="], [long_equation],
             ["--syntax=full", "-2^2+3*(10-4)^2="], ["--syntax=full", "12 / (3 - 3) ="],
             ["--syntax=full", "2^-2="], ["--syntax=full", "2147483648="]]
    found = []
    rows = None
    for arguments in cases:
        more, rows = faults(onp, validator, arguments)
        found += more
    # The validator bites: rows that break the schema are rejected.
    for name, broken in [("a whole stack as text", {"stack": "1 2"}),
                         ("a position as text", {"position": "3"}),
                         ("no popped entries", {"popped": None}),
                         ("an end row without its ONP string", {"end": True, "onp": None}),
                         ("a symbol of one character", {"symbol": "7"})]:
        document = copy.deepcopy(rows)
        document[-1].update(broken)
        if validator.is_valid(document):
            found.append(f"the schema takes {name}")
    for fault in found:
        print(fault)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
