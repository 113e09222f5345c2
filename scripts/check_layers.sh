#!/usr/bin/env bash
# Fails when the folders of src/ include each other in a circle, when anything outside app/ includes
# app/, or when platform/ includes anything of the game. Each folder and subfolder is one unit; only
# quoted includes that name a file under src/ count.
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 - <<'PY'
import os, re, sys
root = "src"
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

errors = []
for unit, targets in sorted(edges.items()):
    for target, example in sorted(targets.items()):
        if top(target) == "app" and top(unit) != "app":
            errors.append(f"app/ included from outside it: {example}")
        if top(unit) == "platform" and top(target) != "platform":
            errors.append(f"platform/ includes the game: {example}")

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
