#!/usr/bin/env python3
"""List source files over 700 lines and functions over 120 lines.

Every C++ source and header (.h .hpp .cpp .cc .inc) and every script
(.js .mjs .cjs) below ROOT is measured, in every folder but .git,
node_modules and build folders (any folder whose name starts with "build").
The tree holds no generated sources: what the build generates is written
into the build folder.

Tests, benchmarks and fuzzers are held to the same limits as the code they
exercise: a long test is as slow to read and to mend as a long function. A
table of cases is the one kind of test that may run long on purpose (its rows
read best side by side); it says so with the marker, like any code.

A file is measured in lines. A C++ function is measured from the first line
of its declaration (its template or attribute line, if it has one) to its
closing brace, its lambdas included: they read the function's own locals. A
script's function is measured the same way, less the functions declared in
it by name (a function declaration, a method, a function given to a `const`,
a variable or a property), which are measured by themselves: a pane part or
a factory is a function holding its functions. The function a page module is
defined by (`ReplayUI.define("name", function (exports) { ... })`) is the
module's top level, measured as its file. Bodies are found by matching braces
with comments, strings, character and raw string literals, template literals
and regular expressions stepped over, which is enough for code the tree's
formatters have formatted.

A file or function that stays whole says why beside it, in a comment line
that starts with the marker "Kept whole:":
  - a file, in a comment line before its first declaration or statement
    (after `#pragma once` and the includes is fine);
  - a function, in the comment lines directly above its first line, with no
    blank line between.
For example:
    // Kept whole: one pass over the text; a cut would read each byte twice.
    Result read_all(std::string_view text) {

usage: tools/size_check.py [ROOT] [--under PREFIX ...] [--all]
  --all  also list the long files and functions that carry a reason.
Exit status is 1 when a long file or function has no reason, 0 otherwise.
"""
import argparse
import os
import re
import sys

FILE_LIMIT = 700
FUNCTION_LIMIT = 120
MARKER = "Kept whole:"

CPP_EXT = (".h", ".hpp", ".cpp", ".cc", ".inc")
JS_EXT = (".js", ".mjs", ".cjs")
SKIP_DIRS = {".git", "node_modules"}

MARKER_LINE = re.compile(r"^\s*(?://+|/\*+|\*+)\s*" + re.escape(MARKER))


class Function:
    def __init__(self, name, start_line, open_pos):
        self.name = name
        self.start_line = start_line
        self.open_pos = open_pos
        self.end_line = start_line
        # Lines of the functions inside that are measured by themselves.
        self.nested_lines = 0
        self.named = False
        self.module_body = False

    def own_lines(self):
        return self.end_line - self.start_line + 1 - self.nested_lines


# ---------------------------------------------------------------------------
# Lexing: the text with comments, string contents and preprocessor lines
# replaced by spaces (newlines kept), so braces and parentheses can be
# matched on it, and for each line whether it holds only a comment.


def _comment_end(text, i):
    """Where a // or /* comment that starts at i ends; None if none starts there."""
    if text.startswith("//", i):
        j = text.find("\n", i)
        return len(text) if j < 0 else j
    if text.startswith("/*", i):
        j = text.find("*/", i + 2)
        return len(text) if j < 0 else j + 2
    return None


def _blank(chars, start, end):
    for i in range(start, end):
        if chars[i] != "\n":
            chars[i] = " "


def _mark_comment_lines(text, ranges, comment_only):
    """Lines whose only non-space content lies inside the comment ranges."""
    line_starts = [0]
    for i, c in enumerate(text):
        if c == "\n":
            line_starts.append(i + 1)
    covered = bytearray(len(text))
    for a, b in ranges:
        for i in range(a, b):
            covered[i] = 1
    for n, start in enumerate(line_starts):
        end = line_starts[n + 1] - 1 if n + 1 < len(line_starts) else len(text)
        has_comment = False
        has_code = False
        for i in range(start, end):
            if text[i].isspace():
                continue
            if covered[i]:
                has_comment = True
            else:
                has_code = True
                break
        comment_only.append(has_comment and not has_code)


def _digit_separator(text, i):
    """Whether the quote at i separates digits of a number (1'000)."""
    j = i - 1
    while j >= 0 and (text[j].isalnum() or text[j] in "'."):
        j -= 1
    return j + 1 < i and text[j + 1].isdigit()


