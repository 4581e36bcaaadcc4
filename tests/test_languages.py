"""The messages in the user's language, and the catalogues as a translator and
the tools of a translation team find them."""

import ctypes
import errno
import glob
import os
import re
import shutil
import socket
import subprocess
import tempfile
import unicodedata
import unittest

from harness import (
    HERE,
    ROOT,
    BUILD,
    CONFIG,
    FACTS,
    EXE,
    EMULATOR,
    TIMEOUT,
    skip,
    need_program,
    package_installed,
    PACKAGES,
    native_only,
    stage_prefix,
    SAMPLE,
    SAMPLE_OUT,
    PROMPTS,
    END,
    NAN,
    RANGE,
    READ,
    WRITE,
    UNRECOGNIZED,
    OPERAND,
    TRY,
    READ_MESSAGES,
    run,
    read_error,
    failed,
    HELP_MSGID,
    MANUAL_MSGID,
    HELP,
    version_out,
    locale_env,
    languages,
    catalogued,
    each_catalogued,
    need_catalogues,
    need_locales,
    made_pages,
    c_format,
    quote,
    quoted_message,
    catalogue,
    messages,
    page_messages,
    staged_page,
    page_name_line,
    page_folder,
    tree_copy,
    install_copy,
)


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


def locale_parts(name):
    """The language, territory, character set and modifier of a locale's
    name or of a language code, such as ("sr", "RS", "utf8", "latin") for
    sr_RS.utf8@latin and ("ca", None, None, "valencia") for ca@valencia."""
    found = re.fullmatch(r"([a-z]+)(?:_([A-Z]+))?(?:\.([^@]+))?(?:@(.+))?", name)
    return found.groups() if found else (None,) * 4


def locales_of(ll):
    """The locales installed for the language ll, with any territory and
    modifier, such as hu_HU.utf8 and hu_HU.iso88592 for hu, each with the
    character set it writes in."""
    r = subprocess.run(["locale", "-a"], capture_output=True, timeout=TIMEOUT)
    found = []
    for name in r.stdout.decode(errors="replace").split():
        if locale_parts(name)[0] == ll:
            charmap = subprocess.run(["locale", "charmap"], capture_output=True, timeout=TIMEOUT,
                                     env=locale_env(name)).stdout.decode().strip()
            found.append((name, charmap))
    return found


def installed_locales(lang):
    """The locales installed that are of the language code lang itself: its
    language, its territory where it names one, and its modifier or none,
    such as ca_ES.utf8@valencia, but not ca_ES.utf8, for ca@valencia."""
    ll, territory, _, modifier = locale_parts(lang)
    return [(name, charmap) for name, charmap in locales_of(ll)
            if locale_parts(name)[3] == modifier and territory in (None, locale_parts(name)[1])]


def locale_to_make(lang):
    """The localedef command that makes a locale in UTF-8 of the language
    code lang, from those that /usr/share/i18n/SUPPORTED lists, such as
    `localedef -i ca_ES@valencia -f UTF-8 ca_ES.UTF-8@valencia` for
    ca@valencia, to name in a skip; a description where it lists none."""
    ll, territory, _, modifier = locale_parts(lang)
    try:
        with open("/usr/share/i18n/SUPPORTED", encoding="utf-8") as f:
            supported = [line.split()[0] for line in f if line.split()[1:] == ["UTF-8"]]
    except FileNotFoundError:
        supported = []
    fitting = [locale_parts(name) for name in supported]
    fitting = [(l, t, m) for l, t, _, m in fitting if l == ll and m == modifier and territory in (None, t)]
    if not fitting:
        return f"a locale of {lang} in UTF-8, with localedef"
    # The language's own country first, as de_DE for de.
    l, t, m = min(fitting, key=lambda parts: parts[1] != ll.upper())
    source = l + (f"_{t}" if t else "") + (f"@{m}" if m else "")
    made = l + (f"_{t}" if t else "") + ".UTF-8" + (f"@{m}" if m else "")
    return f"one with `localedef -i {source} -f UTF-8 {made}`"


def gettext_chooser(test, codes):
    """A function of an environment that gives which of codes GNU gettext
    takes a catalogue of there, or None where it takes none and so speaks
    English, as the gettext program finds it in a folder that holds a
    catalogue for each code."""
    need_program(test, "gettext", "msgfmt")
    folder = tempfile.mkdtemp()
    test.addCleanup(shutil.rmtree, folder)
    for code in codes:
        os.makedirs(os.path.join(folder, code, "LC_MESSAGES"))
        subprocess.run(["msgfmt", "-o", os.path.join(folder, code, "LC_MESSAGES", "probe.mo"), "-"],
                       input=po_text({"probe": code}).encode(), check=True, timeout=TIMEOUT)

    def chosen(env):
        r = subprocess.run(["gettext", "-d", "probe", "probe"], capture_output=True, timeout=TIMEOUT,
                           env=dict(env, TEXTDOMAINDIR=folder), check=True)
        picked = r.stdout.decode()
        return picked if picked in codes else None

    return chosen


