"""The input that a read refuses, and why, what a message quotes in each
locale, and input longer than any buffer."""

import errno
import os
import subprocess
import tempfile
import unittest

from harness import (
    CMD,
    TIMEOUT,
    WINDOWS,
    EMULATOR,
    FACTS,
    PACKAGES,
    skip,
    need_program,
    not_under_wine,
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
UTF8 = "qtz_QT.UTF-8"
LATIN2 = "qtz_QT.ISO-8859-2"
made = {}


def made_locales(test):
    """The folder for LOCPATH that holds UTF8 and LATIN2, made once a run, in
    the target's byte order."""
    if "folder" not in made:
        need_program(test, "localedef")
        if not os.path.exists("/usr/share/i18n/locales/en_US"):
            skip(test, "the locale source en_US is missing", PACKAGES["localedef"])
        folder = tempfile.TemporaryDirectory()
        order = "--big-endian" if FACTS.get("byte_order") == "BIG_ENDIAN" else "--little-endian"
        for name in (UTF8, LATIN2):
            subprocess.run(["localedef", "--no-archive", order, "-c", "-i", "en_US", "-f", name.split(".")[1],
                            os.path.join(folder.name, name)], capture_output=True, timeout=TIMEOUT)
            test.assertTrue(os.path.isdir(os.path.join(folder.name, name)), "localedef made no " + name)
        made["folder"] = folder
    return made["folder"].name


class Quoting(unittest.TestCase):
    """What a diagnostic quotes, the found text or an argument, is read in
    the user's locale: a character that its character set holds and calls
    printable stands as it is; every other byte, and ' and \\, stand as
    \\xHH. The found text is the sign, if any, and the whole character
    that stopped the number, which the read does not consume."""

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
