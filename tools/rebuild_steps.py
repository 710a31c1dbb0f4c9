#!/usr/bin/env python3
"""How many build steps a change to a header costs, without building.

    tools/rebuild_steps.py build/release engine/core/component.h [more headers...]

Prints the compiles that include any of the headers (from ninja's record of each
object's included files, so the tree must have been built once) and the archive and
link steps that use one of those objects, out of all compile, archive and link
steps of the tree: what `touch <header>; ninja` would run. `ninja -n` cannot answer
this itself, because the tree's globbed source lists make every ninja run re-run
CMake first, and a dry run stops there. With --list, names the compiles.
"""
import argparse
import os
import subprocess
import sys


def ninja(build, *args):
    return subprocess.run(["ninja", "-C", build, *args], check=True, capture_output=True, text=True).stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("headers", nargs="+")
    parser.add_argument("--list", action="store_true", help="name the compiles that include a header")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    headers = {os.path.realpath(h) for h in args.headers}

    compiles, links = [], []
    for line in ninja(build, "-t", "targets", "all").splitlines():
        output, _, rule = line.rpartition(": ")
        if rule.startswith("CXX_COMPILER"):
            compiles.append(output)
        elif "LINKER" in rule:
            links.append(output)
    if not compiles:
        sys.exit(f"{build}: no compile steps found (is it a ninja build tree?)")

    # `ninja -t deps`: "<object>: #deps N, ..." then one indented line per input.
    dirty, recorded, current = set(), set(), None
    for line in ninja(build, "-t", "deps").splitlines():
        if line and not line[0].isspace():
            current = line.split(":")[0]
            recorded.add(current)
        elif line.strip() and current:
            path = line.strip()
            if not os.path.isabs(path):
                path = os.path.join(build, path)
            if os.path.realpath(path) in headers:
                dirty.add(current)
    missing = [c for c in compiles if c not in recorded]
    if len(missing) == len(compiles):
        sys.exit(f"{build}: ninja has no record of included files: build the tree first")

    relinked = [l for l in links if dirty.intersection(ninja(build, "-t", "inputs", l).split())]
    steps = len(compiles) + len(links)
    rebuilt = len(dirty) + len(relinked)
    print(f"{rebuilt} of {steps} steps ({100.0 * rebuilt / steps:.0f}%): "
          f"{len(dirty)} of {len(compiles)} compiles, {len(relinked)} of {len(links)} archives and links")
    if missing:
        print(f"({len(missing)} compiles never built: not counted)")
    if args.list:
        for c in sorted(dirty):
            print("  " + c)


if __name__ == "__main__":
    main()
