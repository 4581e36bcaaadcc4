"""The README, the manual pages and the Windows README against the program,
and the install as a packager makes it."""

import bisect
import concurrent.futures
import datetime
import html.parser
import os
import re
import shlex
import shutil
import subprocess
import tempfile
import unittest
import unittest.mock

from test_languages import installed_locales, locale_to_make
from harness import (
    ROOT,
    BUILD,
    FACTS,
    VERSION,
    EXE,
    EMULATOR,
    CMD,
    TIMEOUT,
    WINDOWS,
    skip,
    need_program,
    not_under_wine,
    windows_only,
    native_only,
    stage_prefix,
    SAMPLE,
    SAMPLE_OUT,
    PROMPTS,
    NAN,
    WRITE,
    UNRECOGNIZED,
    OPERAND,
    TRY,
    READ_MESSAGES,
    run,
    failed,
    locale_env,
    catalogued,
    each_catalogued,
    need_locales,
    made_pages,
    quoted_message,
    messages,
    page_messages,
    staged_page,
    page_name_line,
    page_folder,
    tree_copy,
    install_copy,
    read_until,
    at_terminal,
)


def render(test, page, lang, width="80"):
    """The page as man shows it under the locale lang, a line a string."""
    need_program(test, "man")
    r = subprocess.run(
        ["man", "-l", page], capture_output=True, timeout=TIMEOUT,
        env={"PATH": os.environ["PATH"], "LC_ALL": lang, "MANPAGER": "cat", "MANWIDTH": width},
    )
    test.assertEqual((r.stderr, r.returncode), (b"", 0))
    return r.stdout.decode().splitlines()


# How some languages write a date in full, as CLDR has it, by the glibc
# locale's name of the month: an oracle for the languages it names.
DATE_FORMS = {
    None: "{month} {day}, {year}",
    "hu": "{year}. {month} {day}.",
    "de": "{day}. {month} {year}",
    "fr": "{day} {month} {year}",
    "en_GB": "{day} {month} {year}",
}


def page_day(build):
    """The day that the build in the folder build dates its pages by, as its
    configure step found it: the file page-date that it writes there."""
    with open(os.path.join(build, "page-date"), encoding="utf-8") as f:
        return datetime.date.fromisoformat(f.read().strip())


def assert_dated(test, lang, day, footer):
    """Checks that a page's footer shows the day as the page's language, or
    English for None, writes it: by DATE_FORMS where it has the language, or
    else as a date that holds the month as the language's glibc locale
    names it, and the year and the day among its numbers, in whatever
    digits; or as YYYY-MM-DD where the build says that it dates the
    translated pages so."""
    months = ["January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
              "November", "December"]
    if lang is None:
        test.assertIn(DATE_FORMS[None].format(month=months[day.month - 1], day=day.day, year=day.year), footer)
        return
    if not FACTS.get("page_dates"):
        test.assertIn(day.isoformat(), footer)
        skip(test, "the build dates the translated pages as YYYY-MM-DD, without perl's DateTime::Locale",
             "libdatetime-perl")
    # The month's names, and the numbers of the day's short date in their
    # order, as each locale of the language gives them.
    names, orders = set(), set()
    for name, charmap in installed_locales(lang):
        if charmap == "UTF-8":
            for form in ("%B", "%OB", "%x"):
                r = subprocess.run(["date", "-u", "-d", day.isoformat(), "+" + form], capture_output=True,
                                   env=locale_env(name), check=True, timeout=TIMEOUT)
                said = r.stdout.decode().strip().lower()
                if form == "%x":
                    orders.add(tuple(int(n) for n in re.findall(r"\d+", said)))
                else:
                    names.add(said)
    if not names:
        skip(test, f"no locale of {lang} in UTF-8 is installed, which names its months: make "
             + locale_to_make(lang), "locales")
    form = DATE_FORMS.get(lang, DATE_FORMS.get(re.split("[_@]", lang)[0]))
    if form:
        test.assertTrue(any(form.format(month=month, day=day.day, year=day.year) in footer.lower()
                            for month in names), (footer, form, names))
        return
    # The date, between the name and version on the left and the page's
    # title on the right, which some scripts write without a space, as
    # 2027年1月2日: the month by its name, and the year and the day among
    # its numbers, in whatever digits; or, where it names the month by its
    # number, as 1月 where glibc names it 一月, the numbers of the short
    # date in their order, beside words of the language.
    date = footer.split(None, 2)[2].rsplit(None, 1)[0].lower()
    month = next((m for m in sorted(names, key=len, reverse=True) if m in date), None)
    numbers = [int(n) for n in re.findall(r"\d+", date.replace(month, " ") if month else date)]
    if month:
        test.assertTrue(day.year in numbers and day.day in numbers, (footer, names))
    else:
        test.assertTrue(tuple(numbers) in orders and re.search(r"[^\W\d_]", date), (footer, names, orders))


