#!/usr/bin/env python3
"""The machine's own Debian sources, for a chroot of the same release.

  apt_sources.py mirror SUITE     the archive address the machine installs SUITE from (for debootstrap)
  apt_sources.py list SUITE       sources.list lines of SUITE and its -updates, -security, ... suites

Reads /etc/apt/sources.list, /etc/apt/sources.list.d/*.list and *.sources (deb822) as apt does, so
no address is written anywhere but in the machine's own apt configuration.
"""
import glob
import os
import re
import sys

APT = "/etc/apt"


def one_line_entries(path):
    for line in open(path, encoding="utf-8"):
        line = line.split("#", 1)[0].strip()
        if not line.startswith("deb "):
            continue
        line = re.sub(r"\[[^\]]*\]", "", line)  # options such as signed-by
        words = line.split()
        if len(words) >= 3:
            yield {"uris": [words[1]], "suites": [words[2]], "components": words[3:]}


def deb822_entries(path):
    text = open(path, encoding="utf-8").read()
    for stanza in re.split(r"\n\s*\n", text):
        fields, key = {}, None
        for line in stanza.splitlines():
            if line.startswith("#"):
                continue
            if line[:1] in (" ", "\t") and key:
                fields[key] += " " + line.strip()
            elif ":" in line:
                key, value = line.split(":", 1)
                key = key.strip().lower()
                fields[key] = value.strip()
        if "deb" not in fields.get("types", "").split() or fields.get("enabled", "yes").lower() == "no":
            continue
        yield {
            "uris": fields.get("uris", "").split(),
            "suites": fields.get("suites", "").split(),
            "components": fields.get("components", "").split(),
        }


def entries():
    if os.path.exists(APT + "/sources.list"):
        yield from one_line_entries(APT + "/sources.list")
    for path in sorted(glob.glob(APT + "/sources.list.d/*.list")):
        yield from one_line_entries(path)
    for path in sorted(glob.glob(APT + "/sources.list.d/*.sources")):
        yield from deb822_entries(path)


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("mirror", "list"):
        sys.exit(__doc__)
    what, suite = sys.argv[1], sys.argv[2]
    related = re.compile(re.escape(suite) + r"(-[a-z]+)?")
    lines = []
    for e in entries():
        for uri in e["uris"]:
            for s in e["suites"]:
                if what == "mirror" and s == suite:
                    print(uri.rstrip("/"))
                    return
                if what == "list" and related.fullmatch(s):
                    lines.append(" ".join(["deb", uri, s] + (e["components"] or ["main"])))
    if not lines:
        sys.exit(f"apt_sources.py: the machine's apt sources name no {suite} archive")
    print("\n".join(lines))


main()
