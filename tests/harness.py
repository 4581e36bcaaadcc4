"""What every test file of the black-box tests of farthest-pair shares: the
build under test and its facts, skips, runs of the program and what they
are to give, the languages, copies of the tree, and the runner, which
tests/run.py starts.

The build under test is the folder $FARTHEST_PAIR_BUILD, or else build/ in
the clone that holds this folder, and its configuration $FARTHEST_PAIR_CONFIG,
where the generator has several; CTest sets both. Everything else comes from
the file `facts` that its configure step writes (`facts-CONFIG` for a
multi-configuration generator): the program, the fault library, the staged
prefix, the languages, what the target is and the emulator that runs it.
Each run is checked on standard output, standard error and exit status, byte
for byte.

A test skips only through skip(), which names why: the platform, a Debian
package that is missing, or a tree that leaves it nothing to check, such as
one with no language. Under CI=true a skip for a missing package fails: CI
installs them all.
"""

import gettext
import glob
import importlib
import os
import pty
import re
import select
import shlex
import shutil
import subprocess
import sys
import tempfile
import termios
import time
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
# A cross build runs under an emulator, such as "qemu-arm -L /usr/arm-linux-gnueabihf",
# each word quoted as a shell quotes it.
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


def read_packages():
    """The Debian package of each tool, as cmake/packages.txt names them."""
    with open(os.path.join(ROOT, "cmake", "packages.txt"), encoding="utf-8") as f:
        return dict(line.split() for line in f if line.strip() and not line.startswith("#"))


PACKAGES = read_packages()


def need_program(test, *programs):
    for program in programs:
        if shutil.which(program) is None:
            skip(test, f"{program} is missing", PACKAGES[program])


def package_installed(package):
    """Whether dpkg has the Debian package installed."""
    try:
        r = subprocess.run(["dpkg-query", "-W", "-f=${db:Status-Status}", package], capture_output=True,
                           timeout=TIMEOUT)
    except FileNotFoundError:
        return False
    return r.returncode == 0 and r.stdout == b"installed"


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
        test.fail("needs the staged install that CTest's set-up makes: run "
                  + shlex.join(["ctest", "--test-dir", BUILD, "-R", group]))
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
    # Under the C locale unless kw says otherwise: a message quotes in the
    # user's character set.
    kw = {"stdout": subprocess.PIPE, "stderr": subprocess.PIPE, "env": locale_env("C"), **kw}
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


def dialogue(traces, pair):
    """The whole standard output of a completed run."""
    text = "".join(f"tav:{t}\n" for t in traces) + f"{pair[0]},{pair[1]}\n"
    return ALL_PROMPTS + lines(text.encode())


def values(*vs):
    return " ".join(str(v) for v in vs).encode()


def exact(p):
    """Trace values and pair for points p, found apart from the program's
    way: each squared distance of every pair at once, in Python's integers,
    which do not wrap; each anchor's trace the largest of those to later
    points; the pair the largest of all, and of equals the first in the
    order (0,1), (0,2), ..., (3,4), which (0,1) also is when all are 0."""
    d = {(i, j): (p[i][0] - p[j][0]) ** 2 + (p[i][1] - p[j][1]) ** 2 for i in range(5) for j in range(i + 1, 5)}
    traces = [max(d[i, j] for j in range(i + 1, 5)) for i in range(4)]
    return traces, min(d, key=lambda ij: (-d[ij], ij))


def failed(at, reason):
    """Standard output, standard error and status of a run whose read for
    prompt number `at` failed for `reason`."""
    out = ALL_PROMPTS[: sum(map(len, PROMPTS[: at + 1]))] + NL
    err = b"farthest-pair: " + PROMPTS[at] + b" " + (reason if isinstance(reason, bytes) else reason.encode()) + NL
    return out, err, 1


# ---- The program's messages

# Each as src/main.cpp gives it to the catalogues, written here once: a
# message reworded there is reworded here, and every test follows.
END = "end of input"
NAN = "not an integer: %s"
RANGE = "out of range (-2147483648 to 2147483647)"
READ = "read error: %s"
WRITE = "write error: %s"
UNRECOGNIZED = "unrecognized option %s"
OPERAND = "extra operand %s"
# The marks that a message quotes its value between, each as its context
# and its English mark.
OPENING = ("opening quote", "'")
CLOSING = ("closing quote", "'")
TRY = "Try 'farthest-pair --help' for more information."
# The diagnostics that follow a prompt.
READ_MESSAGES = [END, NAN, RANGE, READ]
HELP_MSGID = ("Usage: farthest-pair [--help | --version]\n"
              "Asks on standard input for the coordinates of five points, one integer at\n"
              "a time, and prints the indices of the two points that lie farthest apart.\n"
              "Any other argument is refused; -- ends the options.\n")
