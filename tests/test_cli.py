#!/usr/bin/env python3
"""Black-box tests of the farthest-pair executable.

The build under test is the folder $FARTHEST_PAIR_BUILD, or else build/ in
the clone that holds this script, and its configuration $FARTHEST_PAIR_CONFIG,
where the generator has several; CTest sets both. Everything else comes from
the file `facts` that its configure step writes (`facts-CONFIG` for a
multi-configuration generator): the program, the fault library, the staged
prefix, the languages, what the target is and the emulator that runs it.
Each run is checked on standard output, standard error and exit status, byte
for byte.

Each test class is a group, and CTest runs each as a test of its own; run one
with: python3 tests/test_cli.py Search. `--groups` lists the groups, as
unittest's loader finds them, each with the word "staged" where it tests the
install that CTest's set-up `stage` makes.

A test skips only through skip(), which names the platform or the Debian
package that is missing. Under CI=true a skip for a missing package fails:
CI installs them all. A run of one group rewrites the file skips/GROUP in the
build folder ($SKIPS, where set) with its skips, one a line.
"""

import ctypes
import errno
import fcntl
import gettext
import glob
import html.parser
import json
import locale
import os
import pty
import random
import re
import resource
import select
import shlex
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import termios
import time
import unicodedata
import unittest

# ---- The build under test, and the facts it gives

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
BUILD = os.path.abspath(os.environ.get("FARTHEST_PAIR_BUILD") or os.path.join(ROOT, "build"))
CONFIG = os.environ.get("FARTHEST_PAIR_CONFIG", "")


def facts_file():
    """The facts of the build's configuration: `facts`, or `facts-CONFIG`
    for a multi-configuration generator, where CONFIG may be left out when
    it has only one."""
    single = os.path.join(BUILD, "facts")
    if os.path.exists(single):
        return single
    if CONFIG:
        return os.path.join(BUILD, "facts-" + CONFIG)
    found = glob.glob(os.path.join(BUILD, "facts-*"))
    return found[0] if len(found) == 1 else single


def read_facts():
    """What the configure step wrote, KEY=VALUE a line; nothing where there
    is no such build, as when CTest lists the groups before it writes them."""
    try:
        with open(facts_file(), encoding="utf-8") as f:
            return dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
    except FileNotFoundError:
        return {}


FACTS = read_facts()
VERSION = FACTS.get("version", "")
EXE = FACTS.get("program", "")
# A cross build runs under an emulator, such as "qemu-arm -L /usr/arm-linux-gnueabihf".
EMULATOR = shlex.split(FACTS.get("emulator", ""))
CMD = [*EMULATOR, EXE]
TIMEOUT = 60
# A Windows build, run under Wine, ends each line with CR LF, and a Ctrl-Z
# ends its input. Its runs share the build's Wine prefix.
WINDOWS = FACTS.get("system") == "Windows"
NL = b"\r\n" if WINDOWS else b"\n"
CTRL_Z = b"\x1a"
CI = os.environ.get("CI") == "true"
if FACTS.get("wineprefix"):
    os.environ["WINEPREFIX"] = FACTS["wineprefix"]

# ---- Skips


def skip(test, why, package=None):
    """Skips the test, or the rest of it, for why: the platform, or a Debian
    package that is missing. Under CI=true, which installs every package, a
    missing package fails the test instead."""
    if package is not None:
        why += f": needs the Debian package {package}"
        if CI:
            test.fail("missing under CI=true, " + why)
    test.skipTest(why)


def need_program(test, program, package):
    if shutil.which(program) is None:
        skip(test, f"{program} is missing", package)


def not_under_wine(test, reason):
    if WINDOWS:
        skip(test, "not under Wine: " + reason)


def windows_only(test):
    if not WINDOWS:
        skip(test, "for a Windows build only")


def native_only(test, reason):
    """Skips a test that builds or runs something for this machine itself."""
    not_under_wine(test, reason)
    if EMULATOR:
        skip(test, "not under an emulator: " + reason)


def stage_prefix(test):
    """The prefix that CTest's set-up `stage` installed a copy into."""
    prefix = FACTS.get("stage_prefix", "")
    if not os.path.isdir(prefix):
        group = type(test).__name__
        test.fail(f"needs the staged install that CTest's set-up makes: run ctest --test-dir {BUILD} -R {group}")
    return prefix


# ---- Runs of the program


def lines(text):
    """Text as the program writes it on this system: with its line end."""
    return text.replace(b"\n", NL)


def read_sample():
    """The sample dialogue: its input, the first line of tests/sample.txt,
    and the output that follows it there."""
    with open(os.path.join(HERE, "sample.txt"), "rb") as f:
        stdin, out = f.read().split(b"\n", 1)
    return stdin, lines(out)


SAMPLE, SAMPLE_OUT = read_sample()
PROMPTS = [f"{i}.pont {axis}:".encode() for i in range(5) for axis in "xy"]
ALL_PROMPTS = b"".join(PROMPTS)
RANGE = "out of range (-2147483648 to 2147483647)"
LOW, HIGH = -(2**31), 2**31 - 1


def lost_to_wine(r):
    """Wine, about once in several thousand starts, runs a program with its
    standard handles unconnected: the run shows nothing and exits 1. No run
    of this program that captures both streams does that."""
    return WINDOWS and (r.stdout, r.stderr, r.returncode) == (b"", b"", 1)


def run(stdin, args=(), exe=EXE, **kw):
    """Runs the program on stdin: bytes to feed it, or a file or descriptor to
    hand over as it is (None inherits this process's own). Standard output
    and standard error are captured unless kw says otherwise. A run lost to
    Wine is tried again, twice at most, from the same offset of a file. exe
    names another build of the program, such as an installed one."""
    feed = {"input": stdin} if isinstance(stdin, bytes) else {"stdin": stdin}
    kw = {"stdout": subprocess.PIPE, "stderr": subprocess.PIPE, **kw}
    fd = stdin if isinstance(stdin, int) else stdin.fileno() if hasattr(stdin, "fileno") else None
    try:
        start = os.lseek(fd, 0, os.SEEK_CUR) if fd is not None else None
    except OSError:  # a pipe
        start = None
    for _ in range(3):
        r = subprocess.run([*EMULATOR, exe, *args], timeout=TIMEOUT, **feed, **kw)
        if not lost_to_wine(r):
            break
        if start is not None:
            os.lseek(fd, start, os.SEEK_SET)
    return r


def run_file(data, start=0, **kw):
    """Runs the program on a regular file holding data, handed over with its
    offset at start; returns the result and the offset the run left."""
    with tempfile.TemporaryFile() as f:
        f.seek(start)
        f.write(data)
        f.seek(start)
        r = run(f, **kw)
        return r, os.lseek(f.fileno(), 0, os.SEEK_CUR)


def stdin_of(test, stdin):
    """A descriptor to hand over as standard input: a pipe that holds stdin
    and has ended, for bytes, or the path named, opened for reading; the
    test closes it."""
    if isinstance(stdin, str):
        fd = os.open(stdin, os.O_RDONLY)
    else:
        fd, w_fd = os.pipe()
        os.write(w_fd, stdin)
        os.close(w_fd)
    test.addCleanup(os.close, fd)
    return fd


def run_records(stdin, stream, args=(), exe=EXE, **kw):
    """Runs the program with stream, "stdout" or "stderr", on a SOCK_SEQPACKET
    socket, which keeps the boundary of each write; returns the result with
    that stream as the list of what each write gave."""
    ours, theirs = socket.socketpair(socket.AF_UNIX, socket.SOCK_SEQPACKET)
    with ours:
        with theirs:
            streams = {"stdout": subprocess.PIPE, "stderr": subprocess.PIPE, **kw, stream: theirs}
            p = subprocess.Popen([*EMULATOR, exe, *args], stdin=stdin, **streams)
        other = p.stderr if stream == "stdout" else p.stdout
        captured = other.read() if other else None
        status = p.wait(timeout=TIMEOUT)
        if other:
            other.close()
        records = []
        ours.setblocking(False)
        while True:
            try:
                record = ours.recv(1 << 20)
            except BlockingIOError:
                break
            if not record:
                break
            records.append(record)
    out = (records, captured) if stream == "stdout" else (captured, records)
    return subprocess.CompletedProcess(p.args, status, *out)


def dialogue(traces, pair):
    """The whole standard output of a completed run."""
    text = "".join(f"tav:{t}\n" for t in traces) + f"{pair[0]},{pair[1]}\n"
    return ALL_PROMPTS + lines(text.encode())


def values(*vs):
    return " ".join(str(v) for v in vs).encode()


def exact(p):
    """Trace values and pair for points p. Python's integers do not wrap, so
    this model is exact."""
    traces, best, pair = [], 0, (0, 1)
    for i in range(4):
        h, pz = 0, i + 1
        for j in range(i + 1, 5):
            d = (p[i][0] - p[j][0]) ** 2 + (p[i][1] - p[j][1]) ** 2
            if d > h:
                h, pz = d, j
        traces.append(h)
        if h > best:
            best, pair = h, (i, pz)
    return traces, pair


def nan(found):
    """The reason for a value that is no number, quoting what was found where
    it should begin: printable ASCII but ' and \\ as it is, the rest as \\xHH."""
    shown = "".join(chr(c) if 0x20 <= c <= 0x7E and c not in b"'\\" else f"\\x{c:02x}" for c in found)
    return f"not an integer: '{shown}'"


def failed(at, reason):
    """Standard output, standard error and status of a run whose read for
    prompt number `at` failed for `reason`."""
    out = ALL_PROMPTS[: sum(map(len, PROMPTS[: at + 1]))] + NL
    err = b"farthest-pair: " + PROMPTS[at] + b" " + reason.encode() + NL
    return out, err, 1


def version_out():
    return lines(f"farthest-pair {VERSION}\n".encode())


# ---- Locales and languages


def locale_env(name, language=None):
    """This process's environment with the locale set to name alone, and
    LANGUAGE to language where given; name None unsets every locale
    variable."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k not in ("LANG", "LANGUAGE")}
    if name is not None:
        env["LC_ALL"] = name
    if language is not None:
        env["LANGUAGE"] = language
    return env


def languages():
    """The languages that po/LINGUAS and doc/po4a.cfg name, as the build
    read them."""
    return FACTS.get("languages", "").split(), FACTS.get("page_languages", "").split()


def catalogued():
    """The languages whose message catalogues the build made."""
    return FACTS.get("catalogues", "").split()


def need_catalogues(test):
    """Skips a test of the translated messages where they cannot be had."""
    not_under_wine(test, "the Windows build is English only")
    if languages()[0] and not catalogued():
        skip(test, "the build made no catalogues", "gettext")


def need_locales(test):
    """Skips a test that needs a locale but C, such as C.UTF-8, where the
    program cannot load one."""
    need_catalogues(test)
    if EMULATOR and FACTS.get("byte_order") == "BIG_ENDIAN":
        skip(test, "not under an emulator of a big-endian target: it cannot load the host's compiled locales")


def made_pages(test):
    """The languages whose pages the build made; fails where a language of
    doc/po4a.cfg has none, since its catalogue then lacks a translation."""
    if languages()[1] and not FACTS.get("pages"):
        skip(test, "the build made no translated page", "po4a")
    made = FACTS.get("pages", "").split()
    test.assertEqual([lang for lang in languages()[1] if lang not in made], [],
                     "a page was not made: its doc/po/LANG.po lacks a translation, as the configure step says")
    return made


def c_reason(code, name, language=None):
    """The C library's own text for errno code under the locale name, and
    LANGUAGE language where given."""
    libc = ctypes.CDLL(None)
    libc.setlocale.restype = ctypes.c_char_p
    libc.strerror.restype = ctypes.c_char_p
    lc_all = 6
    kept = os.environ.get("LANGUAGE")
    try:
        if language is not None:
            os.environ["LANGUAGE"] = language
        libc.setlocale(lc_all, (name or "C").encode())
        return libc.strerror(code)
    finally:
        libc.setlocale(lc_all, b"C")
        if kept is None:
            os.environ.pop("LANGUAGE", None)
        else:
            os.environ["LANGUAGE"] = kept


def installed_locales(lang):
    """The locales installed for the language lang, such as hu_HU.utf8 and
    hu_HU.iso88592 for hu, each with the character set it writes in."""
    r = subprocess.run(["locale", "-a"], capture_output=True, timeout=TIMEOUT)
    base = lang.split("@")[0]
    found = []
    for name in r.stdout.decode(errors="replace").split():
        if re.fullmatch(re.escape(base) + r"(_[A-Z]+)?(\.[^@]+)?", name) and "." in name:
            charmap = subprocess.run(["locale", "charmap"], capture_output=True, timeout=TIMEOUT,
                                     env=locale_env(name)).stdout.decode().strip()
            found.append((name, charmap))
    return found


def in_charset(text, charmap):
    """Text as the C library writes it in the character set charmap, with
    what the set lacks transliterated as iconv does, such as „ as ,,."""
    r = subprocess.run(["iconv", "-f", "UTF-8", "-t", charmap + "//TRANSLIT"], input=text.encode(),
                       capture_output=True, timeout=TIMEOUT, check=True)
    return r.stdout


def c_format(msgstr, filler):
    """What printf makes of a catalogue's format with one string."""
    return msgstr.replace("%1$", "%") % filler


