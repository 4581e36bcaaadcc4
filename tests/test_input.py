"""The input that a read refuses, and why, what a message quotes in each
locale, and input longer than any buffer."""

import errno
import os
import subprocess
import tempfile
import unittest

from harness import (
    CMD,
    EXE,
    TIMEOUT,
    WINDOWS,
    EMULATOR,
    FACTS,
    PACKAGES,
    skip,
    need_program,
    not_under_wine,
    stage_prefix,
    each_catalogued,
    need_locales,
    messages,
    SAMPLE,
    SAMPLE_OUT,
    END,
    RANGE,
    UNRECOGNIZED,
    OPERAND,
    run,
    run_file,
    read_error,
    dialogue,
    nan,
    failed,
    refusal,
    locale_env,
    quoted_message,
    marks,
    TRY,
    NAN,
)


class ReadErrors(unittest.TestCase):
    def test_reasons(self):
        cases = [
            ("empty input", b"", 0, END),
            ("only white space", b" \t\r\n\v\f", 0, END),
            ("input ends after three values", b"1 2 3\n", 3, END),
            # The message quotes the sign consumed and the byte that stopped
            # the read, as these forms show.
            ("decimal point", b"1.5", 1, nan(b".")),
            ("minus before a letter", b"-a", 0, nan(b"-a")),
            ("lone minus at the end", b"1 2 -", 2, nan(b"-")),
            ("minus before a space", b"- 5", 0, nan(b"- ")),
            ("byte order mark", b"\xef\xbb\xbf1", 0, nan(r"\xef")),
            ("backslash", b"1 \\", 1, nan(r"\x5c")),
            ("quote", b"1 2 '", 2, nan(r"\x27")),
            ("tilde, the last byte shown as it is", b"~", 0, nan(b"~")),
            ("DEL, just above tilde", b"\x7f", 0, nan(r"\x7f")),
            ("letter", b"abc", 0, nan(b"a")),
            ("lone minus as all the input", b"-", 0, nan(b"-")),
            ("digits followed by letters", b"12abc", 1, nan(b"a")),
            ("the program's own result line", b"1,4", 1, nan(b",")),
            ("hexadecimal prefix", b"0x10", 1, nan(b"x")),
            ("two signs", b"+-5", 0, nan(b"+-")),
            ("no-break space is not white space", b"\xc2\xa05", 0, nan(r"\xc2")),
            ("NUL byte", b"\x005", 0, nan(r"\x00")),
            ("backspace, just below tab", b"\x085", 0, nan(r"\x08")),
            ("shift out, just above carriage return", b"\x0e5", 0, nan(r"\x0e")),
            ("unit separator, just below space", b"\x1f5", 0, nan(r"\x1f")),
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
            ("NUL inside a long run of white space", b" " * 200_000 + b"\x00 5", 0, nan(r"\x00")),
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

        again = read_error(errno.EAGAIN)
        wine_dir = "Wine hands a directory over as a descriptor that fails with EINVAL"
        wine_closed = "Wine gives a closed standard input a handle that fails with EINVAL"
        wine_nonblocking = "Wine waits on a non-blocking pipe"
        # name, standard input, set-up, failing prompt, reason, why not under Wine
        cases = [
            ("a directory", directory, {}, 0, read_error(errno.EISDIR), wine_dir),
            ("a closed descriptor", None, {"preexec_fn": lambda: os.close(0)}, 0,
             read_error(errno.EBADF), wine_closed),
            ("open for writing only", lambda: os.open(os.devnull, os.O_WRONLY), {}, 0,
             read_error(errno.EBADF), None),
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
        out, err, status = failed(1, nan(b"."))
        self.assertEqual((r.stdout, r.returncode), (out + err, status))


# The locales that Quoting runs under, made for it from the sources of
# Debian's locales package. Their language code is one that ISO 639 keeps for
# local use, so no catalogue speaks it and every message is in English.
# TCVN5712-1, Vietnamese, is a character set in which the C library takes a
# letter without giving it, until it knows whether an accent follows.
UTF8 = "qtz_QT.UTF-8"
LATIN2 = "qtz_QT.ISO-8859-2"
TCVN = "qtz_QT.TCVN5712-1"
made = {}


def made_locales(test):
    """The folder for LOCPATH that holds UTF8, LATIN2 and TCVN, made once a
    run, in the target's byte order."""
    if "folder" not in made:
        need_program(test, "localedef")
        if not os.path.exists("/usr/share/i18n/locales/en_US"):
            skip(test, "the locale source en_US is missing", PACKAGES["localedef"])
        folder = tempfile.TemporaryDirectory()
        order = "--big-endian" if FACTS.get("byte_order") == "BIG_ENDIAN" else "--little-endian"
        for name in (UTF8, LATIN2, TCVN):
            subprocess.run(["localedef", "--no-archive", order, "-c", "-i", "en_US", "-f", name.split(".")[1],
                            os.path.join(folder.name, name)], capture_output=True, timeout=TIMEOUT)
            test.assertTrue(os.path.isdir(os.path.join(folder.name, name)), "localedef made no " + name)
        made["folder"] = folder
    return made["folder"].name


class Quoting(unittest.TestCase):
    """What a diagnostic quotes, the found text or an argument, is read in
    the user's locale: a character that its character set holds and calls
    printable stands as it is; every other byte, the last character of the
    closing mark, which is ' in English, \\, and the bidirectional controls
    stand as \\xHH. The found text is the sign, if any, and the whole
    character that stopped the number, which the read does not consume."""

    STAGED = True

    # Each case gives the bytes that stand between the quotes on standard
    # error under C, then under UTF8, then under LATIN2: rb"\xc3" is an
    # escape, four characters, and b"\xc3" the byte itself. The Windows
    # build quotes in no locale, so it gives the first under all three.
    LOCALES = ["C", UTF8, LATIN2]
    # name, the bytes after "1 ", the quotes in each locale
    FOUND = [
        ("UTF-8 o with diaeresis", b"\xc3\xb6", rb"\xc3", b"\xc3\xb6", b"\xc3"),
        ("ISO-8859-2 o with diaeresis", b"\xf6 2", rb"\xf6", rb"\xf6", b"\xf6"),
        ("a sign, then a UTF-8 letter", b"-\xc3\xa9", rb"-\xc3", b"-\xc3\xa9", b"-\xc3"),
        ("a character of three bytes, the euro sign", b"\xe2\x82\xac5", rb"\xe2", b"\xe2\x82\xac", b"\xe2"),
        ("an invalid sequence", b"\xc3(", rb"\xc3", rb"\xc3", b"\xc3"),
        ("a lone continuation byte", b"\xb6\xb6", rb"\xb6", rb"\xb6", b"\xb6"),
        ("a character cut by the end of input", b"\xe2\x82", rb"\xe2", rb"\xe2", b"\xe2"),
        ("a control character", b"\x07", rb"\x07", rb"\x07", rb"\x07"),
        ("an escape, as a terminal would act on it", b"\x1b[31m", rb"\x1b", rb"\x1b", rb"\x1b"),
        ("a C1 control, whole in UTF-8", b"\xc2\x85", rb"\xc2", rb"\xc2\x85", b"\xc2"),
        ("a quote", b"'", rb"\x27", rb"\x27", rb"\x27"),
        ("a right-to-left override", b"\xe2\x80\xae", rb"\xe2", rb"\xe2\x80\xae", b"\xe2"),
        # More bytes than a character can take stand after the letter.
        ("a sign, a letter, and more", b"-abcdefghijklmnopqrstuvwxyz", b"-a", b"-a", b"-a"),
    ]
    # name, the argument, the quotes in each locale
    ARGUMENTS = [
        ("a file name with accents", b"p\xc3\xb6tty\xc3\xb6k.txt",
         rb"p\xc3\xb6tty\xc3\xb6k.txt", b"p\xc3\xb6tty\xc3\xb6k.txt", b"p\xc3\xb6tty\xc3\xb6k.txt"),
        ("an option with a letter", b"-\xc3\xb6", rb"-\xc3\xb6", b"-\xc3\xb6", b"-\xc3\xb6"),
        ("an ISO-8859-2 letter between ASCII", b"a\xf6b", rb"a\xf6b", rb"a\xf6b", b"a\xf6b"),
        ("a C1 control and a letter", b"\xc2\x85\xc3\xa9", rb"\xc2\x85\xc3\xa9", rb"\xc2\x85" + b"\xc3\xa9",
         b"\xc2" + rb"\x85" + b"\xc3\xa9"),
        ("an escape sequence", b"\x1b[2Jx", rb"\x1b[2Jx", rb"\x1b[2Jx", rb"\x1b[2Jx"),
        ("an apostrophe, which closes an English quote", b"--a'b", rb"--a\x27b", rb"--a\x27b", rb"--a\x27b"),
        ("a right double quotation mark", b"--a\xe2\x80\x9db", rb"--a\xe2\x80\x9db", b"--a\xe2\x80\x9db",
         b"--a\xe2" + rb"\x80\x9d" + b"b"),
        ("a right-to-left override", b"x\xe2\x80\xaey", rb"x\xe2\x80\xaey", rb"x\xe2\x80\xaey",
         b"x\xe2" + rb"\x80" + b"\xaey"),
    ]

    def env(self, name):
        if name == "C":
            return locale_env("C")
        if EMULATOR and not WINDOWS and name != UTF8:
            # UTF-8 is built into the C library; the locale files themselves
            # are made in the target's byte order.
            skip(self, "not under an emulator: the target's C library reads " + name + " through gconv modules "
                 "of its own, which its Debian cross package does not ship")
        return dict(locale_env(name), LOCPATH=made_locales(self))

    def test_found_text(self):
        for name, data, *quotes in self.FOUND:
            for locale, quote in zip(self.LOCALES, quotes):
                with self.subTest(name, locale=locale):
                    r, left = run_file(b"1 " + data, env=self.env(locale))
                    shown = quotes[0] if WINDOWS else quote
                    consumed = 3 if data.startswith(b"-") else 2
                    self.assertEqual((r.stdout, r.stderr, r.returncode, left),
                                     (*failed(1, nan(shown)), consumed))

    def test_arguments(self):
        for name, argument, *quotes in self.ARGUMENTS:
            for locale, quote in zip(self.LOCALES, quotes):
                with self.subTest(name, locale=locale):
                    if WINDOWS and not argument.isascii():
                        skip(self, "not under Wine: it hands the program its arguments in its own code page")
                    r = run(b"", args=[argument], env=self.env(locale))
                    message = UNRECOGNIZED if argument.startswith(b"-") else OPERAND
                    shown = quotes[0] if WINDOWS else quote
                    self.assertEqual((r.stdout, r.stderr, r.returncode), (b"", refusal(message, shown), 1))

    def test_a_character_at_the_block_edge(self):
        # The program reads 64 KiB at a time. A character whose bytes the
        # first block holds whole is quoted whole; one that the block's end
        # cuts is quoted as its first byte, with no read for the rest, and
        # either way the input is left at its first byte.
        block = 1 << 16
        cases = [
            ("whole at the end of the block", b"\xc3\xb6", b"", b"\xc3\xb6"),
            ("cut by the end of the block", b"\xc3", b"\xb6", rb"\xc3"),
        ]
        for name, last, after, quote in cases:
            with self.subTest(name):
                head = b"1 ".ljust(block - len(last), b" ")
                r, left = run_file(head + last + after, env=self.env(UTF8))
                shown = rb"\xc3" if WINDOWS else quote
                self.assertEqual((r.stderr, r.returncode, left), (failed(1, nan(shown))[1], 1, len(head)))


    def test_bidirectional_controls(self):
        # Each that GCC's -Wbidi-chars names stands as \xHH under UTF-8, and
        # a printable character beside one of their ranges as it is.
        controls = "\u061c\u200e\u200f\u202a\u202b\u202c\u202d\u202e\u2066\u2067\u2068\u2069"
        beside = "\u061b\u061d\u200d\u2010\u202f\u206a"
        not_under_wine(self, "it hands the program its arguments in its own code page")
        for ch in controls + beside:
            with self.subTest(f"U+{ord(ch):04X}"):
                shown = "".join(f"\\x{b:02x}" for b in ch.encode()) if ch in controls else ch
                r = run(b"", args=[f"a{ch}b".encode()], env=self.env(UTF8))
                self.assertEqual((r.stdout, r.stderr, r.returncode),
                                 (b"", refusal(OPERAND, f"a{shown}b".encode()), 1))

    def test_a_letter_that_an_accent_could_follow(self):
        # Under TCVN5712-1 the C library takes a letter without giving it,
        # as an accent may follow: where the found text ends there, or
        # where a letter follows, the letter is no whole character, and
        # stands as \xHH. The Windows build reads no locale.
        # name, the bytes after "1 ", the quote under C, under TCVN
        cases = [
            ("a letter at the end of the input", b"a", b"a", rb"\x61"),
            ("a letter before another", b"ab", b"a", rb"\x61"),
            ("a sign before a letter at the end", b"-a", b"-a", rb"-\x61"),
            ("a dot, which no accent follows", b".", b".", b"."),
        ]
        for name, data, in_c, in_tcvn in cases:
            for locale, quoted in ("C", in_c), (TCVN, in_tcvn):
                with self.subTest(name, locale=locale):
                    r, left = run_file(b"1 " + data, env=self.env(locale))
                    shown = in_c if WINDOWS else quoted
                    consumed = 3 if data.startswith(b"-") else 2
                    self.assertEqual((r.stdout, r.stderr, r.returncode, left),
                                     (*failed(1, nan(shown)), consumed))

    def test_each_language_quotes_between_its_own_marks(self):
        # Through LANGUAGE under C.UTF-8, from the staged install: the
        # closing mark of the language, ” in Hungarian, stands as \xHH in
        # what is quoted, and ' as it is where that mark is another; the
        # bidirectional controls as \xHH, catalogue or not.
        need_locales(self)
        exe = os.path.join(stage_prefix(self), "bin", os.path.basename(EXE))
        for lang in each_catalogued(self):
            translated = messages(self, lang)
            closing = marks(translated)[1]
            last = closing[-1]

            def escaped(text):
                return "".join(f"\\x{b:02x}" for b in text.encode())

            # name, the argument, how it shows between the marks
            cases = [
                ("the closing mark", f"--a{closing}b", f"--a{closing[:-1]}{escaped(last)}b"),
                ("an apostrophe", "--a'b", "--a\\x27b" if last == "'" else "--a'b"),
                ("a right-to-left override", "--a\u202eb", "--a\\xe2\\x80\\xaeb"),
            ]
            for name, argument, shown in cases:
                with self.subTest(lang=lang, case=name):
                    said = quoted_message(translated, UNRECOGNIZED, shown)
                    err = f"farthest-pair: {said}\n{translated.get(TRY, TRY)}\n".encode()
                    r = run(b"", args=[argument.encode()], exe=exe, env=locale_env("C.UTF-8", lang))
                    self.assertEqual((r.stdout, r.stderr, r.returncode), (b"", err, 1))
            with self.subTest(lang=lang, case="a right-to-left override after a sign"):
                said = quoted_message(translated, NAN, "-\\xe2\\x80\\xae")
                r = run(b"1 -\xe2\x80\xae", exe=exe, env=locale_env("C.UTF-8", lang))
                self.assertEqual((r.stdout, r.stderr, r.returncode), failed(1, said))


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
        need_program(self, "/usr/bin/time")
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
