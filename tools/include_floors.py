#!/usr/bin/python3
"""The include graph of the tree by floors: every #include "..." of the sources, resolved to the
file it names, checked against the floor table (tools/floors.txt); and the build by floors
(tools/build_floors.py): who compiles each source, what each library links, where each function
is declared and defined.

usage: include_floors.py <source dir> [--check] [--files] [--table FILE]
  (no option)  the upward includes by folder pair, the declared exceptions and the cycles
  --check      exit status 1 on an upward include no exception declares, on an exception that
               matches no include any more, on a cycle between folders that no exception
               explains, on a source folder the table does not place, on a floor folder below
               the top of the tree (top folders are floors: a folder below the top would let one
               top folder hold two floors), on an include from a higher floor into a folder with
               an interface that misses the interface and no `wiring` line declares, and on a
               `wiring` line that matches no include any more; on a source compiled by another
               folder's CMakeLists.txt, on a library that links a library of a higher floor (or
               of a higher sub-floor of its top folder), and on a function declared in a header
               of one floor (or sub-floor) and defined on a higher one
  --files      each upward include, file by file

A top folder, or a folder inside one, may be ordered within by `subfloor` lines (its
subfolders, bottom up): between its subfolders an include pointing up the sub-floors, a cycle and a subfolder without a sub-floor
fail as they do between top folders, and `allow` and `cycle` lines by subfolder declare them; a
library of a subfolder that links a library of a higher sub-floor, and a function declared on one
sub-floor and defined on a higher one, fail as they do between floors (no line declares one).

A file's folder is the longest folder of the table its path starts with; its floor is that
folder's floor. An include from a lower floor to a higher one is an upward include: it fails
the check unless an `allow` line of the table declares its folder pair. A folder with an
`interface` line is reached from the floors above only through the interface's paths (folders
or files); a `wiring` line declares, by folder pair, who may include the rest of it (the
composition that creates the concrete objects)."""
import collections
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import build_floors  # noqa: E402

