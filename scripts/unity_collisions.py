#!/usr/bin/env python3
"""Lists the source files that must stay out of their unity batch.

  scripts/unity_collisions.py <build dir> [folder ...]   (default folders: ui usr_lib plugins)

In a unity build (OSC_UNITY_BUILD, cmake/osc_helpers.cmake) the files of a batch are one unit,
so a name a file keeps to itself (a static function or variable, anything in an anonymous
namespace, a constant, a macro or a type defined in the source file) is seen by every other
file of its batch: a second definition fails to compile, and an overload or a macro can
silently change what the other file means. This script reads the batches CMake generated in
<build dir> (configure it with the folders in OSC_UNITY_FOLDERS first), finds each file-scope
name of such a kind that another file of the batch also names, and prints a smallest set of
files to mark SKIP_UNITY_BUILD_INCLUSION in their folder's CMakeLists.txt. Marking files changes
the batches: re-run CMake and this script until it prints nothing. Needs universal-ctags.
"""
import collections
import glob
import json
import os
import re
import subprocess
import sys


def file_names(path):
    """(names the file keeps to itself, identifiers it uses unqualified)"""
    out = subprocess.run(['ctags', '--output-format=json', '--fields=+KZSsnk', '-f', '-', path],
                         capture_output=True, text=True, check=True).stdout
    recs = [json.loads(line) for line in out.splitlines() if line.startswith('{')]
    classes = {(r.get('scope', '') + '::' + r['name']).lstrip(':')
               for r in recs if r.get('kind') in ('class', 'struct', 'union')}
    own = set()
    for r in recs:
        kind = r.get('kind')
        if kind in ('namespace', 'member', 'local', 'parameter', 'prototype', 'externvar', 'label'):
            continue
        scope, pattern = r.get('scope', ''), r.get('pattern', '')
        if kind == 'enumerator':
            if (scope.rsplit('::', 1)[0] if '::' in scope else '') in classes:
                continue
            if 'enum class' in pattern or 'enum struct' in pattern:
                continue
        elif r.get('scopeKind') not in (None, 'namespace'):
            continue
        if (r.get('file') is True or '__anon' in scope
                or kind in ('macro', 'class', 'struct', 'enum', 'union', 'typedef', 'enumerator')
                or (kind == 'variable' and re.search(r'\b(const|constexpr)\b', pattern)
                    and not re.search(r'\bextern\b', pattern))):
            own.add(r['name'])
    text = open(path, errors='replace').read()
    used = {m.group(2) for m in re.finditer(r'(\.|->|::)?\s*\b([A-Za-z_]\w*)', text) if not m.group(1)}
    return own, used


def main():
    build = sys.argv[1]
    folders = sys.argv[2:] or ['ui', 'usr_lib', 'plugins']
    ninja = open(os.path.join(build, 'build.ninja')).read()
    cache = {}
    skip = set()
    for unity in sorted(glob.glob(os.path.join(build, '**', 'unity_*_cxx.cxx'), recursive=True)):
        rel = os.path.relpath(unity, build)
        # CMake leaves the files of batches that no longer exist behind.
        if rel + '.o' not in ninja or not any(rel.startswith(f + '/') for f in folders):
            continue
        files = re.findall(r'#include "([^"]+)"', open(unity).read())
        for f in files:
            if f not in cache:
                cache[f] = file_names(f)
        clashes = collections.defaultdict(set)
        for a in files:
            for b in files:
                if a != b and cache[a][0] & cache[b][1]:
                    clashes[a].add(b)
                    clashes[b].add(a)
        while any(clashes.values()):
            worst = max(clashes, key=lambda f: len(clashes[f]))
            skip.add(worst)
            for other in clashes.pop(worst):
                clashes[other].discard(worst)
    src = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    for f in sorted(skip):
        print(os.path.relpath(f, src))


if __name__ == '__main__':
    main()
