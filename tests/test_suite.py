"""The suite itself: every group runs, a missing tool fails CI, and a group
runs by hand."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

from harness import (
    HERE,
    ROOT,
    BUILD,
    CONFIG,
    TIMEOUT,
    need_program,
    groups,
)


class Suite(unittest.TestCase):
    """The suite itself: every group runs, a missing tool fails CI, and no
    run leaves bytecode in the tree."""

    def test_ctest_runs_every_group(self):
        need_program(self, "ctest")
        r = subprocess.run(["ctest", "--test-dir", BUILD, "--show-only=json-v1", *(["-C", CONFIG] if CONFIG else [])],
                           capture_output=True, timeout=TIMEOUT)
        self.assertEqual(r.returncode, 0, r.stderr)
        names = set(re.findall(r'"name"\s*:\s*"([^"]+)"', r.stdout.decode()))
        self.assertEqual([group for group, _, _ in groups() if group not in names], [])

    def test_a_missing_tool_skips_but_fails_ci(self):
        # A run with nothing on PATH: i18nspector is missing.
        with tempfile.TemporaryDirectory() as empty:
            env = dict(os.environ, PATH=empty)
            env.pop("SKIPS", None)
            env.pop("CI", None)
            test = "Translations.test_i18nspector_passes_every_catalogue"
            cases = [("by hand", env, 77, b"i18nspector is missing: needs the Debian package i18nspector"),
                     ("under CI=true", dict(env, CI="true"), 1, b"missing under CI=true, i18nspector is missing")]
            for name, run_env, status, said in cases:
                with self.subTest(name):
                    r = subprocess.run([sys.executable, os.path.join(HERE, "run.py"), test], env=run_env,
                                       capture_output=True, timeout=TIMEOUT)
                    self.assertEqual(r.returncode, status, r.stderr)
                    self.assertIn(said, r.stderr)

    def test_a_group_runs_by_hand_against_any_build(self):
        # From another folder, with the build named and nothing else set;
        # a folder that holds no build is named, with what to set.
        with tempfile.TemporaryDirectory() as elsewhere:
            env = {k: v for k, v in os.environ.items() if not k.startswith("FARTHEST_PAIR")}
            env["SKIPS"] = os.path.join(elsewhere, "skips")
            cases = [("this build", dict(env, FARTHEST_PAIR_BUILD=BUILD, FARTHEST_PAIR_CONFIG=CONFIG), 0, b""),
                     ("no build", dict(env, FARTHEST_PAIR_BUILD=elsewhere), 1,
                      os.path.join(elsewhere, "facts").encode() + b" is missing")]
            for name, run_env, status, said in cases:
                with self.subTest(name):
                    r = subprocess.run([sys.executable, os.path.join(HERE, "run.py"), "Search"], cwd=elsewhere,
                                       env=run_env, capture_output=True, timeout=300)
                    self.assertEqual(r.returncode, status, r.stderr)
                    self.assertIn(said, r.stderr)
                    if not status:
                        self.assertRegex(r.stderr, rb"\nOK\n")

    def test_no_bytecode_in_the_tree(self):
        # Importing the script, as a tool may, writes bytecode: git must
        # ignore it, and none may be tracked.
        if shutil.which("git") is None or not os.path.exists(os.path.join(ROOT, ".git")):
            found = [os.path.join(d, f) for d, _, fs in os.walk(ROOT) for f in fs if f.endswith(".pyc")
                     and not os.path.relpath(d, ROOT).startswith("build")]
            self.assertEqual(found, [])
            return
        subprocess.run([sys.executable, "-c", "import harness; harness.modules()"], cwd=HERE, check=True, timeout=TIMEOUT,
                       capture_output=True)
        r = subprocess.run(["git", "status", "--porcelain", "--untracked-files=all", "--", "tests"], cwd=ROOT,
                           capture_output=True, check=True, timeout=TIMEOUT)
        shown = [line for line in r.stdout.decode().splitlines() if "__pycache__" in line or line.endswith(".pyc")]
        tracked = subprocess.run(["git", "ls-files", "*.pyc"], cwd=ROOT, capture_output=True, check=True,
                                 timeout=TIMEOUT)
        self.assertEqual((shown, tracked.stdout.decode()), ([], ""))