SOURCES = (".h", ".hpp", ".cpp", ".cc", ".c", ".inc")
# Not part of the program: tests, benchmarks, fuzz entries and tools include what they check;
# boot_updater is the second program with its own floors (logic under ui).
SKIP = ("build", "tests", "bench", "fuzz", "tools", "boot_updater", "run-root", ".git", "scripts",
        "assets", "cmake", "sim-bin")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def read_table(path):
    """Floors bottom-up as (name, [folders]); exceptions as (from folder, to folder, reason);
    declared cycles within a floor as ([folders], reason); interfaces as {folder: [paths]};
    wirings past an interface as (from folder, to folder, reason); the sub-floors of a top folder
    bottom-up as {top folder: [(name, [subfolders])]}."""
    floors, allows, loops, interfaces, wirings, subfloors = [], [], [], {}, [], {}
    for number, line in enumerate(open(path), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        word, _, rest = line.partition(" ")
        head, _, tail = rest.partition(":")
        if word == "floor":
            floors.append((head.strip(), tail.split()))
        elif word == "allow" and "->" in head and tail.strip():
            a, b = (x.strip() for x in head.split("->"))
            allows.append((a, b, tail.strip()))
        elif word == "cycle" and len(head.split()) > 1 and tail.strip():
            loops.append((head.split(), tail.strip()))
        elif word == "interface" and len(head.split()) == 1 and tail.split():
            folder = head.strip()
            outside = [p for p in tail.split() if not p.startswith(folder)]
            if outside:
                sys.exit("%s:%d: an interface lies inside its folder %s: %s"
                         % (path, number, folder, " ".join(outside)))
            interfaces[folder] = tail.split()
        elif word == "wiring" and "->" in head and tail.strip():
            a, b = (x.strip() for x in head.split("->"))
            wirings.append((a, b, tail.strip()))
        elif word == "subfloor" and len(head.split()) == 2 and tail.split():
            parent, name = head.split()
            inside = [p for p in tail.split() if p.startswith(parent) and p.endswith("/")
                      and p[len(parent):].strip("/") and "/" not in p[len(parent):].strip("/")]
            if len(inside) != len(tail.split()):
                sys.exit("%s:%d: a sub-floor holds folders right below its folder %s: %s"
                         % (path, number, parent, line))
            levels = subfloors.setdefault(parent, [])
            if levels and levels[-1][0] == name:
                # The same sub-floor goes on: a long list of subfolders over several lines.
                levels[-1][1].extend(tail.split())
            else:
                levels.append((name, tail.split()))
        else:
            sys.exit("%s:%d: not a floor, subfloor, allow, cycle, interface or wiring line (allow"
                     " and cycle need a reason, so does wiring): %s" % (path, number, line))
    return floors, allows, loops, interfaces, wirings, subfloors


class Table:
    def __init__(self, path):
        (self.floors, self.allows, self.loops, self.interfaces, self.wirings,
         self.subfloors) = read_table(path)
        self.folder_floor = {}
        for level, (_, folders) in enumerate(self.floors):
            for folder in folders:
                self.folder_floor[folder] = level
        self.sub_level = {}
        for parent, levels in self.subfloors.items():
            for level, (_, folders) in enumerate(levels):
                for folder in folders:
                    self.sub_level[folder] = level

    def parent_of(self, path):
        """The folder with sub-floors that holds the path (a top folder, or a folder inside one
        whose subfolders stand on sub-floors); None when no such folder holds it."""
        best = None
        for parent in self.subfloors:
            if path.startswith(parent) and (best is None or len(parent) > len(best)):
                best = parent
        return best

    def subfolder_of(self, path):
        """The folder right below the folder with sub-floors that holds the path (that folder
        itself for a file lying in it); None where no folder with sub-floors holds it."""
        parent = self.parent_of(path)
        if parent is None:
            return None
        rest = path[len(parent):]
        return parent + rest.split("/", 1)[0] + "/" if "/" in rest else parent

    def sub_floor_of(self, path):
        """The sub-floor of the path's subfolder within its folder with sub-floors (0 the
        lowest); None where no such folder holds the path or the path lies in that folder
        itself."""
        return self.sub_level.get(self.subfolder_of(path))

    def same_parent(self, a, b):
        """Whether two paths lie in one folder with sub-floors, whose levels compare."""
        return self.parent_of(a) is not None and self.parent_of(a) == self.parent_of(b)

    def folder_of(self, path):
        best = None
        for folder in self.folder_floor:
            if path.startswith(folder) and (best is None or len(folder) > len(best)):
                best = folder
        return best

    def floor_of(self, path):
        folder = self.folder_of(path)
        return None if folder is None else self.folder_floor[folder]

    def allow_for(self, source, target):
        for rule in self.allows:
            if source.startswith(rule[0]) and target.startswith(rule[1]):
                return rule
        return None

    def past_interface(self, source, target):
        """The folder whose interface an include from a higher floor misses; None when the
        include stays on its floor, goes down through the interface, or the folder has none."""
        folder = self.folder_of(target)
        paths = self.interfaces.get(folder)
        if not paths or self.floor_of(source) <= self.floor_of(target):
            return None
        if any(target == p or (p.endswith("/") and target.startswith(p)) for p in paths):
            return None
        return folder

    def wiring_for(self, source, target):
        for rule in self.wirings:
            if source.startswith(rule[0]) and target.startswith(rule[1]):
                return rule
        return None


def source_files(src):
    files = []
    for top, dirs, names in os.walk(src):
        rel = os.path.relpath(top, src)
        first = rel.split(os.sep)[0]
        # Build folders of any name (build-address of the sanitizer builds, a developer's own)
        # hold CMake's generated sources, not the program's.
        if first in SKIP or first.startswith("build") or os.path.exists(os.path.join(src, first, "CMakeCache.txt")):
            dirs[:] = []
            continue
        dirs.sort()
        files += [os.path.normpath(os.path.join(rel, n)) for n in sorted(names) if n.endswith(SOURCES)]
    return files


def resolve_all(src, files):
    """(file, included file) for every include found in the tree; the count of the others."""
    known = set(files)
    by_name = collections.defaultdict(list)
    for f in files:
        by_name[os.path.basename(f)].append(f)
    edges, unresolved = [], 0
    for f in files:
        text = open(os.path.join(src, f), errors="replace").read()
        for inc in INCLUDE.findall(text):
            here = os.path.normpath(os.path.join(os.path.dirname(f), inc))
            if here in known:
                target = here
            elif inc in known:
                target = inc
            else:
                cands = [c for c in by_name.get(os.path.basename(inc), []) if c.endswith("/" + inc)]
                if not cands:
                    unresolved += 1
                    continue
                # A name held by several folders: the one sharing the longest leading folder path.
                target = max(cands, key=lambda c: len(os.path.commonpath([c, f])))
            edges.append((f, target))
    return edges, unresolved


def cycles(graph):
    """Strongly connected groups of more than one node (Tarjan, iterative)."""
    index, low, on, stack, out, counter = {}, {}, set(), [], [], [0]
    for root in sorted(graph):
        if root in index:
            continue
        work = [(root, iter(sorted(graph.get(root, ()))))]
        index[root] = low[root] = counter[0]
        counter[0] += 1
        stack.append(root)
        on.add(root)
        while work:
            node, it = work[-1]
            advanced = False
            for nxt in it:
                if nxt not in index:
                    index[nxt] = low[nxt] = counter[0]
                    counter[0] += 1
                    stack.append(nxt)
                    on.add(nxt)
                    work.append((nxt, iter(sorted(graph.get(nxt, ())))))
                    advanced = True
                    break
                if nxt in on:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    x = stack.pop()
                    on.discard(x)
                    group.append(x)
                    if x == node:
                        break
                if len(group) > 1:
                    out.append(sorted(group))
    return out


def check_build(src, table, files):
    """The build's failures: sources compiled outside their folder, links up the floors,
    functions declared low and defined high."""
    failures = []
    build = build_floors.Build(src, SKIP)
    foreign = build.foreign_sources()
    for path, builder, target in foreign:
        failures.append("source built outside its folder: %s by %s/CMakeLists.txt (%s)"
                        % (path, builder, target))
    up = []
    for target, folder, other, other_folder in build.link_edges():
        a, b = table.floor_of(folder + "/"), table.floor_of(other_folder + "/")
        if a is not None and b is not None and b > a:
            up.append((target, folder, other, other_folder))
            failures.append("library links a higher floor: %s (%s/) -> %s (%s/)"
                            % (target, folder, other, other_folder))
            continue
        # Within a top folder with sub-floors a library lives on the sub-floor of its subfolder
        # (one defined by the top folder's own CMakeLists.txt has none).
        here, there = table.sub_floor_of(folder + "/"), table.sub_floor_of(other_folder + "/")
        if (a is not None and a == b and here is not None and there is not None and there > here
                and table.same_parent(folder + "/", other_folder + "/")):
            up.append((target, folder, other, other_folder))
            failures.append("library links a higher sub-floor: %s (%s/) -> %s (%s/)"
                            % (target, folder, other, other_folder))
    misplaced = build_floors.misplaced_definitions(src, files, table.floor_of, table.sub_floor_of,
                                                   table.same_parent)
    for f, name, headers in misplaced:
        failures.append("declared on a lower floor, defined on a higher one: %s declared in %s,"
                        " defined in %s" % (name, " ".join(headers), f))
    print("%d libraries in %d CMakeLists.txt files: %d sources built outside their folder, %d links"
          " up the floors or sub-floors, %d functions defined above their declaration's floor"
          % (len(build.defined), len(build.folders), len(foreign), len(up), len(misplaced)))
    return failures


def main():
    args = sys.argv[1:]
    src = args[0]
    table_path = os.path.join(src, "tools", "floors.txt")
    if "--table" in args:
        table_path = args[args.index("--table") + 1]
    table = Table(table_path)
    files = source_files(src)
    failures = []
    for folder in sorted(table.folder_floor):
        if folder.strip("/").count("/"):
            failures.append("floor folder below the top of the tree: %s" % folder)
    for folder in sorted(table.interfaces):
        if folder not in table.folder_floor:
            failures.append("interface of a folder without a floor: %s" % folder)
    unplaced = sorted({os.path.dirname(f) or "." for f in files if table.floor_of(f) is None})
    for folder in unplaced:
        failures.append("folder without a floor: %s/" % folder)

    for parent in sorted(table.subfloors):
        if table.folder_of(parent) is None:
            failures.append("sub-floors of a folder without a floor: %s" % parent)
    unplaced = sorted({table.subfolder_of(f) for f in files
                       if table.subfolder_of(f) is not None and table.subfolder_of(f) not in table.sub_level})
    for folder in unplaced:
        failures.append("folder without a sub-floor: %s" % folder)

    edges, unresolved = resolve_all(src, files)
    up = collections.Counter()
    declared = collections.Counter()
    listed = []
    used_rules = set()
    unit_graph = collections.defaultdict(set)
    unit_edges_declared = set()
    for f, target in edges:
        a, b = table.folder_of(f), table.folder_of(target)
        if a is None or b is None:
            continue
        if a == b and table.parent_of(f) is not None:
            # Within a folder with sub-floors its subfolders stand as folders of their own.
            if not table.same_parent(f, target):
                continue
            a, b = table.subfolder_of(f), table.subfolder_of(target)
            if a == b or a not in table.sub_level or b not in table.sub_level:
                continue
            unit_graph[a].add(b)
            if table.sub_level[b] <= table.sub_level[a]:
                continue
        else:
            if a != b:
                unit_graph[a].add(b)
            if table.folder_floor[b] <= table.folder_floor[a]:
                continue
        rule = table.allow_for(f, target)
        listed.append((f, target, rule))
        if rule:
            used_rules.add(rule)
            declared[rule] += 1
            unit_edges_declared.add((a, b))
        else:
            up[(a, b)] += 1

    for (a, b), n in sorted(up.items(), key=lambda x: (-x[1], x[0])):
        print("%5d  %-32s -> %s   (undeclared)" % (n, a, b))
        failures.append("upward include not declared: %s -> %s (%d)" % (a, b, n))
    for rule in table.allows:
        if rule not in used_rules:
            failures.append("exception matches no include any more: %s -> %s" % rule[:2])
    print("%d upward includes: %d declared by %d exceptions, %d undeclared between %d folder pairs"
          " (%d includes name no file of the tree)"
          % (len(listed), sum(declared.values()), len(table.allows), sum(up.values()), len(up),
             unresolved))
    for rule in table.allows:
        print("  allowed %4d  %s -> %s: %s" % (declared[rule], rule[0], rule[1], rule[2]))

    for group in cycles(unit_graph):
        members = set(group)
        by_exception = any(a in members and b in members for a, b in unit_edges_declared)
        declared_loop = [loop for loop in table.loops if set(loop[0]) == members]
        how = ("through declared exceptions" if by_exception else
               "declared: " + declared_loop[0][1] if declared_loop else "undeclared")
        print("cycle between folders (%s): %s" % (how, " ".join(group)))
        if not by_exception and not declared_loop:
            failures.append("cycle between folders no exception explains: %s" % " ".join(group))
    # The cycles that remain once the declared exceptions are taken out of the graph.
    plain = collections.defaultdict(set)
    for a, targets in unit_graph.items():
        plain[a] = {b for b in targets if (a, b) not in unit_edges_declared}
    for group in cycles(plain):
        if not any(set(loop[0]) == set(group) for loop in table.loops):
            print("cycle between folders without the exceptions: %s" % " ".join(group))
            failures.append("cycle between folders without the exceptions: %s" % " ".join(group))
    # Past an interface: the floors above a folder with an interface include only its paths,
    # unless a wiring line declares the pair.
    past = collections.Counter()
    used_wirings = set()
    for f, target in edges:
        folder = table.past_interface(f, target)
        if folder is None:
            continue
        rule = table.wiring_for(f, target)
        if rule:
            used_wirings.add(rule)
        else:
            past[(folder, f, target)] += 1
    for (folder, f, target), n in sorted(past.items()):
        print("past the interface of %s: %s -> %s" % (folder, f, target))
        failures.append("include past the interface of %s: %s -> %s" % (folder, f, target))
    for rule in table.wirings:
        if rule not in used_wirings:
            failures.append("wiring matches no include any more: %s -> %s" % rule[:2])
    for folder, paths in sorted(table.interfaces.items()):
        print("interface of %s: %s; %d includes past it, %d declared by %d wiring lines"
              % (folder, " ".join(paths), sum(n for (fo, _, _), n in past.items() if fo == folder),
                 sum(1 for f, t in edges if table.past_interface(f, t) == folder and table.wiring_for(f, t)),
                 len(table.wirings)))

    plain_groups = [set(g) for g in cycles(plain)]
    for loop in table.loops:
        if set(loop[0]) not in plain_groups:
            failures.append("declared cycle no longer there: %s" % " ".join(loop[0]))

    failures += check_build(src, table, files)

    if "--files" in args:
        for f, t, rule in listed:
            print("%s -> %s%s" % (f, t, "" if rule else "   (undeclared)"))
    if "--check" in args and failures:
        print("\nlayering check failed:\n  " + "\n  ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
