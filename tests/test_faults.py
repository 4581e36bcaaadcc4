"""System calls that fail or fall short, made so by the fault library."""

import errno
import os
import re
import unittest

from harness import (
    FACTS,
    EMULATOR,
    NL,
    skip,
    not_under_wine,
    SAMPLE,
    SAMPLE_OUT,
    PROMPTS,
    ALL_PROMPTS,
    run_file,
    nan,
    read_error,
    write_error,
    failed,
    HELP,
    version_out,
)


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
        # By its name, found in its folder: LD_PRELOAD splits at spaces,
        # which a build folder's path may hold, and LD_LIBRARY_PATH does not.
        folder, name = os.path.split(self.library)
        env = dict(os.environ, LD_PRELOAD=name, FAULTS=faults,
                   LD_LIBRARY_PATH=os.pathsep.join(p for p in (folder, os.environ.get("LD_LIBRARY_PATH")) if p))
        return run_file(data, env=env, args=args)

    def test_faults(self):
        block = 1 << 16
        sign_at_edge = b"1".ljust(block - 1, b" ") + b"-5"
        digit_at_edge = b"1".ljust(block - 1, b" ") + b"25"
        full = write_error(errno.ENOSPC)
        # The sample's first trace line, of which a short write takes half.
        first_trace = SAMPLE_OUT[len(ALL_PROMPTS):].split(NL)[0] + NL
        # name, faults, standard input, arguments, the result, and the offset
        # that the run leaves in the input where it matters
        cases = [
            ("read interrupted once", "read:1:EINTR", SAMPLE, [], (SAMPLE_OUT, b"", 0), None),
            ("the read after an interrupted one", "read:2:EINTR", SAMPLE, [], (SAMPLE_OUT, b"", 0), None),
            ("write interrupted once", "write:1:EINTR", SAMPLE, [], (SAMPLE_OUT, b"", 0), None),
            ("a short prompt", "write:1:short", SAMPLE, [], (SAMPLE_OUT, b"", 0), None),
            ("a short trace line", "write:11:short", SAMPLE, [], (SAMPLE_OUT, b"", 0), None),
            ("read fails with ESRCH: not retried", "read:1:ESRCH", SAMPLE, [], failed(0, read_error(errno.ESRCH)),
             None),
            ("write fails with EPERM: not retried, nothing more written", "write:2:EPERM", SAMPLE, [],
             (PROMPTS[0], write_error(errno.EPERM), 1), None),
            # A write that takes nothing would be retried forever.
            ("a prompt's write takes nothing", "write:1:zero", SAMPLE, [], (b"", full, 1), None),
            ("the result line's write takes nothing", "write:15:zero", SAMPLE, [], (SAMPLE_OUT[:-4], full, 1), None),
            ("a trace line's rest takes nothing after a short write", "write:11:short,write:12:zero", SAMPLE, [],
             (ALL_PROMPTS + first_trace[:len(first_trace) // 2], full, 1), None),
            # A read error cuts the value short: after a sign, inside a
            # number. The first block was consumed whole, so the offset stays
            # at its end.
            ("a read error after a sign", "read:2:EIO", sign_at_edge, [], failed(1, read_error(errno.EIO)), block),
            ("a read error inside a number", "read:2:EIO", digit_at_edge, [], failed(1, read_error(errno.EIO)),
             block),
            # A file system may report a failed write only at close.
            ("EIO on the dialogue's close", "close:1:EIO", SAMPLE, [], (SAMPLE_OUT, write_error(errno.EIO), 1),
             None),
            ("EDQUOT on the dialogue's close", "close:1:EDQUOT", SAMPLE, [],
             (SAMPLE_OUT, write_error(errno.EDQUOT), 1), None),
            ("EIO on --help's close", "close:1:EIO", b"", ["--help"], (HELP, write_error(errno.EIO), 1), None),
            ("EDQUOT on --version's close", "close:1:EDQUOT", b"", ["--version"],
             (version_out(), write_error(errno.EDQUOT), 1), None),
            # The descriptor is closed all the same: no failure, and no retry,
            # which the fault library would refuse.
            ("an interrupted close", "close:1:EINTR", SAMPLE, [], (SAMPLE_OUT, b"", 0), None),
            ("a failed read, then a failed close: only the read is reported", "close:1:EIO", b"1 x", [],
             failed(1, nan(b"x")), None),
            ("a failed write, then a failed close: only the write is reported", "write:2:EPERM,close:1:EIO",
             SAMPLE, [], (PROMPTS[0], write_error(errno.EPERM), 1), None),
            # Errors numbered below EINTR, as a FUSE file system's flush may
            # give, are failures too.
            ("EPERM on the dialogue's close", "close:1:EPERM", SAMPLE, [], (SAMPLE_OUT, write_error(errno.EPERM), 1),
             None),
            ("ESRCH on the dialogue's close", "close:1:ESRCH", SAMPLE, [], (SAMPLE_OUT, write_error(errno.ESRCH), 1),
             None),
        ]
        for name, faults, data, args, want, offset in cases:
            with self.subTest(name):
                r, left = self.run_with(faults, data, args)
                self.assertEqual((r.stdout, r.stderr, r.returncode), want)
                if offset is not None:
                    self.assertEqual(left, offset)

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
            ("after a failed read", "read:1:EIO,write:3:EIO", b"", [], failed(0, read_error(errno.EIO))[0],
             "write:3:EIO"),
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
