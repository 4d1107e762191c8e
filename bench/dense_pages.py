#!/usr/bin/python3
"""Writes the link-dense page set: the HTML pages of Debian documentation
packages with the most links per kilobyte, densest first, one after the other
in one file, until about 50 MB.

usage: dense_pages.py OUT PACKAGE...
"""
import re
import subprocess
import sys

LIMIT = 50_000_000
LINK = re.compile(rb"(?i)\b(?:href|src)\s*=")


def pages(package):
    listed = subprocess.run(["dpkg", "-L", package], capture_output=True, check=True).stdout
    for name in listed.split(b"\n"):
        if re.search(rb"\.html?$", name):
            try:
                with open(name, "rb") as f:
                    data = f.read()
            except OSError:
                continue
            if data:
                yield name, data


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    ranked = []
    for package in sys.argv[2:]:
        for name, data in pages(package):
            ranked.append((-len(LINK.findall(data)) / len(data), name))
    ranked.sort()
    total = links = 0
    with open(sys.argv[1], "wb") as out:
        for _, name in ranked:
            if total >= LIMIT:
                break
            with open(name, "rb") as f:
                data = f.read()
            out.write(data)
            total += len(data)
            links += len(LINK.findall(data))
    print(f"{total / 1e6:.1f} MB, {links / (total / 1024):.1f} links per KB", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
