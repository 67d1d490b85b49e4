#!/usr/bin/env python3
"""Counts the cycles in the include graph. A module is a header with its source (engine/runtime/Runtime.h and
Runtime.cpp are one); module A points at B when a file of A includes a file of B. Prints every strongly
connected component of more than one module, largest first, and exits 1 when there is one.

Usage: scripts/include-cycles.py [--under engine/] [--across-folders] [--quiet] [root]
  --under PREFIX    only modules whose path starts with PREFIX (repeatable); arrows to others are dropped
  --across-folders  fails only on a cycle through two folders (engine/audio and engine/runtime, say): a
                    service and its own components may know each other, folders may not
"""
import os
import re
import sys

LAYERS = ("engine", "kits", "game", "content", "app", "tools")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def modules(root):
    graph = {}
    for layer in LAYERS:
        for folder, _, files in os.walk(os.path.join(root, layer)):
            for name in files:
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root)
                mod = os.path.splitext(path)[0]
                arrows = graph.setdefault(mod, set())
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                    for line in f:
                        m = INCLUDE.match(line)
                        if m and m.group(1).split("/")[0] in LAYERS:
                            target = os.path.splitext(m.group(1))[0]
                            if target != mod:
                                arrows.add(target)
    return graph


def components(graph):
    """Tarjan's algorithm, iterative so a deep graph cannot overflow the stack."""
    index, low, on_stack, stack, out = {}, {}, set(), [], []
    counter = 0
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in graph:
                    continue
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(graph[child]))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                comp = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    comp.append(member)
                    if member == node:
                        break
                out.append(sorted(comp))
    return out


def main(argv):
    under, quiet, across, root = [], False, False, None
    args = iter(argv)
    for a in args:
        if a == "--under":
            under.append(next(args))
        elif a == "--across-folders":
            across = True
        elif a == "--quiet":
            quiet = True
        else:
            root = a
    root = root or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    graph = modules(root)
    if under:
        keep = {m for m in graph if any(m.startswith(p) for p in under)}
        graph = {m: {t for t in arrows if t in keep} for m, arrows in graph.items() if m in keep}
    cycles = sorted((c for c in components(graph) if len(c) > 1), key=len, reverse=True)
    arrows = sum(len(a) for a in graph.values())
    print(f"modules: {len(graph)}, arrows: {arrows}, cycles: {len(cycles)}, "
          f"modules in cycles: {sum(len(c) for c in cycles)}, largest: {len(cycles[0]) if cycles else 0}")
    folder = lambda m: "/".join(m.split("/")[:2])
    crossing = [c for c in cycles if len({folder(m) for m in c}) > 1]
    print(f"cycles through two folders or more: {len(crossing)}")
    for c in crossing if quiet else cycles:
        print(f"  {len(c)}: {' '.join(c)}")
    return 1 if (crossing if across else cycles) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
