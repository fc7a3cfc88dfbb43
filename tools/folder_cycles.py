#!/usr/bin/env python3
"""List folder-level include cycles in a source tree.

Every folder holding sources is a node; folder A has an edge to folder B when
a file directly in A includes (with #include "...", written from the
repository root) a file directly in B. Strongly connected components with
more than one folder are the cycles; for each one the including files behind
its edges are printed so the cause can be read off.

usage: tools/folder_cycles.py [ROOT] [--under PREFIX ...]
Exit status is 1 when a cycle exists, 0 otherwise.
"""
import argparse
import os
import re
import sys
from collections import defaultdict

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE_EXT = (".h", ".hpp", ".cpp", ".cc", ".inc")
SKIP_DIRS = {".git", "build", "node_modules"}


def scan(root, prefixes):
    edges = defaultdict(lambda: defaultdict(list))  # A -> B -> [(file, inc)]
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames
                             if d not in SKIP_DIRS and not d.startswith("build"))
        rel_dir = os.path.relpath(dirpath, root)
        if rel_dir == ".":
            rel_dir = ""
        if prefixes and not any(rel_dir == p or rel_dir.startswith(p + "/")
                                for p in prefixes):
            continue
        for name in sorted(filenames):
            if not name.endswith(SOURCE_EXT):
                continue
            path = os.path.join(dirpath, name)
            try:
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
            except OSError:
                continue
            for inc in INCLUDE.findall(text):
                target = os.path.join(root, inc)
                if not os.path.isfile(target):
                    # Relative to the including file, if that is what it is.
                    target = os.path.normpath(os.path.join(dirpath, inc))
                    if not os.path.isfile(target):
                        continue
                    inc = os.path.relpath(target, root)
                to_dir = os.path.dirname(inc)
                if to_dir != rel_dir:
                    edges[rel_dir][to_dir].append(
                        (os.path.join(rel_dir, name), inc))
    return edges


def strongly_connected(nodes, edges):
    index, low, on_stack, stack, out = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        # Iterative Tarjan to stay clear of the recursion limit.
        work = [(v, iter(sorted(edges.get(v, {}))))]
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        while work:
            node, it = work[-1]
            advanced = False
            for w in it:
                if w not in index:
                    index[w] = low[w] = counter[0]
                    counter[0] += 1
                    stack.append(w)
                    on_stack.add(w)
                    work.append((w, iter(sorted(edges.get(w, {})))))
                    advanced = True
                    break
                if w in on_stack:
                    low[node] = min(low[node], index[w])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                comp = []
                while True:
                    w = stack.pop()
                    on_stack.discard(w)
                    comp.append(w)
                    if w == node:
                        break
                out.append(sorted(comp))

    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root", nargs="?", default=".")
    parser.add_argument("--under", action="append", default=[],
                        help="only folders below this prefix (repeatable)")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    edges = scan(root, [p.rstrip("/") for p in args.under])
    nodes = set(edges)
    for targets in edges.values():
        nodes.update(targets)
    cycles = [c for c in strongly_connected(nodes, edges) if len(c) > 1]
    if not cycles:
        print("no folder-level include cycles")
        return 0
    for comp in sorted(cycles):
        members = set(comp)
        print("cycle: " + " <-> ".join(comp))
        for a in comp:
            for b in sorted(edges[a]):
                if b in members:
                    for src, inc in edges[a][b]:
                        print(f"  {a} -> {b}: {src} includes {inc}")
    return 1


if __name__ == "__main__":
    sys.exit(main())