def lex_cpp(text):
    chars = list(text)
    comments = []
    i, n = 0, len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if c == "\n":
            at_line_start = True
            i += 1
            continue
        if at_line_start and c == "#":
            # A directive, to its last continued line.
            j = i
            while j < n:
                if text[j] == "\n" and text[j - 1] != "\\":
                    break
                if text.startswith("//", j) or text.startswith("/*", j):
                    break
                j += 1
            _blank(chars, i, j)
            i = j
            continue
        if not c.isspace():
            at_line_start = False
        end = _comment_end(text, i)
        if end is not None:
            comments.append((i, end))
            _blank(chars, i, end)
            i = end
        elif c == '"' and i > 0 and text[i - 1] == "R" and (
                i < 2 or not (text[i - 2].isalnum() or text[i - 2] == "_")
                or text[i - 3:i - 1] == "u8" or text[i - 2] in "LuU"):
            paren = text.find("(", i)
            delim = text[i + 1:paren]
            j = text.find(")" + delim + '"', paren)
            j = n if j < 0 else j + len(delim) + 2
            _blank(chars, i + 1, j - 1)
            i = j
        elif c == '"' or (c == "'" and not _digit_separator(text, i)):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            _blank(chars, i + 1, min(j, n))
            i = j + 1
        else:
            i += 1
    comment_only = []
    _mark_comment_lines(text, comments, comment_only)
    return "".join(chars), comment_only


_REGEX_AFTER = set("(,=:[!&|?{};+-*%<>~^")
_REGEX_KEYWORDS = {"return", "typeof", "case", "of", "in", "delete", "void",
                   "throw", "new", "instanceof", "yield", "await", "else", "do"}


def _regex_may_start(code, i):
    j = i - 1
    while j >= 0 and code[j].isspace():
        j -= 1
    if j < 0:
        return True
    if code[j] in _REGEX_AFTER:
        return True
    if code[j].isalnum() or code[j] in "_$":
        k = j
        while k >= 0 and (code[k].isalnum() or code[k] in "_$"):
            k -= 1
        return code[k + 1:j + 1] in _REGEX_KEYWORDS
    return False


def lex_js(text):
    chars = list(text)
    comments = []
    i, n = 0, len(text)
    # Each entry is the brace depth at which a template's ${ } expression
    # closes.
    template_exprs = []
    depth = 0
    if text.startswith("#!"):
        j = text.find("\n")
        j = n if j < 0 else j
        _blank(chars, 0, j)
        i = j

    def scan_template(j):
        # From just inside a backquote: blank the text up to the closing
        # backquote or the next ${, and say which was found.
        while j < n:
            if text[j] == "\\":
                j += 2
                continue
            if text[j] == "`":
                return j, False
            if text.startswith("${", j):
                return j, True
            chars[j] = " " if text[j] != "\n" else "\n"
            j += 1
        return n, False

    def template_text(j):
        # Blanks a template's text from `j`, and gives where reading goes on:
        # past its closing backquote, or inside a ${ expression, which is
        # read as code until the brace that closes it.
        nonlocal depth
        j, expr = scan_template(j)
        if not expr:
            return j + 1
        chars[j] = chars[j + 1] = " "
        template_exprs.append(depth)
        depth += 1
        return j + 2

    while i < n:
        c = text[i]
        end = _comment_end(text, i)
        if end is not None:
            comments.append((i, end))
            _blank(chars, i, end)
            i = end
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            _blank(chars, i + 1, min(j, n))
            i = j + 1
        elif c == "`":
            i = template_text(i + 1)
        elif c == "/" and _regex_may_start("".join(chars[max(0, i - 40):i]),
                                           min(i, 40)):
            j = i + 1
            in_class = False
            while j < n and text[j] != "\n":
                if text[j] == "\\":
                    j += 2
                    continue
                if text[j] == "[":
                    in_class = True
                elif text[j] == "]":
                    in_class = False
                elif text[j] == "/" and not in_class:
                    break
                j += 1
            _blank(chars, i + 1, min(j, n))
            i = j + 1
        elif c == "{":
            depth += 1
            i += 1
        elif c == "}":
            depth -= 1
            if template_exprs and template_exprs[-1] == depth:
                template_exprs.pop()
                chars[i] = " "
                i = template_text(i + 1)
            else:
                i += 1
        else:
            i += 1
    comment_only = []
    _mark_comment_lines(text, comments, comment_only)
    return "".join(chars), comment_only


# ---------------------------------------------------------------------------
# Finding function bodies in the lexed text.


class LineIndex:
    def __init__(self, text):
        self.starts = [0]
        for i, c in enumerate(text):
            if c == "\n":
                self.starts.append(i + 1)

    def line(self, pos):
        lo, hi = 0, len(self.starts) - 1
        while lo < hi:
            mid = (lo + hi + 1) // 2
            if self.starts[mid] <= pos:
                lo = mid
            else:
                hi = mid - 1
        return lo + 1


