"""The dialogue: the search and its results, the forms the input may take, the
options, and the prompts as a live pipe and a terminal show them."""

import os
import random
import subprocess
import termios
import unittest

from harness import (
    CMD,
    WINDOWS,
    NL,
    CTRL_Z,
    SAMPLE,
    SAMPLE_OUT,
    PROMPTS,
    ALL_PROMPTS,
    LOW,
    HIGH,
    run,
    run_file,
    dialogue,
    values,
    exact,
    END,
    nan,
    failed,
    HELP,
    UNRECOGNIZED,
    OPERAND,
    refusal,
    version_out,
    STEP,
    read_until,
    at_terminal,
)


class Search(unittest.TestCase):
    def assertDialogue(self, stdin, traces, pair):
        r = run(stdin)
        self.assertEqual(
            (r.stdout, r.stderr, r.returncode), (dialogue(traces, pair), b"", 0)
        )

    def test_cases(self):
        m = 2**32 - 1
        cases = [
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
            ("as the first byte", z + SAMPLE, failed(0, END), failed(0, nan(r"\x1a")), 0),
            ("after three values", b"1 2 3" + z + b" 4", failed(3, END), failed(3, nan(r"\x1a")), 5),
            ("after a sign", b"1 2 -" + z + b"4", failed(2, nan(b"-")), failed(2, nan(r"-\x1a")), 5),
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
        # the first value, and anything else is no number. Under the C locale
        # a message shows these bytes as they are, and every other as \xHH.
        standing = b" !\"#$%&()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]^_`abcdefghijklmnopqrstuvwxyz{|}~"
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
                    want = failed(0, END)
                else:
                    want = failed(0, nan(first if first in standing else f"\\x{byte:02x}"))
                self.assertEqual((r.stdout, r.stderr, r.returncode), want)


class Options(unittest.TestCase):
    def test_help_and_version_read_no_input(self):
        cases = [
            ("--help", HELP),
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

    def test_the_first_argument_decides(self):
        # As coreutils reads them: an option acts whatever follows it, and
        # "--" ends the options.
        cases = [
            (["--help", "junk"], HELP),
            (["--help", "--version"], HELP),
            (["--version", "-x"], version_out()),
            (["--"], SAMPLE_OUT),
        ]
        for args, out in cases:
            with self.subTest(args=args):
                r = run(SAMPLE, args=args)
                self.assertEqual((r.stdout, r.stderr, r.returncode), (out, b"", 0))

    def test_arguments_that_mean_nothing_are_refused(self):
        # Before anything is read: standard output stays empty, and a file
        # on standard input keeps its offset. The argument is quoted whole,
        # whatever its length, as a message quotes what it found.
        cases = [
            (["--hepl"], UNRECOGNIZED, "--hepl"),
            (["-h"], UNRECOGNIZED, "-h"),
            (["--help=x"], UNRECOGNIZED, "--help=x"),
            (["--verbose", "--help"], UNRECOGNIZED, "--verbose"),
            (["---"], UNRECOGNIZED, "---"),
            (["points.txt"], OPERAND, "points.txt"),
            (["-"], OPERAND, "-"),
            ([""], OPERAND, ""),
            (["x", "--help"], OPERAND, "x"),
            (["--", "x"], OPERAND, "x"),
            (["--", "--help"], OPERAND, "--help"),
            (["--", "--"], OPERAND, "--"),
            (["-'\\"], UNRECOGNIZED, r"-\x27\x5c"),
            (["x" * 10000], OPERAND, "x" * 10000),
            (["+1"], OPERAND, "+1"),
            (["+"], OPERAND, "+"),
        ]
        if not WINDOWS:  # Wine hands the program its arguments in its own code page
            cases.append(([b"-\xc3\xa9\x7f"], UNRECOGNIZED, r"-\xc3\xa9\x7f"))
        for args, message, found in cases:
            with self.subTest(args=[a[:20] for a in args]):
                r, left = run_file(SAMPLE, args=args)
                self.assertEqual((r.stdout, r.stderr, r.returncode, left), (b"", refusal(message, found), 1, 0))


class Interactive(unittest.TestCase):
    """Each prompt must be visible while the program waits for its value."""

    def converse(self, out_fd, send, finish, line_end=NL):
        got = b""
        want = b""
        for prompt, value in zip(PROMPTS, SAMPLE.split()):
            want += prompt
            got = read_until(out_fd, got, len(want))
            self.assertEqual(got, want, "prompt not shown before its value was sent")
            send(value + b"\n")
        rest = SAMPLE_OUT[len(ALL_PROMPTS):].replace(NL, line_end)
        got = read_until(out_fd, got, len(want) + len(rest) + 1)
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
                self.assertEqual(p.wait(timeout=STEP), 0)
                self.assertEqual(p.stderr.read(), b"")

            self.converse(p.stdout.fileno(), send, finish)
        finally:
            p.kill()
            p.wait()
            for f in (p.stdin, p.stdout, p.stderr):
                f.close()

    def test_pseudo_terminal(self):
        p, master, _ = at_terminal(self)

        def finish():
            self.assertEqual(p.wait(timeout=STEP), 0)
            self.assertEqual(p.stderr.read(), b"")

        # The terminal turns each line feed into carriage return and line feed.
        self.converse(master, lambda b: os.write(master, b), finish, b"\r\n")

    def test_end_of_file_after_digits_at_a_terminal(self):
        # 5 and Ctrl-D twice: the first ends the line, the second is end of
        # file. The run must end at the next prompt without further input.
        p, master, attrs = at_terminal(self)
        got = read_until(master, b"", len(PROMPTS[0]))
        self.assertEqual(got, PROMPTS[0])
        eof = attrs[6][termios.VEOF]
        os.write(master, b"5" + eof + eof)
        status = p.wait(timeout=STEP)
        want = PROMPTS[0] + PROMPTS[1] + b"\r\n"
        got = read_until(master, got, len(want))
        self.assertEqual(
            (got, p.stderr.read(), status),
            (want, failed(1, END)[1], 1),
        )

    def test_line_of_values_and_ctrl_d_inside_a_number(self):
        # "0 0 3" answers three prompts at once; the program then waits at
        # the fourth. Ctrl-D hands "1" over without ending the number, so
        # "1", Ctrl-D, "05" is 105: the zeros that start the next read are
        # no leading zeros.
        p, master, attrs = at_terminal(self)
        got = read_until(master, b"", len(PROMPTS[0]))
        os.write(master, b"0 0 3\n")
        want = b"".join(PROMPTS[:4])
        got = read_until(master, got, len(want))
        self.assertEqual(got, want)
        os.write(master, b"4 1 1 2 2 -1 ")
        eof = attrs[6][termios.VEOF]
        os.write(master, b"1" + eof)
        want += b"".join(PROMPTS[4:])
        got = read_until(master, got, len(want))
        self.assertEqual(got, want, "Ctrl-D did not hand the line over")
        os.write(master, b"05\n")
        rest = dialogue(*exact([(0, 0), (3, 4), (1, 1), (2, 2), (-1, 105)]))[len(ALL_PROMPTS):]
        want += rest.replace(b"\n", b"\r\n")
        got = read_until(master, got, len(want) + 1)
        self.assertEqual((got, p.wait(timeout=STEP)), (want, 0))
