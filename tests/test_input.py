"""The input that a read refuses, and why, and input longer than any buffer."""

import errno
import os
import subprocess
import tempfile
import unittest

from harness import (
    CMD,
    TIMEOUT,
    need_program,
    not_under_wine,
    SAMPLE,
    SAMPLE_OUT,
    END,
    RANGE,
    run,
    read_error,
    dialogue,
    nan,
    failed,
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
