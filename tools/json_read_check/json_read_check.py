#!/usr/bin/env python3
"""Outside JSON is read through JsonRead (src/core/json_read.h) only.

nlohmann's value(key, default) and get<T>() / get_ref<T>() throw on a field of
the wrong type, and an exception inside a slot or a started task ends the
process or is lost (in the lobby server, one client's message of the wrong
shape would end the server for every player). This check lists every such
call under the given source folders and fails when one stands outside the
files below, which are the readers themselves and codecs that switch on the
value's type first. A line whose comment says "not outside data" is the
program's own value (an array it just built, say) and passes too.

Usage: json_read_check.py DIR...   (prints FOLDER/FILE:LINE: text for each call)
"""
import pathlib
import re
import sys

# Paths from each folder given, its own name first, with the reason they may
# call them.
ALLOWED = {
    "src/core/json_read.h": "the defensive readers",
    "src/core/json_number.cpp": "the number reader under JsonRead",
    "src/core/json_fields.h": "the rules records' field readers, type checked first",
    "src/services/config_file.cpp": "the settings file's own codec, which switches on the type",
}

# get<T>() and get_ref<T>() on a JSON value (std::get on a variant is not);
# value("key", ...) with a literal key, the JSON object lookup.
CALLS = re.compile(r"(?<!std::)(?<![A-Za-z_])(?:template\s+)?get(?:_ref)?<|(?:\.|->)value\(\s*\"")


OWN_VALUE = "not outside data"


def strip_comment(line):
    at = line.find("//")
    return line if at < 0 else line[:at]


def findings(src):
    out = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        rel = path.relative_to(src.parent).as_posix()
        if rel in ALLOWED:
            continue
        for n, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            if CALLS.search(strip_comment(line)) and OWN_VALUE not in line:
                out.append(f"{rel}:{n}: {line.strip()}")
    return out


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip())
        return 2
    folders = [pathlib.Path(a).resolve() for a in sys.argv[1:]]
    for folder in folders:
        if not folder.is_dir():
            print(f"[json_read_check] no such folder: {folder}")
            return 2
    found = [f for folder in folders for f in findings(folder)]
    for f in found:
        print(f)
    if found:
        print(f"[json_read_check] {len(found)} call(s) that throw on a wrong type: read them through JsonRead")
        return 1
    print("[json_read_check] every JSON field is read through JsonRead")
    return 0


if __name__ == "__main__":
    sys.exit(main())
