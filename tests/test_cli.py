#!/usr/bin/env python3
"""Black-box tests of the farthest-pair executable.

The executable is taken from $FARTHEST_PAIR (CTest sets it). Each run is
checked on standard output, standard error and exit status, byte for byte.
Run one group with: test_cli.py Search
"""

import os
import pty
import random
import select
import subprocess
import tempfile
import termios
import time
import unittest

EXE = os.environ.get("FARTHEST_PAIR", "build/farthest-pair")
TIMEOUT = 60

PROMPTS = [f"{i}.pont {axis}:".encode() for i in range(5) for axis in "xy"]
ALL_PROMPTS = b"".join(PROMPTS)
RANGE = "out of range (-2147483648 to 2147483647)"
LOW, HIGH = -(2**31), 2**31 - 1

SAMPLE = b"0 0 3 4 1 1 2 2 -1 -1"
SAMPLE_OUT = (
    b"0.pont x:0.pont y:1.pont x:1.pont y:2.pont x:2.pont y:"
    b"3.pont x:3.pont y:4.pont x:4.pont y:tav:25\n"
    b"tav:41\n"
    b"tav:8\n"
    b"tav:18\n"
    b"1,4\n"
)


def run(stdin, args=(), **kw):
    return subprocess.run(
        [EXE, *args], input=stdin, capture_output=True, timeout=TIMEOUT, **kw
    )


def dialogue(traces, pair):
    """The whole standard output of a completed run."""
    lines = "".join(f"tav:{t}\n" for t in traces) + f"{pair[0]},{pair[1]}\n"
    return ALL_PROMPTS + lines.encode()


def values(*vs):
    return " ".join(str(v) for v in vs).encode()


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

    def test_random_extremes_against_exact_model(self):
        # Python's integers do not wrap, so this model is exact.
        def model(p):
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

        rng = random.Random(20261220)
        pool = [LOW, LOW + 1, -65537, -1, 0, 1, 65536, HIGH - 1, HIGH]
        for _ in range(100):
            p = [
                (rng.choice(pool + [rng.randint(LOW, HIGH)]), rng.choice(pool))
                for _ in range(5)
            ]
            with self.subTest(points=p):
                self.assertDialogue(values(*[c for xy in p for c in xy]), *model(p))


class InputForms(unittest.TestCase):
    def test_forms(self):
        cases = [
            ("all on one line, no final line end", SAMPLE, SAMPLE_OUT),
            ("one value per line", SAMPLE.replace(b" ", b"\n") + b"\n", SAMPLE_OUT),
            ("every kind of white space", b"\t0\r\n0\v3\f4  1\n\n1 2 2 -1\r\n-1\n", SAMPLE_OUT),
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

    def test_arguments_are_ignored(self):
        r = run(SAMPLE, args=["--help", "-x", "junk"])
        self.assertEqual((r.stdout, r.stderr, r.returncode), (SAMPLE_OUT, b"", 0))


class ReadErrors(unittest.TestCase):
    def test_reasons(self):
        end, nan = "end of input", "not an integer"
        cases = [
            ("empty input", b"", 0, end),
            ("only white space", b" \t\r\n\v\f", 0, end),
            ("input ends after three values", b"1 2 3\n", 3, end),
            ("decimal point", b"3.5", 1, nan),
            ("digits followed by letters", b"12abc", 1, nan),
            ("hexadecimal prefix", b"0x10", 1, nan),
            ("letter", b"abc", 0, nan),
            ("lone minus at the end", b"-", 0, nan),
            ("minus before a letter", b"-a", 0, nan),
            ("minus before a space", b"- 5", 0, nan),
            ("two signs", b"+-5", 0, nan),
            ("no-break space is not white space", b"\xc2\xa05", 0, nan),
            ("NUL byte", b"\x005", 0, nan),
            ("letter as the tenth value", b"1 2 3 4 5 6 7 8 9 x", 9, nan),
            ("one above the largest", b"2147483648", 0, RANGE),
            ("one below the smallest", b"-2147483649", 0, RANGE),
            ("many digits", b"1 " + b"9" * 100_000, 1, RANGE),
            ("range error after zeros", b"-" + b"0" * 1000 + b"2147483649", 0, RANGE),
        ]
        for name, stdin, at, reason in cases:
            with self.subTest(name):
                r = run(stdin)
                expected_out = ALL_PROMPTS[: sum(map(len, PROMPTS[: at + 1]))] + b"\n"
                expected_err = b"farthest-pair: " + PROMPTS[at] + b" " + reason.encode() + b"\n"
                self.assertEqual(
                    (r.stdout, r.stderr, r.returncode), (expected_out, expected_err, 1)
                )


class OutputErrors(unittest.TestCase):
    def run_to(self, stdin, **kw):
        return subprocess.run(
            [EXE], input=stdin, stderr=subprocess.PIPE, timeout=TIMEOUT, **kw
        )

    def test_full_device(self):
        with open("/dev/full", "wb") as full:
            r = self.run_to(SAMPLE, stdout=full)
        self.assertEqual((r.stderr, r.returncode), (b"farthest-pair: write error\n", 1))

    def test_closed_standard_output(self):
        r = self.run_to(SAMPLE, preexec_fn=lambda: os.close(1))
        self.assertEqual((r.stderr, r.returncode), (b"farthest-pair: write error\n", 1))

    def test_read_error_is_reported_before_write_error(self):
        # One diagnostic line: the read failure is what stopped the run.
        with open("/dev/full", "wb") as full:
            r = self.run_to(b"x", stdout=full)
        self.assertEqual(
            (r.stderr, r.returncode), (b"farthest-pair: 0.pont x: not an integer\n", 1)
        )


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

    def converse(self, out_fd, send, finish, line_end=b"\n"):
        got = b""
        want = b""
        for prompt, value in zip(PROMPTS, SAMPLE.split()):
            want += prompt
            got = self.read_until(out_fd, got, len(want))
            self.assertEqual(got, want, "prompt not shown before its value was sent")
            send(value + b"\n")
        rest = SAMPLE_OUT[len(ALL_PROMPTS):].replace(b"\n", line_end)
        got = self.read_until(out_fd, got, len(want) + len(rest) + 1)
        self.assertEqual(got, want + rest)
        finish()

    def test_live_pipe(self):
        p = subprocess.Popen(
            [EXE], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE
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

    def test_pseudo_terminal(self):
        master, slave = pty.openpty()
        attrs = termios.tcgetattr(slave)
        attrs[3] &= ~termios.ECHO  # only the program's own output is read back
        termios.tcsetattr(slave, termios.TCSANOW, attrs)
        p = subprocess.Popen([EXE], stdin=slave, stdout=slave, stderr=subprocess.PIPE)
        os.close(slave)
        try:

            def finish():
                self.assertEqual(p.wait(timeout=self.STEP), 0)
                self.assertEqual(p.stderr.read(), b"")

            # The terminal turns each line feed into carriage return and line feed.
            self.converse(master, lambda b: os.write(master, b), finish, b"\r\n")
        finally:
            p.kill()
            p.wait()
            p.stderr.close()
            os.close(master)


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
                ["/usr/bin/time", "-f", "%M", "-o", peak.name, EXE],
                stdin=f, capture_output=True, timeout=TIMEOUT,
            )
            return r.stdout, r.returncode, int(peak.read().split()[-1])

    def test_long_runs_are_valid_and_keep_memory_flat(self):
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


if __name__ == "__main__":
    unittest.main(verbosity=2)
