#!/usr/bin/env bash
# Fails when a top-level folder of src/ includes one on a higher floor, when the folders (and their
# subfolders) include each other in a circle, or when the floors and the folders of src/ disagree.
# The floors are the drawing under "Layers and folders" in docs/ARCHITECTURE.md, top floor first: each
# line that starts with folder names ("name/") is one floor, and folders on one line are peers. Only
# quoted includes that name a file under src/ count.
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 - <<'PY'
import os, re, sys
root = "src"
errors = []

def read_floors(path="docs/ARCHITECTURE.md"):
    lines = open(path, encoding="utf-8").read().splitlines()
    start = lines.index("## Layers and folders")
    fence = next(i for i in range(start, len(lines)) if lines[i].startswith("```"))
    floors = []
    for line in lines[fence + 1:]:
        if line.startswith("```"):
            break
        names = []
        for word in line.split():
            if not re.fullmatch(r"[a-z0-9_]+/", word):
                break
            names.append(word[:-1])
        if names:
            floors.append(names)
    return floors[::-1]  # bottom floor first

floors = read_floors()
rank = {}
for level, names in enumerate(floors):
    for name in names:
        if name in rank:
            errors.append(f"{name}/ is drawn on two floors")
        rank[name] = level

include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
edges = {}  # unit -> {unit: first "file -> include" seen}
for dirpath, _, files in os.walk(root):
    unit = os.path.relpath(dirpath, root)
    for name in files:
        if not name.endswith((".h", ".cpp")):
            continue
        path = os.path.join(dirpath, name)
        with open(path, encoding="utf-8") as f:
            for line in f:
                m = include.match(line)
                if not m or not os.path.isfile(os.path.join(root, m.group(1))):
                    continue
                target = os.path.dirname(m.group(1))
                if target != unit:
                    edges.setdefault(unit, {}).setdefault(target, f"{path} -> {m.group(1)}")

def top(unit):
    return unit.split("/")[0]

folders = {d for d in os.listdir(root) if os.path.isdir(os.path.join(root, d))}
for name in sorted(folders - rank.keys()):
    errors.append(f"src/{name}/ is on no floor of docs/ARCHITECTURE.md")
for name in sorted(rank.keys() - folders):
    errors.append(f"the floor {name}/ of docs/ARCHITECTURE.md is not a folder of src/")

for unit, targets in sorted(edges.items()):
    for target, example in sorted(targets.items()):
        a, b = top(unit), top(target)
        if a in rank and b in rank and rank[b] > rank[a]:
            errors.append(f"{a}/ includes {b}/ on a higher floor: {example}")

# Circles: depth-first search over the unit graph, reporting each back edge's circle once.
state, stack, seen = {}, [], set()
def visit(unit):
    state[unit] = 1
    stack.append(unit)
    for target in sorted(edges.get(unit, {})):
        if state.get(target) == 1:
            circle = stack[stack.index(target):] + [target]
            key = frozenset(circle)
            if key not in seen:
                seen.add(key)
                steps = [edges[a][b] for a, b in zip(circle, circle[1:])]
                errors.append("include circle " + " -> ".join(circle) + "\n    " + "\n    ".join(steps))
        elif target not in state:
            visit(target)
    stack.pop()
    state[unit] = 2
for unit in sorted(edges):
    if unit not in state:
        visit(unit)

for e in errors:
    print(e)
sys.exit(1 if errors else 0)
PY