def _matching_open(code, close_pos, open_c, close_c):
    depth = 0
    for j in range(close_pos, -1, -1):
        if code[j] == close_c:
            depth += 1
        elif code[j] == open_c:
            depth -= 1
            if depth == 0:
                return j
    return -1


def _skip_back_space(code, j):
    while j >= 0 and code[j].isspace():
        j -= 1
    return j


def _word_before(code, j):
    j = _skip_back_space(code, j)
    k = j
    while k >= 0 and (code[k].isalnum() or code[k] in "_$"):
        k -= 1
    return code[k + 1:j + 1], k


_TEMPLATE_HEAD = re.compile(r"^\s*template\s*<")
_ACCESS_LABEL = re.compile(r"^\s*(?:public|private|protected)\s*:(?!:)")
_CLASS_WORD = re.compile(r"\b(class|struct|union)\b")
_ENUM_WORD = re.compile(r"\benum\b")
_NAMESPACE = re.compile(r"^\s*(?:inline\s+)?namespace\b|^\s*extern\s*\"\"")
_LAMBDA_TAIL = re.compile(
    r"^\s*(?:(?:mutable|constexpr|consteval|static|noexcept(?:\s*\([^)]*\))?)\s*)*"
    r"(?:->\s*[\w:<>,\s*&]+)?\s*$")
_CPP_CONTROL = {"if", "for", "while", "switch", "catch", "return", "sizeof",
                "decltype", "alignof", "noexcept", "requires"}


def _strip_templates(header):
    """The header without its leading template parameter lists."""
    while True:
        m = _TEMPLATE_HEAD.match(header)
        if not m:
            return header
        depth, j = 0, m.end() - 1
        while j < len(header):
            if header[j] == "<":
                depth += 1
            elif header[j] == ">":
                depth -= 1
                if depth == 0:
                    break
            j += 1
        header = header[j + 1:]


def _top_level(header):
    """The header with every parenthesised group emptied."""
    out, depth = [], 0
    for c in header:
        if c == "(":
            if depth == 0:
                out.append(c)
            depth += 1
        elif c == ")":
            depth -= 1
            if depth == 0:
                out.append(c)
        elif depth == 0:
            out.append(c)
    return "".join(out)


def _has_assignment(top):
    for m in re.finditer(r"=", top):
        a = top[m.start() - 1] if m.start() > 0 else ""
        b = top[m.start() + 1] if m.start() + 1 < len(top) else ""
        if a in "=!<>+-*/%&|^" or b == "=":
            continue
        if re.search(r"operator\s*$", top[:m.start()]):
            continue
        return True
    return False


def _cpp_function_name(header):
    top = _top_level(header)
    m = re.search(r"((?:~?[A-Za-z_]\w*\s*::\s*)*(?:operator\s*[^\s(]+|~?[A-Za-z_]\w*))\s*\(",
                  top)
    if not m:
        return "(lambda)"
    name = re.sub(r"\s+", "", m.group(1))
    if re.fullmatch(r"[A-Z][A-Z0-9_]*", name):
        # A macro that defines a function, as a test does: name it with its
        # arguments.
        start = header.find("(", header.find(name.split("::")[-1]))
        end = _matching_close(header, start)
        return name + re.sub(r"\s+", " ", header[start:end + 1])
    return name


def _matching_close(text, open_pos):
    depth = 0
    for j in range(open_pos, len(text)):
        if text[j] == "(":
            depth += 1
        elif text[j] == ")":
            depth -= 1
            if depth == 0:
                return j
    return len(text) - 1


def _in_constructor_initializers(top):
    close = top.find(")")
    if close < 0:
        return False
    return re.search(r"(?<!:):(?!:)", top[close + 1:]) is not None


def _cpp_lambda_at(code, brace):
    j = _skip_back_space(code, brace - 1)
    if j >= 0 and code[j] == "]":
        return True
    tail_end = j
    # Back over what may follow a lambda's parameters.
    close = code.rfind(")", 0, brace)
    if close < 0 or not _LAMBDA_TAIL.match(code[close + 1:brace]):
        return False
    del tail_end
    open_ = _matching_open(code, close, "(", ")")
    if open_ < 0:
        return False
    k = _skip_back_space(code, open_ - 1)
    if k >= 0 and code[k] == ">":
        # A template lambda: []<class T>(T x) { ... }.
        lt = _matching_open(code, k, "<", ">")
        k = _skip_back_space(code, lt - 1) if lt >= 0 else k
    return k >= 0 and code[k] == "]"