MANUAL_MSGID = "The manual page tells the rest: man farthest-pair\n"
# Windows has no man: the manual is a text file beside the program.
HELP = lines((HELP_MSGID + ("The manual tells the rest: farthest-pair.txt, beside farthest-pair.exe\n" if WINDOWS
                            else MANUAL_MSGID)).encode())


def c_format(msgstr, filler):
    """A message with its one value filled in: %s or %1$s, and %% for %."""
    return msgstr.replace("%1$", "%") % filler


def marks(translated=None):
    """The marks that open and close a quote in the language whose messages
    translated, {msgid: msgstr}, gives, as gettext keys a message with a
    context; in English where it gives none."""
    translated = translated or {}
    return tuple(translated.get(f"{context}\x04{mark}", mark) for context, mark in (OPENING, CLOSING))


def quote(shown, translated=None):
    """shown between the marks of a quote in the language of translated: a
    text, or bytes as they are written."""
    opening, closing = marks(translated)
    if isinstance(shown, bytes):
        return opening.encode() + shown + closing.encode()
    return opening + shown + closing


def quoted_message(translated, msgid, shown):
    """The message msgid as the language of translated, {msgid: msgstr},
    says it, with shown, a text, between that language's marks; in English,
    marks and all, where translated lacks it."""
    if msgid not in translated:
        return c_format(msgid, quote(shown))
    return c_format(translated[msgid], quote(shown, translated))


def nan(shown):
    """The reason for a value that is no number, where shown is what was
    found as the message shows it between its marks, written out by the
    caller: a text, or bytes as they are written."""
    return NAN.encode() % quote(shown) if isinstance(shown, bytes) else c_format(NAN, quote(shown))


def read_error(code):
    return c_format(READ, os.strerror(code))


def write_error(code):
    """Standard error after a failed write of standard output."""
    return lines(b"farthest-pair: " + c_format(WRITE, os.strerror(code)).encode() + b"\n")


def refusal(message, shown):
    """Standard error after a refused argument, where shown is the argument
    as the message shows it between its marks, written out by the caller: a
    text, or bytes as they are written."""
    head, tail = message.encode().split(b"%s")
    shown = shown if isinstance(shown, bytes) else shown.encode()
    return lines(b"farthest-pair: " + head + quote(shown) + tail + f"\n{TRY}\n".encode())


def version_out():
    return lines(f"farthest-pair {VERSION}\n".encode())


# ---- Live pipes and pseudo-terminals

STEP = 10  # seconds to wait for output before calling it missing


def read_until(fd, got, done):
    """Reads fd onto got until done holds: a count of bytes, or a test of
    what was read. Stops early where the other side has closed, or where
    STEP seconds pass with nothing; returns what it has."""
    finished = (lambda b: len(b) >= done) if isinstance(done, int) else done
    deadline = time.monotonic() + STEP
    while not finished(got):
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


def at_terminal(test, echo=False):
    """Starts the program on a new pseudo-terminal, as a user's shell would:
    standard input and output on it, and standard error too where echo is
    on, as a user sees it; without echo, only the program's own output is
    read back, and standard error is a pipe. Returns the process, the
    terminal's master side and its settings; the test stops both."""
    not_under_wine(test, "a pseudo-terminal is no Windows console")
    master, slave = pty.openpty()
    attrs = termios.tcgetattr(slave)
    if not echo:
        attrs[3] &= ~termios.ECHO
        termios.tcsetattr(slave, termios.TCSANOW, attrs)
    p = subprocess.Popen(CMD, stdin=slave, stdout=slave, stderr=slave if echo else subprocess.PIPE)
    os.close(slave)

    def stop():
        p.kill()
        p.wait()
        if p.stderr:
            p.stderr.close()
        os.close(master)

    test.addCleanup(stop)
    return p, master, attrs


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
        skip(test, "the build made no catalogues", PACKAGES["msgfmt"])


def each_catalogued(test):
    """The languages whose message catalogues the build made, for a test of
    each; skips where po/LINGUAS names none, which leaves nothing to test."""
    need_catalogues(test)
    if not catalogued():
        skip(test, "po/LINGUAS names no language: the program speaks English only")
    return catalogued()


def need_locales(test):
    """Skips a test that needs a locale but C, such as C.UTF-8, where the
    program cannot load one."""
    need_catalogues(test)
    if EMULATOR and FACTS.get("byte_order") == "BIG_ENDIAN":
        skip(test, "not under an emulator of a big-endian target: it cannot load the host's compiled locales")


