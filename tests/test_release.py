"""A release as release/run makes it, release/check tries it and
release/verify checks it: made again to the byte, by the package preset
too, under any umask, on any filesystem and whatever the caller's
environment; Debian's build options; what each script refuses; verify as
verifiers on ordinary machines run it; and verify against releases altered
as an attacker would, each of which it must refuse, in a line of its own,
in bounded time, without running anything they carry."""

import os
import re
import shlex
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from harness import (
    ROOT,
    BUILD,
    CONFIG,
    TIMEOUT,
    skip,
    need_program,
    package_installed,
    native_only,
)

SLOW = 600  # seconds for a step that builds


def here():
    """This machine's Debian architecture."""
    return subprocess.run(["dpkg", "--print-architecture"], capture_output=True, check=True,
                          timeout=TIMEOUT).stdout.decode().strip()


def sh(test, command, cwd=None, env=None, ok=True):
    """Runs a shell command, its input /dev/null; returns it, having checked
    its status where ok says which it is to be."""
    r = subprocess.run(["bash", "-c", command], cwd=cwd or test.repo, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                       timeout=SLOW)
    if ok is not None:
        test.assertEqual(r.returncode == 0, ok, (command, r.stdout.decode()[-2000:], r.stderr.decode()[-4000:]))
    return r


def named(dist, end):
    return next(f for f in sorted(os.listdir(dist)) if f.endswith(end))


def reseal(dist):
    """Writes SHA256SUMS again over the folder's files, as an attacker who
    changed one would; written outside the folder, which * would otherwise
    name while the pipe fills it."""
    subprocess.run(["bash", "-c", "sha256sum -- farthest-pair* > ../sums && mv ../sums SHA256SUMS"], cwd=dist,
                   check=True, timeout=TIMEOUT)


def plant(ran):
    """A shell command that leaves the file ran if anything runs it."""
    return f"#!/bin/sh\ntouch {shlex.quote(ran)}\n"


# ---- The altered releases: each a function of the test, the release's
# copy and the file that its planted command would leave, and the end of
# verify's last line, or that and the REF that the verifier names. "whole"
# ones alter the whole release.

def replaced_program(t, dist, ran):
    # A valid package, its program a script, with checksums to match.
    deb = named(dist, ".deb")
    tree = os.path.join(t.folder, "tree-" + os.path.basename(ran))
    sh(t, f"dpkg-deb -R {shlex.quote(dist)}/{deb} {shlex.quote(tree)}")
    with open(os.path.join(tree, "usr", "bin", "farthest-pair"), "w", encoding="utf-8") as f:
        f.write(plant(ran))
    sh(t, f"dpkg-deb --root-owner-group -b {shlex.quote(tree)} {shlex.quote(dist)}/{deb} && dpkg-deb -I {shlex.quote(dist)}/{deb}")
    reseal(dist)
    return re.escape(deb) + " differs from the rebuild"


def replaced_exe(t, dist, ran):
    zip_name = named(dist, ".zip")
    tree = os.path.join(t.folder, "zip-" + os.path.basename(ran))
    sh(t, f"unzip -q {shlex.quote(dist)}/{zip_name} -d {shlex.quote(tree)}")
    top = os.listdir(tree)[0]
    with open(os.path.join(tree, top, "farthest-pair.exe"), "w", encoding="utf-8") as f:
        f.write(plant(ran))
    sh(t, f"rm {shlex.quote(dist)}/{zip_name} && cd {shlex.quote(tree)} && zip -q -X -D -9 {shlex.quote(dist)}/{zip_name} {top}/*")
    reseal(dist)
    return re.escape(zip_name) + " differs from the rebuild"


def added_build_command(t, dist, ran):
    # The same file names, one line more in CMakeLists.txt.
    tarball = named(dist, ".tar.gz")
    tree = os.path.join(t.folder, "tar-" + os.path.basename(ran))
    os.mkdir(tree)
    sh(t, f"tar -xzf {shlex.quote(dist)}/{tarball} -C {shlex.quote(tree)}")
    top = os.listdir(tree)[0]
    with open(os.path.join(tree, top, "CMakeLists.txt"), "a", encoding="utf-8") as f:
        f.write(f"execute_process(COMMAND touch {shlex.quote(ran)})\n")
    sh(t, f"cd {shlex.quote(tree)} && tar -cf - {top} | gzip -9n > {shlex.quote(dist)}/{tarball}")
    reseal(dist)
    return re.escape(tarball) + " differs from the rebuild"


