#!/usr/bin/env python3
"""Compiles every source file and every header of the tree on its own.

The trees build their targets in unity batches, where a file that forgets an
include still compiles when an earlier file of its batch made the include.
Here each .cpp file, and each .hpp file as the only include of an empty
file, is checked alone (syntax only: no code is generated) with the flags its
target compiles it with, read from a tree's compile_commands.json. Each is
first given to clang, which parses and instantiates this code in about 40 %
less time than g++ and reads the same library headers; its warnings are not
asked for, since they are not g++'s. A file clang cannot compile (a few of
the C++20 forms and attributes we use are beyond clang 14) is compiled by g++
with its own flags, and g++ decides. The third-party headers that take most
of clang's time (GoogleTest, {fmt}, the JSON library, Eigen) come from a
precompiled header made for each set of them that files reach with the same
flags: a file is given exactly those it includes, itself or through our
headers, read before its own lines, which no third-party header depends on.
A header without `#pragma once` is a body that its includers expand in a
context of their own (block_products_body.hpp): it is left to them. A header
whose own source includes it first is checked by that source's run alone. A
source that the tree builds outside any batch, or first in its batch, is
already compiled alone by the tree's own build.

Usage: compile_alone.py BUILD_DIR [JOBS]
"""

import collections
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

# Compiler options that name an output or a dependency file: a syntax-only run
# writes neither.
OUTPUT_OPTIONS = {"-o", "-MT", "-MF", "-MQ"}
DROPPED_OPTIONS = {"-c", "-MD", "-MMD"}
UNITY_INCLUDE = re.compile(r'^#include "(.+)"$', re.MULTILINE)
# The third-party headers that take most of a file's time, parsed once into a
# precompiled header for each set of them that files reach, in this order.
PRECOMPILED = ("gtest/", "gmock/", "fmt/", "nlohmann/", "Eigen/")
DIRECTIVE = re.compile(r"^\s*#\s*(\w+)\s*(.*)$", re.MULTILINE)


def base_arguments(entry):
    """The compiler and its options for `entry`, without input or output."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    kept, skip = [], False
    for arg in args:
        if skip:
            skip = False
        elif arg in OUTPUT_OPTIONS:
            skip = True
        elif arg in DROPPED_OPTIONS or arg == entry["file"]:
            pass
        else:
            kept.append(arg)
    return kept


def sources_and_flags(build_dir, root):
    """Each source of the tree with the options of the target that builds it:
    a unity batch stands for the files it includes. The second set holds the
    sources that the tree's own build already compiles alone: those of no
    batch, and the first of each batch, which nothing precedes."""
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    sources = {}
    compiled_alone = set()
    for entry in entries:
        path = os.path.join(entry["directory"], entry["file"])
        args = base_arguments(entry)
        if "/Unity/unity_" in path:
            with open(path, encoding="utf-8") as f:
                included = UNITY_INCLUDE.findall(f.read())
        else:
            included = [path]
        for position, source in enumerate(included):
            source = os.path.realpath(source)
            # Generated sources (the page's assets, the icons) are not ours.
            if source.startswith(root + os.sep) and not source.startswith(os.path.realpath(build_dir) + os.sep):
                sources.setdefault(source, args)
                if position == 0:
                    compiled_alone.add(source)
    return sources, compiled_alone


def header_flags(header, sources):
    """The options of a source in the header's folder, or in the nearest folder
    above it that has one; a test's for a test header."""
    folder = os.path.dirname(header)
    wants_test = os.path.basename(header).endswith("_test_support.hpp")
    while True:
        here = sorted(s for s in sources if os.path.dirname(s) == folder)
        if here:
            tests = [s for s in here if s.endswith("_test.cpp")]
            others = [s for s in here if not s.endswith("_test.cpp")]
            pick = (tests or others) if wants_test else (others or tests)
            return sources[pick[0]]
        parent = os.path.dirname(folder)
        if parent == folder:
            return None
        folder = parent


def checked_by_own_source(header, sources, root):
    source = header[: -len(".hpp")] + ".cpp"
    if source not in sources:
        return False
    with open(source, encoding="utf-8") as f:
        first = re.search(r'^#include ([<"])(.+)[>"]', f.read(), re.MULTILINE)
    return first is not None and first.group(1) == '"' and os.path.join(root, first.group(2)) == header


def precompiled_order(header):
    """Library by library, in the order of PRECOMPILED."""
    return next(i for i, p in enumerate(PRECOMPILED) if header.startswith(p)), header


def include_dirs(args):
    """The folders that `args` search for included headers, in order."""
    dirs, take = [], False
    for arg in args:
        if take:
            dirs.append(arg)
            take = False
        elif arg in ("-I", "-isystem"):
            take = True
        elif arg.startswith("-I"):
            dirs.append(arg[2:])
    return dirs


