#!/usr/bin/env python3
"""Compare the language keys the sources use with a language file.

Scans the C++ sources for string literals of the form "Section|Entry" and
pairs each with its German default: the next string literal of the same
call or table row (Lang("Main|grpFiles", "Dateien"),
{btn, "Main|btnX", "Text"}, GetLangText(QStringLiteral("K"), QStringLiteral("D"))),
a local variable named there (L("Install|rbDBCommon", Common)), or a
"...Default" constant beside a "...Key" constant. Tables of bare control
names in files that build their keys as "Main|" + name are read as well.

Prints
  - the keys missing from the language file, with their German defaults
    (every default when a key is looked up with several),
  - the keys a language file may leave out on purpose (form font, numbered
    list extensions, translator's name and addresses) that it leaves out,
  - the keys of the language file that no source uses,
  - keys the sources build at run time (they cannot be checked here).
Keys are compared without regard to letter case, as the lookup does.

Usage: tools/langkeys.py [--lng resources/Language/English.lng] [--root .]
                         [--missing-only | --unused-only | --all] [--check]
--all lists every key the sources use with its defaults. Exit status 0;
with --check, 1 when keys are missing.
"""

import argparse
import os
import re
import sys

SOURCE_EXTS = (".cpp", ".h", ".hpp", ".cc", ".cxx")
SKIP_DIRS = {"build", "tests", "bench", "tools", "resources", ".git"}

KEY_RE = re.compile(r"^([A-Z][A-Za-z]*)\|([A-Za-z][A-Za-z0-9_.]*)$")
PREFIX_RE = re.compile(r"^([A-Z][A-Za-z]*)\|$")
DYNAMIC_KEY_RE = re.compile(r"^([A-Z][A-Za-z]*)\|([A-Za-z][A-Za-z0-9_]*)%\d+$")
CONTROL_NAME_RE = re.compile(r"^[a-z]+[A-Z][A-Za-z0-9_]*$")

# Keys a language file may leave out on purpose: the form font (the
# desktop's font is used without them), the base names of the numbered
# default-list extensions ("PreDef|AddProdType" + 1, 2, ...) and the
# translator's name and addresses (the program's own are the defaults).
OPTIONAL_KEY_RE = re.compile(r"^(Font\|(Name|Size|Charset)|PreDef\|Add[A-Za-z]+|Lang\|Author(Name|Site|Mail))$")

# Calls that only wrap a literal into a string object.
WRAPPERS = {
    "QStringLiteral", "QLatin1String", "QLatin1StringView", "QStringView",
    "QString", "fromUtf8", "fromLatin1", "QByteArrayLiteral", "u8", "tr",
}


# --------------------------------------------------------------------------
# Tokenizer: string literals (decoded, adjacent ones joined), identifiers,
# numbers and punctuation; comments and character literals are dropped.

class Tok:
    __slots__ = ("kind", "text", "line", "adjacent_ok")

    def __init__(self, kind, text, line):
        self.kind = kind      # "str", "id", "num", "punct"
        self.text = text
        self.line = line
        self.adjacent_ok = False   # a following literal joins this one

    def __repr__(self):
        return f"Tok({self.kind},{self.text!r},{self.line})"


def decode_escapes(body, wide):
    """Decodes the escapes of a C++ literal body; narrow literals are
    treated as UTF-8 byte sequences (\\xHH are bytes)."""
    out = bytearray()
    i = 0
    n = len(body)
    while i < n:
        c = body[i]
        if c != "\\":
            out += c.encode("utf-8")
            i += 1
            continue
        i += 1
        if i >= n:
            break
        e = body[i]
        simple = {"n": "\n", "t": "\t", "r": "\r", "0": None, "\\": "\\",
                  "\"": "\"", "'": "'", "a": "\a", "b": "\b", "f": "\f",
                  "v": "\v", "?": "?"}
        if e == "x":
            j = i + 1
            while j < n and body[j] in "0123456789abcdefABCDEF":
                j += 1
            value = int(body[i + 1:j] or "0", 16)
            if wide:
                out += chr(value).encode("utf-8")
            else:
                out.append(value & 0xFF)
            i = j
        elif e in "uU":
            size = 4 if e == "u" else 8
            value = int(body[i + 1:i + 1 + size], 16)
            out += chr(value).encode("utf-8")
            i += 1 + size
        elif e in "01234567":
            j = i
            while j < n and j < i + 3 and body[j] in "01234567":
                j += 1
            value = int(body[i:j], 8)
            if wide:
                out += chr(value).encode("utf-8")
            else:
                out.append(value & 0xFF)
            i = j
        else:
            out += (simple.get(e) or e).encode("utf-8")
            i += 1
    return out.decode("utf-8", errors="replace")