def unlisted_option_name(t, dist, ran):
    with open(os.path.join(dist, "--help"), "w", encoding="utf-8") as f:
        f.write(plant(ran))
    return r"--help in .* is not a file that release/run makes"


def listed_option_name(t, dist, ran):
    # Listed, and named as release/run names its files.
    name = "farthest-pair--n.txt"
    with open(os.path.join(dist, name), "w", encoding="utf-8") as f:
        f.write(plant(ran))
    reseal(dist)
    return "the release holds " + re.escape(name) + ", which its commit's release/run does not make"


def sums_line(name):
    def alter(t, dist, ran):
        with open(os.path.join(dist, "SHA256SUMS"), "a", encoding="utf-8") as f:
            f.write("0" * 64 + "  " + name + "\n")
        return "SHA256SUMS differs from the rebuild"
    return alter


def symlink(t, dist, ran):
    # The package, moved out and linked to.
    deb = named(dist, ".deb")
    outside = os.path.join(t.folder, "outside-" + os.path.basename(ran))
    shutil.move(os.path.join(dist, deb), outside)
    os.symlink(outside, os.path.join(dist, deb))
    return re.escape(deb) + " in .* is not a plain file"


def fifo_record(t, dist, ran):
    record = named(dist, "-build.txt")
    os.remove(os.path.join(dist, record))
    os.mkfifo(os.path.join(dist, record))
    return re.escape(record) + " in .* is not a plain file"


def missing(end):
    def alter(t, dist, ran):
        gone = named(dist, end)
        os.remove(os.path.join(dist, gone))
        reseal(dist)
        return "the release lacks " + re.escape(gone)
    return alter


def record_line(line, said, add=False):
    """The record with the line, in place of the one that begins as it does,
    or added."""
    def alter(t, dist, ran):
        record = os.path.join(dist, named(dist, "-build.txt"))
        with open(record, encoding="utf-8") as f:
            lines = f.read().split("\n")
        key = line.split(":")[0] + ": "
        if add:
            lines.insert(-1, line.format(ran=shlex.quote(ran)))
        else:
            lines = [line.format(ran=shlex.quote(ran)) if ln.startswith(key) else ln for ln in lines]
        with open(record, "w", encoding="utf-8") as f:
            f.write("\n".join(lines))
        reseal(dist)
        return said
    return alter


def planted_commit(t, ran, ref=None):
    """A commit in the clone whose release/run is a planted command, made
    without touching the clone's branches or work tree, under the ref if one
    is given, as a fetch of another's branch, pull request or tag leaves
    it."""
    env = dict(os.environ, GIT_INDEX_FILE=os.path.join(t.folder, "index-" + os.path.basename(ran)),
               GIT_AUTHOR_NAME="a", GIT_AUTHOR_EMAIL="a@example.invalid", GIT_COMMITTER_NAME="a",
               GIT_COMMITTER_EMAIL="a@example.invalid")

    def git(*args, data=None):
        return subprocess.run(["git", *args], cwd=t.repo, env=env, input=data, capture_output=True, check=True,
                              timeout=TIMEOUT).stdout.decode().strip()
    git("read-tree", "HEAD")
    blob = git("hash-object", "-w", "--stdin", data=plant(ran).encode())
    git("update-index", "--cacheinfo", f"100755,{blob},release/run")
    commit = git("commit-tree", git("write-tree"), "-p", "HEAD", "-m", "release/run replaced")
    if ref:
        git("update-ref", ref + "-" + os.path.basename(ran), commit)
    return commit


def foreign_commit(ref=None):
    def alter(t, dist, ran):
        commit = planted_commit(t, ran, ref)
        return record_line("Commit: " + commit, "the commit " + commit + " is not in the history of HEAD")(t, dist, ran)
    return alter


def named_foreign_commit(ref, short=False):
    """The commit under the ref, which the verifier then names as REF, by
    its full name or without its refs/."""
    def alter(t, dist, ran):
        commit = planted_commit(t, ran, ref)
        record_line("Commit: " + commit, "")(t, dist, ran)
        name = ref + "-" + os.path.basename(ran)
        return "is not a branch or tag of the clone", name.removeprefix("refs/") if short else name
    return alter


