"""The build and the declarations by floors, beside the include graph of include_floors.py:
- which CMakeLists.txt compiles each source: a source is built by the nearest CMakeLists.txt at
  or above its own folder, never by another folder's;
- which libraries each library links (target_link_libraries): a library lives on the floor (and
  within a top folder with sub-floors, on the sub-floor) of the folder whose CMakeLists.txt
  defines it and links only libraries of its floor and below;
- where each function is declared and defined: a function declared in a header of one floor is
  defined on that floor, never on a higher one (a lower floor that needs a higher one declares a
  link struct that the higher one fills).

The CMake reading is plain: commands with their arguments, variables set in the same file or a
parent file, ${CMAKE_SOURCE_DIR} and ${CMAKE_CURRENT_SOURCE_DIR}; every branch of an if() counts
(both boards' sources belong to the tree). Generator expressions and targets the tree does not
define (system libraries) are left out.

The declaration scan is plain as well: classes and free functions at namespace scope in headers,
and definitions at namespace scope in .cpp files (`Class::method(...) {` and `type name(...) {`).
A definition counts as misplaced when every header that declares its name lies on a lower floor."""
import collections
import os
import re

CMAKE_COMMAND = re.compile(r"([A-Za-z_][A-Za-z0-9_]*)\s*\(")
VARIABLE = re.compile(r"\$\{([A-Za-z0-9_]+)\}")
LINK_WORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "LINK_PUBLIC", "LINK_PRIVATE", "LINK_INTERFACE_LIBRARIES"}
LIBRARY_WORDS = {"STATIC", "SHARED", "MODULE", "OBJECT", "INTERFACE", "EXCLUDE_FROM_ALL", "IMPORTED",
                 "GLOBAL", "ALIAS", "WIN32", "MACOSX_BUNDLE"}
SOURCE_ENDINGS = (".cpp", ".cc", ".c")


