"""A release as release/run makes it and release/verify tries it, for this
machine's architecture: made again to the byte, by the package preset too,
under any umask; Debian's build options; and what each script refuses."""

import os
import re
import shlex
import shutil
import subprocess
import tempfile
import unittest

from harness import (
    ROOT,
    BUILD,
    CONFIG,
    TIMEOUT,
    skip,
    need_program,
    native_only,
)

SLOW = 600  # seconds for a step that builds


def here():
    """This machine's Debian architecture."""
    return subprocess.run(["dpkg", "--print-architecture"], capture_output=True, check=True,
                          timeout=TIMEOUT).stdout.decode().strip()


def sh(test, command, cwd=ROOT, env=None, ok=True):
    """Runs a shell command; returns it, having checked its status where ok
    says which it is to be."""
    r = subprocess.run(["bash", "-c", command], cwd=cwd, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                       timeout=SLOW)
    if ok is not None:
        test.assertEqual(r.returncode == 0, ok, (command, r.stdout.decode()[-2000:], r.stderr.decode()[-4000:]))
    return r


class Release(unittest.TestCase):
    """release/run and release/verify, each run as a maintainer would, on a
    release of this machine's package alone, which a class set-up makes from
    a clone of this one."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp()
        cls.dist = None

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def setUp(self):
        native_only(self, "a release builds for this machine")
        if not os.path.isdir(os.path.join(ROOT, ".git")):
            skip(self, "not a git clone, such as the unpacked tarball: a release is made from a commit")
        # What release/run, release/verify and these tests run.
        need_program(self, "git", "dpkg-buildflags", "dpkg-architecture", "msgfmt", "po4a", "perl", "mandoc", "zip",
                        "gzip", "sha256sum", "lintian", "readelf", "objcopy")
        self.arch = here()
        if type(self).dist is None:
            type(self).dist = os.path.join(self.folder, "first")
            sh(self, f"bash release/run --arch {self.arch} {shlex.quote(str(type(self).dist))}")

    def package(self, dist):
        return next(os.path.join(dist, f) for f in os.listdir(dist) if f.endswith(f"_{self.arch}.deb"))

    def test_made_again_to_the_byte_from_another_clone(self):
        clone = os.path.join(self.folder, "clone")
        sh(self, f"git clone -q {shlex.quote(str(ROOT))} {shlex.quote(str(clone))}")
        second = os.path.join(self.folder, "second")
        sh(self, f"bash release/run --arch {self.arch} {shlex.quote(str(second))}", cwd=clone)
        for name in ("SHA256SUMS", os.path.basename(self.package(second))):
            with self.subTest(name), open(os.path.join(self.dist, name), "rb") as a, \
                    open(os.path.join(second, name), "rb") as b:
                self.assertEqual(a.read(), b.read())

    def test_the_package_preset_makes_the_same_package_under_any_umask(self):
        # As a packager runs it, with the commit's date, under a umask that
        # lets the group write.
        clone = os.path.join(self.folder, "packager")
        sh(self, f"git clone -q {shlex.quote(str(ROOT))} {shlex.quote(str(clone))}")
        epoch = sh(self, "git log -1 --format=%ct").stdout.decode().strip()
        sh(self, f"umask 002 && SOURCE_DATE_EPOCH={epoch} TZ=UTC LC_ALL=C.UTF-8 "
                 f"cmake --workflow --preset deb-{self.arch}", cwd=clone)
        made = self.package(os.path.join(clone, f"build-deb-{self.arch}"))
        with open(made, "rb") as a, open(self.package(self.dist), "rb") as b:
            self.assertTrue(a.read() == b.read(), "the package preset made another package than release/run")

    def test_debian_build_options(self):
        # As dpkg-buildflags gives them: noopt changes the machine code, and
        # nostrip keeps the symbols. Fortify is off in both builds, since
        # noopt drops it too; .text is compared, since the build id hashes
        # the flags' text.
        text = {}
        for build, options in (("opt", ""), ("noopt", "noopt nostrip")):
            dist = os.path.join(self.folder, build)
            sh(self, f"DEB_BUILD_MAINT_OPTIONS=hardening=-fortify DEB_BUILD_OPTIONS='{options}' "
                     f"bash release/run --arch {self.arch} {shlex.quote(str(dist))}")
            tree = os.path.join(self.folder, build + "-tree")
            sh(self, f"dpkg-deb -x {shlex.quote(str(self.package(dist)))} {shlex.quote(str(tree))}")
            program = os.path.join(tree, "usr", "bin", "farthest-pair")
            sh(self, f"objcopy -O binary --only-section=.text {shlex.quote(str(program))} {shlex.quote(str(tree))}.text")
            with open(f"{tree}.text", "rb") as f:
                text[build] = f.read()
            sections = sh(self, f"readelf -S {shlex.quote(str(program))}").stdout.decode()
            with self.subTest(build):
                self.assertEqual(".symtab" in sections, build == "noopt", "nostrip, and only nostrip, keeps symbols")
        self.assertNotEqual(text["opt"], text["noopt"], "noopt left the machine code as it was")

    def need_toolchains(self):
        """release/verify configures every package preset, so it needs the
        toolchains that they name."""
        packages = sh(self, "cmake -DLIST=packages -P cmake/presets.cmake").stdout.decode().split()
        missing = [p for p in packages if sh(self, f"dpkg-query -W -f='${{db:Status-Status}}' {p}", ok=None)
                   .stdout.decode() != "installed"]
        if missing:
            skip(self, "release/verify configures every package preset", " ".join(missing))

    def test_verify_passes_the_release_and_says_what_it_leaves_out(self):
        self.need_toolchains()
        r = sh(self, f"bash release/verify {shlex.quote(str(self.dist))}")
        self.assertIn("no Windows zip in this release", r.stderr.decode())

    def test_verify_refuses_a_record_that_gained_a_command_and_runs_nothing(self):
        # Checksums and all, as a release altered on its way would come.
        self.need_toolchains()
        altered = os.path.join(self.folder, "altered")
        shutil.copytree(self.dist, altered)
        record = next(f for f in os.listdir(altered) if f.endswith("-build.txt"))
        ran = os.path.join(self.folder, "ran")
        with open(os.path.join(altered, record), "a", encoding="utf-8") as f:
            f.write(f"$ touch {ran}\n")
        # The new sums are written outside the folder, which * would
        # otherwise name while the pipe fills them.
        sh(self, "sha256sum -- * | grep -v ' SHA256SUMS$' > ../altered.sums && mv ../altered.sums SHA256SUMS",
           cwd=altered)
        r = sh(self, f"bash release/verify {shlex.quote(str(altered))}", ok=False)
        self.assertIn("the record is not what this clone and these tools give", r.stderr.decode())
        self.assertFalse(os.path.exists(ran), "verify ran a command of the record")

    def test_a_second_run_into_a_release_refuses_and_leaves_it_whole(self):
        with open(os.path.join(self.dist, "SHA256SUMS"), "rb") as f:
            before = f.read()
        r = sh(self, f"bash release/run --arch {self.arch} {shlex.quote(str(self.dist))}", ok=False)
        self.assertRegex(r.stderr.decode(), "already holds files")
        with open(os.path.join(self.dist, "SHA256SUMS"), "rb") as f:
            self.assertEqual(f.read(), before)

    def test_an_unknown_architecture_is_refused_with_the_known_ones(self):
        r = sh(self, "bash release/run --arch no-such-arch " + os.path.join(self.folder, "none"), ok=False)
        known = sh(self, "cmake -DLIST=releases -P cmake/presets.cmake").stdout.decode().split()
        self.assertIn("the architectures are " + " ".join(known), r.stderr.decode())

    def test_an_ordinary_build_makes_no_package(self):
        # A plain cpack there refuses, and says what does.
        need_program(self, "cpack")
        r = sh(self, "cpack -G DEB" + (f" -C {CONFIG}" if CONFIG else ""), cwd=BUILD, ok=False)
        self.assertTrue(re.search(r"this build makes no packages", (r.stdout + r.stderr).decode()),
                        r.stdout + r.stderr)
