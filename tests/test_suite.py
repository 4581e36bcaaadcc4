"""The suite itself: every group runs, and alone, a missing tool fails CI, a
group runs by hand, and no run leaves bytecode in the tree."""

import glob
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

from harness import (
    HERE,
    BUILD,
    CONFIG,
    TIMEOUT,
    facts_file,
    skip,
    need_program,
    tree_copy,
)


class Suite(unittest.TestCase):
    """The suite itself: every group runs, and alone, a missing tool fails
    CI, a group runs by hand, and no run leaves bytecode in the tree."""

    def ctest_tests(self):
        """The tests that CTest has, each with its properties."""
        need_program(self, "ctest")
        r = subprocess.run(["ctest", "--test-dir", BUILD, "--show-only=json-v1", *(["-C", CONFIG] if CONFIG else [])],
                           capture_output=True, timeout=TIMEOUT)
        self.assertEqual(r.returncode, 0, r.stderr)
        return {t["name"]: {p["name"]: p["value"] for p in t.get("properties", [])}
                for t in json.loads(r.stdout)["tests"]}

    def test_ctest_runs_every_test_class(self):
        # Each test class that the files tests/test_*.py define, as their
        # source shows it, is a test that CTest runs; the release checks,
        # labelled release, are the only ones that a build may leave
        # disabled, where it is not configured to run them.
        tests = self.ctest_tests()
        classes = []
        for path in glob.glob(os.path.join(HERE, "test_*.py")):
            with open(path, encoding="utf-8") as f:
                classes += re.findall(r"^class (\w+)\(unittest\.TestCase\):", f.read(), re.M)
        self.assertGreater(len(classes), 0)
        self.assertEqual(sorted(c for c in classes if c not in tests), [])
        self.assertEqual(sorted(name for name, properties in tests.items()
                                if properties.get("DISABLED") and "release" not in properties.get("LABELS", [])), [])

    def test_a_group_not_marked_staged_needs_no_staged_install(self):
        # CTest stages before a group only where the group says that it
        # tests the install, so one that does and does not say so fails
        # when it runs alone in a fresh build. Each other group that CTest
        # runs, but this one, is run here with the staged prefix named as
        # missing: it passes all the same.
        tests = self.ctest_tests()
        listed = subprocess.run([sys.executable, os.path.join(HERE, "run.py"), "--groups"], capture_output=True,
                                check=True, timeout=TIMEOUT).stdout.decode().splitlines()
        groups = [line for line in listed if " staged" not in line and not tests.get(line, {}).get("DISABLED")
                  and line != type(self).__name__]
        self.assertGreater(len(groups), 0)
        run_alone = ("import sys; sys.path.insert(0, sys.argv[1]); sys.dont_write_bytecode = True; import harness; "
                     "harness.FACTS['stage_prefix'] = sys.argv[2]; sys.exit(harness.main(sys.argv[3:]))")
        with tempfile.TemporaryDirectory() as folder:
            env = dict(os.environ, SKIPS=os.path.join(folder, "skips"))
            runs = {group: subprocess.Popen([sys.executable, "-c", run_alone, HERE, os.path.join(folder, "none"),
                                             group], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
                    for group in groups}
            for group, p in runs.items():
                with self.subTest(group):
                    _, err = p.communicate(timeout=300)
                    self.assertIn(p.returncode, (0, 77), f"{group} fails without the staged install; a group "
                                  "that tests the install says so in its class, STAGED = True:\n"
                                  + err.decode()[-3000:])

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

    def test_a_staged_group_run_too_soon_names_the_line_that_stages(self):
        # A build in a folder whose path has a space, with no staged install
        # yet: a group that tests the install fails, and names a ctest line
        # that a shell runs as it is.
        with tempfile.TemporaryDirectory() as folder:
            build = os.path.join(folder, "a b\u00f6")
            os.mkdir(build)
            with open(facts_file(), encoding="utf-8") as f:
                facts = re.sub(r"^stage_prefix=.*$", "stage_prefix=" + os.path.join(build, "none"), f.read(),
                               flags=re.M)
            with open(os.path.join(build, os.path.basename(facts_file())), "w", encoding="utf-8") as f:
                f.write(facts)
            env = dict(os.environ, FARTHEST_PAIR_BUILD=build, FARTHEST_PAIR_CONFIG=CONFIG,
                       SKIPS=os.path.join(folder, "skips"))
            r = subprocess.run([sys.executable, os.path.join(HERE, "run.py"), "Install"], env=env,
                               capture_output=True, timeout=TIMEOUT)
            self.assertEqual(r.returncode, 1, r.stderr)
            said = re.search(r"AssertionError: needs the staged install that CTest's set-up makes: run (.*)", r.stderr.decode())
            self.assertTrue(said, r.stderr)
            self.assertEqual(shlex.split(said[1]), ["ctest", "--test-dir", build, "-R", "Install"])

    def test_a_run_leaves_no_bytecode(self):
        # A group run by hand, with PYTHONDONTWRITEBYTECODE unset, from a
        # copy of the tree that holds none: the copy holds none after it.
        tree = tree_copy(self)
        env = {k: v for k, v in os.environ.items() if k != "PYTHONDONTWRITEBYTECODE"}
        env.update(FARTHEST_PAIR_BUILD=BUILD, FARTHEST_PAIR_CONFIG=CONFIG, SKIPS=os.path.join(tree, "skips"))
        r = subprocess.run([sys.executable, os.path.join(tree, "tests", "run.py"), "Options"], env=env,
                           capture_output=True, timeout=300)
        self.assertEqual(r.returncode, 0, r.stderr)
        found = [os.path.relpath(os.path.join(d, f), tree) for d, dirs, files in os.walk(tree)
                 for f in files + dirs if f == "__pycache__" or f.endswith(".pyc")]
        self.assertEqual(found, [])

    def test_a_cross_build_runs_from_a_folder_with_a_space(self):
        # This build's toolchain, configured from a copy of the tree whose
        # path has a space and a letter beyond ASCII: the emulator that the
        # tests run the program under is read back as the words CMake has,
        # so its program, such as the tree's cmake/wine, is there to run.
        with open(os.path.join(BUILD, "CMakeCache.txt"), encoding="utf-8") as f:
            toolchain = re.search(r"^CMAKE_TOOLCHAIN_FILE:\w+=(.*)$", f.read(), re.M)
        if not toolchain:
            skip(self, "for a cross build only")
        tree = os.path.join(os.path.dirname(tree_copy(self)), "a f\u00e1 k\u00f6z")
        shutil.move(os.path.join(os.path.dirname(tree), "tree"), tree)
        build = os.path.join(tree, "build")
        r = subprocess.run(["cmake", "-S", tree, "-B", build, "-DBUILD_TESTING=OFF",
                            "-DCMAKE_TOOLCHAIN_FILE=" + os.path.join(tree, "cmake", os.path.basename(toolchain[1]))],
                           stdin=subprocess.DEVNULL, capture_output=True, timeout=300)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        with open(os.path.join(build, "facts"), encoding="utf-8") as f:
            emulator = shlex.split(re.search(r"^emulator=(.*)$", f.read(), re.M)[1])
        self.assertTrue(emulator and shutil.which(emulator[0]), emulator)