def cmake_commands(text):
    """(command, [arguments]) of a CMakeLists.txt, comments and quotes taken into account."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c == "#":
            j = text.find("\n", i)
            i = n if j < 0 else j + 1
            continue
        m = CMAKE_COMMAND.match(text, i)
        if not m or (i > 0 and (text[i - 1].isalnum() or text[i - 1] == "_")):
            i += 1
            continue
        i = m.end()
        depth, args, word, quoted = 1, [], "", False
        while i < n and depth:
            c = text[i]
            if quoted:
                if c == "\\" and i + 1 < n:
                    word += text[i + 1]
                    i += 2
                    continue
                if c == '"':
                    quoted = False
                else:
                    word += c
            elif c == '"':
                quoted = True
            elif c == "#":
                j = text.find("\n", i)
                i = n if j < 0 else j
                continue
            elif c == "(":
                depth += 1
                word += c
            elif c == ")":
                depth -= 1
                if depth:
                    word += c
            elif c.isspace():
                if word:
                    args.append(word)
                word = ""
            else:
                word += c
            i += 1
        if word:
            args.append(word)
        out.append((m.group(1).lower(), args))
    return out


def cmake_files(src, skip):
    found = []
    for top, dirs, names in os.walk(src):
        rel = os.path.normpath(os.path.relpath(top, src))
        first = rel.split(os.sep)[0]
        if rel != "." and (first in skip or first.startswith("build")
                           or os.path.exists(os.path.join(src, first, "CMakeCache.txt"))):
            dirs[:] = []
            continue
        dirs.sort()
        if "CMakeLists.txt" in names and rel != ".":
            found.append(rel)
    return found


class Build:
    """The libraries of the tree: where each is defined, what it compiles and what it links."""

    def __init__(self, src, skip):
        self.src = os.path.abspath(src)
        self.folders = cmake_files(src, skip)  # folders with a CMakeLists.txt, relative
        self.defined = {}                      # target -> folder of its CMakeLists.txt
        self.sources = collections.defaultdict(set)   # target -> source paths (relative)
        self.links = collections.defaultdict(set)     # target -> targets named as linked
        known = set(self.folders)
        for folder in self.folders:
            self._read(folder, self._inherited(folder, known))

    def _inherited(self, folder, known):
        """Variables set by the CMakeLists.txt files above a folder (read in order, top down)."""
        values = {}
        parts = folder.split(os.sep)
        for k in range(1, len(parts)):
            above = os.sep.join(parts[:k])
            if above in known:
                self._read(above, values, collect=False)
        return values

    def _expand(self, word, values, folder):
        here = os.path.join(self.src, folder)
        fixed = {"CMAKE_SOURCE_DIR": self.src, "PROJECT_SOURCE_DIR": self.src,
                 "CMAKE_CURRENT_SOURCE_DIR": here, "CMAKE_CURRENT_LIST_DIR": here}
        words = [word]
        for _ in range(4):
            nxt = []
            for w in words:
                m = VARIABLE.search(w)
                if not m:
                    nxt.append(w)
                elif m.group(1) in fixed:
                    nxt.append(w[:m.start()] + fixed[m.group(1)] + w[m.end():])
                elif m.group(1) in values:
                    for v in values[m.group(1)]:
                        nxt.append(w[:m.start()] + v + w[m.end():])
                # an unknown variable (a build folder, a package's) names nothing of the tree
            words = nxt
        return [w for w in words if "${" not in w and "$<" not in w]

    def _source(self, folder, word):
        path = word if os.path.isabs(word) else os.path.join(self.src, folder, word)
        rel = os.path.normpath(os.path.relpath(path, self.src))
        return None if rel.startswith("..") else rel

    def _read(self, folder, values, collect=True):
        text = open(os.path.join(self.src, folder, "CMakeLists.txt"), errors="replace").read()
        for command, raw in cmake_commands(text):
            if command == "set" and raw:
                values[raw[0]] = sum((self._expand(w, values, folder) for w in raw[1:]
                                      if w not in ("CACHE", "PARENT_SCOPE")), [])
                continue
            if command == "list" and len(raw) > 2 and raw[0] == "APPEND":
                values.setdefault(raw[1], [])
                values[raw[1]] += sum((self._expand(w, values, folder) for w in raw[2:]), [])
                continue
            if not collect:
                continue
            args = sum((self._expand(w, values, folder) for w in raw), [])
            if command in ("add_library", "add_executable") and args:
                if "ALIAS" in args or "IMPORTED" in args:
                    continue
                self.defined[args[0]] = folder
                self._add_sources(args[0], folder, args[1:])
            elif command == "target_sources" and args:
                self._add_sources(args[0], folder, args[1:])
            elif command == "target_link_libraries" and args:
                self.links[args[0]].update(a for a in args[1:] if a not in LINK_WORDS)

    def _add_sources(self, target, folder, args):
        for word in args:
            if word in LIBRARY_WORDS or word in LINK_WORDS or not word.endswith(SOURCE_ENDINGS):
                continue
            rel = self._source(folder, word)
            if rel:
                self.sources[target].add(rel)

    def owner_folder(self, path):
        """The nearest folder at or above a source that has a CMakeLists.txt."""
        parts = os.path.dirname(path).split(os.sep)
        known = set(self.folders)
        for k in range(len(parts), 0, -1):
            candidate = os.sep.join(parts[:k])
            if candidate in known:
                return candidate
        return None

    def foreign_sources(self):
        """(source, folder that builds it, target) for each source built outside its folder."""
        out = []
        for target, paths in sorted(self.sources.items()):
            builder = self.defined.get(target)
            for path in sorted(paths):
                if builder is not None and self.owner_folder(path) != builder:
                    out.append((path, builder, target))
        return out

    def link_edges(self):
        """(target, its folder, linked target, that one's folder) for links between tree targets."""
        out = []
        for target, linked in sorted(self.links.items()):
            if target not in self.defined:
                continue
            for other in sorted(linked):
                if other in self.defined:
                    out.append((target, self.defined[target], other, self.defined[other]))
        return out


# ---- declarations and definitions ----

COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
STRING = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'')
PREPROCESSOR = re.compile(r"^\s*#.*?(?<!\\)$", re.M | re.S)
CLASS_HEAD = re.compile(r"\b(?:class|struct)\s+(?:\[\[[^\]]*\]\]\s*)?([A-Za-z_]\w*)\s*(?:final\s*)?(?::[^;{]*)?\{")
NAMESPACE_HEAD = re.compile(r"\bnamespace\s*([A-Za-z_][\w:]*)?\s*\{")
EXTERN_C = re.compile(r'\bextern\s+"C"\s*\{')
# A function head at namespace scope: a return type, a (qualified) name, the parameters, and a
# body or the end of the declaration.
FUNCTION = re.compile(r"(?:^|[;}\s])((?:[A-Za-z_][\w<>,:\*&\s]*?[\s\*&]))"
                      r"((?:[A-Za-z_]\w*::)*~?[A-Za-z_]\w*)\s*\(([^;{}()]*(?:\([^;{}()]*\)[^;{}()]*)*)\)"
                      r"\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?(?:->\s*[\w:<>\*&\s]+)?([;{])")