def scan_cpp(code, lines):
    functions = []
    # Declaration scopes: the position where the current header starts.
    scopes = [["decl", 0]]
    stack = []  # open functions (innermost last), with brace depth
    i, n = 0, len(code)
    while i < n:
        c = code[i]
        if stack:
            # Inside a body, braces only nest: its lambdas and local classes
            # are part of it.
            if c == "{":
                stack[-1][1] += 1
            elif c == "}":
                stack[-1][1] -= 1
                if stack[-1][1] == 0:
                    done = stack.pop()[0]
                    done.end_line = lines.line(i)
                    functions.append(done)
                    scopes[-1][1] = i + 1
            i += 1
            continue
        kind, header_start = scopes[-1]
        if kind == "skip":
            if c == "{":
                scopes.append(["skip", 0])
            elif c == "}":
                scopes.pop()
                if scopes[-1][0] != "skip":
                    scopes[-1][1] = i + 1
            i += 1
            continue
        if c == ";":
            scopes[-1][1] = i + 1
        elif c == "}":
            if len(scopes) > 1:
                scopes.pop()
            scopes[-1][1] = i + 1
        elif c == "{":
            raw = code[header_start:i]
            header = raw
            while True:
                m = _ACCESS_LABEL.match(header)
                if not m:
                    break
                header = header[m.end():]
            stripped = _strip_templates(header)
            top = _top_level(stripped)
            if _NAMESPACE.match(stripped):
                scopes.append(["decl", i + 1])
            elif _CLASS_WORD.search(top.split("(")[0]) and not _ENUM_WORD.search(top):
                scopes.append(["decl", i + 1])
            elif ")" in top or _cpp_lambda_at(code, i):
                before = _skip_back_space(code, i - 1)
                if (_in_constructor_initializers(top) and before >= 0
                        and (code[before].isalnum() or code[before] in "_>")):
                    # A member's braced initialiser inside a constructor's
                    # initialiser list: part of the header.
                    j = i + 1
                    depth = 1
                    while j < n and depth:
                        depth += {"{": 1, "}": -1}.get(code[j], 0)
                        j += 1
                    i = j
                    continue
                if _has_assignment(top) and not _cpp_lambda_at(code, i):
                    scopes.append(["skip", 0])
                else:
                    offset = len(raw) - len(raw.lstrip())
                    cut = len(raw) - len(header)
                    start = header_start + max(offset, cut + len(header) - len(header.lstrip()))
                    fn = Function(_cpp_function_name(stripped),
                                  lines.line(start), start)
                    stack.append([fn, 1, []])
            else:
                scopes.append(["skip", 0])
        i += 1
    return functions


_JS_CONTROL = {"if", "for", "while", "switch", "catch", "with", "function"}


def scan_js(code, lines):
    functions = []
    stack = []  # per open brace: the Function it opens, or None
    i, n = 0, len(code)
    while i < n:
        c = code[i]
        if c == "{":
            fn = None
            j = _skip_back_space(code, i - 1)
            if j >= 1 and code[j] == ">" and code[j - 1] == "=":
                # An arrow function: its parameters are before the arrow.
                k = _skip_back_space(code, j - 2)
                if k >= 0 and code[k] == ")":
                    start = _matching_open(code, k, "(", ")")
                else:
                    _, w = _word_before(code, k + 1 if k >= 0 else 0)
                    start = w + 1
                async_word, a = _word_before(code, start - 1)
                if async_word == "async":
                    start = a + 1
                fn = _js_function(code, lines, start, None, i)
            elif j >= 0 and code[j] == ")":
                k = _matching_open(code, j, "(", ")")
                word, w = _word_before(code, k - 1)
                if word == "function":
                    fn = _js_function(code, lines, w + 1, None, i)
                elif word and word not in _JS_CONTROL:
                    before, b = _word_before(code, w)
                    if before == "function":
                        fn = _js_function(code, lines, b + 1, word, i)
                    else:
                        # A method: `name(...) {`, maybe `async`, `get`,
                        # `set` or `static` before it.
                        start = w + 1
                        while before in ("async", "get", "set", "static"):
                            start = b + 1
                            before, b = _word_before(code, b)
                        fn = Function(word, lines.line(start), i)
                        fn.named = True
            stack.append(fn)
        elif c == "}":
            if stack:
                fn = stack.pop()
                if fn is not None:
                    fn.end_line = lines.line(i)
                    if not fn.module_body:
                        functions.append(fn)
                    span = fn.end_line - fn.start_line + 1
                    for outer in reversed(stack):
                        if outer is not None:
                            outer.nested_lines += (span if fn.named
                                                   else fn.nested_lines)
                            break
        i += 1
    return functions


