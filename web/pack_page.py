#!/usr/bin/env python3
"""Packs the page: the WebAssembly that emscripten writes into it as a base64 data URI goes in
gzipped instead, in a script element of its own (id onp-wasm) that the page unpacks as it loads
(wasm.js). A base64 of the plain program is twice the size of one of the program gzipped.
zopfli makes the gzip stream, 5 % smaller than zlib's best.

Usage: pack_page.py PAGE.html PACKED.html ZOPFLI
"""
import base64
import re
import subprocess
import sys
import tempfile

_DATA_URI = re.compile(r"data:application/octet-stream;base64,([A-Za-z0-9+/=]+)")


def main():
    page = open(sys.argv[1], encoding="utf-8").read()
    found = _DATA_URI.findall(page)
    if len(found) != 1:
        sys.exit("pack_page.py: the page should hold one program, not %d" % len(found))
    with tempfile.NamedTemporaryFile(suffix=".wasm") as program:
        program.write(base64.b64decode(found[0]))
        program.flush()
        zipped = subprocess.run([sys.argv[3], "-c", "--i15", program.name], check=True,
                                stdout=subprocess.PIPE).stdout
    packed = base64.b64encode(zipped).decode()
    page = page.replace(found[0], "")
    # The program's script is the page's last; the packed program stands just before it.
    at = page.rindex("<script")
    page = page[:at] + '<script id="onp-wasm" type="application/gzip">' + packed + "</script>\n" + page[at:]
    with open(sys.argv[2], "w", encoding="utf-8") as out:
        out.write(page)


if __name__ == "__main__":
    main()