def third_party_reached(path, args):
    """The precompilable third-party headers that `path` includes, itself or
    through our own headers; None where they could not safely come first: an
    include under a condition or named by a macro, a macro of a name not ours
    defined (it might configure a library), an own header not found."""
    dirs = include_dirs(args)
    reached, seen = set(), set()

    def visit(file):
        if file in seen:
            return True
        seen.add(file)
        with open(file, encoding="utf-8") as f:
            text = f.read()
        depth = 0
        for name, rest in DIRECTIVE.findall(text):
            if name in ("if", "ifdef", "ifndef"):
                depth += 1
            elif name == "endif":
                depth -= 1
            elif name in ("define", "undef") and not rest.startswith("VIBREL_"):
                return False
            elif name == "include":
                if depth > 0 or not rest.startswith(("<", '"')):
                    return False
                if rest.startswith("<"):
                    header = rest[1 : rest.index(">")]
                    if header.startswith(PRECOMPILED):
                        reached.add(header)
                    continue
                header = rest[1 : rest.index('"', 1)]
                found = [d for d in [os.path.dirname(file)] + dirs if os.path.isfile(os.path.join(d, header))]
                if not found or not visit(os.path.realpath(os.path.join(found[0], header))):
                    return False
        return True

    return reached if visit(path) else None


def run(args):
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return result.returncode, result.stdout


def with_clang(args):
    """`args`, a g++ command, for clang++: its warning options left out."""
    return ["clang++", "-w"] + [a for a in args[1:] if not a.startswith("-W") and a != "-w"]


def precompile(flags, headers, source):
    """The precompiled header of `headers`, written from `source`, for files
    compiled with `flags`; None if clang cannot make it. Templates that the
    headers leave pending are instantiated once here rather than in every
    file."""
    with open(source, "w", encoding="utf-8") as f:
        f.writelines(f"#include <{h}>\n" for h in headers)
    pch = source + ".pch"
    code, _ = run(with_clang(flags) + ["-fpch-instantiate-templates", "-x", "c++-header", source, "-o", pch])
    return pch if code == 0 else None


def check(flags, rest, precompiled):
    """Clang first, with the file's precompiled header if it has one; g++
    with the file's own flags decides where clang fails."""
    pch = precompiled.result() if precompiled else None
    code, output = run(with_clang(flags) + (["-include-pch", pch] if pch else []) + rest)
    return (code, output) if code == 0 else run(flags + rest)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    build_dir = os.path.realpath(sys.argv[1])
    jobs = int(sys.argv[2]) if len(sys.argv) == 3 else os.cpu_count()
    root = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
    sources, compiled_alone = sources_and_flags(build_dir, root)
    listed = subprocess.run(["git", "-C", root, "ls-files", "*.hpp"], stdout=subprocess.PIPE, text=True, check=True)
    headers = []
    for header in listed.stdout.split():
        with open(os.path.join(root, header), encoding="utf-8") as f:
            if "#pragma once" in f.read():
                headers.append(os.path.join(root, header))

    # Each file checked: its target's flags and the rest of its command.
    runs = {}
    for source, flags in sources.items():
        if source not in compiled_alone:
            runs[source] = (flags, ["-fsyntax-only", source])
    for header in headers:
        if checked_by_own_source(header, sources, root):
            continue
        flags = header_flags(header, sources)
        if flags is None:
            print(f"no target compiles a file beside {os.path.relpath(header, root)}", file=sys.stderr)
            sys.exit(1)
        # Included from an empty file, so that `#pragma once` is not in the
        # main file.
        runs[header] = (flags, ["-fsyntax-only", "-include", header, "-x", "c++", "/dev/null"])

    failures = 0
    with tempfile.TemporaryDirectory() as folder, concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        # A precompiled header holds exactly the third-party headers a file
        # reaches, made with its exact flags, so that it shows the file
        # nothing the file does not include. One that a single file would use
        # costs more than it saves. They are submitted first, so that each is
        # made before the checks that wait on it take the workers.
        keys = {}
        for path, (flags, _) in runs.items():
            reached = third_party_reached(path, flags)
            if reached:
                keys[path] = (tuple(flags), tuple(sorted(reached, key=precompiled_order)))
        uses = collections.Counter(keys.values())
        precompiled, wanted = {}, {}
        for path, key in sorted(keys.items()):
            if uses[key] > 1:
                if key not in precompiled:
                    source = os.path.join(folder, f"{len(precompiled)}.hpp")
                    precompiled[key] = pool.submit(precompile, list(key[0]), key[1], source)
                wanted[path] = precompiled[key]
        done = {path: pool.submit(check, flags, rest, wanted.get(path)) for path, (flags, rest) in sorted(runs.items())}
        for path, future in done.items():
            code, output = future.result()
            if code != 0:
                failures += 1
                print(f"FAILED: {os.path.relpath(path, root)}\n{output}", file=sys.stderr)
    print(f"compiled alone: {len(runs)} sources and headers, {failures} of them failing")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
