"""Standard output that cannot be written: a full device, a closed descriptor,
a pipe without reader and a file size limit."""

import errno
import os
import resource
import signal
import subprocess
import tempfile
import unittest

from harness import (
    CMD,
    TIMEOUT,
    not_under_wine,
    SAMPLE,
    SAMPLE_OUT,
    failed,
    nan,
    write_error,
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
        # name, arguments, standard output, set-up in the child, expected
        # stderr and status, why not under Wine
        cases = [
            ("a full device", [], full, None, write_error(errno.ENOSPC), 1, None),
            ("--help to a full device", ["--help"], full, None, write_error(errno.ENOSPC), 1, None),
            ("--version to a full device", ["--version"], full, None, write_error(errno.ENOSPC), 1, None),
            ("a closed descriptor", [], None, lambda: os.close(1), write_error(errno.EBADF), 1, None),
            ("a pipe without reader, SIGPIPE ignored", [], widowed_pipe, ignore(signal.SIGPIPE),
             write_error(errno.EPIPE), 1, wine_pipe),
            ("a pipe without reader ends the run through SIGPIPE", [], widowed_pipe, None,
             b"", -signal.SIGPIPE, wine_pipe),
        ]
        for name, args, make_stdout, setup, err, status, not_wine in cases:
            with self.subTest(name):
                if not_wine:
                    not_under_wine(self, not_wine)
                out = make_stdout() if make_stdout else None
                try:
                    r = subprocess.run(
                        [*CMD, *args], input=SAMPLE, stdout=out, stderr=subprocess.PIPE,
                        preexec_fn=setup, timeout=TIMEOUT,
                    )
                finally:
                    if out is not None:
                        out.close()
                self.assertEqual((r.stderr, r.returncode), (err, status))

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
            (SAMPLE_OUT[:-1], write_error(errno.EFBIG), 1),
        )

    def test_read_error_is_reported_before_write_error(self):
        # One diagnostic line: the read failure is what stopped the run.
        with open("/dev/full", "wb") as full:
            r = subprocess.run(
                CMD, input=b"x", stdout=full, stderr=subprocess.PIPE, timeout=TIMEOUT
            )
        self.assertEqual((r.stderr, r.returncode), failed(0, nan(b"x"))[1:])