def po_text(translations):
    """A catalogue in UTF-8 of translations, {msgid: msgstr}."""
    def quoted(text):
        return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'
    entries = ['msgid ""\nmsgstr "Content-Type: text/plain; charset=UTF-8\\n"\n']
    for msgid, msgstr in translations.items():
        flag = "#, c-format\n" if "%" in msgid else ""
        entries.append(f"{flag}msgid {quoted(msgid)}\nmsgstr {quoted(msgstr)}\n")
    return "\n".join(entries)


def install_catalogue(test, code, translations, checked=True):
    """Makes a catalogue of translations, {msgid: msgstr}, with msgfmt, which
    checks the formats where checked, and installs it in the staged prefix as
    the language code, which LANGUAGE then picks; the test removes it."""
    need_program(test, "msgfmt", "gettext")
    folder = os.path.join(stage_prefix(test), "share", "locale", code, "LC_MESSAGES")
    os.makedirs(folder)
    test.addCleanup(shutil.rmtree, os.path.dirname(folder))
    subprocess.run(["msgfmt", *(["--check"] if checked else []), "-o", os.path.join(folder, "farthest-pair.mo"), "-"],
                   input=po_text(translations).encode(), check=True, timeout=TIMEOUT)


def reserved_code(number):
    """The language code number of those that ISO 639 keeps for local use,
    qaa to qtz, which no catalogue of the tree may take."""
    return "q" + "abcdefghijklmnopqrst"[number // 26] + "abcdefghijklmnopqrstuvwxyz"[number % 26]


def catalogue(test, path):
    """The translated messages of a .po file, {msgid: msgstr}, as msgfmt
    compiles them and Python's gettext reads them back, without the header."""
    need_program(test, "msgfmt", "gettext")
    with tempfile.TemporaryDirectory() as folder:
        mo = os.path.join(folder, "messages.mo")
        subprocess.run(["msgfmt", "-o", mo, path], check=True, timeout=TIMEOUT)
        with open(mo, "rb") as f:
            messages = dict(gettext.GNUTranslations(f)._catalog)
    messages.pop("", None)
    return messages


def messages(test, lang):
    """What the program says in the language lang, {msgid: msgstr}, as
    po/LANG.po translates it."""
    return catalogue(test, os.path.join(ROOT, "po", f"{lang}.po"))


def hunspell_dictionary(lang):
    """The installed hunspell dictionary for the language code lang, such as
    de_DE for de and sr-Latn for sr@latin, as hunspell -d takes it; None
    where there is none."""
    base, _, modifier = lang.partition("@")
    ll = base.split("_")[0]
    script = {"latin": "Latn", "cyrillic": "Cyrl"}.get(modifier, modifier)
    found = {os.path.basename(p)[:-4] for p in glob.glob("/usr/share/hunspell/*.dic")}
    wanted = [f"{ll}-{script}"] if modifier else [base, f"{ll}_{ll.upper()}"]
    wanted += sorted(name for name in found if re.fullmatch(re.escape(ll) + r"_[A-Z]+", name))
    return next((os.path.join("/usr/share/hunspell", name) for name in wanted if name in found), None)


def i18nspector_findings(test, files):
    """The errors and warnings that i18nspector finds in the catalogues. The
    project has no contact address yet, and its placeholder is in the domain
    reserved for that, .invalid, which i18nspector takes for a mistake."""
    need_program(test, "i18nspector", "i18nspector")
    r = subprocess.run(["i18nspector", *files], capture_output=True, timeout=TIMEOUT)
    test.assertEqual(r.returncode, 0, r.stderr)
    placeholder = re.compile(r"^W: \S+: invalid-(report-msgid-bugs-to|last-translator) .*@users\.noreply\.invalid")
    return [line for line in r.stdout.decode().splitlines()
            if line[:2] in ("E:", "W:") and not placeholder.match(line)]


# The macros of mdoc that po4a leaves in a message.
MACROS = {"Ar", "Cm", "Dq", "Dv", "Em", "Ev", "Fl", "Li", "Nm", "Ns", "Pa", "Pc", "Po", "Pq", "Ql", "Sy"}


def translated_words(msgid, msgstr):
    """The words of a translation to check: those that are not also in the
    English text, which are names, commands and program text, and that hold
    no digit."""
    def words(text):
        text = re.sub(r"E<(lt|gt)>", " ", text)
        text = re.sub(r"\\(\(..|\[[^]]*\]|.)", " ", text).replace("E<", " ").replace(">", " ")
        text = re.sub(r"%(\d\$)?s", " ", text)
        return [w.strip(".,;:!?()'\"„”»«‘’") for w in text.split()]
    english = set(words(msgid))
    return [w for w in words(msgstr)
            if w and w not in english and w not in MACROS and not re.search(r"[0-9]", w)]


# ---- Documents and copies of the tree


def page_name_line():
    """What the English page's NAME line says after the program's name."""
    with open(os.path.join(ROOT, "doc", "farthest-pair.1"), encoding="utf-8") as f:
        return re.search(r"^\.Nd (.*)$", f.read(), re.M).group(1)


def render(test, page, lang, width="80"):
    """The page as man shows it under the locale lang, a line a string."""
    need_program(test, "man", "man-db")
    r = subprocess.run(
        ["man", "-l", page], capture_output=True, timeout=TIMEOUT,
        env={"PATH": os.environ["PATH"], "LC_ALL": lang, "MANPAGER": "cat", "MANWIDTH": width},
    )
    test.assertEqual((r.stderr, r.returncode), (b"", 0))
    return r.stdout.decode().splitlines()


class Literal(html.parser.HTMLParser):
    """The literal blocks of a page as mandoc writes it in HTML."""

    def __init__(self):
        super().__init__()
        self.blocks, self.depth = [], 0

    def handle_starttag(self, tag, attrs):
        if tag == "pre":
            self.depth += 1
            self.blocks.append("")

    def handle_endtag(self, tag):
        if tag == "pre":
            self.depth -= 1

    def handle_data(self, data):
        if self.depth:
            self.blocks[-1] += data


def page_blocks(test, page):
    """The example blocks of a manual page, a list of lines each, as the
    formatter renders them."""
    need_program(test, "mandoc", "mandoc")
    r = subprocess.run(["mandoc", "-Thtml", "-Ofragment", page], capture_output=True, check=True, timeout=TIMEOUT)
    parser = Literal()
    parser.feed(r.stdout.decode())
    return [block.split("\n") for block in parser.blocks]


def examples(blocks, prompt):
    """The commands of a document's example blocks, each a line that starts
    with prompt, and what each shows: the lines up to the next command or
    the block's end."""
    found = []
    for block in blocks:
        commands = []
        for line in block:
            if line.startswith(prompt):
                commands.append([line[len(prompt):], ""])
            elif commands:
                commands[-1][1] += line + "\n"
        found += commands
    return found


def tree_copy(test):
    """A copy of the source tree, as a clone or the release's tarball has
    it, in a folder that the test removes."""
    folder = tempfile.mkdtemp()
    test.addCleanup(shutil.rmtree, folder)
    at_root = shutil.ignore_patterns(".git", "build", "build-*", "dist", "__pycache__")
    shutil.copytree(ROOT, os.path.join(folder, "tree"), ignore=lambda d, names: at_root(d, names)
                    if os.path.samefile(d, ROOT) else {"__pycache__"} & set(names))
    return os.path.join(folder, "tree")


def install_copy(test, tree):
    """Configures the copy of the tree for this machine, builds it and
    installs it into a prefix inside it, through cmake/stage.cmake as CTest's
    set-up does; returns the prefix and what the configure step said."""
    prefix = os.path.join(tree, "prefix")
    build = os.path.join(tree, "build")
    r = subprocess.run(["cmake", f"-DSOURCE={tree}", f"-DBUILD={build}", f"-DPREFIX={prefix}",
                        "-P", os.path.join(tree, "cmake", "stage.cmake")],
                       stdin=subprocess.DEVNULL, capture_output=True, timeout=600)
    test.assertEqual(r.returncode, 0, r.stdout + r.stderr)
    with open(os.path.join(build, "configure.log"), encoding="utf-8") as f:
        return prefix, f.read()


class Search(unittest.TestCase):
    def assertDialogue(self, stdin, traces, pair):
        r = run(stdin)
        self.assertEqual(
            (r.stdout, r.stderr, r.returncode), (dialogue(traces, pair), b"", 0)
        )

    def test_sample_dialogue(self):
        r = run(SAMPLE + b"\n")
        self.assertEqual((r.stdout, r.stderr, r.returncode), (SAMPLE_OUT, b"", 0))

    def test_cases(self):
        m = 2**32 - 1
        cases = [
            ("ordinary", values(0, 0, 3, 4, 1, 1, 2, 2, -1, -1), [25, 41, 8, 18], (1, 4)),
            ("coincident points keep the starting pair", values(*[7] * 10), [0, 0, 0, 0], (0, 1)),
            ("tie between anchors goes to the first", values(0, 0, 1, 1, 0, 3, 5, 5, 0, 0), [50, 32, 29, 50], (0, 3)),
            ("tie within an anchor goes to the first", values(0, 0, 3, 4, 4, 3, 1, 1, 1, 0), [25, 20, 18, 1], (0, 1)),
            ("negative coordinates", values(-3, -4, 0, 0, 3, 4, 0, 0, 0, 0), [100, 25, 25, 0], (0, 2)),
            ("only the last anchor wins", values(0, 0, 0, 0, 0, 0, -5, 0, 5, 0), [25, 25, 25, 100], (3, 4)),
            ("the smallest positive distance beats the starting pair",
             values(0, 0, 0, 0, 0, 0, 0, 0, 1, 0), [1, 1, 1, 1], (0, 4)),
            ("difference 2^16 is not lost to wrapping", values(0, 0, 65536, 0, 0, 1, 0, 2, 0, 3),
             [4294967296, 4294967305, 4, 1], (1, 4)),
            ("difference 2^16+1 is exact", values(0, 0, 65537, 0, 0, 1, 0, 2, 0, 3),
             [4295098369, 4295098378, 4, 1], (1, 4)),
            ("largest distance needs 65 bits", values(LOW, HIGH, HIGH, LOW, 0, 0, 0, 0, 0, 0),
             [2 * m * m, 2**62 + (2**31 - 1) ** 2, 0, 0], (0, 1)),
        ]
        for name, stdin, traces, pair in cases:
            with self.subTest(name):
                self.assertDialogue(stdin, traces, pair)

    def test_distances_past_64_bits(self):
        # Faults of a 65-bit sum: a lost carry, a comparison of one half only,
        # a tie broken the wrong way. Traces come from the exact model.
        a, b = 3 * 2**29, 2**29  # differences 3 * 2^30 and 2^30
        big = [(-a, -a), (a, a)]  # 2^64 + 2^61 apart
        # (2^32 - 1)^2 + 92681^2 falls just below 2^64, and with 92682 just
        # above it.
        above = (2**32 - 1) ** 2 + 92682**2
        cases = [
            ("the largest distance on both diagonals",
             [(LOW, LOW), (HIGH, HIGH), (LOW, HIGH), (HIGH, LOW), (0, 0)], (0, 1), 2 * (2**32 - 1) ** 2),
            ("equal low 64 bits, 2^61 and 2^64 + 2^61",
             [(-b, -b), (b, b), *big, (0, 0)], (2, 3), 2**64 + 2**61),
            ("above 2^64, differing in the low bits", [*big, (-a, -a - 1), (a, a), (0, 0)],
             (1, 2), 2**64 + 2**61 + 2 * 3 * 2**30 + 1),
            ("a tie above 2^64, within and between anchors", [*big, *big, (0, 0)], (0, 1), 2**64 + 2**61),
            ("just below and just above 2^64",
             [(LOW, 0), (HIGH, 92681), (LOW, 0), (HIGH, 92682), (0, 0)], (0, 3), above),
        ]
        for name, points, pair, largest in cases:
            with self.subTest(name):
                traces, model_pair = exact(points)
                self.assertEqual((model_pair, max(traces)), (pair, largest))
                self.assertDialogue(values(*[c for xy in points for c in xy]), traces, pair)

    def test_random_extremes_against_exact_model(self):
        rng = random.Random(20261220)
        pool = [LOW, LOW + 1, -65537, -1, 0, 1, 65536, HIGH - 1, HIGH]
        for _ in range(100):
            p = [
                (rng.choice(pool + [rng.randint(LOW, HIGH)]), rng.choice(pool))
                for _ in range(5)
            ]
            with self.subTest(points=p):
                self.assertDialogue(values(*[c for xy in p for c in xy]), *exact(p))


class InputForms(unittest.TestCase):
    def test_forms(self):
        cases = [
            ("all on one line, no final line end", SAMPLE, SAMPLE_OUT),
            ("one value per line", SAMPLE.replace(b" ", b"\n") + b"\n", SAMPLE_OUT),
            ("every kind of white space", b"\t0\r\n0\v3\f4  1\n\n1 2 2 -1\r\n-1\n", SAMPLE_OUT),
            ("CR LF lines", SAMPLE.replace(b" ", b"\r\n") + b"\r\n", SAMPLE_OUT),
            ("lone CRs", SAMPLE.replace(b" ", b"\r") + b"\r", SAMPLE_OUT),
            ("plus sign, minus zero, leading zeros", b"+0 -0 003 +4 1 1 2 2 -1 -0001", SAMPLE_OUT),
            ("input after the tenth value is never read", SAMPLE + b" junk 99999999999", SAMPLE_OUT),
            ("a tenth value right before other text", SAMPLE + b"junk", SAMPLE_OUT),
            ("leading zeros stay decimal", values("010", *[0] * 9), dialogue([100, 0, 0, 0], (0, 1))),
            ("both 32-bit limits", values(-2147483648, 0, 2147483647, 0, *[0] * 6),
             dialogue([(2**32 - 1) ** 2, (2**31 - 1) ** 2, 0, 0], (0, 1))),
        ]
        for name, stdin, out in cases:
            with self.subTest(name):
                r = run(stdin)
                self.assertEqual((r.stdout, r.stderr, r.returncode), (out, b"", 0))

    def test_ctrl_z(self):
        # On Windows a Ctrl-Z ends the input, as in a text stream, and is not
        # consumed; elsewhere it is a byte like any other that is no number.
        z = CTRL_Z
        # name, file contents, result on Windows, elsewhere, offset either way
        cases = [
            ("as the first byte", z + SAMPLE, failed(0, "end of input"), failed(0, nan(z)), 0),
            ("after three values", b"1 2 3" + z + b" 4", failed(3, "end of input"), failed(3, nan(z)), 5),
            ("after a sign", b"1 2 -" + z + b"4", failed(2, nan(b"-")), failed(2, nan(b"-" + z)), 5),
            ("after the tenth value", SAMPLE + z + b" rest", (SAMPLE_OUT, b"", 0), (SAMPLE_OUT, b"", 0),
             len(SAMPLE)),
        ]
        for name, data, on_windows, elsewhere, offset in cases:
            with self.subTest(name):
                r, left = run_file(data)
                want = on_windows if WINDOWS else elsewhere
                self.assertEqual((r.stdout, r.stderr, r.returncode, left), (*want, offset))

    def test_every_byte_as_the_first_of_input(self):
        # Only the six white-space bytes are skipped; a digit or a sign starts
        # the first value, and anything else is no number.
        rest = b"5 1" + b" 0" * 8
        for byte in range(256):
            with self.subTest(byte=byte):
                r = run(bytes([byte]) + rest)
                first = bytes([byte])
                if first in b" \t\n\v\f\r+":
                    want = (dialogue(*exact([(5, 1)] + [(0, 0)] * 4)), b"", 0)
                elif first == b"-":
                    want = (dialogue(*exact([(-5, 1)] + [(0, 0)] * 4)), b"", 0)
                elif first.isdigit():
                    want = (dialogue(*exact([(int(first + b"5"), 1)] + [(0, 0)] * 4)), b"", 0)
                elif WINDOWS and first == CTRL_Z:
                    want = failed(0, "end of input")
                else:
                    want = failed(0, nan(first))
                self.assertEqual((r.stdout, r.stderr, r.returncode), want)


class Options(unittest.TestCase):
    # The messages of --help, as the source gives them to the catalogues.
    HELP_MSGID = ("Usage: farthest-pair [--help | --version]\n"
                  "Asks on standard input for the coordinates of five points, one integer at\n"
                  "a time, and prints the indices of the two points that lie farthest apart.\n")
    MANUAL_MSGID = "The manual page tells the rest: man farthest-pair\n"
    # Windows has no man: the manual is a text file beside the program.
    HELP = lines((HELP_MSGID + ("The manual tells the rest: farthest-pair.txt, beside farthest-pair.exe\n" if WINDOWS
                                else MANUAL_MSGID)).encode())

    def test_help_and_version_read_no_input(self):
        full = lines(b"farthest-pair: write error: No space left on device\n")
        cases = [
            ("--help", self.HELP),
            ("--version", version_out()),
        ]
        for option, text in cases:
            with self.subTest(option):
                # Standard input stays open and empty: a read would wait.
                r_fd, w_fd = os.pipe()
                self.addCleanup(os.close, w_fd)
                try:
                    r = run(r_fd, args=[option])
                finally:
                    os.close(r_fd)
                self.assertEqual((r.stdout, r.stderr, r.returncode), (text, b"", 0))
            with self.subTest(option + " > /dev/full"), open("/dev/full", "wb") as out:
                r = subprocess.run([*CMD, option], stdin=subprocess.DEVNULL, stdout=out,
                                   stderr=subprocess.PIPE, timeout=TIMEOUT)
                self.assertEqual((r.stderr, r.returncode), (full, 1))

    def test_other_arguments_are_ignored(self):
        for args in (["-h"], ["--help", "--version"], ["--verbose"], ["--help", "-x", "junk"], [""]):
            with self.subTest(args=args):
                r = run(SAMPLE, args=args)
                self.assertEqual((r.stdout, r.stderr, r.returncode), (SAMPLE_OUT, b"", 0))


class ReadErrors(unittest.TestCase):
    def test_reasons(self):
        end = "end of input"
        cases = [
            ("empty input", b"", 0, end),
            ("only white space", b" \t\r\n\v\f", 0, end),
            ("input ends after three values", b"1 2 3\n", 3, end),
            # The message quotes the sign consumed and the byte that stopped
            # the read, as these forms show.
            ("decimal point", b"1.5", 1, "not an integer: '.'"),
            ("minus before a letter", b"-a", 0, "not an integer: '-a'"),
            ("lone minus at the end", b"1 2 -", 2, "not an integer: '-'"),
            ("minus before a space", b"- 5", 0, "not an integer: '- '"),
            ("byte order mark", b"\xef\xbb\xbf1", 0, "not an integer: '\\xef'"),
            ("backslash", b"1 \\", 1, "not an integer: '\\x5c'"),
            ("quote", b"1 2 '", 2, "not an integer: '\\x27'"),
            ("tilde, the last byte shown as it is", b"~", 0, "not an integer: '~'"),
            ("DEL, just above tilde", b"\x7f", 0, "not an integer: '\\x7f'"),
            ("letter", b"abc", 0, nan(b"a")),
            ("lone minus as all the input", b"-", 0, nan(b"-")),
            ("digits followed by letters", b"12abc", 1, nan(b"a")),
            ("the program's own result line", b"1,4", 1, nan(b",")),
            ("hexadecimal prefix", b"0x10", 1, nan(b"x")),
            ("two signs", b"+-5", 0, nan(b"+-")),
            ("no-break space is not white space", b"\xc2\xa05", 0, nan(b"\xc2")),
            ("NUL byte", b"\x005", 0, nan(b"\x00")),
            ("backspace, just below tab", b"\x085", 0, nan(b"\x08")),
            ("shift out, just above carriage return", b"\x0e5", 0, nan(b"\x0e")),
            ("unit separator, just below space", b"\x1f5", 0, nan(b"\x1f")),
            ("exclamation mark, just above space", b"!5", 0, nan(b"!")),
            ("slash, just below 0", b"/5", 0, nan(b"/")),
            ("colon, just above 9", b":5", 0, nan(b":")),
            ("a number ends at a slash", b"1/", 1, nan(b"/")),
            ("a number ends at a colon", b"9:", 1, nan(b":")),
            ("letter as the tenth value", b"1 2 3 4 5 6 7 8 9 x", 9, nan(b"x")),
            ("one above the largest", b"2147483648", 0, RANGE),
            ("one below the smallest", b"-2147483649", 0, RANGE),
            ("ten times the smallest", b"-21474836480", 0, RANGE),
            ("ten times 2^31 less ten", b"21474836470", 0, RANGE),
            ("2^32, zero in 32 bits", b"4294967296", 0, RANGE),
            ("-2^32, zero in 32 bits", b"-4294967296", 0, RANGE),
            ("2^64, zero in 64 bits", b"18446744073709551616", 0, RANGE),
            ("many digits", b"1 " + b"9" * 100_000, 1, RANGE),
            ("NUL inside a long run of white space", b" " * 200_000 + b"\x00 5", 0, nan(b"\x00")),
            ("range error after zeros", b"-" + b"0" * 1000 + b"2147483649", 0, RANGE),
        ]
        for name, stdin, at, reason in cases:
            with self.subTest(name):
                r = run(stdin)
                self.assertEqual((r.stdout, r.stderr, r.returncode), failed(at, reason))

    def test_errors_of_the_system(self):
        def directory():
            return os.open("/", os.O_RDONLY)

        def empty_nonblocking_pipe(data=b""):
            r, w = os.pipe()
            os.write(w, data)
            os.set_blocking(r, False)
            self.addCleanup(os.close, w)  # open: the pipe has not ended
            return r

        again = "read error: " + os.strerror(errno.EAGAIN)
        wine_dir = "Wine hands a directory over as a descriptor that fails with EINVAL"
        wine_closed = "Wine gives a closed standard input a handle that fails with EINVAL"
        wine_nonblocking = "Wine waits on a non-blocking pipe"
        # name, standard input, set-up, failing prompt, reason, why not under Wine
        cases = [
            ("a directory", directory, {}, 0, "read error: Is a directory", wine_dir),
            ("a closed descriptor", None, {"preexec_fn": lambda: os.close(0)}, 0,
             "read error: Bad file descriptor", wine_closed),
            ("open for writing only", lambda: os.open(os.devnull, os.O_WRONLY), {}, 0,
             "read error: Bad file descriptor", None),
            ("an empty non-blocking pipe", empty_nonblocking_pipe, {}, 0, again, wine_nonblocking),
            ("a non-blocking pipe that runs dry", lambda: empty_nonblocking_pipe(b"1 2 "), {}, 2, again,
             wine_nonblocking),
            ("an error cuts a number short", lambda: empty_nonblocking_pipe(b"1 2"), {}, 1, again,
             wine_nonblocking),
        ]
        for name, make_stdin, kw, at, reason, not_wine in cases:
            with self.subTest(name):
                if not_wine:
                    not_under_wine(self, not_wine)
                fd = make_stdin() if make_stdin else None
                try:
                    r = run(fd, **kw)
                finally:
                    if fd is not None:
                        os.close(fd)
                self.assertEqual((r.stdout, r.stderr, r.returncode), failed(at, reason))

    def test_output_and_diagnostic_share_one_pipe_in_order(self):
        r = subprocess.run(
            CMD, input=b"3.5", stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=TIMEOUT
        )
        self.assertEqual(
            (r.stdout, r.returncode),
            (lines(b"0.pont x:0.pont y:\nfarthest-pair: 0.pont y: not an integer: '.'\n"), 1),
        )


class OutputErrors(unittest.TestCase):
    def test_reasons(self):
        def ignore(sig):
            return lambda: signal.signal(sig, signal.SIG_IGN)

        def full():
            return open("/dev/full", "wb")

        def widowed_pipe():
            r, w = os.pipe()
            os.close(r)
            return os.fdopen(w, "wb")

        wine_pipe = "Wine reports a pipe without reader as EINVAL, and Windows has no SIGPIPE"
        # name, standard output, set-up in the child, expected stderr and
        # status, why not under Wine
        cases = [
            ("a full device", full, None, b"farthest-pair: write error: No space left on device\n", 1,
             None),
            ("a closed descriptor", None, lambda: os.close(1),
             b"farthest-pair: write error: Bad file descriptor\n", 1, None),
            ("a pipe without reader, SIGPIPE ignored", widowed_pipe, ignore(signal.SIGPIPE),
             b"farthest-pair: write error: Broken pipe\n", 1, wine_pipe),
            ("a pipe without reader ends the run through SIGPIPE", widowed_pipe, None,
             b"", -signal.SIGPIPE, wine_pipe),
        ]
        for name, make_stdout, setup, err, status, not_wine in cases:
            with self.subTest(name):
                if not_wine:
                    not_under_wine(self, not_wine)
                out = make_stdout() if make_stdout else None
                try:
                    r = subprocess.run(
                        CMD, input=SAMPLE, stdout=out, stderr=subprocess.PIPE,
                        preexec_fn=setup, timeout=TIMEOUT,
                    )
                finally:
                    if out is not None:
                        out.close()
                self.assertEqual((r.stderr, r.returncode), (lines(err), status))

    def test_only_the_last_line_fails(self):
        not_under_wine(self, "a file size limit is Unix's, and Wine reports it as EINVAL")
        # The file size limit lets all but the last byte through. The output
        # starts 1 MiB into the file, so that the limit leaves room below it
        # for any other file the process writes, such as a coverage build's
        # counters.
        start = 1 << 20
        size = start + len(SAMPLE_OUT) - 1

        def limit():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (size, size))

        with tempfile.TemporaryFile() as out:
            out.seek(start)
            r = subprocess.run(
                CMD, input=SAMPLE, stdout=out, stderr=subprocess.PIPE,
                preexec_fn=limit, timeout=TIMEOUT,
            )
            out.seek(start)
            written = out.read()
        self.assertEqual(
            (written, r.stderr, r.returncode),
            (SAMPLE_OUT[:-1], lines(b"farthest-pair: write error: File too large\n"), 1),
        )

    def test_read_error_is_reported_before_write_error(self):
        # One diagnostic line: the read failure is what stopped the run.
        with open("/dev/full", "wb") as full:
            r = subprocess.run(
                CMD, input=b"x", stdout=full, stderr=subprocess.PIPE, timeout=TIMEOUT
            )
        self.assertEqual(
            (r.stderr, r.returncode), (lines(b"farthest-pair: 0.pont x: not an integer: 'x'\n"), 1)
        )