def in_charset(text, charmap):
    """Text as the C library writes it in the character set charmap, with
    what the set lacks transliterated as iconv does, such as „ as ,,."""
    r = subprocess.run(["iconv", "-f", "UTF-8", "-t", charmap + "//TRANSLIT"], input=text.encode(),
                       capture_output=True, timeout=TIMEOUT, check=True)
    return r.stdout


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
    need_program(test, "msgfmt")
    folder = os.path.join(stage_prefix(test), "share", "locale", code, "LC_MESSAGES")
    os.makedirs(folder)
    test.addCleanup(shutil.rmtree, os.path.dirname(folder))
    subprocess.run(["msgfmt", *(["--check"] if checked else []), "-o", os.path.join(folder, "farthest-pair.mo"), "-"],
                   input=po_text(translations).encode(), check=True, timeout=TIMEOUT)


def reserved_code(number):
    """The language code number of those that ISO 639 keeps for local use,
    qaa to qtz, which no catalogue of the tree may take."""
    return "q" + "abcdefghijklmnopqrst"[number // 26] + "abcdefghijklmnopqrstuvwxyz"[number % 26]


def hunspell_dictionary(lang, any_country=False):
    """The installed hunspell dictionary for the language code lang, such as
    de_DE for de, en_AU for en_AU and sr_Latn_RS for sr@latin, as hunspell
    -d takes it; None where there is none. A code with a country takes
    another country's, as en_US for en_NZ, only with any_country."""
    base, _, modifier = lang.partition("@")
    ll = base.split("_")[0]
    found = {os.path.basename(p)[:-4] for p in glob.glob("/usr/share/hunspell/*.dic")}
    if modifier:
        # A modifier names a script, as in ISO 15924, or a variant, which
        # the name gives after the language or after its country, as
        # sr_Latn_RS or ca_ES-valencia.
        script = {"latin": "Latn", "cyrillic": "Cyrl"}.get(modifier, modifier)
        wanted = sorted(name for name in found
                        if re.fullmatch(re.escape(ll) + r"(_[A-Z]+)?[-_]" + re.escape(script) + r"(_[A-Z]+)?", name))
    elif base != ll and not any_country:
        # A country spells as its own dictionary does, as en_AU does
        # unrecognised where en_US does not.
        wanted = [base, ll]
    else:
        wanted = [base, f"{ll}_{ll.upper()}"]
        wanted += sorted(name for name in found if re.fullmatch(re.escape(ll) + r"_[A-Z]+", name))
    return next((os.path.join("/usr/share/hunspell", name) for name in wanted if name in found), None)


def i18nspector_findings(test, files):
    """The errors and warnings that i18nspector finds in the catalogues. The
    project has no contact address yet, and its placeholder is in the domain
    reserved for that, .invalid, which i18nspector takes for a mistake."""
    need_program(test, "i18nspector")
    r = subprocess.run(["i18nspector", *files], capture_output=True, timeout=TIMEOUT)
    test.assertEqual(r.returncode, 0, r.stderr)
    placeholder = re.compile(r"^W: .+: invalid-(report-msgid-bugs-to|last-translator) .*@users\.noreply\.invalid")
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


class Languages(unittest.TestCase):
    """The diagnostics and --help in the user's language, as the catalogues
    of the build's languages give them, and every other byte as in English.
    The program runs from the staged install, where its catalogues are."""

    STAGED = True
    # Each reason: its name, standard input, standard output where not a
    # pipe, the failing prompt (None for a write error), the message, and
    # what fills it: a text, which it quotes, or an errno whose reason the C
    # library gives.
    CASES = [
        ("end of input", b"", None, 0, END, None),
        ("a letter", b"1 x", None, 1, NAN, "x"),
        ("a sign and a letter", b"-a", None, 0, NAN, "-a"),
        ("an escape, quoted as \\xHH in every locale", b"\x1b[1m", None, 0, NAN, r"\x1b"),
        ("a backslash", b"1 2 \\", None, 2, NAN, r"\x5c"),
        ("out of range", b"2147483648", None, 0, RANGE, None),
        ("a read error", "/", None, 0, READ, errno.EISDIR),
        ("a write error", SAMPLE, "/dev/full", None, WRITE, errno.ENOSPC),
    ]

    def setUp(self):
        self.exe = os.path.join(stage_prefix(self), "bin", os.path.basename(EXE))

    def run_case(self, stdin, out, env, args=()):
        if isinstance(stdin, str):
            stdin = stdin_of(self, stdin)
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
                elif filler is not None:
                    filler = quote(filler, translated if msgstr else None)
                text = msgstr or msgid
                reason = in_charset(c_format(text, filler) if filler is not None else text, charmap)
                err = b"farthest-pair: " + (PROMPTS[at] + b" " if at is not None else b"") + reason + b"\n"
                if at is None:
                    self.assertEqual((r.stderr, r.returncode), (err, 1))
                else:
                    self.assertEqual((r.stdout, r.stderr, r.returncode), (failed(at, msgid)[0], err, 1))

    def test_diagnostics_in_each_language(self):
        # Through LANGUAGE under C.UTF-8, which needs no locale of the
        # language, then under each installed locale of the languages, in
        # whatever character set it writes, which gettext converts to. Which
        # catalogue each takes, or none, gettext itself says: under ca_ES a
        # catalogue of ca@valencia alone is not taken.
        need_locales(self)
        codes = each_catalogued(self)
        chosen = gettext_chooser(self, codes)
        other_charsets = 0
        for lang in codes:
            env = locale_env("C.UTF-8", lang)
            self.assertEqual(chosen(env), lang, "gettext takes another catalogue under LANGUAGE=" + lang)
            self.check("C.UTF-8", lang, messages(self, lang))
        for name, charmap in sorted({found for ll in sorted({locale_parts(c)[0] for c in codes})
                                     for found in locales_of(ll)}):
            if charmap != "UTF-8":
                other_charsets += 1
                if EMULATOR:
                    r = run(b"", args=["--help"], exe=self.exe, env=locale_env(name))
                    if r.stdout == HELP:
                        with self.subTest(locale=name):
                            skip(self, f"not under an emulator: the target's C library converts to {charmap} "
                                 "through gconv modules of its own, which the host lacks, and speaks English")
                        continue
            lang = chosen(locale_env(name))
            self.check(name, None, messages(self, lang) if lang else None, charmap)
        if not other_charsets:
            skip(self, "no locale of " + ", ".join(codes) + " in a character set other than UTF-8 is "
                 "installed (make one with localedef, as .ci/run does)", "locales")

    def test_help_and_unchanged_dialogue_in_each_language(self):
        need_locales(self)
        for lang in each_catalogued(self):
            with self.subTest(lang):
                translated = messages(self, lang)
                env = locale_env("C.UTF-8", lang)
                help_text = "".join(translated.get(m, m) for m in (HELP_MSGID, MANUAL_MSGID))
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
                self.assertEqual((r.stdout, r.stderr, r.returncode), (HELP, b"", 0))
            self.check(name)

    def test_c_and_posix_ignore_language(self):
        # GNU gettext takes LANGUAGE first under any locale but C and POSIX.
        need_catalogues(self)
        for lang in each_catalogued(self):
            for name in ("C", "POSIX"):
                with self.subTest(locale=name, language=lang):
                    r = self.run_case("/", None, locale_env(name, lang))
                    self.assertEqual((r.stdout, r.stderr, r.returncode), failed(0, read_error(errno.EISDIR)))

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
            skip(self, "the C library speaks no language that the build lacks", PACKAGES["libc-l10n"])
        lang = other[0]
        r = self.run_case("/", None, locale_env("C.UTF-8", lang))
        self.assertEqual((r.stdout, r.stderr, r.returncode), failed(0, read_error(errno.EISDIR)))
        for then in catalogued():
            with self.subTest(f"{lang}:{then}"):
                translated = messages(self, then).get(READ)
                want = (c_format(translated, c_reason(errno.EISDIR, "C.UTF-8", f"{lang}:{then}").decode())
                        if translated else read_error(errno.EISDIR))
                r = self.run_case("/", None, locale_env("C.UTF-8", f"{lang}:{then}"))
                self.assertEqual((r.stdout, r.stderr, r.returncode), failed(0, want))

    def test_refusals_in_each_language(self):
        # Both lines of a refused argument, in each language, and nothing
        # read.
        need_locales(self)
        for lang in each_catalogued(self):
            translated = messages(self, lang)
            for args, msgid, found in (["--hepl"], UNRECOGNIZED, "--hepl"), (["points.txt"], OPERAND, "points.txt"):
                with self.subTest(lang=lang, args=args):
                    said = quoted_message(translated, msgid, found)
                    err = f"farthest-pair: {said}\n{translated.get(TRY, TRY)}\n".encode()
                    r = run(SAMPLE, args=args, exe=self.exe, env=locale_env("C.UTF-8", lang))
                    self.assertEqual((r.stdout, r.stderr, r.returncode), (b"", err, 1))

    def test_catalogues_that_a_translator_may_write(self):
        # Each case is a catalogue of one message, made here with msgfmt
        # --check and installed in the staged prefix under a language code
        # that ISO 639 keeps for local use, which LANGUAGE picks. The
        # diagnostic goes to a SOCK_SEQPACKET socket, which shows each write:
        # a line of up to 4096 bytes is one write, and a longer one, of any
        # length, goes out whole in pieces of 4096 bytes.
        need_locales(self)
        prefix = b"farthest-pair: " + PROMPTS[0] + b" "

        def line(text):
            return prefix + text + b"\n"

        # The text that makes a line of n bytes: copied, or with the one
        # byte that fills it.
        def copied(n):
            return "v" * (n - len(prefix) - 1)

        # A catalogue of one message leaves the marks in English.
        x = quote(b"x")

        def filled(n):
            return "w" * (n - len(prefix) - len(x) - 1)

        def pieces(data):
            return [data[k:k + 4096] for k in range(0, len(data), 4096)]

        long_argument = "a" * 3000 + "\\" + "b" * 3000
        # name, msgid, msgstr, standard input, arguments, writes to standard error
        cases = [
            *[(f"a line of {n} bytes, copied", END, copied(n), b"", [], pieces(line(copied(n).encode())))
              for n in (4095, 4096, 4097)],
            ("a message of 5000 bytes, copied", END, "v" * 5000, b"", [], pieces(line(b"v" * 5000))),
            *[(f"a line of {n} bytes, filled", NAN, filled(n) + "%s", b"x", [],
               pieces(line(filled(n).encode() + x))) for n in (4095, 4096, 4097)],
            ("a filled message of several thousand bytes", NAN, "w" * 3000 + "%s" + "v" * 3000, b"x", [],
             pieces(line(b"w" * 3000 + x + b"v" * 3000))),
            ("the value first", NAN, "%s: nem egész szám", b"x", [], [line(x + b": nem eg\xc3\xa9sz sz\xc3\xa1m")]),
            ("a percent sign and a numbered conversion", READ, "olvasási hiba (100%%): %1$s", "/", [],
             [line("olvasási hiba (100%): Is a directory".encode())]),
            ("an argument of several thousand bytes, quoted", OPERAND, "extra: %s", b"", [long_argument],
             pieces(b"farthest-pair: extra: " + quote(b"a" * 3000 + rb"\x5c" + b"b" * 3000) + b"\n")
             + [f"{TRY}\n".encode()]),
        ]
        for number, (name, msgid, msgstr, stdin, args, writes) in enumerate(cases):
            with self.subTest(name):
                env = dict(locale_env("C.UTF-8"), LANGUAGE=reserved_code(number))
                install_catalogue(self, reserved_code(number), {msgid: msgstr})
                r = run_records(stdin_of(self, stdin), "stderr", args, exe=self.exe, env=env)
                self.assertEqual((r.stderr, r.returncode), (writes, 1))

    def test_formats_that_a_translator_may_write(self):
        # One table of what a translation of "read error: %s" may hold:
        # each that takes the value once, as %s or %1$s, with no other %
        # but %%, gives its line; each other gives the English line, with
        # the English reason. msgfmt makes each catalogue unchecked, as a
        # careless translator's may be.
        need_locales(self)
        accepted = ["h: %s", "h: %1$s", "%s: h", "100%% h: %s", "h: %s %%", "h%%%s%%%%", "%s"]
        refused = ["h: %-20s|", "h: %.2s", "h: %1s", "h: %4096s", "h: %05s", "h: %0$s", "h: %2$s", "h: %z$s",
                   "h: %1$", "h: %zs", "h: %1$zs", "h: %ls", "h: % s", "h: %+s", "h: %*s", "h: %d", "h: %m",
                   "h: %", "h: %s 100%", "h", "h: %%", "h: %1$s %1$s", "h: %s %s", "h: %S", "h: %s%"]
        reason = os.strerror(errno.EISDIR)
        cases = [(f, c_format(f, reason)) for f in accepted] + [(f, read_error(errno.EISDIR)) for f in refused]
        for number, (msgstr, shown) in enumerate(cases):
            with self.subTest(msgstr):
                install_catalogue(self, reserved_code(number), {READ: msgstr}, checked=False)
                r = self.run_case("/", None, locale_env("C.UTF-8", reserved_code(number)))
                self.assertEqual((r.stdout, r.stderr, r.returncode), failed(0, shown))

    def test_a_long_help_line(self):
        # A --help line longer than a line goes out in pieces of 4096 bytes.
        need_locales(self)
        long_help = "ő" * 2500  # 5000 bytes
        install_catalogue(self, "qzz", {MANUAL_MSGID: long_help + "\n"})
        r = run_records(subprocess.DEVNULL, "stdout", ["--help"], exe=self.exe,
                        env=dict(locale_env("C.UTF-8"), LANGUAGE="qzz"))
        last = (long_help + "\n").encode()
        self.assertEqual((r.stdout, r.stderr, r.returncode),
                         ([*(l + b"\n" for l in HELP.splitlines()[:-1]), last[:4096], last[4096:]], b"", 0))

    def test_whatis_shows_each_name_line_whole_at_80_columns(self):
        # man-db cuts whatis's line at the terminal's width, counted in
        # bytes: the translated NAME line must fit whole.
        need_locales(self)
        need_program(self, "mandb", "whatis")
        name_line = page_name_line()
        for lang in made_pages(self):
            with self.subTest(lang), tempfile.TemporaryDirectory() as tree:
                os.makedirs(os.path.join(tree, "man1"))
                shutil.copy(staged_page(self, lang),
                            os.path.join(tree, "man1"))
                subprocess.run(["mandb", "-q", tree], capture_output=True, check=True, timeout=TIMEOUT)
                r = subprocess.run(["whatis", "-M", tree, "farthest-pair"], capture_output=True, timeout=TIMEOUT,
                                   env=dict(locale_env("C.UTF-8"), COLUMNS="80"))
                translated = page_messages(self, lang)[name_line]
                self.assertEqual(r.returncode, 0, r.stderr)
                shown = r.stdout.decode()
                room = 80 - len(re.match(r"(farthest-pair \(1\) +- )?", shown).group(0).encode())
                self.assertRegex(shown, r"^farthest-pair \(1\) +- " + re.escape(translated) + "\n$",
                                 f"whatis cuts the NAME line at 80 columns, counted in bytes: in doc/po/{lang}.po, "
                                 f"msgid {name_line!r}, shorten the translation {translated!r}, "
                                 f"{len(translated.encode())} bytes, to {room} bytes at most")

    def test_whatis_reads_each_translated_page(self):
        need_locales(self)
        need_program(self, "lexgrog")
        name_line = page_name_line()
        for lang in made_pages(self):
            with self.subTest(lang):
                page = staged_page(self, lang)
                translated = page_messages(self, lang)[name_line]
                r = subprocess.run(["lexgrog", page], capture_output=True, env=locale_env("C.UTF-8"),
                                   timeout=TIMEOUT)
                self.assertEqual((r.stdout.decode(), r.returncode), (f'{page}: "farthest-pair - {translated}"\n', 0))


class Translations(unittest.TestCase):
    """The catalogues and the template, as a translator and the tools of a
    translation team find them, and CONTRIBUTING.md's recipe for a new language,
    whose copy is checked against the staged install."""

    STAGED = True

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
            for msgid in (HELP_MSGID, MANUAL_MSGID):
                with self.subTest(lang=lang, msgid=msgid[:20]):
                    text = translated.get(msgid, msgid)
                    self.assertEqual([l for l in text.splitlines() if width(l) > 79], [])

    def test_diagnostics_fit_80_columns_in_every_language(self):
        # After the program's name and the longest prompt, as each catalogue
        # gives them; the text that fills a conversion is the system's or
        # the input's, and is not counted.
        widest = "farthest-pair: " + max((p.decode() for p in PROMPTS), key=len) + " "
        for lang in [None, *languages()[0]]:
            translated = messages(self, lang) if lang else {}
            for msgid in READ_MESSAGES:
                with self.subTest(lang=lang, msgid=msgid):
                    line = widest + re.sub(r"%(1\$)?s", "", translated.get(msgid, msgid))
                    self.assertLessEqual(len(line), 80, line)

    def test_each_catalogue_fills_as_the_program_does(self):
        # The program fills a message's value itself: a translation must
        # hold it once, as %s or %1$s, with no other % but %%, or the
        # program prints the English line. msgfmt --check lets through
        # more, such as %-20s.
        filled = [(lang, msgid, msgstr) for lang in languages()[0] for msgid, msgstr in messages(self, lang).items()
                  if "%" in msgid]
        if not filled:
            skip(self, "no catalogue translates a message that takes a value: "
                 + ("each waits for a translator" if languages()[0] else "po/LINGUAS names no language"))
        for lang, msgid, msgstr in filled:
            with self.subTest(lang=lang, msgid=msgid):
                fills = [c for c in re.findall(r"%%|%(?:1\$)?s|%.?", msgstr, re.S) if c != "%%"]
                self.assertIn(fills, (["%s"], ["%1$s"]), msgstr)

    def test_the_configure_step_names_what_waits_for_a_translator(self):
        # A copy of the tree with two more catalogues: one with a stale and
        # a missing translation, which the configure step names, and writes
        # to `waiting` for CI's summary, and one wholly translated, which it
        # does not name.
        need_program(self, "cmake", "msgfmt")
        tree = tree_copy(self)
        with open(os.path.join(tree, "po", "LINGUAS"), "a", encoding="utf-8") as f:
            f.write("qaa qab\n")
        with open(os.path.join(tree, "po", "qaa.po"), "w", encoding="utf-8") as f:
            f.write(po_text({END: "vége", RANGE: ""}) + f'\n#, fuzzy\nmsgid "{TRY}"\nmsgstr "Próbáld"\n')
        with open(os.path.join(tree, "po", "qab.po"), "w", encoding="utf-8") as f:
            f.write(po_text({END: "vége"}))
        build = os.path.join(tree, "build")
        r = subprocess.run(["cmake", "-S", tree, "-B", build, "-DBUILD_TESTING=OFF"], stdin=subprocess.DEVNULL,
                           capture_output=True, timeout=300)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        said = "po/qaa.po waits for a translator: 1 stale and 1 missing translations"
        self.assertIn(f"-- Languages: {said}\n", r.stdout.decode())
        self.assertNotIn("po/qab.po", r.stdout.decode())
        with open(os.path.join(build, "waiting"), encoding="utf-8") as f:
            waiting = f.read().splitlines()
        self.assertIn(said, waiting)
        self.assertEqual([line for line in waiting if "qab" in line], [])

    def test_the_configure_step_says_how_far_a_page_is_in_any_locale(self):
        # A copy of the tree with a page catalogue that translates nothing,
        # configured under a locale whose LANGUAGE names each language that
        # po4a speaks: the configure step still says how far the page is.
        need_program(self, "cmake", "po4a", "perl", "mandoc")
        spoken = sorted(os.path.basename(os.path.dirname(os.path.dirname(mo)))
                        for mo in glob.glob("/usr/share/locale/*/LC_MESSAGES/po4a.mo"))
        if not spoken:
            skip(self, "po4a speaks no language but English here")
        tree = tree_copy(self)
        subprocess.run(["sed", "-i", r"/^\[po4a_langs\]/s/$/ qaa/", os.path.join(tree, "doc", "po4a.cfg")],
                       check=True, timeout=TIMEOUT)
        with open(os.path.join(tree, "doc", "po", "qaa.po"), "w", encoding="utf-8") as f:
            f.write(po_text({}))
        r = subprocess.run(["cmake", "-S", tree, "-B", os.path.join(tree, "build"), "-DBUILD_TESTING=OFF"],
                           stdin=subprocess.DEVNULL, capture_output=True, timeout=300,
                           env=locale_env("C.UTF-8", ":".join(spoken)))
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertIn("-- Languages: the manual page in qaa is not made: only 0% translated, and it needs "
                      f"{FACTS['page_threshold']}%\n", r.stdout.decode())

    def test_hunspell_knows_every_translated_word(self):
        # For each language: the words of its translations that are not in
        # the English text. A technical word goes in tests/hunspell-LANG.dic.
        # A language that Debian has no dictionary for is named among the
        # skips, and not checked.
        need_program(self, "hunspell")
        messages_, pages = languages()
        if not messages_ and not pages:
            skip(self, "po/LINGUAS and doc/po4a.cfg name no language")
        for lang in sorted(set(messages_) | set(pages)):
            with self.subTest(lang):
                dictionary = hunspell_dictionary(lang)
                if dictionary is None:
                    r = subprocess.run(["bash", os.path.join(HERE, "hunspell-package"), lang], capture_output=True,
                                       timeout=TIMEOUT)
                    if r.returncode != 0:
                        skip(self, f"no hunspell dictionary for {lang}, and " + r.stderr.decode().strip(), "apt")
                    package = r.stdout.decode().strip()
                    # Where the package that Debian gives is installed, it has
                    # no dictionary of this country: another country's does.
                    installed = bool(package) and package_installed(package)
                    if installed:
                        dictionary = hunspell_dictionary(lang, any_country=True)
                    if dictionary is None and package and not installed:
                        skip(self, f"no hunspell dictionary for {lang}", package)
                    if dictionary is None and installed:
                        # Nor of this code's script, as hunspell-be holds
                        # none for be@latin: nothing to install.
                        skip(self, f"Debian's {package} has no hunspell dictionary for {lang}, "
                                   "so its words are not checked")
                if dictionary is None:
                    # No failure, under CI=true too: there is nothing to install.
                    skip(self, f"Debian has no hunspell dictionary for {lang}, so its words are not checked")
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

    def test_the_recipe_for_a_new_language(self):
        # CONTRIBUTING.md's lines, pasted twice into a copy of the tree, for a
        # code of each kind below, each the first of its pool that the tree
        # does not use yet; then, in each, one message translated, with a
        # letter beyond ASCII, and the translator named, and the copy built
        # and installed. Each catalogue works and passes i18nspector. A page
        # whose catalogue is filled, as msginit fills an English variant's
        # and msgen stands in for a translator here, is made and installed
        # where man-db finds it under the code's locale and lintian takes it;
        # any other waits for its translator, which the configure step says.
        native_only(self, "the recipe builds for this machine")
        need_program(self, "msginit", "msgconv", "msgen", "po4a", "cmake", "i18nspector", "man")
        with open(os.path.join(ROOT, "CONTRIBUTING.md"), encoding="utf-8") as f:
            recipe = re.search(r"^```sh\n(\[ -e po/.*?)^```$", f.read(), re.M | re.S).group(1)
        self.assertRegex(recipe, r"\bde\b")
        used = {c for found in languages() for c in found}
        spoken = {re.split("[_@]", c)[0] for c in used}
        # Each pool, whether its page is filled, and the folder under
        # share/man that a filled page goes in, by its code.
        kinds = [
            (["eo", "it", "es"], False, None),
            (["fr_BE", "es_MX", "de_AT"], True, lambda code: code.split("_")[0]),
            (["pt_BR", "zh_TW"], True, lambda code: code),
            (["en_GB", "en_AU"], False, lambda code: "en"),
            (["sr@latin", "ca@valencia"], False, None),
        ]
        codes = []
        for pool, fill, folder in kinds:
            # Not a code whose page would go in the folder of a language
            # that the tree has already.
            code = next((c for c in pool if c not in used and not (folder and folder(c) != c
                                                                  and c.split("_")[0] in spoken)), None)
            with self.subTest(pool=pool):
                if code is None:
                    self.skipTest(f"the tree has a language of each of {pool} already")
                codes.append((code, fill, folder and folder(code)))
        # And the plain language of a code with a modifier, after it: a
        # line of po/LINGUAS is the one code, not a word of it.
        plain = {re.split("@", c)[0] for c, *_ in codes if "@" in c} - used - {c for c, *_ in codes}
        codes += [(c, False, None) for c in sorted(plain)]
        tree = tree_copy(self)
        touched = ["po/LINGUAS", "doc/po4a.cfg", *(os.path.join(d, f"{code}.po") for code, *_ in codes
                                                  for d in ("po", "doc/po"))]

        def contents():
            found = {}
            for name in touched:
                with open(os.path.join(tree, name), "rb") as f:
                    found[name] = f.read()
            return found

        for paste in (1, 2):
            for code, *_ in codes:
                for line in re.sub(r"\bde\b", code, recipe).splitlines():
                    with self.subTest(code=code, paste=paste, line=line):
                        r = subprocess.run(["sh", "-c", line], cwd=tree, stdin=subprocess.DEVNULL,
                                           capture_output=True, timeout=TIMEOUT)
                        self.assertEqual(r.returncode, 0, r.stderr)
            if paste == 1:
                pasted = contents()
        # Pasted again, it changes nothing.
        self.assertEqual(contents(), pasted)
        for code, fill, _ in codes:
            po = os.path.join(tree, "po", f"{code}.po")
            with open(po, encoding="utf-8") as f:
                self.assertIn('"Content-Type: text/plain; charset=UTF-8\\n"', f.read())
            subprocess.run(["sed", "-i", "-e", f'/^msgid "{END}"/{{n;s/^msgstr ".*"/msgstr "fino ({code}), ĉu"/}}',
                            "-e", 's/^"Last-Translator: .*/"Last-Translator: Ludoviko Zamenhof '
                            '<ludoviko@users.noreply.invalid>\\\\n"/', po], check=True, timeout=TIMEOUT)
            self.assertEqual(i18nspector_findings(self, [po]), [])
            if fill:
                page_po = os.path.join(tree, "doc", "po", f"{code}.po")
                subprocess.run(["msgen", "-o", page_po, page_po], check=True, timeout=TIMEOUT)
        prefix, said = install_copy(self, tree)
        # The copy's build reads each code once from each list.
        with open(os.path.join(tree, "build", "facts"), encoding="utf-8") as f:
            copied = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
        for fact in ("languages", "page_languages"):
            self.assertEqual([copied[fact].split().count(code) for code, *_ in codes], [1] * len(codes),
                             copied[fact])
        man = os.path.join(prefix, "share", "man")
        for code, _, folder in codes:
            with self.subTest(code):
                r = run(b"", exe=os.path.join(prefix, "bin", "farthest-pair"), env=locale_env("C.UTF-8", code))
                self.assertEqual((r.stdout, r.stderr, r.returncode), failed(0, f"fino ({code}), ĉu"))
                waits = (f"-- Languages: the manual page in {code} is not made: only 0% translated, and it needs "
                         f"{FACTS['page_threshold']}%\n")
                if folder is None:
                    self.assertIn(waits, said)
                    self.assertFalse(os.path.exists(os.path.join(man, code)))
                    continue
                self.assertNotIn(f"manual page in {code} is not made", said)
                # man-db looks in a folder's language folders when MANPATH
                # names it, but not when -M does.
                r = subprocess.run(["man", "-w", "-L", f"{code}.UTF-8", "farthest-pair"], capture_output=True,
                                   timeout=TIMEOUT, env=dict(locale_env("C.UTF-8"), MANPATH=man))
                self.assertEqual((r.stdout.decode(), r.returncode),
                                 (os.path.join(man, folder, "man1", "farthest-pair.1") + "\n", 0), r.stderr)
        # Nothing else, and the English page as the tree's own, but for
        # its date: the copy has no history.
        self.assertEqual(sorted(os.listdir(man)), sorted({"man1"} | {page_folder(lang) for lang in made_pages(self)}
                                                         | {folder for *_, folder in codes if folder}))
        with open(os.path.join(man, "man1", "farthest-pair.1"), "rb") as f, \
                open(os.path.join(stage_prefix(self), "share", "man", "man1", "farthest-pair.1"), "rb") as g:
            self.assertEqual(f.read().split(b"\n", 1)[1], g.read().split(b"\n", 1)[1])

    def test_update_po_changes_only_what_changed(self):
        # With no message changed, an update leaves every catalogue as it
        # was but for the dates that the tools write. Where the tree's
        # source or page changed since its last update, which waits for
        # update-po, the first update brings it in step and the second is
        # the one that must change nothing.
        native_only(self, "the copy builds for this machine")
        need_program(self, "msgmerge", "po4a", "cmake")
        tree = tree_copy(self)
        messages, pages = languages()
        files = ([os.path.join("po", f"{lang}.po") for lang in messages] + ["po/farthest-pair.pot"]
                 + [os.path.join("doc", "po", f"{lang}.po") for lang in pages] + ["doc/po/farthest-pair.pot"])
        dated = re.compile(r'^"(POT-Creation|PO-Revision)-Date: .*\n', re.M)
        msgids = re.compile(r'^msgid ((?:".*"\n)+)', re.M)

        def read():
            found = {}
            for name in files:
                with open(os.path.join(tree, name), encoding="utf-8") as f:
                    found[name] = dated.sub("", f.read())
            return found

        def update():
            for step in (["cmake", "-S", ".", "-B", "build", "-DBUILD_TESTING=OFF"],
                         ["cmake", "--build", "build", "--target", "update-po"]):
                r = subprocess.run(step, cwd=tree, stdin=subprocess.DEVNULL, capture_output=True, timeout=300)
                self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
            return read()

        before = read()
        after = update()
        templates = ["po/farthest-pair.pot", "doc/po/farthest-pair.pot"]
        if any(msgids.findall(after[t]) != msgids.findall(before[t]) for t in templates):
            before, after = after, update()
        for name in files:
            with self.subTest(name):
                self.assertEqual(after[name], before[name])

    def test_linguas_as_gettext_reads_it(self):
        # Several codes on a line, comments, and a code given twice.
        native_only(self, "the copy builds for this machine")
        tree = tree_copy(self)
        with open(os.path.join(tree, "po", "LINGUAS"), "a", encoding="utf-8") as f:
            f.write("# two more, and one again\nqaa qab  " + " ".join(languages()[0][:1]) + " # qac\n")
        for code in ("qaa", "qab"):
            with open(os.path.join(tree, "po", f"{code}.po"), "w", encoding="utf-8") as f:
                f.write(po_text({END: code}))
        prefix, _ = install_copy(self, tree)
        found = sorted(os.listdir(os.path.join(prefix, "share", "locale")))
        self.assertEqual(found, sorted(set(languages()[0]) | {"qaa", "qab"}))

    def test_the_template_lists_every_message_and_no_other(self):
        # The build's one xgettext command makes the template afresh; it and
        # po/farthest-pair.pot must hold the same messages, both ways.
        need_program(self, "cmake", "msgcmp")
        r = subprocess.run(["cmake", "--build", BUILD, "--target", "template",
                            *(["--config", CONFIG] if CONFIG else [])], capture_output=True, timeout=TIMEOUT)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        fresh, kept = os.path.join(BUILD, "farthest-pair.pot"), os.path.join(ROOT, "po", "farthest-pair.pot")
        for a, b in ((fresh, kept), (kept, fresh)):
            with self.subTest(lacking=a):
                r = subprocess.run(["msgcmp", "--use-untranslated", a, b], capture_output=True, timeout=TIMEOUT)
                self.assertEqual(r.returncode, 0, r.stderr.decode())