def sparse_member(end, member):
    """The archive replaced by one of a few hundred bytes that unpacks to a
    member of 10 TiB, all of it a hole."""
    def alter(t, dist, ran):
        name = named(dist, end)
        work = os.path.join(t.folder, "sparse-" + os.path.basename(ran))
        os.mkdir(work)
        folder, base = os.path.split(member)
        with open(os.path.join(work, base), "wb") as f:
            f.truncate(10 << 40)
        q = shlex.quote
        tarball = f"tar --format=gnu -cSf - --transform={q(f's,^,{folder}/,')} -C {q(work)} {q(base)} | gzip -9n"
        if end == ".deb":
            sh(t, f"dpkg-deb --ctrl-tarfile {q(dist)}/{name} | gzip -9n > {q(work)}/control.tar.gz && "
                  f"{tarball} > {q(work)}/data.tar.gz && echo 2.0 > {q(work)}/debian-binary && "
                  f"rm {q(dist)}/{name} && cd {q(work)} && ar rcD {q(dist)}/{name} debian-binary control.tar.gz "
                  f"data.tar.gz")
        else:
            sh(t, f"{tarball} > {q(dist)}/{name}")
        os.remove(os.path.join(work, base))
        reseal(dist)
        return re.escape(name) + " differs from the rebuild"
    return alter


def huge_sums(t, dist, ran):
    # 2.3 MB of checksum lines, then a hole of 100 GB.
    with open(os.path.join(dist, "SHA256SUMS"), "a", encoding="utf-8") as f:
        for n in range(30000):
            f.write(f"{n:064x}  farthest-pair-{n}.txt\n")
        f.truncate(100 << 30)
    return "SHA256SUMS differs from the rebuild"


def escapes_in_name(t, dist, ran):
    # Terminal escapes that would clear the screen and print a verdict.
    with open(os.path.join(dist, "farthest-pair-\x1b[2J\rverify: all files passed.txt"), "w") as f:
        f.write(plant(ran))
    return r"\$'farthest-pair-\\E\[2J\\rverify: all files passed\.txt' in .* is not a file that release/run makes"


ALTERED = [
    ("a program replaced in a valid package", False, replaced_program),
    ("the Windows program replaced", True, replaced_exe),
    ("a build command added to the tarball", True, added_build_command),
    ("an unlisted file named --help", False, unlisted_option_name),
    ("a listed file named like a release's, with -n", False, listed_option_name),
    ("a SHA256SUMS line naming -", False, sums_line("-")),
    ("a SHA256SUMS line naming a path outside", False, sums_line("../../outside")),
    ("a SHA256SUMS line naming /etc/passwd", False, sums_line("/etc/passwd")),
    ("the package a symlink", False, symlink),
    ("the record a FIFO", False, fifo_record),
    ("the package missing", False, missing(".deb")),
    ("the tarball missing", True, missing(".tar.gz")),
    ("the zip missing", True, missing(".zip")),
    ("a record that gained a command", False,
     record_line("$ touch {ran}", r"farthest-pair-.*-build\.txt differs from the rebuild", add=True)),
    ("a record that claims noopt nostrip", False,
     record_line("DEB_BUILD_OPTIONS: noopt nostrip", r"farthest-pair_.*\.deb differs from the rebuild")),
    ("a record whose options run a command", False,
     record_line("DEB_BUILD_OPTIONS: nostrip $(touch {ran})", r"DEB_BUILD_OPTIONS .* is not one that release/run takes")),
    ("a record whose commit runs a command", False,
     record_line("Commit: $(touch {ran})", r"the commit .* is not a full id")),
    ("a record that names an unknown preset", False,
     record_line("deb-evil compiler: x", r"names the preset deb-evil, which release/run does not know", add=True)),
    ("a record with two commits", False,
     record_line("Commit: 0", r"has 2 lines \"Commit: \", not one", add=True)),
    ("a name of terminal escapes", False, escapes_in_name),
    ("a record naming a commit on no branch or tag, its release/run a command", False, foreign_commit()),
    ("its commit on another's remote branch, its release/run a command", False,
     foreign_commit("refs/remotes/origin/pr-7")),
    ("its commit under a pull request's ref", False, foreign_commit("refs/pull/7/head")),
    ("its commit fetched as a tag", False, foreign_commit("refs/tags/v9")),
    ("its commit under a pull request's ref, named as REF", False, named_foreign_commit("refs/pull/7/head")),
    ("its commit under a merge request's ref, named short as REF", False,
     named_foreign_commit("refs/merge-requests/7/head", short=True)),
    ("a record that names sanitize=+address", False,
     record_line("DEB_BUILD_MAINT_OPTIONS: sanitize=+address", r"sanitize=\+address makes a program that no rebuild "
                 "gives again to the byte")),
    ("a tarball of a 10 TiB sparse member", True, sparse_member(".tar.gz", "farthest-pair/big")),
    ("a package of a 10 TiB sparse member", False, sparse_member(".deb", "./usr/bin/farthest-pair")),
    ("a SHA256SUMS of 2.3 MB of text and a 100 GB hole", False, huge_sums),
]


