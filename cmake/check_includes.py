#!/usr/bin/env python3
"""Checks every #include "..." of the tree against the layers in cmake/IncludeLayers.txt.

Usage: check_includes.py [--table FILE] [SOURCE_ROOT] | --self-test

Prints one line per include that its folder may not make ("file:line: ...") and exits with 1 when
there is any; exits with 2 when the table is faulty or a source lies in a folder it does not name.
"""
import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".cpp", ".h", ".c", ".cc", ".hpp", ".inl", ".cpp.in", ".h.in")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
TEST_FOLDERS = ("tests", "bench")


def read_table(path):
    """{folder: (public uses, private uses)} in table order; faults raise ValueError."""
    table = {}
    with open(path, encoding="utf-8") as lines:
        for number, line in enumerate(lines, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            folder, sep, uses = line.partition(":")
            folder = folder.strip()
            if not sep or not folder or folder in table:
                raise ValueError(f"{path}:{number}: expected one '<folder>: uses' line per folder")
            public, _, private = uses.partition("|")
            table[folder] = (public.split(), private.split())
    return table


def exported(table, name, seen=None):
    """What a folder passes on to the folders that use it: its public uses and theirs."""
    seen = set() if seen is None else seen
    if name in seen:
        return set()
    seen.add(name)
    result = set()
    for use in table.get(name, ((), ()))[0]:
        result.add(use)
        result |= exported(table, use, seen)
    return result


def allowed_uses(table, folder):
    public, private = table.get(folder, ((), ()))
    allowed = set()
    for use in public + private:
        allowed.add(use)
        allowed |= exported(table, use)
    return allowed


def owner(table, path):
    """The longest folder of the table that holds path (a '/' path from the root), or None."""
    best = None
    for folder in table:
        if folder.endswith("/tests"):
            continue
        if path.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def is_test_path(folder, path):
    inner = path[len(folder) + 1 :].split("/")[:-1]
    return any(part in TEST_FOLDERS for part in inner)


def covers(use, path):
    """True when an entry of the table (a folder or one header) takes in path."""
    return path == use or path.startswith(use + "/")


def sources(root):
    for base, dirs, files in os.walk(root):
        # Build trees (they hold a CMakeCache.txt) and hidden folders hold no sources of ours.
        dirs[:] = sorted(
            d
            for d in dirs
            if not d.startswith(".")
            and not (base == root and d == "build")
            and not os.path.exists(os.path.join(base, d, "CMakeCache.txt"))
        )
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(base, name), root).replace(os.sep, "/")


def check(root, table):
    faults = []
    strangers = []
    for path in sources(root):
        folder = owner(table, path)
        if folder is None:
            if "/" in path and path.split("/", 1)[0] not in ("cmake", "scripts", "docs", "build"):
                strangers.append(path)
            continue
        testing = is_test_path(folder, path)
        allowed = allowed_uses(table, folder) | {folder}
        if testing:
            allowed |= {"testsupport"} | allowed_uses(table, folder + "/tests")
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                included = match.group(1)
                # Relative to the including file when it lies there, else from the root.
                beside = os.path.normpath(os.path.join(os.path.dirname(path), included))
                if os.path.exists(os.path.join(root, beside)):
                    target = beside.replace(os.sep, "/")
                else:
                    target = os.path.normpath(included).replace(os.sep, "/")
                target_folder = owner(table, target)
                if target_folder == folder:
                    if not testing and is_test_path(folder, target):
                        faults.append(
                            f'{path}:{number}: #include "{included}": a library source includes '
                            f"a test file"
                        )
                    continue
                if target_folder is None and "/" not in target:
                    continue  # a generated header beside the source (the build folder's own)
                if any(covers(use, target) for use in allowed):
                    continue
                kind = f"tests of {folder}" if testing else folder
                faults.append(
                    f'{path}:{number}: #include "{included}": {kind} may not include '
                    f"{target_folder or target} (allowed: {' '.join(sorted(allowed))})"
                )
    return faults, strangers


def self_test():
    """Checks the checker on a small tree of its own: it must name each planted leak."""
    import tempfile

    table = (
        "platform/win32:\n"
        "platform/wmf: platform/win32\n"
        "core: platform/win32\n"
        "graph: core | platform/wmf/Api.h\n"
        "media: graph\n"
        "testsupport:\n"
        "media/tests: platform/wmf\n"
    )
    files = {
        "platform/win32/Types.h": "",
        "platform/wmf/Api.h": "",
        "core/Core.h": '#include "platform/win32/Types.h"\n',
        "core/Leak.h": '#pragma once\n#include "graph/Graph.h"\n',  # up: a leak
        "graph/Graph.h": '#include "core/Core.h"\n#include "platform/wmf/Api.h"\n',
        "graph/Uses.cpp": '#include "Graph.h"\n#include "graph/tests/Fixture.h"\n',  # test file
        "graph/tests/Fixture.h": '#include "testsupport/Main.h"\n',
        "testsupport/Main.h": "",
        "media/Media.cpp": '#include "platform/win32/Types.h"\n'  # passed on by core
        '#include "platform/wmf/Api.h"\n',  # graph's private use: a leak
        "media/tests/MediaTest.cpp": '#include "platform/wmf/Api.h"\n',  # its tests' line
    }
    expected = {
        "core/Leak.h:2": "core may not include graph",
        "graph/Uses.cpp:2": "a library source includes a test file",
        "media/Media.cpp:2": "media may not include platform/wmf",
    }
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                out.write(text)
        table_path = os.path.join(root, "layers.txt")
        with open(table_path, "w", encoding="utf-8") as out:
            out.write(table)
        faults, strangers = check(root, read_table(table_path))
        found = {fault.split(": ", 1)[0]: fault for fault in faults}
        wrong = [f"missed {where}: {why}" for where, why in expected.items()
                 if why not in found.get(where, "")]
        wrong += [f"named wrongly {fault}" for where, fault in found.items() if where not in expected]
        os.makedirs(os.path.join(root, "stray"))
        with open(os.path.join(root, "stray/Lost.cpp"), "w", encoding="utf-8") as out:
            out.write("")
        if check(root, read_table(table_path))[1] != ["stray/Lost.cpp"]:
            wrong.append("missed the source of a folder without a line")
    for line in wrong:
        print(line, file=sys.stderr)
    if wrong:
        return 1
    print("the check names every planted leak")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("root", nargs="?", default=os.path.dirname(here))
    parser.add_argument("--table", default=os.path.join(here, "IncludeLayers.txt"))
    parser.add_argument("--self-test", action="store_true", help="check the checker and exit")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    try:
        table = read_table(args.table)
    except (OSError, ValueError) as fault:
        print(fault, file=sys.stderr)
        return 2
    for folder, (public, private) in table.items():
        for use in public + private:
            if owner(table, use + "/x") is None and owner(table, use) is None:
                print(f"{args.table}: {folder} uses {use}, which is no folder of the table",
                      file=sys.stderr)
                return 2
    faults, strangers = check(args.root, table)
    for path in strangers:
        print(f"{path}: its folder has no line in {args.table}", file=sys.stderr)
    for fault in faults:
        print(fault, file=sys.stderr)
    if strangers:
        return 2
    if faults:
        print(f"{len(faults)} include(s) break the layers", file=sys.stderr)
        return 1
    print("every include keeps to the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