def mismatch(lang, msgid, said, translated, listed):
    """What a failure says where a page's DIAGNOSTICS does not show a message
    as the program gives it: both places to bring in step."""
    if lang is None:
        return (f"src/main.cpp says {msgid!r}, which DIAGNOSTICS in doc/farthest-pair.1 does not show as it is: "
                f"change the one or the other. The section shows: {listed}")
    words = msgid.split("%")[0].strip(" :")
    entries = [key for key in translated if words in key and len(key) < 200] or ["(none found)"]
    return (f"po/{lang}.po translates {msgid!r} as {said!r}, which the page's DIAGNOSTICS does not show: change "
            f"the translation of its entry in doc/po/{lang}.po, msgid {' or '.join(map(repr, entries))}, "
            f"to match, or the one in po/{lang}.po. The section shows: {listed}")


def every_page(test):
    """The English page, as None, and each translated page that the staged
    install holds, by its language: (language, path) each."""
    return [(None, os.path.join(stage_prefix(test), "share", "man", "man1", "farthest-pair.1"))] + [
        (lang, staged_page(test, lang)) for lang in made_pages(test, at_least_one=False)]


# The mdoc macros whose each argument a reader takes as one thing: a name,
# a file, an option, an argument, a literal or quoted text, a variable.
WHOLE_MACROS = {"Nm", "Pa", "Fl", "Ar", "Cm", "Li", "Ql", "Dq", "Sq", "Ev", "Dv"}
ROFF_GLYPHS = {"oq": "‘", "cq": "’", "lq": "“", "rq": "”", "aq": "'", "dq": '"'}
FONT = r"\\f(?:\(..|\[[^]]*\]|.)"


def roff_shown(text):
    """Roff text as a formatter shows it, for the escapes that the pages use."""
    text = re.sub(FONT + r"|\\[&%|^]", "", text)
    text = text.replace("\\~", " ").replace("\\-", "-").replace("\\e", "\\")
    text = re.sub(r"\\\[u([0-9A-F]{4,5})\]", lambda m: chr(int(m.group(1), 16)), text)
    return re.sub(r"\\\((..)|\\\[(..)\]", lambda m: ROFF_GLYPHS.get(m.group(1) or m.group(2), m.group(0)), text)


