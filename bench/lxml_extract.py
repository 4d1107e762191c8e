#!/usr/bin/python3
"""The same extraction as the link import, done with lxml, for comparison.

usage: lxml_extract.py [--print] FILE [BASE]

Parses FILE with lxml's HTML parser and collects the values of the 17 default
tag and attribute pairs (A HREF ... TH BACKGROUND; META URL from the URL= part
of a meta tag's content), each joined to BASE the way the import joins a
relative value. Prints one line of figures like import_bench's, or with
--print one "tag<TAB>url" line per value, as sifterly-cli extract does.
"""
import resource
import sys
import time

from lxml import etree

PAIRS = {
    "a": ["href"], "area": ["href"], "bgsound": ["src"], "body": ["background"],
    "embed": ["src"], "form": ["target"], "frame": ["src"], "iframe": ["src"],
    "img": ["src"], "input": ["src"], "isindex": ["action"], "link": ["href"],
    "object": ["classid", "codebase", "data", "name", "usemap"], "script": ["src"],
    "td": ["background"], "th": ["background"],
}


def resolve(base, value):
    if "://" in value.split("/", 1)[0] + "/":
        return value
    if value.startswith("/"):
        return base[: base.find("/", base.find("://") + 3)] + value
    return base + value


def extract(data, base):
    parser = etree.HTMLParser(huge_tree=True)
    root = etree.fromstring(data, parser)
    urls = []
    if root is None:
        return urls
    # A file of several pages one after the other parses into one tree per
    # page, each after the one before.
    tops = [root, *root.itersiblings()]
    for el in (e for top in tops if isinstance(top.tag, str) for e in top.iter(*PAIRS, "meta")):
        tag = el.tag
        if tag == "meta":
            content = el.get("content") or ""
            at = content.lower().find("url=")
            if at >= 0:
                urls.append(("META URL", resolve(base, content[at + 4:].strip())))
            continue
        for attr in PAIRS[tag]:
            v = el.get(attr)
            if v:
                urls.append((f"{tag.upper()} {attr.upper()}", resolve(base, v)))
    return urls


def main():
    args = sys.argv[1:]
    printing = bool(args) and args[0] == "--print"
    if printing:
        args = args[1:]
    if not args:
        print(__doc__, file=sys.stderr)
        return 2
    base = args[1] if len(args) > 1 else "http://www.example.org/docs/"
    with open(args[0], "rb") as f:
        data = f.read()
    start = time.perf_counter()
    urls = extract(data, base)
    took = time.perf_counter() - start
    if printing:
        out = "".join(f"{tag}\t{url}\n" for tag, url in urls)
        sys.stdout.buffer.write(out.encode("utf-8", "surrogateescape"))
        return 0
    mb = len(data) / 1e6
    peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024
    print(f"lxml: {mb:.1f} MB in {took:.3f} s = {mb / took:.1f} MB/s; {len(urls)} URLs = "
          f"{len(urls) / took / 1e6:.2f} M URLs/s; peak memory {peak:.1f} MB (document {mb:.1f} MB)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