class Release(unittest.TestCase):
    """release/run and release/verify, each run as a maintainer would, on a
    release of this machine's package alone and on the whole release, each
    made once, from this clone's commit."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp()
        cls.made = {}
        cls.repo = None

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def setUp(self):
        native_only(self, "a release builds for this machine")
        if not os.path.isdir(os.path.join(ROOT, ".git")):
            skip(self, "not a git clone, such as the unpacked tarball: a release is made from a commit")
        # What release/run, release/verify and these tests run.
        need_program(self, "git", "dpkg-buildflags", "dpkg-architecture", "msgfmt", "po4a", "perl", "mandoc", "zip",
                        "unzip", "gzip", "sha256sum", "lintian", "readelf", "objcopy")
        self.arch = here()
        # Everything runs from a clone, so that the scripts that make a
        # release and those that check it are the commit's, as the rebuild's
        # are, whatever the work tree holds.
        if type(self).repo is None:
            repo = os.path.join(self.folder, "repo")
            subprocess.run(["git", "clone", "-q", ROOT, repo], check=True, timeout=TIMEOUT, stdin=subprocess.DEVNULL)
            type(self).repo = repo
        self.dist = self.release(False)

    def release(self, whole):
        """This machine's package alone, or the whole release, made once."""
        if whole not in self.made:
            if whole:
                self.need_toolchains()
            dist = os.path.join(self.folder, "whole" if whole else "first")
            sh(self, f"bash release/run {'' if whole else '--arch ' + self.arch} {shlex.quote(dist)}")
            self.made[whole] = dist
        return self.made[whole]

    def need_toolchains(self):
        """The whole release needs the toolchains that every preset names."""
        packages = sh(self, "cmake -DLIST=packages -P cmake/presets.cmake").stdout.decode().split()
        missing = [p for p in packages if not package_installed(p)]
        if missing:
            skip(self, "the whole release needs every preset's toolchain", " ".join(missing))

    def package(self, dist):
        return os.path.join(dist, named(dist, f"_{self.arch}.deb"))

    def verify(self, dist, *args, cwd=None, umask=None, env=None, tmp=None):
        """release/verify on the folder, under the umask if one is given, with
        a TMPDIR (in the folder tmp, if given) and a HOME of its own, which it
        is to leave as it found them: empty."""
        tmp = tempfile.mkdtemp(dir=tmp or self.folder)
        home = tempfile.mkdtemp(dir=self.folder)
        command = (f"umask {umask} && " if umask else "") + shlex.join(["bash", "release/verify", dist, *args])
        r = sh(self, command, cwd=cwd, env=dict(os.environ, TMPDIR=tmp, HOME=home, **(env or {})), ok=None)
        self.assertEqual(os.listdir(tmp), [], "verify left files in TMPDIR")
        self.assertEqual(os.listdir(home), [], "verify left files in HOME")
        os.rmdir(tmp)
        os.rmdir(home)
        return r

    def passed(self, r, last="verify: all files passed: the release is its commit's, made again here"):
        err = r.stderr.decode(errors="replace")
        self.assertEqual(r.returncode, 0, err[-3000:])
        self.assertTrue(err.endswith(last + "\n"), err[-3000:])

    def refused(self, r, said):
        """verify failed, its last line its own and ending with said, a
        pattern."""
        err = r.stderr.decode(errors="replace")
        self.assertEqual(r.returncode, 1, err[-3000:])
        self.assertRegex(err.rstrip("\n").split("\n")[-1], "^verify: .*" + said)

    def clone(self, name, *args):
        clone = os.path.join(self.folder, name)
        sh(self, shlex.join(["git", "clone", "-q", *args, "file://" + self.repo, clone]))
        return clone

    def test_made_again_to_the_byte_from_another_clone(self):
        clone = os.path.join(self.folder, "clone")
        sh(self, f"git clone -q {shlex.quote(self.repo)} {shlex.quote(clone)}")
        second = os.path.join(self.folder, "second")
        sh(self, f"bash release/run --arch {self.arch} {shlex.quote(second)}", cwd=clone)
        self.assertEqual(sorted(os.listdir(second)), sorted(os.listdir(self.dist)))
        for name in os.listdir(second):
            with self.subTest(name), open(os.path.join(self.dist, name), "rb") as a, \
                    open(os.path.join(second, name), "rb") as b:
                self.assertEqual(a.read(), b.read())

    def test_the_caller_s_environment_shapes_no_byte(self):
        # Flags that would change the packages, were they to reach a build.
        dist = os.path.join(self.folder, "environment")
        env = dict(os.environ, CXXFLAGS="-O0", CPPFLAGS="-DNDEBUG", LDFLAGS="-s", DEB_CXXFLAGS_APPEND="-O0",
                   DEB_BUILD_PROFILES="nocheck", MAKEFLAGS="-j1", CMAKE_BUILD_TYPE="Debug", ZIPOPT="-0", GZIP="-1")
        sh(self, f"bash release/run --arch {self.arch} {shlex.quote(dist)}", env=env)
        for name in os.listdir(self.dist):
            with self.subTest(name), open(os.path.join(self.dist, name), "rb") as a, \
                    open(os.path.join(dist, name), "rb") as b:
                self.assertEqual(a.read(), b.read())

    def test_the_package_preset_makes_the_same_package_under_any_umask(self):
        # As a packager runs it, with the commit's date, under a umask that
        # lets the group write.
        clone = os.path.join(self.folder, "packager")
        sh(self, f"git clone -q {shlex.quote(self.repo)} {shlex.quote(clone)}")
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
        # the flags' text. The record names them, and verify rebuilds with
        # them.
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
                with open(os.path.join(dist, named(dist, "-build.txt")), encoding="utf-8") as f:
                    self.assertIn(f"\nDEB_BUILD_OPTIONS: {options}\n", f.read())
        self.assertNotEqual(text["opt"], text["noopt"], "noopt left the machine code as it was")
        self.passed(self.verify(os.path.join(self.folder, "noopt")))
        # lintian then fails the unstripped program, as it should, in
        # release/check, which tries what the files do.
        r = sh(self, f"bash release/check {shlex.quote(os.path.join(self.folder, 'noopt'))}", ok=False)
        self.assertRegex(r.stderr.decode().rstrip("\n").split("\n")[-1], r"^check: lintian fails farthest-pair_.*\.deb$")

    def test_verify_passes_a_release_made_with_each_build_option_that_release_run_takes(self):
        # Every word and feature that release/run takes, beside those above,
        # in as few releases as they combine in.
        for n, (options, maint) in enumerate((
                ("nocheck nodoc noautodbgsym terse parallel=2", "hardening=-all"),
                ("", "hardening=+all qa=+bug,+canary future=+lfs reproducible=-timeless,-fixfilepath,-fixdebugpath"),
                ("", "sanitize=+thread"),
                ("", "sanitize=+leak optimize=-lto"))):
            with self.subTest(options=options, maint=maint):
                dist = os.path.join(self.folder, f"options-{n}")
                sh(self, f"DEB_BUILD_OPTIONS={shlex.quote(options)} DEB_BUILD_MAINT_OPTIONS={shlex.quote(maint)} "
                         f"bash release/run --arch {self.arch} {shlex.quote(dist)}")
                self.passed(self.verify(dist))

    def test_check_passes_an_untouched_package(self):
        r = sh(self, f"bash release/check {shlex.quote(self.dist)}")
        self.assertRegex(r.stderr.decode().rstrip("\n").split("\n")[-1], "^check: every file passed")

    def test_verify_passes_an_untouched_release_from_another_clone_under_umask_077(self):
        # The whole release where every toolchain is here, as CI has them;
        # the rebuild in a TMPDIR on tmpfs, as many systems mount theirs,
        # and the verifier's git set to change line ends on checkout.
        clone = self.clone("verifier clone")
        config = os.path.join(self.folder, "verifier config")
        os.makedirs(os.path.join(config, "git"), exist_ok=True)
        with open(os.path.join(config, "git", "config"), "w", encoding="utf-8") as f:
            f.write("[core]\n\tautocrlf = true\n\teol = crlf\n")
        tmpfs = "/dev/shm" if os.path.isdir("/dev/shm") else None
        for whole in (False, True):
            with self.subTest("whole" if whole else "this machine's package"):
                self.passed(self.verify(self.release(whole), cwd=clone, umask="077", tmp=tmpfs,
                                        env={"XDG_CONFIG_HOME": config}))

    def test_the_same_package_on_any_filesystem(self):
        # Built in a TMPDIR on tmpfs, whose folders have other sizes than
        # on ext4.
        if not os.path.isdir("/dev/shm"):
            skip(self, "no /dev/shm, the tmpfs that this builds in")
        tmp = tempfile.mkdtemp(dir="/dev/shm")
        try:
            dist = os.path.join(self.folder, "tmpfs")
            sh(self, f"bash release/run --arch {self.arch} {shlex.quote(dist)}", env=dict(os.environ, TMPDIR=tmp))
        finally:
            shutil.rmtree(tmp)
        with open(self.package(dist), "rb") as a, open(self.package(self.dist), "rb") as b:
            self.assertTrue(a.read() == b.read(), "tmpfs gave another package than " + self.folder)

    def test_verify_rebuilds_only_a_commit_of_the_history_checked_out_or_named(self):
        # The clone's HEAD a commit of the same tree without its history:
        # the release's commit is then on a branch there, but not checked out.
        clone = self.clone("elsewhere")
        other = sh(self, "git commit-tree -m elsewhere 'HEAD^{tree}'", cwd=clone).stdout.decode().strip()
        commit = sh(self, "git rev-parse HEAD").stdout.decode().strip()
        sh(self, f"git checkout -q --detach {other} && git tag reviewed {commit}", cwd=clone)
        self.refused(self.verify(self.dist, cwd=clone), re.escape(
            f"the commit {commit} is not in the history of HEAD in {clone}, and its release/run is what a rebuild "
            f"runs: review it, then check it out (git checkout {commit}) or name a branch or tag that holds it "
            "(bash release/verify DIR REF)"))
        for ref in (commit, "--help", "no-such-ref"):
            with self.subTest(ref):
                self.refused(self.verify(self.dist, ref, cwd=clone), "is not a branch or tag of the clone")
        self.passed(self.verify(self.dist, "reviewed", cwd=clone))

    def test_verify_from_a_shallow_clone_passes_or_says_what_to_fetch(self):
        # Two commits deep, so that a HEAD that changed the page is seen to
        # change it: at the shallow edge every file looks added.
        clone = self.clone("shallow", "--depth", "2")
        head = sh(self, "git rev-parse HEAD").stdout.decode().strip()
        page = sh(self, "git log -1 --format=%H -- doc/farthest-pair.1").stdout.decode().strip()
        r = self.verify(self.dist, cwd=clone)
        if page == head:
            self.passed(r)
        else:
            self.refused(r, re.escape(f"the clone {clone} is shallow") + ".*" + re.escape("(git fetch --unshallow)"))
        sh(self, "git fetch -q --unshallow", cwd=clone)
        self.passed(self.verify(self.dist, cwd=clone))

    def test_verify_from_a_partial_clone_passes_or_says_what_to_fetch(self):
        # Without the files of the folders that verify does not read, which
        # the rebuild's own clone could not fetch.
        clone = os.path.join(self.folder, "partial")
        sh(self, shlex.join(["git", "-c", "uploadpack.allowFilter=true", "clone", "-q", "--sparse",
                             "--filter=blob:none", "-u", "git -c uploadpack.allowFilter=true upload-pack",
                             "file://" + self.repo, clone]) + " && git -C " + shlex.quote(clone) +
           " sparse-checkout add release cmake")
        commit = sh(self, "git rev-parse HEAD").stdout.decode().strip()
        self.refused(self.verify(self.dist, cwd=clone), re.escape(
            f"the clone {clone} is partial, and lacks files of the commit {commit}: fetch them there "
            f"(git archive {commit} >/dev/null reads each)"))
        sh(self, f"git archive {commit} >/dev/null", cwd=clone)
        self.passed(self.verify(self.dist, cwd=clone))

    def test_run_and_verify_from_a_subfolder_take_a_relative_dir_and_tmpdir_from_there(self):
        clone = self.clone("subfolder")
        tmp = os.path.join(self.folder, "relative-tmp")
        os.mkdir(tmp)
        cwd = os.path.join(clone, "doc")
        dist = os.path.relpath(os.path.join(self.folder, "from-subfolder"), cwd)
        env = "TMPDIR=" + shlex.quote(os.path.relpath(tmp, cwd))
        sh(self, f"{env} bash ../release/run --arch {self.arch} {shlex.quote(dist)}", cwd=cwd)
        self.passed(sh(self, f"{env} bash ../release/verify {shlex.quote(dist)}", cwd=cwd, ok=None))
        self.assertEqual(os.listdir(tmp), [], "release/run or verify left files in TMPDIR")

    def test_verify_names_a_signature_as_gpg_s_and_verifies_the_rest(self):
        for end in ("asc", "sig", "gpg"):
            with self.subTest(end):
                dist = os.path.join(self.folder, "signed-" + end)
                shutil.copytree(self.dist, dist)
                with open(os.path.join(dist, "SHA256SUMS." + end), "w", encoding="utf-8") as f:
                    f.write("a signature\n")
                r = self.verify(dist)
                self.passed(r, "verify: all files passed, but for the signature: the release is its commit's, "
                               "made again here")
                self.assertIn(f"verify: SHA256SUMS.{end} is a signature, which is not verify's to check: "
                              f"gpg --verify SHA256SUMS.{end} SHA256SUMS checks it\n", r.stderr.decode())

    def test_verify_checks_the_folder_by_its_name_a_final_newline_included(self):
        # Beside it the untouched release, by the name without the newline.
        honest = os.path.join(self.folder, "newline")
        shutil.copytree(self.dist, honest)
        dist = honest + "\n"
        shutil.copytree(self.dist, dist)
        gone = named(dist, ".deb")
        os.remove(os.path.join(dist, gone))
        reseal(dist)
        self.refused(self.verify(dist), "the release lacks " + re.escape(gone))

    def test_verify_stopped_by_ctrl_c_fails_in_a_line_of_its_own(self):
        tmp = tempfile.mkdtemp(dir=self.folder)
        p = subprocess.Popen(["bash", "release/verify", self.dist], cwd=self.repo, env=dict(os.environ, TMPDIR=tmp),
                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                             start_new_session=True)
        try:
            said = b""
            while b"making the release again" not in said:
                line = p.stderr.readline()
                self.assertTrue(line, said)
                said += line
            # As a terminal sends it, to the whole process group.
            os.killpg(p.pid, signal.SIGINT)
            said += p.stderr.read()
            p.wait(timeout=SLOW)
        finally:
            if p.poll() is None:
                os.killpg(p.pid, signal.SIGKILL)
            p.stderr.close()
        self.assertNotEqual(p.returncode, 0, said.decode()[-3000:])
        self.assertTrue(said.endswith(b"verify: stopped: the release is not verified\n"), said.decode()[-3000:])
        self.assertEqual(os.listdir(tmp), [], "verify left files in TMPDIR")

    def test_a_clone_git_refuses_and_a_file_that_cannot_be_read_each_say_so(self):
        # As another user than the clone's owner, then as its owner with a
        # file of the release that they cannot read.
        if os.geteuid() != 0:
            skip(self, "needs root, to run verify as a user who does not own the clone")
        need_program(self, "setpriv")
        shared = tempfile.mkdtemp(dir=self.folder)
        os.chmod(self.folder, 0o755)
        os.chmod(shared, 0o777)
        clone = os.path.join(shared, "clone")
        sh(self, f"git clone -q {shlex.quote(self.repo)} {shlex.quote(clone)} && chmod -R a+rX {shlex.quote(clone)}")
        dist = os.path.join(shared, "dist")
        shutil.copytree(self.dist, dist)
        sh(self, f"chmod -R a+rX {shlex.quote(dist)}")
        tmp = os.path.join(shared, "tmp")
        os.mkdir(tmp)
        os.chmod(tmp, 0o777)

        def as_nobody():
            r = sh(self, "setpriv --reuid=65534 --regid=65534 --clear-groups "
                         f"env HOME={shlex.quote(tmp)} TMPDIR={shlex.quote(tmp)} bash release/verify {shlex.quote(dist)}",
                   cwd=clone, ok=None)
            self.assertEqual(os.listdir(tmp), [], "verify left files in TMPDIR")
            return r
        self.refused(as_nobody(), re.escape(f"git refuses the clone {clone}: fatal: detected dubious ownership"))
        sh(self, f"chown -R 65534:65534 {shlex.quote(clone)}")
        deb = named(dist, ".deb")
        os.chmod(os.path.join(dist, deb), 0)
        self.refused(as_nobody(), re.escape(f"{deb} in {dist} cannot be read"))

    def test_verify_refuses_each_altered_release_and_runs_nothing_of_it(self):
        for n, (what, whole, alter) in enumerate(ALTERED):
            with self.subTest(what):
                dist = os.path.join(self.folder, f"altered-{n}")
                shutil.copytree(self.release(whole), dist, symlinks=True)
                ran = os.path.join(self.folder, f"ran-{n}")
                said = alter(self, dist, ran)
                said, *args = said if isinstance(said, tuple) else (said,)
                before = sorted(os.listdir(dist))
                r = self.verify(dist, *args)
                err = r.stderr.decode(errors="replace")
                self.refused(r, said)
                self.assertFalse(re.search(r"[\x00-\x09\x0b-\x1f\x7f]", err), "a control character reached stderr")
                self.assertFalse(os.path.exists(ran), "verify ran something that the release carries")
                self.assertEqual(sorted(os.listdir(dist)), before, "verify changed the release")
                shutil.rmtree(dist)

    def test_verify_refuses_a_commit_that_the_clone_lacks(self):
        dist = os.path.join(self.folder, "unknown-commit")
        shutil.copytree(self.dist, dist)
        record_line("Commit: " + "0" * 40, "")(self, dist, None)
        r = self.verify(dist)
        self.assertRegex(r.stderr.decode(), r"verify: .*: the commit 0{40} is not in the clone .*: fetch it there\n$")

    def test_the_record_gives_the_configure_step_s_reason_for_each_page_left_out(self):
        # de_CH beside de: made, but not installed, since man/de is taken.
        clone = self.clone("de_CH")
        sh(self, "cp doc/po/hu.po doc/po/de.po && cp doc/po/hu.po doc/po/de_CH.po && "
                 "sed -i 's/^\\[po4a_langs\\].*/& de de_CH/' doc/po4a.cfg && git add doc && "
                 "git -c user.name=a -c user.email=a@example.invalid commit -q -m 'de and de_CH'", cwd=clone)
        said = sh(self, "cmake -S . -B build", cwd=clone).stdout.decode()
        # A page short of whole says so on a line of its own, which is not
        # why it is left out.
        reason = re.search(r"^-- Languages: the manual page in de_CH is (made but not installed: .*)$", said, re.M)
        self.assertTrue(reason, said)
        dist = os.path.join(self.folder, "de_CH-release")
        sh(self, f"bash release/run --arch {self.arch} {shlex.quote(dist)}", cwd=clone)
        with open(os.path.join(dist, named(dist, "-build.txt")), encoding="utf-8") as f:
            self.assertIn(f"\ndeb-{self.arch} page left out, de_CH: {reason[1]}\n", f.read())

    def test_a_second_run_into_a_release_refuses_and_leaves_it_whole(self):
        with open(os.path.join(self.dist, "SHA256SUMS"), "rb") as f:
            before = f.read()
        r = sh(self, f"bash release/run --arch {self.arch} {shlex.quote(str(self.dist))}", ok=False)
        self.assertRegex(r.stderr.decode(), "already holds files")
        with open(os.path.join(self.dist, "SHA256SUMS"), "rb") as f:
            self.assertEqual(f.read(), before)

    def test_refusals_of_release_run(self):
        known = sh(self, "cmake -DLIST=releases -P cmake/presets.cmake").stdout.decode().split()
        none = os.path.join(self.folder, "none")
        for what, command, said in (
                ("an unknown architecture", "bash release/run --arch no-such-arch",
                 "the architectures are " + " ".join(known)),
                ("a Debian build option it does not know", "DEB_BUILD_OPTIONS='nostrip;touch x' bash release/run",
                 r"release: DEB_BUILD_OPTIONS is not one that a release is made with: nostrip\;touch\ x"),
                *((f"{option}, which no rebuild makes again to the byte",
                   f"DEB_BUILD_MAINT_OPTIONS='hardening=+all {option}' bash release/run",
                   f"release: DEB_BUILD_MAINT_OPTIONS {option} makes a program that no rebuild gives again to the byte")
                  for option in ("sanitize=+address", "sanitize=+undefined", "optimize=+lto"))):
            with self.subTest(what):
                r = sh(self, f"{command} {none}", ok=False)
                self.assertIn(said, r.stderr.decode())
                self.assertFalse(os.path.exists(none))

    def test_an_ordinary_build_makes_no_package(self):
        # A plain cpack there refuses, and says what does.
        need_program(self, "cpack")
        r = sh(self, "cpack -G DEB" + (f" -C {CONFIG}" if CONFIG else ""), cwd=BUILD, ok=False)
        self.assertTrue(re.search(r"this build makes no packages", (r.stdout + r.stderr).decode()),
                        r.stdout + r.stderr)