def made_pages(test, at_least_one=True):
    """The languages whose pages the build made: those of doc/po4a.cfg whose
    doc/po/LANG.po is translated enough. Where it made none, a test of each
    skips, naming why, unless at_least_one is false, as for a test that
    checks the English page too."""
    not_under_wine(test, "the Windows build makes no translated page")
    if languages()[1] and not FACTS.get("po4a"):
        skip(test, "the build made no translated page", PACKAGES["po4a"])
    made = FACTS.get("pages", "").split()
    if at_least_one and not made:
        skip(test, "the build made no translated page: " + (
            "each waits for a translator, below " + FACTS.get("page_threshold", "") + "% translated"
            if languages()[1] else "doc/po4a.cfg names no language"))
    return made


def catalogue(test, path):
    """The translated messages of a .po file, {msgid: msgstr}, as msgfmt
    compiles them and Python's gettext reads them back, without the header."""
    need_program(test, "msgfmt")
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


def page_messages(test, lang):
    """What the manual page says in the language lang, {msgid: msgstr}, as
    doc/po/LANG.po translates it."""
    return catalogue(test, os.path.join(ROOT, "doc", "po", f"{lang}.po"))


def page_name_line():
    """What the English page's NAME line says after the program's name."""
    with open(os.path.join(ROOT, "doc", "farthest-pair.1"), encoding="utf-8") as f:
        return re.search(r"^\.Nd (.*)$", f.read(), re.M).group(1)


def page_folder(lang):
    """The folder under share/man that the build installs the page in the
    language lang in."""
    return dict(pair.split(":", 1) for pair in FACTS.get("page_folders", "").split())[lang]


def staged_page(test, lang):
    """The page in the language lang, as the staged install holds it."""
    return os.path.join(stage_prefix(test), "share", "man", page_folder(lang), "man1", "farthest-pair.1")


# ---- Copies of the tree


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


# ---- The groups, and a run of some


def modules():
    """The test files of this folder, as modules, each test_AREA.py."""
    return [importlib.import_module(os.path.basename(path)[:-3])
            for path in sorted(glob.glob(os.path.join(HERE, "test_*.py")))]


def groups():
    """Each group, as unittest's loader finds the test classes of the test
    files: its name, its module, and whether it tests the staged install."""
    found = []
    for module in modules():
        for suite in unittest.defaultTestLoader.loadTestsFromModule(module):
            tests = list(suite)
            if tests and type(tests[0]).__module__ == module.__name__:
                cls = type(tests[0])
                found.append((cls.__name__, module.__name__, getattr(cls, "STAGED", False)))
    return found


def record_skips(result, names):
    """Rewrites the file $SKIPS, or skips/GROUP in the build folder for a run
    of one whole group, with this run's skips, one a line."""
    path = os.environ.get("SKIPS")
    if not path and len(names) == 1 and "." not in names[0]:
        path = os.path.join(BUILD, "skips", names[0])
    if not path:
        return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        for test, reason in result.skipped:
            f.write(f"{test.id().split('.', 1)[1]}: {reason}\n")


def main(names):
    """Runs the groups or tests that names give, such as Search or
    Search.test_cases, or all of them; `--groups` lists the groups, each
    with the word "staged" where it tests the install that CTest's set-up
    `stage` makes. The status is 0 when all passed, 77, which CTest takes
    for a skip, when every test skipped whole, and 1 otherwise."""
    found = groups()
    if names == ["--groups"]:
        for group, _, staged in found:
            print(group + (" staged" if staged else ""))
        return 0
    configs = sorted(os.path.basename(p)[len("facts-"):] for p in glob.glob(os.path.join(BUILD, "facts-*")))
    if not FACTS and not CONFIG and len(configs) > 1:
        sys.exit(f"run.py: {BUILD} is a build of a multi-configuration generator: name its configuration, "
                 f"one of {', '.join(configs)}, with FARTHEST_PAIR_CONFIG=CONFIG")
    if not FACTS:
        sys.exit(f"run.py: {facts_file()} is missing: configure a build there, or name the build's folder "
                 "with FARTHEST_PAIR_BUILD=DIR and, for a multi-configuration generator, its configuration with "
                 "FARTHEST_PAIR_CONFIG=CONFIG")
    where = {group: module for group, module, _ in found}
    unknown = [name for name in names if name.split(".")[0] not in where]
    if unknown:
        sys.exit(f"run.py: no group {unknown[0].split('.')[0]}; the groups are " + ", ".join(where))
    loader = unittest.defaultTestLoader
    suite = (loader.loadTestsFromNames([f"{where[name.split('.')[0]]}.{name}" for name in names]) if names
             else unittest.TestSuite(loader.loadTestsFromModule(module) for module in modules()))
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    record_skips(result, names)
    # A skipped subtest leaves the rest of its test to run.
    whole = [test for test, _ in result.skipped if not hasattr(test, "test_case")]
    if result.testsRun > 0 and len(whole) == result.testsRun:
        return 77
    return 0 if result.wasSuccessful() else 1