class Offsets(unittest.TestCase):
    """A seekable input is left just past the last byte the run consumed."""

    def test_offset_after_one_run(self):
        gap = b" \n" * (1 << 19)  # 1 MiB: longer than any read buffer
        spread = gap.join(SAMPLE.split())
        crlf_gap = b"\r\n" * (1 << 19)
        crlf_spread = crlf_gap.join(SAMPLE.split())
        crlf = SAMPLE.replace(b" ", b"\r\n")
        # name, file contents, offset after the run, exit status
        cases = [
            ("completed run: after the tenth value's last digit", SAMPLE + b"\nrest\n", len(SAMPLE), 0),
            ("completed run: text right after the last digit", SAMPLE + b"rest", len(SAMPLE), 0),
            ("white space longer than any buffer", spread + gap + b"rest", len(spread), 0),
            ("CR LF lines: after the tenth value's last digit", crlf + b"\r\nrest\r\n", len(crlf), 0),
            ("CR LF runs longer than any buffer", crlf_spread + crlf_gap + b"rest", len(crlf_spread), 0),
            ("not an integer: at the byte that stopped the read", b"1 2 3 x 5", 6, 1),
            ("not an integer: a sign before it is consumed", b"1 -x 5", 3, 1),
            ("out of range: after the last digit", b"1 99999999999 5", 13, 1),
            ("end of input: at the end", b"1 2 3 \n\n", 8, 1),
        ]
        for name, data, offset, status in cases:
            with self.subTest(name):
                r, left = run_file(data)
                self.assertEqual((left, r.returncode), (offset, status))

    def test_block_edges(self):
        # The program reads 64 KiB at a time. The edge byte is the last of the
        # first block; the file ends there or goes on. The first value's zeros
        # sit where a scan that ran past a short second block would find them.
        block = 1 << 16
        head = b"00000000" + b" 0" * 8 + b" "

        def edge(last, after):
            return head.ljust(block - len(last), b" ") + last + after

        def tenth(v):
            return (dialogue(*exact([(0, 0)] * 4 + [(0, v)])), b"", 0)

        # name, edge byte or bytes, what follows, expected result, offset
        cases = [
            ("sign, then end of input", b"-", b"", failed(9, nan(b"-")), block),
            ("sign, then a letter", b"-", b"x", failed(9, nan(b"-x")), block),
            ("sign, then digits", b"-", b"3", tenth(-3), block + 1),
            ("digit, then end of input", b"7", b"", tenth(7), block),
            ("digit, then digits", b"1", b"2", tenth(12), block + 1),
            ("digit, then zeros: no leading zeros there", b"1", b"05", tenth(105), block + 2),
            ("digits past the limit across the edge", b"214748364", b"8", failed(9, RANGE), block + 1),
            ("white space, then end of input", b"\n", b"", failed(9, "end of input"), block),
            ("white space, then a value", b"\n", b"3", tenth(3), block + 1),
            ("white space, then white space", b"\n", b"\t\t3", tenth(3), block + 3),
            ("NUL", b"\x00", b"3", failed(9, nan(b"\x00")), block - 1),
            ("a value, then NUL", b"4", b"\x00", tenth(4), block),
        ]
        for name, last, after, want, offset in cases:
            with self.subTest(name):
                r, left = run_file(edge(last, after))
                self.assertEqual((r.stdout, r.stderr, r.returncode, left), (*want, offset))

    def test_offset_past_4_gib(self):
        # A sparse file: the hole costs no disk. A 32-bit off_t could not hold
        # the offset to give the read-ahead back.
        start = (4 << 30) + 7
        r, left = run_file(SAMPLE + b" rest", start)
        self.assertEqual(
            (r.stdout, r.stderr, r.returncode, left), (SAMPLE_OUT, b"", 0, start + len(SAMPLE))
        )

    def test_a_pipe_loses_one_block(self):
        # From a pipe, what the program read ahead is gone: one block of
        # 64 KiB, and no more, when the values lie in the first.
        block = 1 << 16
        data = SAMPLE + b" " * (3 * block)
        r_fd, w_fd = os.pipe()
        try:
            fcntl.fcntl(w_fd, fcntl.F_SETPIPE_SZ, 4 * block)  # holds all of data
            os.write(w_fd, data)
            os.close(w_fd)
            w_fd = None
            r = run(r_fd)
            left = b""
            while chunk := os.read(r_fd, block):
                left += chunk
        finally:
            os.close(r_fd)
            if w_fd is not None:
                os.close(w_fd)
        self.assertEqual((r.stdout, r.stderr, r.returncode, len(left)),
                         (SAMPLE_OUT, b"", 0, len(data) - block))

    def test_a_signal_on_output_leaves_the_offset_of_a_run_that_ends_by_itself(self):
        not_under_wine(self, "Windows has no SIGXFSZ")
        # The read-ahead goes back as soon as the input is done, before any
        # more is written; here the file size limit stops the first write
        # after the prompts with SIGXFSZ.
        cases = [
            ("on the first trace line", SAMPLE + b" rest", 10, len(SAMPLE)),
            ("on closing the line of a failed prompt", b"1 2 x rest", 3, 4),
        ]
        for name, data, prompts, offset in cases:
            size = sum(map(len, PROMPTS[:prompts]))

            def limit():
                resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
                resource.setrlimit(resource.RLIMIT_FSIZE, (size, size))

            with self.subTest(name), tempfile.TemporaryFile() as out:
                r, left = run_file(data, stdout=out, preexec_fn=limit)
                out.seek(0)
                self.assertEqual((out.read(), r.returncode, left),
                                 (ALL_PROMPTS[:size], -signal.SIGXFSZ, offset))

    def test_two_runs_read_two_point_sets_from_one_file(self):
        second = values(0, 0, 0, 0, 0, 0, 0, 0, 1, 0)
        for line_end in (b"\n", b"\r\n"):
            with self.subTest(line_end=line_end), tempfile.TemporaryFile() as f:
                f.write(line_end.join([SAMPLE, second, b"rest", b""]).replace(b" ", line_end))
                f.seek(0)
                first_run, second_run = run(f), run(f)
                rest = f.read()
                self.assertEqual((first_run.stdout, first_run.stderr, first_run.returncode),
                                 (SAMPLE_OUT, b"", 0))
                self.assertEqual(
                    (second_run.stdout, second_run.stderr, second_run.returncode),
                    (dialogue([1, 1, 1, 1], (0, 4)), b"", 0),
                )
                self.assertEqual(rest, line_end + b"rest" + line_end)


