"""Where a seekable input is left: just past the last byte that a run
consumed."""

import fcntl
import os
import resource
import signal
import tempfile
import unittest

from harness import (
    not_under_wine,
    SAMPLE,
    SAMPLE_OUT,
    PROMPTS,
    ALL_PROMPTS,
    RANGE,
    run,
    run_file,
    dialogue,
    values,
    exact,
    END,
    nan,
    failed,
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
            ("white space, then end of input", b"\n", b"", failed(9, END), block),
            ("white space, then a value", b"\n", b"3", tenth(3), block + 1),
            ("white space, then white space", b"\n", b"\t\t3", tenth(3), block + 3),
            ("NUL", b"\x00", b"3", failed(9, nan(r"\x00")), block - 1),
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