STR_PREFIX_RE = re.compile(r'(u8|u|U|L)?(R)?"')


def tokenize(src):
    toks = []
    i = 0
    n = len(src)
    line = 1
    while i < n:
        c = src[i]
        if c == "\n":
            line += 1
            i += 1
            continue
        if c.isspace():
            i += 1
            continue
        if src.startswith("//", i):
            j = src.find("\n", i)
            i = n if j < 0 else j
            continue
        if src.startswith("/*", i):
            j = src.find("*/", i + 2)
            j = n if j < 0 else j + 2
            line += src.count("\n", i, j)
            i = j
            continue
        if c == "#" and (not toks or toks[-1].line != line):
            # Preprocessor line (with continuations): skipped except that
            # #include names are no literals we care about.
            j = i
            while True:
                k = src.find("\n", j)
                if k < 0:
                    k = n
                    break
                if src[k - 1] == "\\":
                    j = k + 1
                    line += 1
                    continue
                break
            i = k
            continue
        m = STR_PREFIX_RE.match(src, i) if (c in "uULR\"") else None
        if m and (i == 0 or not (src[i - 1].isalnum() or src[i - 1] == "_")):
            prefix = m.group(1) or ""
            raw = bool(m.group(2))
            j = m.end()
            if raw:
                k = src.find("(", j)
                delim = src[j:k]
                end = src.find(")" + delim + '"', k)
                text = src[k + 1:end]
                i = end + len(delim) + 2
            else:
                k = j
                while k < n and src[k] != '"':
                    k += 2 if src[k] == "\\" else 1
                text = decode_escapes(src[j:k], wide=prefix in ("u", "U", "L"))
                i = k + 1
            line_at = line
            line += src.count("\n", m.start(), i)
            if toks and toks[-1].kind == "str" and toks[-1].adjacent_ok:
                toks[-1].text += text
            else:
                t = Tok("str", text, line_at)
                toks.append(t)
            toks[-1].adjacent_ok = True
            continue
        if c == "'" and not (i > 0 and src[i - 1].isalnum()):
            k = i + 1
            while k < n and src[k] != "'":
                k += 2 if src[k] == "\\" else 1
            i = k + 1
            toks.append(Tok("num", "'c'", line))
            toks[-1].adjacent_ok = False
            continue
        if c.isalpha() or c == "_":
            j = i
            while j < n and (src[j].isalnum() or src[j] == "_"):
                j += 1
            if src[i:j] in ("u", "u8", "U", "L") and j < n and src[j] == "'":
                # u'x': a character literal with its encoding prefix.
                k = j + 1
                while k < n and src[k] != "'":
                    k += 2 if src[k] == "\\" else 1
                i = k + 1
                toks.append(Tok("num", "'c'", line))
                continue
            toks.append(Tok("id", src[i:j], line))
            toks[-1].adjacent_ok = False
            i = j
            continue
        if c.isdigit():
            j = i
            while j < n and (src[j].isalnum() or src[j] in "._'"):
                j += 1
            toks.append(Tok("num", src[i:j], line))
            toks[-1].adjacent_ok = False
            i = j
            continue
        if src.startswith("::", i):
            toks.append(Tok("punct", "::", line))
            i += 2
        else:
            toks.append(Tok("punct", c, line))
            i += 1
        toks[-1].adjacent_ok = False
    return toks


# --------------------------------------------------------------------------
# Pairing keys with their defaults.

