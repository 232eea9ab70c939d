#!/usr/bin/env python3
"""Lists the functions of the web build that can be on the stack while the page waits.

Asyncify unwinds and rewinds the stack at each wait (an import such as waitOnPage). Left to
itself it instruments every function that makes an indirect call, which is nearly all of them,
and doubles the size of the program. This reads the text form (wasm-dis) of the same program
linked without Asyncify and follows the calls back from the waiting imports: a direct call to a
function that waits, or an indirect call of the type of a function in the table that waits,
makes its caller wait too. The list it prints, one name per line, is for -sASYNCIFY_ONLY.

Usage: waiting_functions.py PROGRAM.wat PROGRAM.js LIST.txt
The waiting imports are those of EM_ASYNC_JS: the script (PROGRAM.js) names them __asyncjs__...
where it hands the imports to the program, under the short names the text form imports.
"""
import re
import sys

_ESCAPE = re.compile(r"\\([0-9a-f]{2})")


def plain(name):
    """A name of the text form as the program's name section holds it (\\28 is '(')."""
    return _ESCAPE.sub(lambda match: chr(int(match.group(1), 16)), name)


def signature(head):
    params = re.findall(r"\(param \$\d+ (\w+)\)", head)
    results = re.findall(r"\(result (\w+)\)", head)
    return ("_".join(params) or "none") + "_=>_" + (results[0] if results else "none")


def read_functions(text):
    """Each function's signature, the functions it calls and the types it calls indirectly."""
    functions = {}
    for body in re.split(r"\n \(func \$", text)[1:]:
        head = body.split("\n", 1)[0]
        name = head.split(" ", 1)[0]
        calls = set(re.findall(r"\(call \$(\S+)", body))
        indirect = set(re.findall(r"\(call_indirect (?:\$\S+ )?\(type \$(\S+?)\)", body))
        functions[name] = (signature(head), calls, indirect)
    return functions


def table_entries(text):
    entries = set()
    for line in re.findall(r"\(elem [^\n]*", text):
        entries |= set(re.findall(r"\$(\S+?)(?=[ )])", line))
    return entries


def waiting(functions, table, imports):
    found = set(imports)
    types = set()
    grew = True
    while grew:
        grew = False
        for name, (kind, calls, indirect) in functions.items():
            if name not in found and (calls & found or indirect & types):
                found.add(name)
                grew = True
                if name in table:
                    types.add(kind)
    return found - set(imports)


def waiting_imports(text, script):
    fields = set(re.findall(r'"?(\w+)"?:__asyncjs__\w+', script))
    imports = re.findall(r'\(import "[^"]*" "([^"]*)" \(func \$(\S+)', text)
    return [name for field, name in imports if field in fields]


def main():
    text = open(sys.argv[1], encoding="utf-8").read()
    imports = waiting_imports(text, open(sys.argv[2], encoding="utf-8").read())
    if not imports:
        sys.exit("waiting_functions.py: the program has no waiting import")
    found = waiting(read_functions(text), table_entries(text), imports)
    names = sorted(plain(name) for name in found)
    # emcc reads a '.' in a listed name as a blank, so a twin that the linker named "f.1"
    # cannot be listed. Only destructors come in twins here, and none of them waits: they are
    # found only because they share their type with a function that does.
    unlisted = [name for name in names if re.search(r"\.\d+$", name)]
    wrong = [name for name in unlisted if "::~" not in name]
    if wrong:
        sys.exit("waiting_functions.py: cannot list " + ", ".join(wrong))
    with open(sys.argv[3], "w", encoding="utf-8") as out:
        out.write("".join(name + "\n" for name in names if name not in unlisted))


if __name__ == "__main__":
    main()