class Faults(unittest.TestCase):
    """System calls that fail or fall short, made so by a library preloaded
    into the program (tests/faults.cpp)."""

    def setUp(self):
        not_under_wine(self, "Windows has no preloading")
        if EMULATOR:
            skip(self, "not under an emulator: the fault library cannot be preloaded there")
        self.library = FACTS.get("faults")
        if not self.library:
            skip(self, "the build made no fault library: it is configured with -DBUILD_TESTING=OFF")

    def run_with(self, faults, data, args=()):
        """Runs the program on a file holding data; returns the result and
        the offset the run left."""
        env = dict(os.environ, LD_PRELOAD=self.library, FAULTS=faults)
        return run_file(data, env=env, args=args)

    def test_faults(self):
        block = 1 << 16
        sign_at_edge = b"1".ljust(block - 1, b" ") + b"-5"
        digit_at_edge = b"1".ljust(block - 1, b" ") + b"25"
        eio = "read error: " + os.strerror(errno.EIO)
        full = lines(b"farthest-pair: write error: " + os.strerror(errno.ENOSPC).encode() + b"\n")
        cases = [
            ("read interrupted once", "read:1:EINTR", (SAMPLE_OUT, b"", 0)),
            ("the read after an interrupted one", "read:2:EINTR", (SAMPLE_OUT, b"", 0)),
            ("write interrupted once", "write:1:EINTR", (SAMPLE_OUT, b"", 0)),
            ("a short prompt", "write:1:short", (SAMPLE_OUT, b"", 0)),
            ("a short trace line", "write:11:short", (SAMPLE_OUT, b"", 0)),
            ("read fails with ESRCH: not retried", "read:1:ESRCH",
             failed(0, "read error: " + os.strerror(errno.ESRCH))),
            ("write fails with EPERM: not retried, nothing more written", "write:2:EPERM",
             (PROMPTS[0], b"farthest-pair: write error: " + os.strerror(errno.EPERM).encode() + b"\n", 1)),
            # A write that takes nothing would be retried forever.
            ("a prompt's write takes nothing", "write:1:zero", (b"", full, 1)),
            ("the result line's write takes nothing", "write:15:zero", (SAMPLE_OUT[:-4], full, 1)),
            ("a trace line's rest takes nothing after a short write", "write:11:short,write:12:zero",
             (ALL_PROMPTS + b"tav", full, 1)),
        ]
        for name, faults, want in cases:
            with self.subTest(name):
                r, _ = self.run_with(faults, SAMPLE)
                self.assertEqual((r.stdout, r.stderr, r.returncode), want)

        # A read error cuts the value short: after a sign, inside a number.
        # The first block was consumed whole, so the offset stays at its end.
        for name, data in [("after a sign", sign_at_edge), ("inside a number", digit_at_edge)]:
            with self.subTest(name):
                r, left = self.run_with("read:2:EIO", data)
                self.assertEqual((r.stdout, r.stderr, r.returncode, left), (*failed(1, eio), block))

    def test_closing_standard_output(self):
        # A file system may report a failed write only at close.
        def closed(code):
            return lines(b"farthest-pair: write error: " + os.strerror(code).encode() + b"\n")

        # name, faults, data, arguments, expected result
        cases = [
            ("EIO on the dialogue's close", "close:1:EIO", SAMPLE, [], (SAMPLE_OUT, closed(errno.EIO), 1)),
            ("EDQUOT on the dialogue's close", "close:1:EDQUOT", SAMPLE, [],
             (SAMPLE_OUT, closed(errno.EDQUOT), 1)),
            ("EIO on --help's close", "close:1:EIO", b"", ["--help"], (Options.HELP, closed(errno.EIO), 1)),
            ("EDQUOT on --version's close", "close:1:EDQUOT", b"", ["--version"],
             (version_out(), closed(errno.EDQUOT), 1)),
            # The descriptor is closed all the same: no failure, and no retry,
            # which the fault library would refuse.
            ("an interrupted close", "close:1:EINTR", SAMPLE, [], (SAMPLE_OUT, b"", 0)),
            ("a failed read, then a failed close: only the read is reported", "close:1:EIO", b"1 x", [],
             failed(1, nan(b"x"))),
            ("a failed write, then a failed close: only the write is reported", "write:2:EPERM,close:1:EIO",
             SAMPLE, [], (PROMPTS[0], closed(errno.EPERM), 1)),
            # Errors numbered below EINTR, as a FUSE file system's flush may
            # give, are failures too.
            ("EPERM on the dialogue's close", "close:1:EPERM", SAMPLE, [], (SAMPLE_OUT, closed(errno.EPERM), 1)),
            ("ESRCH on the dialogue's close", "close:1:ESRCH", SAMPLE, [], (SAMPLE_OUT, closed(errno.ESRCH), 1)),
        ]
        for name, faults, data, args, want in cases:
            with self.subTest(name):
                r, _ = self.run_with(faults, data, args)
                self.assertEqual((r.stdout, r.stderr, r.returncode), want)

    def test_diagnostics_are_written_whole(self):
        # Standard error goes through the same loop as standard output.
        want = failed(1, nan(b"x"))
        for faults in ("error:1:short", "error:1:EINTR", "error:1:short,error:2:short,error:3:EINTR"):
            with self.subTest(faults):
                r, _ = self.run_with(faults, b"1 x")
                self.assertEqual((r.stdout, r.stderr, r.returncode), want)


    def test_the_library_refuses_what_it_cannot_do(self):
        # A fault that is not injected would let a test pass without its
        # fault: the library stops the run with status 99 and names the item.
        # Those it cannot parse stop the process before main; those that
        # never fire, at its exit.
        before_main = [
            ("an error it does not know", "read:1:EIOO", "read:1:EIOO: no such error"),
            ("a call it does not know", "raed:1:EIO", "raed:1:EIO: no such call"),
            ("a count that is no number", "read:x:EIO", "read:x:EIO: the count is no number"),
            ("a count below 1", "read:0:EIO", "read:0:EIO: the count is no number"),
            ("no colons", "read1EIO", "read1EIO: not CALL:N:WHAT"),
            ("an empty item", "read:1:EINTR,,write:1:EINTR", ": not CALL:N:WHAT"),
            ("a short read", "read:1:short", "read:1:short: only a write can be short"),
        ]
        for name, faults, said in before_main:
            with self.subTest(name):
                r, _ = self.run_with(faults, SAMPLE)
                self.assertEqual((r.stdout, r.returncode), (b"", 99))
                self.assertRegex(r.stderr, b"^faults: [^\n]*" + re.escape(said.encode()) + b"[^\n]*\n$")
        never = ": planned, but the call never came\n"
        at_exit = [
            ("a read that never comes", "read:50:EIO", SAMPLE, [], SAMPLE_OUT, "read:50:EIO"),
            ("a second close that never comes", "close:2:EIO", SAMPLE, [], SAMPLE_OUT, "close:2:EIO"),
            ("a write to standard error that never comes", "write:1:short,error:3:EIO", SAMPLE, [],
             SAMPLE_OUT, "error:3:EIO"),
            ("after --version", "read:1:EIO", b"", ["--version"],
             version_out(), "read:1:EIO"),
            ("after a failed read", "read:1:EIO,write:3:EIO", b"", [], failed(0, "read error: "
             + os.strerror(errno.EIO))[0], "write:3:EIO"),
        ]
        for name, faults, data, args, out, item in at_exit:
            with self.subTest(name):
                r, _ = self.run_with(faults, data, args)
                self.assertEqual((r.stdout, r.returncode), (out, 99))
                self.assertTrue(r.stderr.endswith(b"faults: " + item.encode() + never.encode()), r.stderr)
        # A short write of one byte would take nothing: the library stops
        # the run rather than count it as fired.
        with self.subTest("a short write of one byte"):
            r, _ = self.run_with("write:2:short", b"x")
            self.assertEqual((r.stdout, r.returncode), (PROMPTS[0], 99))
            self.assertEqual(r.stderr, b"faults: write: a write of one byte cannot be short\n")
        # One that ends in "?" may stay unused.
        with self.subTest("a fault the program must not reach"):
            r, _ = self.run_with("read:50:EIO?", SAMPLE)
            self.assertEqual((r.stdout, r.stderr, r.returncode), (SAMPLE_OUT, b"", 0))