def kept_whole(page):
    """What the markup of a page, in mdoc or man(7), says a reader takes as
    one thing, as a formatter shows it, where it holds a hyphen or a space
    that a formatter could break at: each argument of the macros above,
    or each word of a bold or italic run, as mandoc writes them in man(7);
    each word that \\% starts, such as a key; each number with a suffix and
    each pair of coordinates in the text."""
    words, text, literal = set(), [], False
    with open(page, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for line in lines:
        if re.match(r"\.(?:Bd -literal|nf)\b", line):
            literal = True
        elif re.match(r"\.(?:Ed|fi)\b", line):
            literal = False
        if literal or re.match(r"[.']\\\"", line):
            continue
        if line.startswith("."):
            macro = None
            for word in line[1:].split():
                if re.fullmatch(r"[A-Z][a-z]", word):
                    macro = word
                elif macro in WHOLE_MACROS:
                    words.add(word)
        else:
            text.append(line)
        for run in re.findall(r"\\f[BI]((?:(?!\\f[RP]).)*)", line):
            words.update(run.split())
        words.update(w for w in line.split() if re.match(f"(?:{FONT})*\\\\%", w))
    text = roff_shown(" ".join(text))
    words = {roff_shown(w) for w in words}
    words.update(w for w in text.split() if re.search(r"\d[\w.]*-\w", w))
    words.update(re.findall(r"\(-?\d+[;,] ?-?\d+\)", text))
    # What has a hyphen or a space inside, where a formatter could break it.
    return {w for w in (w if w.startswith("(") else w.strip(".,;:()") for w in words) if re.search(".[- ].", w)}


def renderings(page):
    """The page as man, which formats with groff, and mandoc show it at each
    width from 40 to 120: {(tool, width): (lines, what it said on standard
    error)}, rendered in parallel."""
    def render_at(job):
        tool, width = job
        if tool == "man":
            command = ["man", "-l", page]
            env = {"PATH": os.environ["PATH"], "LC_ALL": "C.UTF-8", "MANPAGER": "cat", "MANWIDTH": str(width)}
        else:
            command, env = ["mandoc", "-Tutf8", f"-Owidth={width}", page], None
        r = subprocess.run(command, capture_output=True, env=env, timeout=TIMEOUT)
        assert r.returncode == 0, (command, width, r.stderr)
        return re.sub(r".\x08", "", r.stdout.decode()).splitlines(), r.stderr.decode()

    jobs = [(tool, width) for tool in ("man", "mandoc") for width in range(40, 121)]
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
        return dict(zip(jobs, pool.map(render_at, jobs)))


def joined(lines):
    """Rendered lines as one text and where its lines broke: each break
    between two lines of a paragraph, after groff's hyphen U+2010 or a hyphen
    of the text, or at a space, as an index into the text. A blank line
    keeps paragraphs apart. A no-break space, which mandoc may write for
    \\~, is a space."""
    text, breaks = "", []
    for line in lines:
        line = line.replace("\u00a0", " ").strip()
        if not line:
            text += "\n\n"
        elif not text or text.endswith("\n"):
            text += line
        elif text.endswith("\u2010"):
            text = text[:-1]
            breaks.append(len(text))
            text += line
        elif text.endswith("-") and not text.endswith(" -"):
            breaks.append(len(text))
            text += line
        else:
            breaks.append(len(text))
            text += " " + line
    return text, breaks


def mend(test, lang, token, tools, before):
    """What a failure of the test above says: where the text that broke
    stands, found by the text before it, and the markup that keeps it
    whole."""
    seen = ", ".join(f"{tool} at width{'s' if len(widths) > 1 else ''} {', '.join(map(str, sorted(widths)))}"
                      for tool, widths in sorted(tools.items()))
    if token[:1] in "‘“„»":
        inside = token[1:-1].replace(" ", "\\~")
        how = (f"write the quote as one word that \\% starts, its spaces as \\~, as "
               f"E<.Li \\%{token[0]} Ns {inside} Ns {token[-1]}> does")
    elif " " in token:
        how = "join its parts with \\~, as in 1\\~\\[u00F6]"
    elif lang is None:
        how = "start the word with \\% for groff and put \\& before its hyphen for mandoc, as in \\%Ctrl\\&-D"
    else:
        how = "start the word with \\%, as in \\%Ctrl-D: the build keeps it whole under mandoc too"
    bare = re.sub(r"\s", "", token)

    def where(texts):
        """The labels of the texts that hold the token after the words
        before it, or else of those that hold the token."""
        for needles in ([context + bare for context in before], [bare]):
            found = [label for label, text in texts if any(needle in text for needle in needles)]
            if found:
                return found
        return []

    if lang is None:
        with open(os.path.join(ROOT, "doc", "farthest-pair.1"), encoding="utf-8") as f:
            source = [re.sub(r"\s", "", roff_shown(line)) for line in f]
        # Each line that holds the token, with the two before it.
        found = where([(str(k), "".join(source[max(0, k - 3):k])) for k in range(1, len(source) + 1)
                       if bare in source[k - 1]])
        paragraph = "doc/farthest-pair.1" + (f", line {', '.join(found)}" if found else "")
    else:
        found = where([(msgid, re.sub(r"\s|E<\.[A-Z][a-z]|\bNs\b|>", "", roff_shown(msgstr)))
                       for msgid, msgstr in page_messages(test, lang).items()])
        shown = [repr(m if len(m) <= 70 else m[:69] + "…") for m in found[:2]]
        shown += [f"{len(found) - 2} more"] * (len(found) > 2)
        paragraph = f"doc/po/{lang}.po, " + (" or ".join(f"msgid {m}" for m in shown) or "the paragraph that holds it")
    return f"{lang or 'the English page'}: {token!r} breaks inside under {seen}. In {paragraph}: {how}."


class Literal(html.parser.HTMLParser):
    """The literal blocks of a page, in mdoc or man(7), as mandoc writes it in
    HTML."""

    def __init__(self):
        super().__init__()
        self.blocks, self.depth, self.after_break = [], 0, False

    def handle_starttag(self, tag, attrs):
        if tag == "pre":
            self.depth += 1
            self.blocks.append("")
        elif tag == "br" and self.depth:
            # A man(7) page's display line that starts with a space: mandoc
            # breaks before it, on a line of its own.
            self.after_break = True

    def handle_endtag(self, tag):
        if tag == "pre":
            self.depth -= 1

    def handle_data(self, data):
        if self.depth:
            if self.after_break and data.startswith("\n"):
                data = data[1:]
            self.after_break = False
            self.blocks[-1] += data


def page_blocks(test, page):
    """The example blocks of a manual page, a list of lines each, as the
    formatter renders them."""
    need_program(test, "mandoc")
    r = subprocess.run(["mandoc", "-Thtml", "-Ofragment", page], capture_output=True, check=True, timeout=TIMEOUT)
    parser = Literal()
    parser.feed(r.stdout.decode())
    return [block.split("\n") for block in parser.blocks]


def examples(blocks, prompt):
    """The commands of a document's example blocks, each a line that starts
    with prompt, and what each shows: the lines up to the next command or
    the block's end."""
    found = []
    for block in blocks:
        commands = []
        for line in block:
            if line.startswith(prompt):
                commands.append([line[len(prompt):], ""])
            elif commands:
                commands[-1][1] += line + "\n"
        found += commands
    return found


class Documents(unittest.TestCase):
    """Every shell example of the README and of the manual page, run as
    written, prints what the document shows, and so does every Command
    Prompt example of the Windows zip's README under Wine. The page's text,
    as the formatters render it, is right too."""

    STAGED = True

    def readme_blocks(self):
        with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
            text = f.read()
        return [b.split("\n")[:-1] for b in re.findall(r"^```sh\n(.*?)^```$", text, re.M | re.S)]

    def check(self, blocks, cmd=CMD, lang="C", language=None, english=()):
        """Runs each block's commands in order, in a new folder where both
        ./build/farthest-pair and farthest-pair run the build under test,
        under the locale lang and LANGUAGE language, but a block of english
        under C. A command starts with "$ ", and its output runs to the next
        one."""
        with tempfile.TemporaryDirectory() as folder:
            bindir = os.path.join(folder, "bin")
            os.makedirs(os.path.join(folder, "build"))
            os.makedirs(bindir)
            for path in (os.path.join(folder, "build", "farthest-pair"), os.path.join(bindir, "farthest-pair")):
                with open(path, "w", encoding="utf-8") as f:
                    f.write("#!/bin/sh\nexec " + shlex.join(cmd) + ' "$@"\n')
                os.chmod(path, 0o755)
            path = bindir + os.pathsep + os.environ["PATH"]
            commands = [(command, shown, locale_env("C") if block in english else locale_env(lang, language))
                        for block in blocks for command, shown in examples([block], "$ ")]
            for command, shown, env in commands:
                with self.subTest(command):
                    env = dict(env, PATH=path)
                    r = subprocess.run(
                        ["sh", "-c", command], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=TIMEOUT,
                    )
                    self.assertEqual(r.stdout.decode(), shown)
            self.assertGreater(len(commands), 0, "no examples found")

    def test_readme(self):
        not_under_wine(self, "the README shows what a Unix build prints")
        self.check(self.readme_blocks())

    def test_manual_page(self):
        not_under_wine(self, "the page shows what a Unix build prints")
        self.check(page_blocks(self, os.path.join(ROOT, "doc", "farthest-pair.1")))

    def test_each_translated_manual_page(self):
        # Under its language, through LANGUAGE, as the page's own examples
        # show it; a block that waits for its translator, and so is the
        # English page's, in English.
        not_under_wine(self, "the page shows what a Unix build prints")
        need_locales(self)
        prefix = stage_prefix(self)
        english = page_blocks(self, os.path.join(ROOT, "doc", "farthest-pair.1"))
        for lang in made_pages(self):
            with self.subTest(lang):
                self.check(page_blocks(self, staged_page(self, lang)),
                           [*EMULATOR, os.path.join(prefix, "bin", "farthest-pair")], "C.UTF-8", lang, english)

    def test_each_translated_page_is_in_its_language_from_header_to_footer(self):
        # As man shows it: each section heading and the volume in the header
        # as the page's catalogue translates them.
        need_locales(self)
        english = render(self, os.path.join(ROOT, "doc", "farthest-pair.1"), "C.UTF-8")
        headings = [line for line in english[1:-1] if re.fullmatch(r"[A-Z][A-Z ]+", line)]
        with open(os.path.join(ROOT, "doc", "farthest-pair.1"), encoding="utf-8") as f:
            source = f.read()
        volume = re.search(r"^\.ds doc-volume-ds-1 (.*)$", source, re.M).group(1)
        self.assertIn(volume, english[0])
        for lang in made_pages(self):
            with self.subTest(lang):
                translated = page_messages(self, lang)
                page = staged_page(self, lang)
                rendered = render(self, page, "C.UTF-8")
                self.assertEqual([line for line in rendered[1:-1] if line and not line[0].isspace()],
                                 [translated.get(h, h) for h in headings])
                self.assertIn(translated.get(volume, volume), rendered[0])

    def test_each_page_shows_the_day_the_build_dates_it_by(self):
        # Each page's footer shows the day that the configure step found,
        # as its language writes dates; which day that is, the test below
        # makes and checks.
        day = page_day(BUILD)
        for lang, page in every_page(self):
            with self.subTest(lang=lang):
                assert_dated(self, lang, day, render(self, page, "C.UTF-8")[-1])

    def test_a_page_change_committed_on_a_new_day_dates_the_pages_that_day(self):
        # In a clone of a copy of the tree, a change to the page committed
        # late on 4 March 2031 west of Greenwich, 5 March in UTC, then a
        # commit of another file a month later: the pages show 5 March, and
        # so do those of a tree exported from that commit with the day its
        # tarball carries, byte for byte.
        native_only(self, "the copy builds for this machine")
        need_program(self, "git")
        pages = made_pages(self)
        tree = tree_copy(self)
        # An unpacked tarball carries the day of its release, which would
        # outrank the history made here.
        carried = os.path.join(tree, "doc", "farthest-pair.date")
        if os.path.exists(carried):
            os.remove(carried)
        git = ["git", "-c", "user.name=A Contributor", "-c", "user.email=contributor@users.noreply.invalid"]

        def commit(date, *paths):
            env = dict(os.environ, GIT_AUTHOR_DATE=date, GIT_COMMITTER_DATE=date)
            for step in (["add", "--", *paths], ["commit", "-q", "-m", "A change"]):
                subprocess.run(git + step, cwd=tree, env=env, check=True, timeout=TIMEOUT, capture_output=True)

        subprocess.run(["git", "init", "-q"], cwd=tree, check=True, timeout=TIMEOUT)
        with open(os.path.join(tree, "doc", "farthest-pair.1"), "a", encoding="utf-8") as f:
            f.write(".\\\" A change.\n")
        commit("2031-03-04T23:30:00-05:00", ".")
        with open(os.path.join(tree, "README.md"), "a", encoding="utf-8") as f:
            f.write("\nA change.\n")
        commit("2031-04-05T12:00:00+00:00", "README.md")
        day = datetime.date(2031, 3, 5)
        # West of Greenwich, where the commit's own day is 4 March.
        with unittest.mock.patch.dict(os.environ, TZ="EST5"):
            prefix, said = install_copy(self, tree)
        self.assertIn("-- Manual pages: dated 2031-03-05, by the last commit that changed doc/farthest-pair.1\n", said)
        folders = ["man1"] + [os.path.join(page_folder(lang), "man1") for lang in pages]
        for lang, folder in zip([None, *pages], folders):
            with self.subTest(lang=lang):
                page = os.path.join(prefix, "share", "man", folder, "farthest-pair.1")
                assert_dated(self, lang, day, render(self, page, "C.UTF-8")[-1])
        # The tarball's tree, as release/run exports it.
        exported = os.path.join(os.path.dirname(tree), "exported")
        os.makedirs(exported)
        archive = subprocess.run(["git", "archive", "--format=tar", "HEAD"], cwd=tree, capture_output=True,
                                 check=True, timeout=TIMEOUT).stdout
        # Its files bear the commit's time, years ahead of today's clock,
        # which tar would warn of once for each.
        subprocess.run(["tar", "-x", "--warning=no-timestamp", "-C", exported], input=archive, check=True,
                       timeout=TIMEOUT)
        with open(os.path.join(exported, "doc", "farthest-pair.date"), "w", encoding="utf-8") as f:
            f.write(subprocess.run(["cmake", "-P", os.path.join("cmake", "page-date.cmake")], cwd=tree,
                                   capture_output=True, check=True, timeout=TIMEOUT).stdout.decode())
        again, said = install_copy(self, exported)
        self.assertIn("-- Manual pages: dated 2031-03-05, by doc/farthest-pair.date\n", said)
        for folder in folders:
            with self.subTest(folder=folder):
                with open(os.path.join(prefix, "share", "man", folder, "farthest-pair.1"), "rb") as f:
                    made = f.read()
                with open(os.path.join(again, "share", "man", folder, "farthest-pair.1"), "rb") as f:
                    self.assertEqual(f.read(), made)

    def test_each_page_reads_alike_under_groff_and_mandoc(self):
        # man-db's man formats with groff; the man of FreeBSD, OpenBSD,
        # macOS, Alpine and Void is mandoc. Each page's header and footer,
        # its section headings, and the forms of its synopsis, each on a
        # line of its own, are the same under both.
        need_locales(self)
        need_program(self, "mandoc")
        pages = every_page(self)

        def outline(lines):
            headings = [k for k, line in enumerate(lines[1:-1], 1) if line[:1].strip()]
            synopsis = lines[headings[1] + 1:headings[2]]
            return (lines[0].split(), lines[-1].split(), [lines[k] for k in headings],
                    [" ".join(line.split()) for line in synopsis if line.strip()])

        for lang, page in pages:
            with self.subTest(lang=lang):
                r = subprocess.run(["mandoc", "-Tutf8", "-Owidth=80", page], capture_output=True, timeout=TIMEOUT)
                self.assertEqual(r.returncode, 0, r.stderr)
                shown = re.sub(r".\x08", "", r.stdout.decode()).splitlines()
                while shown and not shown[-1].strip():
                    shown.pop()
                under_groff = outline(render(self, page, "C.UTF-8"))
                self.assertEqual(outline(shown), under_groff)
                forms = under_groff[3]
                self.assertGreater(len(forms), 1)
                self.assertEqual([form.split()[0] for form in forms], ["farthest-pair"] * len(forms))

    def test_nothing_that_must_stay_whole_breaks_at_any_width(self):
        # As man and mandoc show each page at every width from 40 to 120:
        # nothing that the page's markup keeps whole, a name, a key, an
        # option, a prompt, a number with its suffix or a pair, breaks
        # inside, no quoted text of up to 40 characters runs onto a second
        # line, and no punctuation is set apart from the parenthesis or
        # quote that it follows. A failure names the paragraph to mend and
        # the markup that mends it.
        need_locales(self)
        need_program(self, "man", "mandoc")
        quoted = re.compile(r"‘[^’\n]*’|„[^”\n]*”|“[^”\n]*”|»[^«\n]*«")
        faults = {}
        pages = every_page(self)
        # A name, a key or a number of the English page is the same in a
        # translation, whether or not its translator kept the markup.
        english = {token for token in kept_whole(pages[0][1]) if " " not in token}
        for lang, page in pages:
            whole = kept_whole(page) | english
            self.assertIn("farthest-pair", whole)
            for (tool, width), (lines, said) in renderings(page).items():
                # Where a text kept whole is longer than the line, troff
                # says that it cannot break the line, and may say no more.
                self.assertEqual([line for line in said.splitlines() if "can't break line" not in line], [],
                                 (page, tool, width))
                text, breaks = joined(lines)
                for token in whole | {q for q in quoted.findall(text) if len(q) <= 42}:
                    start = text.find(token)
                    while start >= 0:
                        after = bisect.bisect_right(breaks, start)
                        if after < len(breaks) and breaks[after] < start + len(token):
                            fault = faults.setdefault((lang, token), ({}, set()))
                            fault[0].setdefault(tool, set()).add(width)
                            # The words before it, to find its paragraph by.
                            fault[1].add(re.sub(r"\s", "", text[max(0, start - 24):start])[-12:])
                        start = text.find(token, start + 1)
                # Punctuation after a closing parenthesis or quote sticks
                # to it.
                self.assertEqual(re.findall(r"[)’”]\s+[;,.:]", "\n".join(lines)), [], (page, tool, width))
        if faults:
            self.fail("\n".join(mend(self, lang, token, *fault) for (lang, token), fault in sorted(
                faults.items(), key=lambda item: (item[0][0] or "", item[0][1]))))

    def test_each_page_lists_every_diagnostic_as_the_program_gives_it(self):
        # DIAGNOSTICS, as man shows it wide enough for each item's tag to
        # stand on one line, names each message as its catalogue gives it,
        # with a word in place of what fills it: a message reworded in a
        # catalogue is reworded in its page too.
        need_locales(self)
        pages = every_page(self)
        for lang, page in pages:
            translated = page_messages(self, lang) if lang else {}
            said = messages(self, lang) if lang in catalogued() else {}
            heading = translated.get("DIAGNOSTICS", "DIAGNOSTICS")
            rendered = render(self, page, "C.UTF-8", "200")
            start = rendered.index(heading) + 1
            end = next(k for k in range(start, len(rendered)) if rendered[k][:1].strip())
            section = rendered[start:end]
            indent = min(len(line) - len(line.lstrip()) for line in section if line.strip())
            listed = [line.strip() for line in section if line.strip() and len(line) - len(line.lstrip()) == indent]
            for msgid in [*READ_MESSAGES, WRITE, UNRECOGNIZED, OPERAND]:
                with self.subTest(lang=lang, msgid=msgid):
                    shown = re.escape(said.get(msgid, msgid)).replace("%s", r"\S+").replace("%1\\$s", r"\S+")
                    prompt = r"\S+ " if msgid in READ_MESSAGES else ""
                    if not any(re.fullmatch("farthest-pair: " + prompt + shown, item) for item in listed):
                        self.fail(mismatch(lang, msgid, said.get(msgid, msgid), translated, listed))
            with self.subTest(lang=lang, msgid=TRY):
                if said.get(TRY, TRY) not in " ".join(" ".join(section).split()):
                    self.fail(mismatch(lang, TRY, said.get(TRY, TRY), translated, section))

    def test_the_page_spells_its_hungarian_word(self):
        # As man shows the page, or, for a Windows build, in the text that
        # its zip holds: the word, and no stray accent.
        if WINDOWS:
            with open(os.path.join(BUILD, "farthest-pair.txt"), encoding="utf-8", newline="") as f:
                text = f.read()
            self.assertTrue(text.endswith("\r\n") and "\n" not in text.replace("\r\n", ""))
            self.assertNotIn("\x08", text)
        else:
            text = " ".join(render(self, os.path.join(ROOT, "doc", "farthest-pair.1"), "C.UTF-8"))
        self.assertIn("“távolság”", text)
        self.assertNotRegex(text, "[´'`]vols|t[´'`]v")

    def terminal_dialogue(self, values):
        """What a terminal shows of a dialogue in which each value is typed
        after its prompt, then Enter: on a pseudo-terminal that echoes, or,
        under Wine, which has none, the output of a live pipe with each value
        echoed after its prompt, as a console does."""
        if WINDOWS:
            r = run(b"".join(v + b"\n" for v in values))
            self.assertEqual(r.returncode, 0, r.stderr)
            shown, at = r.stdout.replace(b"\r\n", b"\n"), 0
            for prompt, value in zip(PROMPTS, values):
                at = shown.index(prompt, at) + len(prompt)
                shown = shown[:at] + value + b"\n" + shown[at:]
            return shown
        p, master, _ = at_terminal(self, echo=True)
        shown = b""
        for prompt, value in zip(PROMPTS, values):
            shown = read_until(master, shown, lambda b, prompt=prompt: b.endswith(prompt))
            self.assertTrue(shown.endswith(prompt), f"no prompt {prompt!r} after {shown!r}")
            os.write(master, value + b"\n")
        self.assertEqual(p.wait(timeout=TIMEOUT), 0)
        # Until the other side closes: the program has exited.
        shown = read_until(master, shown, lambda b: False)
        return shown.replace(b"\r\n", b"\n")

    def check_transcripts(self, blocks):
        """Each block that shows a terminal dialogue, one value a line from
        its first prompt on, is what a terminal shows of it."""
        transcripts = [b for b in blocks if b and b[0].startswith(PROMPTS[0].decode())]
        self.assertGreater(len(transcripts), 0, "no terminal dialogue found")
        for block in transcripts:
            values = [line.split(":", 1)[1].encode() for line in block[:len(PROMPTS)]]
            with self.subTest(values=values):
                self.assertEqual(self.terminal_dialogue(values).decode(), "\n".join(block) + "\n")

    def test_readme_terminal_dialogue(self):
        with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
            text = f.read()
        self.check_transcripts([b.split("\n")[:-1] for b in re.findall(r"^```text\n(.*?)^```$", text, re.M | re.S)])

    def test_windows_readme_terminal_dialogue(self):
        windows_only(self)
        with open(os.path.join(BUILD, "README.txt"), encoding="utf-8") as f:
            text = f.read()
        self.check_transcripts([[line[4:] for line in b.splitlines()] for b in re.findall(r"^(?: {4}.*\n)+", text, re.M)])

    def test_readme_names_what_the_presets_offer(self):
        # The table in "Where it runs" has a row for each architecture that
        # a package preset deb-ARCH makes, with the workflow that builds
        # and tests it, found by their toolchain file, and the packages of
        # that toolchain; the workflows table of CONTRIBUTING.md has each
        # other workflow; the two name every toolchain's packages. A
        # porter's new presets fail here, with the row to add, until the
        # README has it.
        need_program(self, "cmake")

        def offered(what, *preset):
            r = subprocess.run(["cmake", f"-DLIST={what}", *[f"-DPRESET={p}" for p in preset], "-P",
                                os.path.join(ROOT, "cmake", "presets.cmake")],
                               capture_output=True, check=True, timeout=TIMEOUT)
            return r.stdout.decode().splitlines()

        def toolchain(preset):
            r = subprocess.run(["cmake", "--preset", preset, "-N"], cwd=ROOT, capture_output=True, check=True,
                               timeout=TIMEOUT)
            found = re.search(r"^  CMAKE_TOOLCHAIN_FILE(?::\w+)?=\"(.*)\"$", r.stdout.decode(), re.M)
            return found.group(1) if found else None

        with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
            text = f.read()
        where = text[text.index("## Where it runs\n"):text.index("## Releases\n")]
        rows = dict(re.findall(r"^\| `(\S+)` \| `cmake --workflow --preset (\S+)`.*\|$", where, re.M))
        lines = dict(re.findall(r"^\| `(\S+)` (\|.*\|)$", where, re.M))
        workflows = [line.split("\t")[0] for line in offered("workflows")]
        for arch in offered("releases"):
            with self.subTest(arch):
                tool = toolchain(f"deb-{arch}")
                tested = [w for w in workflows if toolchain(w) == tool and (tool or w == "default")]
                packages = offered("packages", f"deb-{arch}")
                row = (f"| `{arch}` | `cmake --workflow --preset {tested[0] if tested else 'NAME'}` | "
                       + ", ".join(f"`{p}`" for p in packages) + " |")
                self.assertIn(arch, rows, f"README.md: the table in \"Where it runs\" lacks the row\n{row}")
                self.assertIn(rows[arch], tested, f"README.md: the row of {arch} names another workflow than {row}")
                self.assertEqual([p for p in packages if f"`{p}`" not in lines[arch]], [],
                                 f"README.md: the row of {arch} lacks packages of {row}")
        self.assertEqual(sorted(rows), sorted(offered("releases")), "README.md: rows without a package preset")
        with open(os.path.join(ROOT, "CONTRIBUTING.md"), encoding="utf-8") as f:
            contributing = f.read()
        listed = re.findall(r"^\| `cmake --workflow --preset (\w+)` \|", contributing, re.M)
        self.assertEqual(sorted(set(listed) | set(rows.values())), sorted(workflows),
                         "CONTRIBUTING.md's table of workflows and README.md's table in \"Where it runs\" differ "
                         "from the tested workflows")
        self.assertEqual([p for p in offered("packages") if f"`{p}`" not in text + contributing], [])

    def test_windows_readme(self):
        # An example is a block indented by four spaces; a command in it
        # follows the prompt of the zip's folder, and what it prints runs to
        # the next command or the block's end. The text names the release's
        # own files.
        windows_only(self)
        folder_name = FACTS["zip"].removesuffix(".zip")
        with open(os.path.join(BUILD, "README.txt"), encoding="utf-8") as f:
            text = f.read()
        self.assertNotIn("VERSION", text)
        blocks = [[line[4:] for line in b.splitlines()] for b in re.findall(r"^(?: {4}.*\n)+", text, re.M)]
        commands = examples(blocks, f"C:\\Users\\you\\Downloads\\{folder_name}> ")
        self.assertGreater(len(commands), 0, "no examples found")
        with tempfile.TemporaryDirectory() as folder:
            shutil.copy(EXE, os.path.join(folder, "farthest-pair.exe"))
            for command, shown in commands:
                with self.subTest(command):
                    r = subprocess.run([*EMULATOR, "cmd", "/c", command], cwd=folder, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=TIMEOUT)
                    self.assertEqual(r.stdout.decode().replace("\r\n", "\n"), shown)


class Install(unittest.TestCase):
    """What `cmake --install` leaves under the prefix that the configure step
    chose works from there; CTest's set-up `stage` makes it."""

    STAGED = True

    def setUp(self):
        self.prefix = stage_prefix(self)

    def test_installed_program_and_manual_page(self):
        exe = os.path.join(self.prefix, "bin", os.path.basename(EXE))
        r = run(SAMPLE, exe=exe)
        self.assertEqual((r.stdout, r.stderr, r.returncode), (SAMPLE_OUT, b"", 0))

        rendered = render(self, os.path.join(self.prefix, "share", "man", "man1", "farthest-pair.1"), "C")
        self.assertIn("     farthest-pair -- " + page_name_line(), rendered)
        # The header and the footer name no other system, and the footer
        # names this version.
        with open(os.path.join(ROOT, "doc", "farthest-pair.1"), encoding="utf-8") as f:
            volume = re.search(r"^\.ds doc-volume-ds-1 (.*)$", f.read(), re.M).group(1)
        self.assertEqual(rendered[0].split(), ["FARTHEST-PAIR(1)", *volume.split(), "FARTHEST-PAIR(1)"])
        self.assertEqual(rendered[-1].split()[:2], ["farthest-pair", VERSION])

    def test_installed_program_and_pages_speak_each_language(self):
        need_locales(self)
        exe = os.path.join(self.prefix, "bin", "farthest-pair")
        with self.subTest("messages"):
            for lang in each_catalogued(self):
                with self.subTest(lang):
                    r = run(b"1 x", exe=exe, env=locale_env("C.UTF-8", lang))
                    want = quoted_message(messages(self, lang), NAN, "x")
                    self.assertEqual((r.stdout, r.stderr, r.returncode), failed(1, want))
        with self.subTest("pages"):
            for lang in made_pages(self):
                with self.subTest(lang):
                    heading = page_messages(self, lang)["DESCRIPTION"]
                    rendered = render(self, staged_page(self, lang), "C.UTF-8")
                    self.assertIn(heading, rendered)
                    self.assertEqual(rendered[-1].split()[:2], ["farthest-pair", VERSION])

    def test_the_version_is_written_once(self):
        # A copy whose project() names another version, and nothing else
        # changed, builds a program and pages that say it, in English and in
        # each language.
        native_only(self, "the copy builds for this machine")
        pages = made_pages(self, at_least_one=False)
        tree = tree_copy(self)
        path = os.path.join(tree, "CMakeLists.txt")
        with open(path, encoding="utf-8") as f:
            text = f.read()
        bumped = VERSION + ".1"
        with open(path, "w", encoding="utf-8") as f:
            f.write(re.sub(r"(project\(farthest-pair VERSION )\S+", r"\g<1>" + bumped, text, count=1))
        prefix, _ = install_copy(self, tree)
        r = run(b"", args=["--version"], exe=os.path.join(prefix, "bin", "farthest-pair"))
        self.assertEqual((r.stdout, r.returncode), (f"farthest-pair {bumped}\n".encode(), 0))
        for lang, folder in [("C", "man1")] + [("C.UTF-8", os.path.join(page_folder(lang), "man1")) for lang in pages]:
            with self.subTest(folder):
                rendered = render(self, os.path.join(prefix, "share", "man", folder, "farthest-pair.1"), lang)
                self.assertEqual(rendered[-1].split()[:2], ["farthest-pair", bumped])

    def test_installed_program_needs_no_library_but_the_c_library(self):
        # Loading libstdc++ would cost a dialogue ten times its instructions.
        # A sanitizer brings its own runtime, and _GLIBCXX_ASSERTIONS, which
        # some distributions' flags define, reports a failure through
        # libstdc++, which such a build then needs.
        not_under_wine(self, "a Windows build is checked for its DLLs")
        need_program(self, "readelf")
        exe = os.path.join(self.prefix, "bin", "farthest-pair")
        r = subprocess.run(["readelf", "-d", "--dyn-syms", "-W", exe], capture_output=True, timeout=TIMEOUT)
        self.assertEqual(r.returncode, 0, r.stderr)
        needed = re.findall(rb"\(NEEDED\)\s+Shared library: \[(\S+)\]", r.stdout)
        others = [n.decode() for n in needed if not re.match(rb"lib(c|[a-z]+san)\.so", n)]
        asserting = re.search(r"-D_GLIBCXX_ASSERTIONS\b", FACTS.get("cxx_flags", ""))
        # Name what pulled each library in: the symbols it is to give.
        wanted = sorted({m.decode() for m in re.findall(rb" UND (\S+@(?:GLIBCXX|CXXABI)\S*)", r.stdout)})
        self.assertEqual(others, ["libstdc++.so.6"] if asserting else [], "they give: " + " ".join(wanted))

    def test_the_release_program_imports_no_printf_and_no_malloc(self):
        # The program fills its messages itself and takes no memory from
        # the heap. A coverage or sanitizer build, which is not Release,
        # brings runtimes that call both.
        not_under_wine(self, "a Windows build is linked static")
        need_program(self, "readelf")
        if FACTS.get("config") != "Release":
            skip(self, f"for a Release build only; this is {FACTS.get('config') or 'one without a build type'}")
        r = subprocess.run(["readelf", "--dyn-syms", "-W", EXE], capture_output=True, timeout=TIMEOUT)
        self.assertEqual(r.returncode, 0, r.stderr)
        imported = re.findall(r" UND (\w+)", r.stdout.decode())
        self.assertEqual([name for name in imported if re.search(r"printf|^(m|c|re)alloc$|^free$", name)], [])

    def test_needs_no_dll_but_the_systems(self):
        windows_only(self)
        objdump = FACTS["objdump"]
        r = subprocess.run([objdump, "-p", EXE], capture_output=True, timeout=TIMEOUT)
        self.assertEqual(r.returncode, 0, r.stderr)
        dlls = re.findall(rb"DLL Name: (\S+)", r.stdout)
        self.assertEqual(sorted(d.lower() for d in dlls), [b"kernel32.dll", b"msvcrt.dll"])
