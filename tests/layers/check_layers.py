#!/usr/bin/env python3
"""Fails when a file includes a layer above its own, or when the topic folders
of the core include one another in a circle.

Layers, lowest first: src/core (no Qt at all), src/net (QtCore and the other
non-widget Qt modules), src/gui (Qt Widgets). cli/ and managers/ sit beside
the window: they may use core and net, never gui.
"""
import glob
import os
import re
import sys

root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else '.')
include = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)

# Qt headers of the widget and GUI modules, by name, from the installed Qt.
widget_headers = set()
for module in ('QtWidgets', 'QtGui', 'QtOpenGL', 'QtOpenGLWidgets', 'QtPrintSupport'):
    for d in glob.glob(f'/usr/include/*/qt6/{module}') + glob.glob(f'/usr/include/qt6/{module}'):
        widget_headers.update(os.listdir(d))
        widget_headers.update(f'{module}/{n}' for n in os.listdir(d))
    widget_headers.add(module)


def layer_of(path):
    for name in ('src/core/', 'src/net/', 'src/gui/', 'cli/', 'managers/'):
        if path.startswith(name):
            return name.rstrip('/')
    return None


allowed = {  # what each place may include of the project's layers
    'src/core': {'core'},
    'src/net': {'core', 'net'},
    'src/gui': {'core', 'net', 'gui'},
    'cli': {'core', 'net', 'cli'},
    'managers': {'core', 'net', 'managers'},
}

faults = []
topic_edges = {}
for dirpath, _, files in os.walk(root):
    rel_dir = os.path.relpath(dirpath, root)
    for f in files:
        if not f.endswith(('.h', '.cpp')):
            continue
        rel = os.path.normpath(os.path.join(rel_dir, f))
        layer = layer_of(rel)
        if layer is None:
            continue
        text = open(os.path.join(dirpath, f), encoding='utf-8', errors='replace').read()
        for kind, target in include.findall(text):
            if kind == '<':
                if layer == 'src/core' and target.startswith('Q'):
                    faults.append(f'{rel}: the core includes Qt <{target}>')
                elif layer != 'src/gui' and target in widget_headers:
                    faults.append(f'{rel}: Qt Widgets/Gui header <{target}> outside src/gui')
                continue
            top = target.split('/')[0]
            if top in ('core', 'net', 'gui') and top not in allowed[layer]:
                faults.append(f'{rel}: includes "{target}" of a higher layer')
            if layer == 'src/core' and top == 'core':
                mine = rel.split('/')[2]
                theirs = target.split('/')[1]
                if mine != theirs:
                    topic_edges.setdefault(mine, {}).setdefault(theirs, rel)

# A circle among the core's topic folders, by depth-first search.
state = {}


def visit(node, path):
    state[node] = 'open'
    for nxt, via in sorted(topic_edges.get(node, {}).items()):
        if state.get(nxt) == 'open':
            circle = path[path.index(nxt):] + [nxt] if nxt in path else [node, nxt]
            faults.append('core topic folders include one another: ' + ' -> '.join(circle) +
                          f' (e.g. {via})')
        elif nxt not in state:
            visit(nxt, path + [nxt])
    state[node] = 'done'


for topic in sorted(topic_edges):
    if topic not in state:
        visit(topic, [topic])

for line in faults:
    print(line)
print(f'{len(faults)} layer faults')
sys.exit(1 if faults else 0)