class Interactive(unittest.TestCase):
    """Each prompt must be visible while the program waits for its value."""

    STEP = 10  # seconds to wait for a prompt before calling it missing

    def read_until(self, fd, got, size):
        deadline = time.monotonic() + self.STEP
        while len(got) < size:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                break
            try:
                chunk = os.read(fd, 4096)
            except OSError:  # a pseudo-terminal whose other side has closed
                chunk = b""
            if not chunk:
                break
            got += chunk
        return got

    def converse(self, out_fd, send, finish, line_end=NL):
        got = b""
        want = b""
        for prompt, value in zip(PROMPTS, SAMPLE.split()):
            want += prompt
            got = self.read_until(out_fd, got, len(want))
            self.assertEqual(got, want, "prompt not shown before its value was sent")
            send(value + b"\n")
        rest = SAMPLE_OUT[len(ALL_PROMPTS):].replace(NL, line_end)
        got = self.read_until(out_fd, got, len(want) + len(rest) + 1)
        self.assertEqual(got, want + rest)
        finish()

    def test_live_pipe(self):
        p = subprocess.Popen(
            CMD, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE
        )
        try:

            def send(b):
                p.stdin.write(b)
                p.stdin.flush()

            def finish():
                # Standard input is still open: the program must not wait on it.
                self.assertEqual(p.wait(timeout=self.STEP), 0)
                self.assertEqual(p.stderr.read(), b"")

            self.converse(p.stdout.fileno(), send, finish)
        finally:
            p.kill()
            p.wait()
            for f in (p.stdin, p.stdout, p.stderr):
                f.close()

    # Every test that calls it skips under Wine.
    def at_terminal(self):
        """Starts the program on a new pseudo-terminal; returns the process,
        the terminal's master side and its settings."""
        not_under_wine(self, "a pseudo-terminal is no Windows console")
        master, slave = pty.openpty()
        attrs = termios.tcgetattr(slave)
        attrs[3] &= ~termios.ECHO  # only the program's own output is read back
        termios.tcsetattr(slave, termios.TCSANOW, attrs)
        p = subprocess.Popen(CMD, stdin=slave, stdout=slave, stderr=subprocess.PIPE)
        os.close(slave)

        def stop():
            p.kill()
            p.wait()
            p.stderr.close()
            os.close(master)

        self.addCleanup(stop)
        return p, master, attrs

    def test_pseudo_terminal(self):
        p, master, _ = self.at_terminal()

        def finish():
            self.assertEqual(p.wait(timeout=self.STEP), 0)
            self.assertEqual(p.stderr.read(), b"")

        # The terminal turns each line feed into carriage return and line feed.
        self.converse(master, lambda b: os.write(master, b), finish, b"\r\n")

    def test_end_of_file_after_digits_at_a_terminal(self):
        # 5 and Ctrl-D twice: the first ends the line, the second is end of
        # file. The run must end at the next prompt without further input.
        p, master, attrs = self.at_terminal()
        got = self.read_until(master, b"", len(PROMPTS[0]))
        self.assertEqual(got, PROMPTS[0])
        eof = attrs[6][termios.VEOF]
        os.write(master, b"5" + eof + eof)
        status = p.wait(timeout=self.STEP)
        want = PROMPTS[0] + PROMPTS[1] + b"\r\n"
        got = self.read_until(master, got, len(want))
        self.assertEqual(
            (got, p.stderr.read(), status),
            (want, b"farthest-pair: 0.pont y: end of input\n", 1),
        )

    def test_line_of_values_and_ctrl_d_inside_a_number(self):
        # "0 0 3" answers three prompts at once; the program then waits at
        # the fourth. Ctrl-D hands "1" over without ending the number, so
        # "1", Ctrl-D, "05" is 105: the zeros that start the next read are
        # no leading zeros.
        p, master, attrs = self.at_terminal()
        got = self.read_until(master, b"", len(PROMPTS[0]))
        os.write(master, b"0 0 3\n")
        want = b"".join(PROMPTS[:4])
        got = self.read_until(master, got, len(want))
        self.assertEqual(got, want)
        os.write(master, b"4 1 1 2 2 -1 ")
        eof = attrs[6][termios.VEOF]
        os.write(master, b"1" + eof)
        want += b"".join(PROMPTS[4:])
        got = self.read_until(master, got, len(want))
        self.assertEqual(got, want, "Ctrl-D did not hand the line over")
        os.write(master, b"05\n")
        rest = dialogue(*exact([(0, 0), (3, 4), (1, 1), (2, 2), (-1, 105)]))[len(ALL_PROMPTS):]
        want += rest.replace(b"\n", b"\r\n")
        got = self.read_until(master, got, len(want) + 1)
        self.assertEqual((got, p.wait(timeout=self.STEP)), (want, 0))