NOT_NAMES = {"if", "for", "while", "switch", "return", "sizeof", "catch", "defined", "decltype",
             "static_assert", "alignof", "operator"}


def clean(text):
    text = COMMENT.sub(" ", text)
    text = STRING.sub('""', text)
    return PREPROCESSOR.sub(" ", text)


def scopes(text):
    """Spans of the text at namespace scope (outside class and function bodies) and the classes
    whose bodies open there: ([(start, end)], [class names])."""
    spans, classes, i, start, n = [], [], 0, 0, len(text)
    while i < n:
        c = text[i]
        if c == "{":
            head = text[max(0, text.rfind(";", 0, i), text.rfind("}", 0, i)) + 1:i + 1]
            if NAMESPACE_HEAD.search(head) or EXTERN_C.search(head):
                i += 1
                continue
            m = CLASS_HEAD.search(head)
            if m and head.rstrip().endswith("{") and "(" not in head[:m.start()].split("=")[-1]:
                classes.append(m.group(1))
            spans.append((start, i + 1))
            depth = 1
            i += 1
            while i < n and depth:
                if text[i] == "{":
                    depth += 1
                elif text[i] == "}":
                    depth -= 1
                i += 1
            start = i
            continue
        i += 1
    spans.append((start, n))
    return spans, classes


def functions_at_namespace_scope(text):
    """(qualified name, ends with body) of the function heads at namespace scope."""
    out = []
    spans, _ = scopes(text)
    for a, b in spans:
        piece = text[a:b]
        for m in FUNCTION.finditer(piece):
            kind, name = m.group(1), m.group(2)
            last = name.split("::")[-1]
            if last in NOT_NAMES or re.search(r"\b(static|typedef|using|return|friend)\b", kind):
                continue
            if re.search(r"\b(inline|constexpr)\b", kind) and m.group(4) == "{":
                continue
            out.append((name, m.group(4) == "{"))
    return out


def declarations(src, files):
    """Where each name is declared in a header: {name: {header}} for classes (their methods are
    reached as Class::method) and for free functions."""
    classes, free = collections.defaultdict(set), collections.defaultdict(set)
    for f in files:
        if not f.endswith((".h", ".hpp")):
            continue
        text = clean(open(os.path.join(src, f), errors="replace").read())
        _, names = scopes(text)
        for name in names:
            classes[name].add(f)
        for name, body in functions_at_namespace_scope(text):
            if not body and "::" not in name:
                free[name].add(f)
    return classes, free


def definitions(src, files):
    """(file, qualified name) of each function defined at namespace scope in a .cpp file, outside
    anonymous namespaces (a static or anonymous function belongs to its file)."""
    out = []
    for f in files:
        if not f.endswith((".cpp", ".cc")):
            continue
        text = clean(open(os.path.join(src, f), errors="replace").read())
        text = anonymous_namespaces_out(text)
        for name, body in functions_at_namespace_scope(text):
            if body:
                out.append((f, name))
    return out


def anonymous_namespaces_out(text):
    while True:
        m = re.search(r"\bnamespace\s*\{", text)
        if not m:
            return text
        depth, i = 1, m.end()
        while i < len(text) and depth:
            depth += {"{": 1, "}": -1}.get(text[i], 0)
            i += 1
        text = text[:m.start()] + ";" + text[i:]


def misplaced_definitions(src, files, floor_of, sub_floor_of=None, same_parent=None):
    """(definition file, name, the headers declaring it) for each function defined on a higher
    floor than every header that declares it; with sub_floor_of (a path's sub-floor within its
    folder with sub-floors, None where none holds it), also on a higher sub-floor of the same
    floor (with same_parent, only where both paths lie in one folder with sub-floors)."""
    classes, free = declarations(src, files)
    out = []

    def below(header, here, f):
        there = floor_of(header)
        if there is None or there != here:
            return there is not None and there < here
        if sub_floor_of is None:
            return False
        if same_parent is not None and not same_parent(header, f):
            return False
        a, b = sub_floor_of(header), sub_floor_of(f)
        return a is not None and b is not None and a < b

    for f, name in definitions(src, files):
        parts = name.split("::")
        if len(parts) > 1:
            headers = classes.get(parts[-2], set())
        else:
            headers = free.get(name, set())
        here = floor_of(f)
        if not headers or here is None:
            continue
        if all(below(h, here, f) for h in headers):
            out.append((f, name, sorted(headers)))
    return out