def skip_wrapper_open(toks, i):
    """From toks[i], skips "Wrapper(" / "QString::fromUtf8(" openers; returns
    the new index and how many parentheses were opened."""
    opened = 0
    while i < len(toks):
        t = toks[i]
        if t.kind == "id" and i + 1 < len(toks) and toks[i + 1].text == "::":
            i += 2
            continue
        if t.kind == "id" and t.text in WRAPPERS and i + 1 < len(toks) and toks[i + 1].text == "(":
            i += 2
            opened += 1
            continue
        break
    return i, opened


def literal_argument_after(toks, i):
    """toks[i] is a string literal; the value of the argument that follows
    it in the same call or row: ("str", text), ("id", name) or None."""
    j = i + 1
    # Close the wrappers around the key: QStringLiteral("K") ...
    k = i - 1
    wrapped = 0
    while k >= 1 and toks[k].text == "(" and toks[k - 1].kind == "id" and toks[k - 1].text in WRAPPERS:
        wrapped += 1
        k -= 2
        if k >= 1 and toks[k].text == "::":
            k -= 2
    for _ in range(wrapped):
        if j < len(toks) and toks[j].text == ")":
            j += 1
    if j >= len(toks) or toks[j].text != ",":
        return None
    j, _ = skip_wrapper_open(toks, j + 1)
    if j >= len(toks):
        return None
    t = toks[j]
    nxt = toks[j + 1].text if j + 1 < len(toks) else ""
    if t.kind == "str" and nxt in (")", ",", "}"):
        return ("str", t.text)
    if t.kind == "id" and nxt in (")", ",", "}"):
        return ("id", t.text)
    return None


def resolve_variable(toks, name):
    """The literal a local constant or variable of the file is set to:
    Name = "..." / Name = QStringLiteral("...") / Name("...") / Name[] = "..."."""
    for i, t in enumerate(toks):
        if t.kind != "id" or t.text != name:
            continue
        j = i + 1
        if j + 1 < len(toks) and toks[j].text == "[" and toks[j + 1].text == "]":
            j += 2
        if j < len(toks) and toks[j].text in ("=", "(", "{"):
            k, _ = skip_wrapper_open(toks, j + 1)
            if k < len(toks) and toks[k].kind == "str":
                return toks[k].text
    return None


class Use:
    __slots__ = ("key", "default", "where")

    def __init__(self, key, default, where):
        self.key = key
        self.default = default   # None: not found in the sources
        self.where = where


def scan_file(path, rel):
    with open(path, encoding="utf-8", errors="replace") as f:
        toks = tokenize(f.read())
    uses = []
    dynamic = []
    prefixes = set()
    for i, t in enumerate(toks):
        if t.kind != "str":
            continue
        where = f"{rel}:{t.line}"
        if PREFIX_RE.match(t.text):
            # "Main|" + name: the file builds keys from control names.
            j = i + 1
            if j < len(toks) and toks[j].text == ")":
                j += 1
            rest = [x.text for x in toks[j + 1:j + 6]]
            if j < len(toks) and toks[j].text == "+" and "objectName" not in rest:
                prefixes.add(t.text)
            continue
        if DYNAMIC_KEY_RE.match(t.text):
            dynamic.append((t.text, where))
            continue
        if not KEY_RE.match(t.text):
            continue
        default = None
        arg = literal_argument_after(toks, i)
        if arg and arg[0] == "str" and not KEY_RE.match(arg[1]):
            default = arg[1]
        elif arg and arg[0] == "id":
            default = resolve_variable(toks, arg[1])
        else:
            # kSomethingKey[] = "S|E"; with kSomethingDefault[] = "...".
            k = i - 1
            if k >= 0 and toks[k].text == "=":
                k -= 1
                if k >= 1 and toks[k].text == "]" and toks[k - 1].text == "[":
                    k -= 2
                if k >= 0 and toks[k].kind == "id" and toks[k].text.endswith("Key"):
                    default = resolve_variable(toks, toks[k].text[:-3] + "Default")
        uses.append(Use(t.text, default, where))
    if prefixes:
        # Rows of control names with their default: {"mnuFile", "&Datei"}.
        for i, t in enumerate(toks):
            if t.kind != "str" or not CONTROL_NAME_RE.match(t.text):
                continue
            if i == 0 or toks[i - 1].text not in ("{", ","):
                continue
            arg = literal_argument_after(toks, i)
            if not arg or arg[0] != "str":
                continue
            if KEY_RE.match(arg[1]) or CONTROL_NAME_RE.match(arg[1]):
                continue
            for p in sorted(prefixes):
                uses.append(Use(p + t.text, arg[1], f"{rel}:{t.line}"))
    # Keys built from an object name at run time.
    for i, t in enumerate(toks):
        if t.kind == "str" and PREFIX_RE.match(t.text) and i + 3 < len(toks):
            rest = " ".join(x.text for x in toks[i + 1:i + 8])
            if "objectName" in rest:
                dynamic.append((t.text + "<objectName>", f"{rel}:{t.line}"))
    return uses, dynamic