class LongInput(unittest.TestCase):
    SIZE = 16 * 1024 * 1024

    def peak_kib(self, data):
        """Runs the program on data from a file; returns its output, status and
        peak memory. GNU time measures it: a child of this Python process
        would count the parent's memory too."""
        with tempfile.TemporaryFile() as f, tempfile.NamedTemporaryFile() as peak:
            f.write(data)
            f.seek(0)
            r = subprocess.run(
                ["/usr/bin/time", "-f", "%M", "-o", peak.name, *CMD],
                stdin=f, capture_output=True, timeout=TIMEOUT,
            )
            return r.stdout, r.returncode, int(peak.read().split()[-1])

    def test_long_runs_are_valid_and_keep_memory_flat(self):
        need_program(self, "/usr/bin/time", "time")
        _, _, base = self.peak_kib(SAMPLE)
        cases = [
            ("white space before each value",
             b"".join(b" \t\n" * (self.SIZE // 30) + v for v in SAMPLE.split()), SAMPLE_OUT),
            ("leading zeros", b"0" * self.SIZE + b"3 4" + b" 0" * 8, dialogue([25, 0, 0, 0], (0, 1))),
        ]
        for name, data, out in cases:
            with self.subTest(name):
                got, rc, peak = self.peak_kib(data)
                self.assertEqual((got, rc), (out, 0))
                self.assertLess(peak - base, 1024, "peak memory grew with the input")


class Languages(unittest.TestCase):
    """The diagnostics and --help in the user's language, as the catalogues
    of the build's languages give them, and every other byte as in English.
    The program runs from the staged install, where its catalogues are."""

    STAGED = True
    # Each reason: its name, standard input, standard output where not a
    # pipe, the failing prompt (None for a write error), the message, and
    # what fills it: a text, or an errno whose reason the C library gives.
    CASES = [
        ("end of input", b"", None, 0, "end of input", None),
        ("a letter", b"1 x", None, 1, "not an integer: '%s'", "x"),
        ("a sign and a letter", b"-a", None, 0, "not an integer: '%s'", "-a"),
        ("a byte order mark, quoted as \\xHH", b"\xef\xbb\xbf1", None, 0, "not an integer: '%s'", "\\xef"),
        ("a backslash", b"1 2 \\", None, 2, "not an integer: '%s'", "\\x5c"),
        ("out of range", b"2147483648", None, 0, RANGE, None),
        ("a read error", "/", None, 0, "read error: %s", errno.EISDIR),
        ("a write error", SAMPLE, "/dev/full", None, "write error: %s", errno.ENOSPC),
    ]

    def setUp(self):
        self.exe = os.path.join(stage_prefix(self), "bin", os.path.basename(EXE))

    def run_case(self, stdin, out, env, args=()):
        if isinstance(stdin, str):
            stdin = os.open(stdin, os.O_RDONLY)
            self.addCleanup(os.close, stdin)
        kw = {}
        if out:
            kw["stdout"] = open(out, "wb")
            self.addCleanup(kw["stdout"].close)
        return run(stdin, args=args, exe=self.exe, env=env, **kw)

    def check(self, name, language=None, translated=None, charmap="UTF-8"):
        """Runs every case under the locale name and LANGUAGE language: each
        gives the translated message where translated, {msgid: msgstr}, has
        it, with the C library's reason in the same language, and the
        English one with the English reason elsewhere."""
        for case, stdin, out, at, msgid, filler in self.CASES:
            with self.subTest(locale=name, language=language, case=case):
                r = self.run_case(stdin, out, locale_env(name, language))
                msgstr = (translated or {}).get(msgid)
                if isinstance(filler, int):
                    filler = (c_reason(filler, name, language).decode(charmap) if msgstr
                              else c_reason(filler, "C").decode())
                text = msgstr or msgid
                reason = in_charset(c_format(text, filler) if filler is not None else text, charmap)
                err = b"farthest-pair: " + (PROMPTS[at] + b" " if at is not None else b"") + reason + b"\n"
                if at is None:
                    self.assertEqual((r.stderr, r.returncode), (err, 1))
                else:
                    self.assertEqual((r.stdout, r.stderr, r.returncode), (failed(at, msgid)[0], err, 1))

    def test_diagnostics_in_each_language(self):
        # Through LANGUAGE under C.UTF-8, which needs no locale of the
        # language, then under each installed locale of it, in whatever
        # character set that writes, which gettext converts to.
        need_locales(self)
        other_charsets = 0
        for lang in catalogued():
            translated = messages(self, lang)
            self.check("C.UTF-8", lang, translated)
            for name, charmap in installed_locales(lang):
                if charmap != "UTF-8":
                    other_charsets += 1
                    if EMULATOR:
                        # A cross target's C library converts through gconv
                        # modules of its own, which the host may lack.
                        r = run(b"", args=["--help"], exe=self.exe, env=locale_env(name))
                        if r.stdout == Options.HELP:
                            continue
                self.check(name, None, translated, charmap)
        if catalogued() and not other_charsets:
            skip(self, "no locale of " + ", ".join(catalogued()) + " in a character set other than UTF-8 is "
                 "installed (make one with localedef, as .ci/run does)", "locales")

    def test_help_and_unchanged_dialogue_in_each_language(self):
        need_locales(self)
        for lang in catalogued():
            with self.subTest(lang):
                translated = messages(self, lang)
                env = locale_env("C.UTF-8", lang)
                help_text = "".join(translated.get(m, m) for m in (Options.HELP_MSGID, Options.MANUAL_MSGID))
                r = run(b"", args=["--help"], exe=self.exe, env=env)
                self.assertEqual((r.stdout, r.stderr, r.returncode), (help_text.encode(), b"", 0))
                for args, stdin, out in ([], SAMPLE, SAMPLE_OUT), (["--version"], b"", version_out()):
                    r = run(stdin, args=args, exe=self.exe, env=env)
                    self.assertEqual((r.stdout, r.stderr, r.returncode), (out, b"", 0))

    def test_other_locales_give_english(self):
        need_catalogues(self)
        for name in ("C", "POSIX", "C.UTF-8", None, "xx_YY.UTF-8", "xx_YY.UTF-16"):
            with self.subTest(locale=name):
                r = run(b"", args=["--help"], exe=self.exe, env=locale_env(name))
                self.assertEqual((r.stdout, r.stderr, r.returncode), (Options.HELP, b"", 0))
            self.check(name)

    def test_c_and_posix_ignore_language(self):
        # GNU gettext takes LANGUAGE first under any locale but C and POSIX.
        need_catalogues(self)
        for lang in catalogued():
            for name in ("C", "POSIX"):
                with self.subTest(locale=name, language=lang):
                    r = self.run_case("/", None, locale_env(name, lang))
                    self.assertEqual((r.stdout, r.stderr, r.returncode), failed(0, "read error: Is a directory"))

    def test_a_language_without_catalogue_is_english_throughout(self):
        # A language that the C library speaks and the build does not: the
        # line stays English, reason and all, and LANGUAGE moves on to the
        # next language, which has a catalogue.
        need_locales(self)
        spoken = sorted(os.path.basename(os.path.dirname(os.path.dirname(p)))
                        for p in glob.glob("/usr/share/locale/*/LC_MESSAGES/libc.mo"))
        english = c_reason(errno.EISDIR, "C")
        other = [lang for lang in spoken if lang not in catalogued() and "@" not in lang
                 and c_reason(errno.EISDIR, "C.UTF-8", lang) != english]
        if not other:
            skip(self, "the C library speaks no language that the build lacks", "libc-l10n")
        lang = other[0]
        r = self.run_case("/", None, locale_env("C.UTF-8", lang))
        self.assertEqual((r.stdout, r.stderr, r.returncode), failed(0, "read error: Is a directory"))
        for then in catalogued():
            with self.subTest(f"{lang}:{then}"):
                want = c_format(messages(self, then)["read error: %s"],
                                c_reason(errno.EISDIR, "C.UTF-8", f"{lang}:{then}").decode())
                r = self.run_case("/", None, locale_env("C.UTF-8", f"{lang}:{then}"))
                self.assertEqual((r.stdout, r.stderr, r.returncode), failed(0, want))

    def test_catalogues_that_a_translator_may_write(self):
        # Each case is a catalogue of one message, made here with msgfmt
        # --check and installed in the staged prefix under a language code
        # that ISO 639 keeps for local use, which LANGUAGE picks. The
        # diagnostic goes to a SOCK_SEQPACKET socket, which shows each write:
        # a line of up to 4096 bytes is one write, a longer one goes out in
        # pieces of what fits, and a format that the C library cannot fill
        # as a plain string gives the English line whole.
        need_locales(self)
        prefix = b"farthest-pair: 0.pont x: "  # 25 bytes
        english_full = [b"farthest-pair: write error: No space left on device\n"]
        english_dir = [prefix + b"read error: Is a directory\n"]

        def line(text):
            return prefix + text + b"\n"

        def pieces(data):
            return [data[k:k + 4096] for k in range(0, len(data), 4096)]

        # name, msgid, msgstr, standard input, arguments, writes to standard error
        cases = [
            # A message without a conversion is copied into the line.
            *[(f"a line of {n} bytes, copied", "end of input", "v" * (n - 26), b"", [], pieces(line(b"v" * (n - 26))))
              for n in (4095, 4096, 4097)],
            ("a message of 5000 bytes, copied", "end of input", "v" * 5000, b"", [], pieces(line(b"v" * 5000))),
            # A filled message that does not fit beside the prompt starts
            # a write of its own; one longer than a line is filled outside it.
            ("a line of 4095 bytes, filled", "not an integer: '%s'", "w" * 4068 + "%s", b"x", [],
             [line(b"w" * 4068 + b"x")]),
            ("a line of 4096 bytes, filled", "not an integer: '%s'", "w" * 4069 + "%s", b"x", [],
             [line(b"w" * 4069 + b"x")]),
            ("a line of 4097 bytes, filled", "not an integer: '%s'", "w" * 4070 + "%s", b"x", [],
             [prefix, b"w" * 4070 + b"x\n"]),
            ("a filled message of 5000 bytes", "not an integer: '%s'", "w" * 4999 + "%s", b"x", [],
             [prefix, b"w" * 4096, b"w" * 903 + b"x\n"]),
            ("a percent sign and a numbered conversion", "read error: %s", "olvasási hiba (100%%): %1$s", "/", [],
             [line("olvasási hiba (100%): Is a directory".encode())]),
            ("a message that prints nothing", "write error: %s", "%.0s", b"", ["--version"],
             [b"farthest-pair: \n"]),
            ("a width and a flag", "read error: %s", "olvasási hiba: %-16.2s|", "/", [],
             [line("olvasási hiba: Is              |".encode())]),
            ("a size_t conversion, %zs", "write error: %s", "írási hiba: %zs", b"", ["--version"], english_full),
            ("a size_t conversion for what was found", "not an integer: '%s'", "nem egész: %zs", b"x", [],
             [line(b"not an integer: 'x'")]),
            ("a numbered %zs", "write error: %s", "írási hiba: %1$zs", b"", ["--version"], english_full),
            ("a width as long as a line", "read error: %s", "%4096s", "/", [],
             [prefix, b" " * (4096 - 14) + b"Is a directory", b"\n"]),
            ("a width past a line", "read error: %s", "olvasási hiba: %4097s", "/", [], english_dir),
            ("a precision past a line", "read error: %s", "olvasási hiba: %.4097s", "/", [], english_dir),
            ("a width near INT_MAX", "read error: %s", "olvasási hiba: %2147483647s", "/", [], english_dir),
            ("a width past INT_MAX", "read error: %s", "olvasási hiba: %2147483648s", "/", [], english_dir),
        ]
        # The same, where the C library fails the program: a long message's
        # memory, or printf's measure or fill, through the fault library.
        # Each gives way to the English line.
        faulted = [
            ("a long message finds no memory", "not an integer: '%s'", "w" * 4999 + "%s", b"x", [], "malloc:1:ENOMEM",
             [prefix, b"not an integer: 'x'\n"]),
            ("a long reason finds no memory", "read error: %s", "v" * 4999 + "%s", "/", [], "malloc:1:ENOMEM",
             [prefix, b"read error: Is a directory\n"]),
            ("printf refuses to measure", "not an integer: '%s'", "nem egész: „%s”", b"x", [], "snprintf:1:EOVERFLOW",
             [line(b"not an integer: 'x'")]),
            ("printf refuses to fill a line", "read error: %s", "olvasási hiba: %s", "/", [], "snprintf:2:EOVERFLOW",
             english_dir),
            ("printf refuses to fill a long message", "read error: %s", "v" * 4999 + "%s", "/", [],
             "snprintf:2:EOVERFLOW", [prefix, b"read error: Is a directory\n"]),
        ]
        for number, (name, msgid, msgstr, stdin, args, faults, writes) in enumerate(
                [(*case[:5], None, case[5]) for case in cases] + faulted):
            with self.subTest(name):
                env = dict(locale_env("C.UTF-8"), LANGUAGE=reserved_code(number))
                if faults:
                    if not FACTS.get("faults") or EMULATOR:
                        skip(self, "not under an emulator or Wine: the fault library cannot be preloaded there")
                    env.update(LD_PRELOAD=FACTS["faults"], FAULTS=faults)
                install_catalogue(self, reserved_code(number), {msgid: msgstr})
                kw = {}
                if args:
                    kw["stdout"] = open("/dev/full", "wb")
                    self.addCleanup(kw["stdout"].close)
                r = run_records(stdin_of(self, stdin), "stderr", args, exe=self.exe, env=env, **kw)
                self.assertEqual((r.stderr, r.returncode), (writes, 1))

    def test_formats_that_a_translator_may_write(self):
        # One table of the formats that a translation of "read error: %s"
        # may have: each that the program fills, with one plain string, no
        # flag but "-", and a width and precision no larger than a line,
        # gives its line; each other gives the English line, with the
        # English reason. msgfmt makes each catalogue unchecked, as a
        # careless translator's may be.
        need_locales(self)
        accepted = ["h: %s", "h: %1$s", "h: %-20s|", "h: %--20s|", "h: %.2s", "h: %.s|", "h: %1s", "h: %1$-20.2s|",
                    "h: %4096s", "h: %.4096s", "100%% h: %s", "h: %s %%", "%s"]
        refused = ["h: %4097s", "h: %.4097s", "h: %18446744073709551617s", "h: %.18446744073709551617s",
                   "h: %05s", "h: %-05s", "h: %1$05s", "h: %0$s", "h: %2$s", "h: %z$s", "h: %1$", "h: %zs",
                   "h: %1$zs", "h: %ls", "h: %1 s", "h: % s", "h: %+s", "h: %#s", "h: %*s", "h: %.*s", "h: %d",
                   "h: %m", "h: %", "h: %s 100%", "h", "h: %%", "h: %1$s %1$s", "h: %s %s", "h: %S"]
        reason = "Is a directory"
        cases = [(f, c_format(f, reason)) for f in accepted] + [(f, "read error: " + reason) for f in refused]
        for number, (msgstr, shown) in enumerate(cases):
            with self.subTest(msgstr):
                install_catalogue(self, reserved_code(number), {"read error: %s": msgstr}, checked=False)
                r = self.run_case("/", None, locale_env("C.UTF-8", reserved_code(number)))
                self.assertEqual((r.stdout, r.stderr, r.returncode), failed(0, shown))

    def test_a_long_help_line(self):
        # A --help line longer than a line goes out in pieces of 4096 bytes.
        need_locales(self)
        msgid = "The manual page tells the rest: man farthest-pair\n"
        long_help = "ő" * 2500  # 5000 bytes
        install_catalogue(self, "qzz", {msgid: long_help + "\n"})
        r = run_records(subprocess.DEVNULL, "stdout", ["--help"], exe=self.exe,
                        env=dict(locale_env("C.UTF-8"), LANGUAGE="qzz"))
        last = (long_help + "\n").encode()
        self.assertEqual((r.stdout, r.stderr, r.returncode),
                         ([*(l + b"\n" for l in Options.HELP.splitlines()[:-1]), last[:4096], last[4096:]], b"", 0))

    def test_whatis_shows_each_name_line_whole_at_80_columns(self):
        # man-db cuts whatis's line at the terminal's width, counted in
        # bytes: the translated NAME line must fit whole.
        need_locales(self)
        for program, package in (("mandb", "man-db"), ("whatis", "man-db")):
            need_program(self, program, package)
        name_line = page_name_line()
        for lang in made_pages(self):
            with self.subTest(lang), tempfile.TemporaryDirectory() as tree:
                os.makedirs(os.path.join(tree, "man1"))
                shutil.copy(os.path.join(stage_prefix(self), "share", "man", lang, "man1", "farthest-pair.1"),
                            os.path.join(tree, "man1"))
                subprocess.run(["mandb", "-q", tree], capture_output=True, check=True, timeout=TIMEOUT)
                r = subprocess.run(["whatis", "-M", tree, "farthest-pair"], capture_output=True, timeout=TIMEOUT,
                                   env=dict(locale_env("C.UTF-8"), COLUMNS="80"))
                translated = catalogue(self, os.path.join(ROOT, "doc", "po", f"{lang}.po"))[name_line]
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertRegex(r.stdout.decode(), r"^farthest-pair \(1\) +- " + re.escape(translated) + "\n$")

    def test_whatis_reads_each_translated_page(self):
        need_locales(self)
        need_program(self, "lexgrog", "man-db")
        name_line = page_name_line()
        for lang in made_pages(self):
            with self.subTest(lang):
                page = os.path.join(stage_prefix(self), "share", "man", lang, "man1", "farthest-pair.1")
                translated = catalogue(self, os.path.join(ROOT, "doc", "po", f"{lang}.po"))[name_line]
                r = subprocess.run(["lexgrog", page], capture_output=True, env=locale_env("C.UTF-8"),
                                   timeout=TIMEOUT)
                self.assertEqual((r.stdout.decode(), r.returncode), (f'{page}: "farthest-pair - {translated}"\n', 0))


class Translations(unittest.TestCase):
    """The catalogues and the template, as a translator and the tools of a
    translation team find them, and the README's recipe for a new language."""

    def catalogue_files(self):
        messages, pages = languages()
        return ([os.path.join(ROOT, "po", "farthest-pair.pot"), os.path.join(ROOT, "doc", "po", "farthest-pair.pot")]
                + [os.path.join(ROOT, "po", f"{lang}.po") for lang in messages]
                + [os.path.join(ROOT, "doc", "po", f"{lang}.po") for lang in pages])

    def test_i18nspector_passes_every_catalogue(self):
        # As a translation team checks them: no error or warning. The
        # project has no contact address yet, and its placeholder is in the
        # domain reserved for that, .invalid, which i18nspector takes for a
        # mistake.
        self.assertEqual(i18nspector_findings(self, self.catalogue_files()), [])

    def test_help_fits_79_columns_in_every_language(self):
        # As each catalogue gives it, counted in columns: a wide character
        # takes two.
        def width(line):
            return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in line)

        for lang in [None, *languages()[0]]:
            translated = messages(self, lang) if lang else {}
            for msgid in (Options.HELP_MSGID, Options.MANUAL_MSGID):
                with self.subTest(lang=lang, msgid=msgid[:20]):
                    text = translated.get(msgid, msgid)
                    self.assertEqual([l for l in text.splitlines() if width(l) > 79], [])

    def test_diagnostics_fit_80_columns_in_every_language(self):
        # After the program's name and the longest prompt, as each catalogue
        # gives them; the text that fills a conversion is the system's or
        # the input's, and is not counted.
        widest = "farthest-pair: " + max((p.decode() for p in PROMPTS), key=len) + " "
        diagnostics = ["end of input", "not an integer: '%s'", RANGE, "read error: %s"]
        for lang in [None, *languages()[0]]:
            translated = messages(self, lang) if lang else {}
            for msgid in diagnostics:
                with self.subTest(lang=lang, msgid=msgid):
                    line = widest + re.sub(r"%(1\$)?s", "", translated.get(msgid, msgid))
                    self.assertLessEqual(len(line), 80, line)

    def test_hunspell_knows_every_translated_word(self):
        # For each language: the words of its translations that are not in
        # the English text. A technical word goes in tests/hunspell-LANG.dic.
        # A language that Debian has no dictionary for is named, and not
        # checked.
        need_program(self, "hunspell", "hunspell")
        messages_, pages = languages()
        for lang in sorted(set(messages_) | set(pages)):
            with self.subTest(lang):
                dictionary = hunspell_dictionary(lang)
                if dictionary is None:
                    r = subprocess.run(["bash", os.path.join(HERE, "hunspell-package"), lang], capture_output=True,
                                       timeout=TIMEOUT, check=True)
                    package = r.stdout.decode().strip()
                    if package:
                        skip(self, f"no hunspell dictionary for {lang}", package)
                    print(f"Translations: Debian has no hunspell dictionary for {lang}, so its words are not checked",
                          file=sys.stderr)
                    continue
                words = []
                for path in (os.path.join(ROOT, "po", f"{lang}.po"), os.path.join(ROOT, "doc", "po", f"{lang}.po")):
                    if os.path.exists(path):
                        for msgid, msgstr in catalogue(self, path).items():
                            if msgstr != msgid:
                                words += translated_words(msgid, msgstr)
                extra = os.path.join(HERE, f"hunspell-{lang}.dic")
                command = ["hunspell", "-d", dictionary, "-l", *(["-p", extra] if os.path.exists(extra) else [])]
                r = subprocess.run(command, input="\n".join(words).encode(), capture_output=True, timeout=TIMEOUT,
                                   env=dict(os.environ, LC_ALL="C.UTF-8"))
                self.assertEqual((sorted(set(r.stdout.decode().split())), r.returncode), ([], 0),
                                 f"words that hunspell does not know; a technical word goes in {extra}")

    def test_the_readme_recipe_for_a_new_language(self):
        # The README's lines, pasted twice into a copy of the tree, for a
        # plain code, one with a region and one with a modifier, each the
        # first that the tree does not use yet; then, in each, one message
        # translated, with a letter beyond ASCII, and the translator named,
        # and the copy built and installed. Each catalogue works and passes
        # i18nspector; each page, not yet translated, is not made, and the
        # configure step says so.
        native_only(self, "the recipe builds for this machine")
        for program, package in (("msginit", "gettext"), ("msgconv", "gettext"), ("po4a", "po4a"), ("cmake", "cmake"),
                                 ("i18nspector", "i18nspector")):
            need_program(self, program, package)
        with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
            recipe = re.search(r"^```sh\n(\[ -e po/.*?)^```$", f.read(), re.M | re.S).group(1)
        self.assertRegex(recipe, r"\bde\b")
        used = {c for found in languages() for c in found}
        codes = [next(c for c in pool if c not in used)
                 for pool in (["eo", "fr", "it", "es"], ["pt_BR", "fr_CA", "en_GB"], ["sr@latin", "ca@valencia"])]
        tree = tree_copy(self)
        for code in codes:
            for paste in (1, 2):
                for line in re.sub(r"\bde\b", code, recipe).splitlines():
                    with self.subTest(code=code, paste=paste, line=line):
                        r = subprocess.run(["sh", "-c", line], cwd=tree, stdin=subprocess.DEVNULL,
                                           capture_output=True, timeout=TIMEOUT)
                        self.assertEqual(r.returncode, 0, r.stderr)
        for name in ("po/LINGUAS", "doc/po4a.cfg"):
            with open(os.path.join(tree, name), encoding="utf-8") as f:
                words = f.read().split()
            self.assertEqual([words.count(code) for code in codes], [1] * len(codes), name)
        for code in codes:
            po = os.path.join(tree, "po", f"{code}.po")
            with open(po, encoding="utf-8") as f:
                self.assertIn('"Content-Type: text/plain; charset=UTF-8\\n"', f.read())
            subprocess.run(["sed", "-i", "-e", f'/^msgid "end of input"/{{n;s/^msgstr ""/msgstr "fino ({code}), ĉu"/}}',
                            "-e", 's/^"Last-Translator: .*/"Last-Translator: Ludoviko Zamenhof '
                            '<ludoviko@users.noreply.invalid>\\\\n"/', po], check=True, timeout=TIMEOUT)
            self.assertEqual(i18nspector_findings(self, [po]), [])
        prefix, said = install_copy(self, tree)
        for code in codes:
            with self.subTest(code):
                self.assertIn(f"-- Languages: the manual page in {code} is not made: only 0% translated, and it needs "
                              "100%\n", said)
                self.assertFalse(os.path.exists(os.path.join(prefix, "share", "man", code)))
                r = run(b"", exe=os.path.join(prefix, "bin", "farthest-pair"), env=locale_env("C.UTF-8", code))
                self.assertEqual((r.stdout, r.stderr, r.returncode), failed(0, f"fino ({code}), ĉu"))

    def test_update_po_changes_only_what_changed(self):
        # With no message changed, an update leaves every catalogue as it
        # was but for the dates that the tools write.
        native_only(self, "the copy builds for this machine")
        for program, package in (("msgmerge", "gettext"), ("po4a", "po4a"), ("cmake", "cmake")):
            need_program(self, program, package)
        tree = tree_copy(self)
        messages, pages = languages()
        files = ([os.path.join("po", f"{lang}.po") for lang in messages] + ["po/farthest-pair.pot"]
                 + [os.path.join("doc", "po", f"{lang}.po") for lang in pages] + ["doc/po/farthest-pair.pot"])
        before = {}
        for name in files:
            with open(os.path.join(tree, name), encoding="utf-8") as f:
                before[name] = f.read()
        for step in (["cmake", "-S", ".", "-B", "build", "-DBUILD_TESTING=OFF"],
                     ["cmake", "--build", "build", "--target", "update-po"]):
            r = subprocess.run(step, cwd=tree, stdin=subprocess.DEVNULL, capture_output=True, timeout=300)
            self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        dated = re.compile(r'^"(POT-Creation|PO-Revision)-Date: .*\n', re.M)
        for name in files:
            with self.subTest(name), open(os.path.join(tree, name), encoding="utf-8") as f:
                self.assertEqual(dated.sub("", f.read()), dated.sub("", before[name]))

    def test_linguas_as_gettext_reads_it(self):
        # Several codes on a line, comments, and a code given twice.
        native_only(self, "the copy builds for this machine")
        tree = tree_copy(self)
        with open(os.path.join(tree, "po", "LINGUAS"), "a", encoding="utf-8") as f:
            f.write("# two more, and one again\nqaa qab  " + " ".join(languages()[0][:1]) + " # qac\n")
        for code in ("qaa", "qab"):
            with open(os.path.join(tree, "po", f"{code}.po"), "w", encoding="utf-8") as f:
                f.write(po_text({"end of input": code}))
        prefix, _ = install_copy(self, tree)
        found = sorted(os.listdir(os.path.join(prefix, "share", "locale")))
        self.assertEqual(found, sorted(set(languages()[0]) | {"qaa", "qab"}))

    def test_the_template_lists_every_message_and_no_other(self):
        # The build's one xgettext command makes the template afresh; it and
        # po/farthest-pair.pot must hold the same messages, both ways.
        need_program(self, "cmake", "cmake")
        need_program(self, "msgcmp", "gettext")
        r = subprocess.run(["cmake", "--build", BUILD, "--target", "template",
                            *(["--config", CONFIG] if CONFIG else [])], capture_output=True, timeout=TIMEOUT)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        fresh, kept = os.path.join(BUILD, "farthest-pair.pot"), os.path.join(ROOT, "po", "farthest-pair.pot")
        for a, b in ((fresh, kept), (kept, fresh)):
            with self.subTest(lacking=a):
                r = subprocess.run(["msgcmp", "--use-untranslated", a, b], capture_output=True, timeout=TIMEOUT)
                self.assertEqual(r.returncode, 0, r.stderr.decode())


class Documents(unittest.TestCase):
    """Every shell example of the README and of the manual page, run as
    written, prints what the document shows, and so does every Command
    Prompt example of the Windows zip's README under Wine. The page's text,
    as the formatters render it, is right too."""

    STAGED = True

    def readme_blocks(self):
        with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
            text = f.read()
        return [b.split("\n")[:-1] for b in re.findall(r"^```sh\n(.*?)^```$", text, re.M | re.S)]

    def check(self, blocks, cmd=CMD, lang="C", language=None):
        """Runs each block's commands in order, in a new folder where both
        ./build/farthest-pair and farthest-pair run the build under test.
        A command starts with "$ ", and its output runs to the next one."""
        with tempfile.TemporaryDirectory() as folder:
            bindir = os.path.join(folder, "bin")
            os.makedirs(os.path.join(folder, "build"))
            os.makedirs(bindir)
            for path in (os.path.join(folder, "build", "farthest-pair"), os.path.join(bindir, "farthest-pair")):
                with open(path, "w", encoding="utf-8") as f:
                    f.write("#!/bin/sh\nexec " + shlex.join(cmd) + ' "$@"\n')
                os.chmod(path, 0o755)
            env = dict(locale_env(lang, language), PATH=bindir + os.pathsep + os.environ["PATH"])
            commands = examples(blocks, "$ ")
            for command, shown in commands:
                with self.subTest(command):
                    r = subprocess.run(
                        ["sh", "-c", command], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=TIMEOUT,
                    )
                    self.assertEqual(r.stdout.decode(), shown)
            self.assertGreater(len(commands), 0, "no examples found")

    def test_readme(self):
        not_under_wine(self, "the README shows what a Unix build prints")
        self.check(self.readme_blocks())

    def test_manual_page(self):
        not_under_wine(self, "the page shows what a Unix build prints")
        self.check(page_blocks(self, os.path.join(ROOT, "doc", "farthest-pair.1")))

    def test_each_translated_manual_page(self):
        # Under its language, through LANGUAGE, as the page's own examples
        # show it.
        not_under_wine(self, "the page shows what a Unix build prints")
        need_locales(self)
        prefix = stage_prefix(self)
        for lang in made_pages(self):
            with self.subTest(lang):
                page = os.path.join(prefix, "share", "man", lang, "man1", "farthest-pair.1")
                self.check(page_blocks(self, page), [*EMULATOR, os.path.join(prefix, "bin", "farthest-pair")],
                           "C.UTF-8", lang)

    def test_each_translated_page_is_in_its_language_from_header_to_footer(self):
        # As man shows it: each section heading, the volume in the header and
        # the date in the footer as the page's catalogue translates them.
        need_locales(self)
        english = render(self, os.path.join(ROOT, "doc", "farthest-pair.1"), "C.UTF-8")
        headings = [line for line in english[1:-1] if re.fullmatch(r"[A-Z][A-Z ]+", line)]
        with open(os.path.join(ROOT, "doc", "farthest-pair.1"), encoding="utf-8") as f:
            source = f.read()
        date = re.search(r"^\.Dd (.*)$", source, re.M).group(1)
        volume = re.search(r"^\.ds doc-volume-ds-1 (.*)$", source, re.M).group(1)
        self.assertIn(volume, english[0])
        for lang in made_pages(self):
            with self.subTest(lang):
                translated = catalogue(self, os.path.join(ROOT, "doc", "po", f"{lang}.po"))
                page = os.path.join(stage_prefix(self), "share", "man", lang, "man1", "farthest-pair.1")
                rendered = render(self, page, "C.UTF-8")
                self.assertEqual([line for line in rendered[1:-1] if line and not line[0].isspace()],
                                 [translated.get(h, h) for h in headings])
                self.assertIn(translated.get(volume, volume), rendered[0])
                self.assertIn(translated.get(date, date), rendered[-1])

    def test_key_names_stay_whole_at_every_width(self):
        # man breaks a line after a hyphen unless told not to: no line may
        # end in the middle of Ctrl-Z, Ctrl-D or Ctrl-C.
        need_locales(self)
        pages = [os.path.join(ROOT, "doc", "farthest-pair.1")]
        pages += [os.path.join(stage_prefix(self), "share", "man", lang, "man1", "farthest-pair.1")
                  for lang in made_pages(self)]
        for page in pages:
            for width in range(60, 101):
                with self.subTest(page=page, width=width):
                    rendered = render(self, page, "C.UTF-8", str(width))
                    self.assertEqual([line for line in rendered if re.search(r"Ctrl[-‐]$", line)], [])
                    self.assertTrue(any("Ctrl-" in line for line in rendered))

    def test_the_page_spells_its_hungarian_word(self):
        # As man shows the page, or, for a Windows build, in the text that
        # its zip holds: the word, and no stray accent.
        if WINDOWS:
            with open(os.path.join(BUILD, "farthest-pair.txt"), encoding="utf-8", newline="") as f:
                text = f.read()
            self.assertTrue(text.endswith("\r\n") and "\n" not in text.replace("\r\n", ""))
            self.assertNotIn("\x08", text)
        else:
            text = " ".join(render(self, os.path.join(ROOT, "doc", "farthest-pair.1"), "C.UTF-8"))
        self.assertIn("“távolság”", text)
        self.assertNotRegex(text, "[´'`]vols|t[´'`]v")

    def terminal_dialogue(self, values):
        """What a terminal shows of a dialogue in which each value is typed
        after its prompt, then Enter: on a pseudo-terminal that echoes, or,
        under Wine, which has none, the output of a live pipe with each value
        echoed after its prompt, as a console does."""
        if WINDOWS:
            r = run(b"".join(v + b"\n" for v in values))
            self.assertEqual(r.returncode, 0, r.stderr)
            shown, at = r.stdout.replace(b"\r\n", b"\n"), 0
            for prompt, value in zip(PROMPTS, values):
                at = shown.index(prompt, at) + len(prompt)
                shown = shown[:at] + value + b"\n" + shown[at:]
            return shown
        master, slave = pty.openpty()
        p = subprocess.Popen(CMD, stdin=slave, stdout=slave, stderr=slave)
        os.close(slave)
        shown = b""
        try:
            for prompt, value in zip(PROMPTS, values):
                while not shown.endswith(prompt):
                    if not select.select([master], [], [], 10)[0]:
                        self.fail(f"no prompt {prompt!r} after {shown!r}")
                    shown += os.read(master, 4096)
                os.write(master, value + b"\n")
            self.assertEqual(p.wait(timeout=TIMEOUT), 0)
            while select.select([master], [], [], 0.2)[0]:
                try:
                    chunk = os.read(master, 4096)
                except OSError:  # the program's side has closed
                    break
                if not chunk:
                    break
                shown += chunk
        finally:
            p.kill()
            p.wait()
            os.close(master)
        return shown.replace(b"\r\n", b"\n")

    def check_transcripts(self, blocks):
        """Each block that shows a terminal dialogue, one value a line from
        its first prompt on, is what a terminal shows of it."""
        transcripts = [b for b in blocks if b and b[0].startswith(PROMPTS[0].decode())]
        self.assertGreater(len(transcripts), 0, "no terminal dialogue found")
        for block in transcripts:
            values = [line.split(":", 1)[1].encode() for line in block[:len(PROMPTS)]]
            with self.subTest(values=values):
                self.assertEqual(self.terminal_dialogue(values).decode(), "\n".join(block) + "\n")

    def test_readme_terminal_dialogue(self):
        with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
            text = f.read()
        self.check_transcripts([b.split("\n")[:-1] for b in re.findall(r"^```text\n(.*?)^```$", text, re.M | re.S)])

    def test_windows_readme_terminal_dialogue(self):
        windows_only(self)
        with open(os.path.join(BUILD, "README.txt"), encoding="utf-8") as f:
            text = f.read()
        self.check_transcripts([[line[4:] for line in b.splitlines()] for b in re.findall(r"^(?: {4}.*\n)+", text, re.M)])

    def test_readme_names_what_the_presets_offer(self):
        # Each workflow that CI runs is a row of the Development table, each
        # release architecture a package of the Releases table, and each
        # toolchain's Debian package is named: a porter's new preset fails
        # here until the README names it.
        need_program(self, "cmake", "cmake")

        def offered(what):
            r = subprocess.run(["cmake", f"-DLIST={what}", "-P", os.path.join(ROOT, "cmake", "presets.cmake")],
                               capture_output=True, check=True, timeout=TIMEOUT)
            return r.stdout.decode().splitlines()

        with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
            text = f.read()
        rows = re.findall(r"^\| `cmake --workflow --preset (\S+)`", text, re.M)
        self.assertEqual(sorted(rows), sorted(line.split("\t")[0] for line in offered("workflows")))
        debs = re.search(r"^\| `farthest-pair_VERSION_(\w+)\.deb`((?:, `_\w+\.deb`)*) \|", text, re.M)
        named = [debs.group(1), *re.findall(r"`_(\w+)\.deb`", debs.group(2))]
        self.assertEqual(sorted(named), sorted(offered("releases")))
        self.assertEqual([p for p in offered("packages") if f"`{p}`" not in text], [])

    def test_windows_readme(self):
        # An example is a block indented by four spaces; a command in it
        # follows the prompt of the zip's folder, and what it prints runs to
        # the next command or the block's end. The text names the release's
        # own files.
        windows_only(self)
        folder_name = f"farthest-pair-{VERSION}-windows-x86_64"
        with open(os.path.join(BUILD, "README.txt"), encoding="utf-8") as f:
            text = f.read()
        self.assertNotIn("VERSION", text)
        blocks = [[line[4:] for line in b.splitlines()] for b in re.findall(r"^(?: {4}.*\n)+", text, re.M)]
        commands = examples(blocks, f"C:\\Users\\you\\Downloads\\{folder_name}> ")
        self.assertGreater(len(commands), 0, "no examples found")
        with tempfile.TemporaryDirectory() as folder:
            shutil.copy(EXE, os.path.join(folder, "farthest-pair.exe"))
            for command, shown in commands:
                with self.subTest(command):
                    r = subprocess.run([*EMULATOR, "cmd", "/c", command], cwd=folder, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=TIMEOUT)
                    self.assertEqual(r.stdout.decode().replace("\r\n", "\n"), shown)


class Install(unittest.TestCase):
    """What `cmake --install` leaves under the prefix that the configure step
    chose works from there; CTest's set-up `stage` makes it."""

    STAGED = True

    def setUp(self):
        self.prefix = stage_prefix(self)

    def test_installed_program_and_manual_page(self):
        exe = os.path.join(self.prefix, "bin", os.path.basename(EXE))
        r = run(SAMPLE, exe=exe)
        self.assertEqual((r.stdout, r.stderr, r.returncode), (SAMPLE_OUT, b"", 0))

        rendered = render(self, os.path.join(self.prefix, "share", "man", "man1", "farthest-pair.1"), "C")
        self.assertIn("     farthest-pair -- name the two of five points that lie farthest apart", rendered)
        # The header and the footer name no other system, and the footer
        # names this version.
        self.assertEqual(rendered[0].split(), ["FARTHEST-PAIR(1)", "General", "Commands", "Manual",
                                               "FARTHEST-PAIR(1)"])
        self.assertEqual(rendered[-1].split()[:2], ["farthest-pair", VERSION])

    def test_installed_program_and_pages_speak_each_language(self):
        need_locales(self)
        exe = os.path.join(self.prefix, "bin", "farthest-pair")
        for lang in catalogued():
            with self.subTest(lang):
                r = run(b"1 x", exe=exe, env=locale_env("C.UTF-8", lang))
                want = messages(self, lang).get("not an integer: '%s'", "not an integer: '%s'")
                self.assertEqual((r.stdout, r.stderr, r.returncode), failed(1, c_format(want, "x")))
        for lang in made_pages(self):
            with self.subTest(lang):
                heading = catalogue(self, os.path.join(ROOT, "doc", "po", f"{lang}.po"))["DESCRIPTION"]
                rendered = render(self, os.path.join(self.prefix, "share", "man", lang, "man1", "farthest-pair.1"),
                                  "C.UTF-8")
                self.assertIn(heading, rendered)
                self.assertEqual(rendered[-1].split()[:2], ["farthest-pair", VERSION])

    def test_the_version_is_written_once(self):
        # A copy whose project() names another version, and nothing else
        # changed, builds a program and pages that say it, in English and in
        # each language.
        native_only(self, "the copy builds for this machine")
        pages = made_pages(self)
        tree = tree_copy(self)
        path = os.path.join(tree, "CMakeLists.txt")
        with open(path, encoding="utf-8") as f:
            text = f.read()
        bumped = VERSION + ".1"
        with open(path, "w", encoding="utf-8") as f:
            f.write(re.sub(r"(project\(farthest-pair VERSION )\S+", r"\g<1>" + bumped, text, count=1))
        prefix, _ = install_copy(self, tree)
        r = run(b"", args=["--version"], exe=os.path.join(prefix, "bin", "farthest-pair"))
        self.assertEqual((r.stdout, r.returncode), (f"farthest-pair {bumped}\n".encode(), 0))
        for lang, folder in [("C", "man1")] + [("C.UTF-8", os.path.join(lang, "man1")) for lang in pages]:
            with self.subTest(folder):
                rendered = render(self, os.path.join(prefix, "share", "man", folder, "farthest-pair.1"), lang)
                self.assertEqual(rendered[-1].split()[:2], ["farthest-pair", bumped])

    def test_installed_program_needs_no_library_but_the_c_library(self):
        # Loading libstdc++ would cost a dialogue ten times its instructions.
        # A sanitizer brings its own runtime, and _GLIBCXX_ASSERTIONS, which
        # some distributions' flags define, reports a failure through
        # libstdc++, which such a build then needs.
        not_under_wine(self, "a Windows build is checked for its DLLs")
        need_program(self, "readelf", "binutils")
        exe = os.path.join(self.prefix, "bin", "farthest-pair")
        r = subprocess.run(["readelf", "-d", "--dyn-syms", "-W", exe], capture_output=True, timeout=TIMEOUT)
        self.assertEqual(r.returncode, 0, r.stderr)
        needed = re.findall(rb"\(NEEDED\)\s+Shared library: \[(\S+)\]", r.stdout)
        others = [n.decode() for n in needed if not re.match(rb"lib(c|[a-z]+san)\.so", n)]
        asserting = re.search(r"-D_GLIBCXX_ASSERTIONS\b", FACTS.get("cxx_flags", ""))
        # Name what pulled each library in: the symbols it is to give.
        wanted = sorted({m.decode() for m in re.findall(rb" UND (\S+@(?:GLIBCXX|CXXABI)\S*)", r.stdout)})
        self.assertEqual(others, ["libstdc++.so.6"] if asserting else [], "they give: " + " ".join(wanted))

    def test_needs_no_dll_but_the_systems(self):
        windows_only(self)
        objdump = FACTS.get("objdump") or "x86_64-w64-mingw32-objdump"
        r = subprocess.run([objdump, "-p", EXE], capture_output=True, timeout=TIMEOUT)
        self.assertEqual(r.returncode, 0, r.stderr)
        dlls = re.findall(rb"DLL Name: (\S+)", r.stdout)
        self.assertEqual(sorted(d.lower() for d in dlls), [b"kernel32.dll", b"msvcrt.dll"])


class Suite(unittest.TestCase):
    """The suite itself: every group runs, a missing tool fails CI, and no
    run leaves bytecode in the tree."""

    def test_ctest_runs_every_group(self):
        need_program(self, "ctest", "cmake")
        r = subprocess.run(["ctest", "--test-dir", BUILD, "--show-only=json-v1", *(["-C", CONFIG] if CONFIG else [])],
                           capture_output=True, timeout=TIMEOUT)
        self.assertEqual(r.returncode, 0, r.stderr)
        names = set(re.findall(r'"name"\s*:\s*"([^"]+)"', r.stdout.decode()))
        self.assertEqual([g for g, _ in groups() if g not in names], [])

    def test_a_missing_tool_skips_but_fails_ci(self):
        # A run with nothing on PATH: i18nspector is missing.
        with tempfile.TemporaryDirectory() as empty:
            env = dict(os.environ, PATH=empty)
            env.pop("SKIPS", None)
            env.pop("CI", None)
            test = "Translations.test_i18nspector_passes_every_catalogue"
            cases = [("by hand", env, 77, b"i18nspector is missing: needs the Debian package i18nspector"),
                     ("under CI=true", dict(env, CI="true"), 1, b"missing under CI=true, i18nspector is missing")]
            for name, run_env, status, said in cases:
                with self.subTest(name):
                    r = subprocess.run([sys.executable, os.path.abspath(__file__), test], env=run_env,
                                       capture_output=True, timeout=TIMEOUT)
                    self.assertEqual(r.returncode, status, r.stderr)
                    self.assertIn(said, r.stderr)

    def test_a_group_runs_by_hand_against_any_build(self):
        # From another folder, with the build named and nothing else set;
        # a folder that holds no build is named, with what to set.
        with tempfile.TemporaryDirectory() as elsewhere:
            env = {k: v for k, v in os.environ.items() if not k.startswith("FARTHEST_PAIR")}
            env["SKIPS"] = os.path.join(elsewhere, "skips")
            cases = [("this build", dict(env, FARTHEST_PAIR_BUILD=BUILD, FARTHEST_PAIR_CONFIG=CONFIG), 0, b""),
                     ("no build", dict(env, FARTHEST_PAIR_BUILD=elsewhere), 1,
                      os.path.join(elsewhere, "facts").encode() + b" is missing")]
            for name, run_env, status, said in cases:
                with self.subTest(name):
                    r = subprocess.run([sys.executable, os.path.abspath(__file__), "Search"], cwd=elsewhere,
                                       env=run_env, capture_output=True, timeout=300)
                    self.assertEqual(r.returncode, status, r.stderr)
                    self.assertIn(said, r.stderr)
                    if not status:
                        self.assertRegex(r.stderr, rb"\nOK\n")

    def test_no_bytecode_in_the_tree(self):
        # Importing the script, as a tool may, writes bytecode: git must
        # ignore it, and none may be tracked.
        if shutil.which("git") is None or not os.path.exists(os.path.join(ROOT, ".git")):
            found = [os.path.join(d, f) for d, _, fs in os.walk(ROOT) for f in fs if f.endswith(".pyc")
                     and not os.path.relpath(d, ROOT).startswith("build")]
            self.assertEqual(found, [])
            return
        subprocess.run([sys.executable, "-c", "import test_cli"], cwd=HERE, check=True, timeout=TIMEOUT,
                       capture_output=True)
        r = subprocess.run(["git", "status", "--porcelain", "--untracked-files=all", "--", "tests"], cwd=ROOT,
                           capture_output=True, check=True, timeout=TIMEOUT)
        shown = [line for line in r.stdout.decode().splitlines() if "__pycache__" in line or line.endswith(".pyc")]
        tracked = subprocess.run(["git", "ls-files", "*.pyc"], cwd=ROOT, capture_output=True, check=True,
                                 timeout=TIMEOUT)
        self.assertEqual((shown, tracked.stdout.decode()), ([], ""))


def groups():
    """Each group, as unittest's loader finds the test classes, and whether it
    tests the staged install."""
    found = []
    for suite in unittest.defaultTestLoader.loadTestsFromModule(sys.modules[__name__]):
        tests = list(suite)
        if tests:
            cls = type(tests[0])
            found.append((cls.__name__, getattr(cls, "STAGED", False)))
    return found


def record_skips(result):
    """Rewrites the file $SKIPS, or skips/GROUP in the build folder for a run
    of one whole group, with this run's skips, one a line."""
    path = os.environ.get("SKIPS")
    groups_run = [arg for arg in sys.argv[1:] if not arg.startswith("-")]
    if not path and len(groups_run) == 1 and "." not in groups_run[0]:
        path = os.path.join(BUILD, "skips", groups_run[0])
    if not path:
        return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        for test, reason in result.skipped:
            f.write(f"{test.id().removeprefix('__main__.')}: {reason}\n")


if __name__ == "__main__":
    if sys.argv[1:] == ["--groups"]:
        for group, staged in groups():
            print(group + (" staged" if staged else ""))
        sys.exit(0)
    if not FACTS:
        sys.exit(f"test_cli.py: {facts_file()} is missing: configure a build there, or name the build's folder "
                 "with FARTHEST_PAIR_BUILD=DIR and, for a multi-configuration generator, its configuration with "
                 "FARTHEST_PAIR_CONFIG=CONFIG")
    result = unittest.main(verbosity=2, exit=False).result
    record_skips(result)
    # 77 tells CTest that the group was skipped whole, so its summary says so.
    # A skipped subtest leaves the rest of its test to run.
    whole = [test for test, _ in result.skipped if not hasattr(test, "test_case")]
    skipped_all = result.testsRun > 0 and len(whole) == result.testsRun
    sys.exit(77 if skipped_all else 0 if result.wasSuccessful() else 1)
