#!/usr/bin/env python3
"""Checks that the source tree keeps its floors: every folder under src/ is one library, every
#include points to the same or a lower floor, the floors below the windows use no Qt widget, and no
two modules include each other through a circle. Prints each breach and exits 1 when there is one."""
import os
import re
import sys

# Lowest first; the second value says whether the floor may use Qt widgets.
FLOORS = [
    ("toolkit", False),
    ("platform", False),
    ("mail", False),
    ("appcore", False),
    ("db", False),
    ("settings", False),
    ("masterdata", False),
    ("cashdesk", False),
    ("statements_data", False),
    ("platform/widgets", True),
    ("ui", True),
    ("framework", True),
    ("masterdata_windows", True),
    ("reports", True),
    ("statements", True),
    ("cashdesk_windows", True),
    ("shell", True),
]
FLOOR_OF = {name: index for index, (name, _) in enumerate(FLOORS)}
OWN_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
QT_INCLUDE = re.compile(r'^\s*#\s*include\s+<(Q\w+)>', re.MULTILINE)


def widget_headers():
    """The class headers of Qt's widget module, as installed."""
    for folder in ("/usr/include/x86_64-linux-gnu/qt6/QtWidgets", "/usr/include/qt6/QtWidgets"):
        if os.path.isdir(folder):
            return {name for name in os.listdir(folder) if not name.endswith(".h")}
    sys.exit("check-layers: Qt's widget headers are not installed")


def sources(root):
    for folder, _, files in os.walk(root):
        for name in files:
            if name.endswith((".h", ".cpp")):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, root), path


def module(path):
    return os.path.splitext(path)[0]


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "src"
    widgets = widget_headers()
    breaches = []
    edges = {}
    for relative, path in sources(root):
        folder = os.path.dirname(relative)
        if folder not in FLOOR_OF:
            breaches.append(f"{relative}: the folder {folder or '.'} is no floor of the list")
            continue
        text = open(path, encoding="utf-8").read()
        for included in OWN_INCLUDE.findall(text):
            target = os.path.dirname(included)
            if target not in FLOOR_OF:
                breaches.append(f"{relative}: includes {included} from outside the floors")
            elif FLOOR_OF[target] > FLOOR_OF[folder]:
                breaches.append(f"{relative}: includes {included} from the higher floor {target}")
            if module(included) != module(relative):
                edges.setdefault(module(relative), set()).add(module(included))
        if not FLOORS[FLOOR_OF[folder]][1]:
            for header in QT_INCLUDE.findall(text):
                if header in widgets:
                    breaches.append(f"{relative}: uses the widget {header} below the windows")
    breaches += [f"modules that include each other: {', '.join(group)}" for group in circles(edges)]
    for breach in breaches:
        print(breach)
    return 1 if breaches else 0


def circles(edges):
    """Each group of modules that reach each other through their includes (Tarjan's algorithm)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for successor in edges.get(node, ()):
            if successor not in index:
                visit(successor)
                low[node] = min(low[node], low[successor])
            elif successor in on_stack:
                low[node] = min(low[node], index[successor])
        if low[node] == index[node]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == node:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    sys.setrecursionlimit(10000)
    for node in list(edges):
        if node not in index:
            visit(node)
    return found


if __name__ == "__main__":
    sys.exit(main())