def _js_function(code, lines, start, name, open_pos):
    """A function whose text (`async`, `function`, or its parameters) starts
    at start; named when it has a name of its own or is bound to one."""
    async_word, a = _word_before(code, start - 1)
    head = a + 1 if async_word == "async" else start
    bound = _js_bound_name(code, head)
    if name is None:
        m = re.match(r"\s*function\s*\*?\s*([A-Za-z_$][\w$]*)", code[start:])
        name = m.group(1) if m else None
    fn = Function(name or bound or _js_callee(code, head), lines.line(head),
                  open_pos)
    fn.named = bool(name or bound)
    fn.module_body = not fn.named and fn.name == "(callback of define)"
    return fn


def _js_bound_name(code, pos):
    """The name a function written at pos is bound to: `const name =`,
    `name =` or `name:`."""
    j = _skip_back_space(code, pos - 1)
    if j >= 0 and code[j] in "=:" and not (j > 0 and code[j - 1] in "=!<>"):
        word, _ = _word_before(code, j - 1)
        if word:
            return word
    return None


def _js_callee(code, pos):
    """For a callback written at pos, the call it is passed to."""
    j = _skip_back_space(code, pos - 1)
    if j >= 0 and code[j] in "(,":
        depth, k = 0, j
        while k >= 0:
            if code[k] == ")":
                depth += 1
            elif code[k] == "(":
                if depth == 0:
                    break
                depth -= 1
            k -= 1
        word, _ = _word_before(code, k - 1)
        if word:
            return "(callback of %s)" % word
    return "(anonymous)"


# ---------------------------------------------------------------------------


def has_file_reason(raw_lines, code_lines, comment_only):
    for idx, line in enumerate(raw_lines):
        if code_lines[idx].strip():
            return False
        if comment_only[idx] and MARKER_LINE.search(line):
            return True
    return False


def has_function_reason(raw_lines, comment_only, start_line):
    idx = start_line - 2
    while idx >= 0 and comment_only[idx]:
        if MARKER_LINE.search(raw_lines[idx]):
            return True
        idx -= 1
    return False


def measure(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    if path.endswith(JS_EXT):
        code, comment_only = lex_js(text)
        functions = scan_js(code, LineIndex(code))
    else:
        code, comment_only = lex_cpp(text)
        functions = scan_cpp(code, LineIndex(code))
    raw_lines = text.split("\n")
    if text.endswith("\n"):
        raw_lines.pop()
    code_lines = code.split("\n")
    comment_only = comment_only[:len(raw_lines)]
    findings = []
    if len(raw_lines) > FILE_LIMIT:
        findings.append((0, "file is %d lines" % len(raw_lines),
                         has_file_reason(raw_lines, code_lines, comment_only)))
    for fn in functions:
        size = fn.own_lines()
        if size > FUNCTION_LIMIT:
            findings.append((fn.start_line,
                             "function %s is %d lines" % (fn.name, size),
                             has_function_reason(raw_lines, comment_only,
                                                 fn.start_line)))
    return findings


def sources(root, prefixes):
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames
                             if d not in SKIP_DIRS and not d.startswith("build"))
        rel_dir = os.path.relpath(dirpath, root)
        rel_dir = "" if rel_dir == "." else rel_dir
        for name in sorted(filenames):
            if not name.endswith(CPP_EXT + JS_EXT):
                continue
            rel = os.path.join(rel_dir, name)
            if prefixes and not any(rel == p or rel.startswith(p + "/")
                                    for p in prefixes):
                continue
            yield rel


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root", nargs="?", default=".")
    parser.add_argument("--under", action="append", default=[],
                        help="only files below this prefix (repeatable)")
    parser.add_argument("--all", action="store_true",
                        help="also list what carries a reason")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    missing = 0
    kept = 0
    for rel in sources(root, [p.rstrip("/") for p in args.under]):
        for line, what, reasoned in measure(os.path.join(root, rel)):
            if reasoned:
                kept += 1
                if args.all:
                    print("%s:%d: %s (kept whole)" % (rel, max(line, 1), what))
            else:
                missing += 1
                limit = FILE_LIMIT if line == 0 else FUNCTION_LIMIT
                print("%s:%d: %s, over %d, with no \"%s\" reason beside it"
                      % (rel, max(line, 1), what, limit, MARKER))
    if missing:
        print("%d long file(s) or function(s) without a reason" % missing)
        return 1
    print("no file over %d lines or function over %d lines without a reason"
          " (%d kept whole)" % (FILE_LIMIT, FUNCTION_LIMIT, kept))
    return 0


if __name__ == "__main__":
    sys.exit(main())