def source_files(root):
    for top in sorted(os.listdir(root)):
        full = os.path.join(root, top)
        if not os.path.isdir(full) or top in SKIP_DIRS or top.startswith("."):
            continue
        for dirpath, dirnames, filenames in os.walk(full):
            dirnames[:] = sorted(d for d in dirnames if d not in SKIP_DIRS)
            for name in sorted(filenames):
                if name.endswith(SOURCE_EXTS):
                    path = os.path.join(dirpath, name)
                    yield path, os.path.relpath(path, root)


def read_language_file(path):
    keys = {}
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith("#") or "=" not in line:
                continue
            key = line.split("=", 1)[0].strip()
            keys.setdefault(key, number)
    return keys


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", default=os.path.dirname(here))
    ap.add_argument("--lng", default=None)
    ap.add_argument("--missing-only", action="store_true")
    ap.add_argument("--unused-only", action="store_true")
    ap.add_argument("--all", action="store_true", help="list every key the sources use")
    ap.add_argument("--check", action="store_true", help="exit 1 when keys are missing")
    args = ap.parse_args()
    lng = args.lng or os.path.join(args.root, "resources", "Language", "English.lng")

    used = {}       # key -> list of Use
    dynamic = []
    for path, rel in source_files(args.root):
        u, d = scan_file(path, rel)
        for x in u:
            used.setdefault(x.key, []).append(x)
        dynamic += d
    have = read_language_file(lng)

    def defaults_of(key):
        seen = []
        for x in used[key]:
            if x.default is not None and x.default not in seen:
                seen.append(x.default)
        return seen

    out = sys.stdout
    if args.all:
        for key in sorted(used):
            out.write(f"{key}\t{' | '.join(repr(d) for d in defaults_of(key))}\n")
        return 0

    have_lower = {k.lower() for k in have}   # the lookup ignores letter case
    absent = [k for k in sorted(used) if k.lower() not in have_lower]
    missing = [k for k in absent if not OPTIONAL_KEY_RE.match(k)]
    optional = [k for k in absent if OPTIONAL_KEY_RE.match(k)]
    if not args.unused_only:
        out.write(f"# Keys missing from {os.path.relpath(lng, args.root)}: {len(missing)}\n")
        for key in missing:
            ds = defaults_of(key)
            where = used[key][0].where
            if not ds:
                out.write(f"{key}\t<no literal default>\t{where}\n")
            else:
                out.write(f"{key}\t{ds[0]!r}\t{where}\n")
                for d in ds[1:]:
                    out.write(f"{'':{len(key)}}\talso {d!r}\n")
        out.write(f"# Optional keys the file leaves out: {len(optional)}\n")
        for key in optional:
            out.write(f"{key}\t{used[key][0].where}\n")
    if not args.missing_only:
        used_lower = {k.lower() for k in used}
        unused = [k for k in sorted(have, key=lambda k: have[k]) if k.lower() not in used_lower]
        out.write(f"# Keys of the language file no source uses: {len(unused)}\n")
        for key in unused:
            out.write(f"{key}\t(line {have[key]})\n")
        out.write(f"# Keys built at run time (not checked): {len(dynamic)}\n")
        for key, where in dynamic:
            out.write(f"{key}\t{where}\n")
    return 1 if (args.check and missing) else 0


if __name__ == "__main__":
    sys.exit(main())
