#!/usr/bin/env python3
"""The folders' layers: each folder includes only from the folders below it and from itself.

    layers_test.py <source root>

The link libraries keep Qt Widgets out of the core; this keeps the direction between the folders,
which a header-only include would otherwise cross unnoticed.
"""
import os
import re
import sys

# The folders each folder may include from, lowest layer first; app/ is the top and takes all.
BELOW = {
    'base': [],
    'dialogs': ['base'],
    'instrument': ['base', 'dialogs'],
    'measurement': ['base', 'instrument'],
    'graph': ['base', 'dialogs', 'instrument', 'measurement'],
    'datafile': ['base', 'dialogs', 'instrument', 'measurement', 'graph'],
    'journal': ['base', 'instrument', 'measurement', 'graph', 'datafile'],
    'report': ['base', 'dialogs', 'instrument', 'measurement', 'graph', 'datafile'],
    'analysis': ['base', 'dialogs', 'instrument', 'measurement', 'graph', 'datafile', 'report'],
    'archive': ['base', 'instrument', 'measurement', 'graph', 'datafile', 'report', 'analysis'],
    'session': ['base', 'instrument', 'measurement', 'journal', 'graph', 'datafile', 'report', 'analysis', 'archive'],
    'cli': ['base', 'instrument', 'measurement', 'journal', 'graph', 'datafile', 'report', 'analysis', 'archive',
            'session'],
}
FOLDERS = set(BELOW) | {'app'}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([a-z_]+)/', re.M)


def main(root):
    problems = []
    for folder, below in sorted(BELOW.items()):
        for base, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith(('.h', '.cpp')):
                    continue
                path = os.path.join(base, name)
                with open(path, encoding='utf-8') as f:
                    for target in INCLUDE.findall(f.read()):
                        if target in FOLDERS and target != folder and target not in below:
                            problems.append(f'{os.path.relpath(path, root)} includes from {target}/')
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
