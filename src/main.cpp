// farthest-pair: reads five points from the console and names the two that
// lie farthest apart.
//
// The console goes straight through the descriptors, with read(2) and
// write(2) or the C runtime's _read and _write on Windows, so that every
// error comes with the system's reason, end of input is final, what was read
// ahead can be handed back to a seekable input, and start-up costs no more
// than the C library's.
//
// The names are Hungarian. Those of the search: pont (a point, with x and
// y), Tav (the scan from one anchor), Feladat (the task), i and j (indices
// of points), n (how many points the search considers: db, which main
// passes), t (the list of points), h, tv and max (squared distances), pz,
// p1, p2, pont1 and pont2 (indices of the points found), horgony and tars
// (the anchor and the point it is measured against). The rest, but for
// locals and parameters that their own line explains:
//
//   Ad          writes to a descriptor; the system's write call
//   allapot     the conversion state that Betu starts each character with
//   angol       English; a nyelv
//   Atugor      skips white space
//   baj         how a read went: a kudarc
//   be          standard input, as read so far: an olvaso
//   befd, kifd, hibafd  the descriptors of standard input, output and error
//   Befejez     ends a line and writes it
//   Beker       asks for one coordinate and reads it
//   Betu        reads one character, in the user's character set
//   betu        one character, as Betu reads it
//   betuk       how many characters of talalt a message quotes
//   blokk       the block of input last read
//   blokkmeret  how much one read asks for
//   c           one byte of input, or semmi
//   cel         the kimenet written to
//   Csuk        closes standard output; the system's close call
//   db          how many points there are
//   egesz       the bytes make a whole character
//   eleje       where the digits not yet consumed begin, in the block
//   elojel      the sign that a read consumed, or semmi
//   Elutasit    refuses an argument
//   elso        the first argument
//   fajta       the kind of a read's failure: a hiba
//   feher       the white-space bytes
//   fd          a descriptor
//   felso, also the bits of a squared distance above the low 64, and those
//   Fordit      gives a message in the user's language; on POSIX systems it
//               takes the locale first
//   forditas    a message as Fordit gave it
//   FORDITVA    the build has catalogues: the program speaks languages
//   hany        how many bytes stand before the character that a message
//               quotes: the sign's, 0 or 1
//   hatar       past this, a number is out of range whatever follows
//   helyek      how many places a translation has for its value
//   helyi       the user's language; a nyelv
//   hiba        the kinds of failed read: nincs (none), vege (end of input),
//               nemszam (not a number), tartomany (out of range),
//               rendszer (the system refused the read)
//   hibaki      standard error, as written so far: a kimenet
//   hibakod     the errno of the call that failed
//   Hoz         reads the next block of input
//   hossz       how many bytes a character takes
//   hova        where a call puts what it gives
//   Idez        appends characters quoted, as a message shows what it
//               found
//   Indit       readies the descriptors for the dialogue
//   Ir          writes a text to a descriptor, past its line
//   Jegy        tells whether a byte is a digit
//   Jegyek      consumes the digits of a number
//   jel         the bytes of the line being built
//   Jelez       writes a diagnostic on standard error
//   kapcsolo    the argument is an option, not an operand
//   kapott      what a read gave: a count of bytes, 0 at the end, or -1
//   Kap         reads from standard input; the system's read call
//   kar         one byte of a text
//   KATALOGUSOK where the catalogues are installed, which the build defines
//   Kerdes      appends a prompt, such as "3.pont y:", to a line
//   Kezikonyv   the last line of --help, which names the manual
//   ki          standard output, as written so far: a kimenet
//   ketes       the character must not stand as it is, printable or not
//   kifogyott   input has ended and is never read again
//   kimenet     a descriptor written to, how its writes went, and its line
//   Kitolt      appends a message with its value in place
//   Kitoltheto  tells whether a translation takes its value as the message
//               does
//   kod         a byte quoted as \xHH
//   kodpont     a character as the C library reads it, a wchar_t
//   kov         the index of the next byte of the block not yet consumed
//   kudarc      how a read went: its kind, and the errno of a failed call
//   Kuld        writes what a line holds so far
//   Kul         the absolute difference of two coordinates
//   lelet       what a read found where a number should begin
//   Lep         consumes the byte that Nez showed
//   Lezar       closes standard output and keeps what the close reports
//   lista       the type of the list of points
//   meret       how many bytes a call of the system is to move
//   minta       a message as Kitolt fills it
//   msgid       a message as the source gives it, in English
//   Nez         shows the next byte without consuming it
//   ntav        a squared distance, 65 bits
//   nyelv       the language of a system's reason: helyi or angol
//   nyelvkesz   the locale has been taken from the environment
//   nyomtathato the locale calls the character printable
//   Olvas       reads one integer
//   olvaso      the reader's state
//   osszeg      the low 64 bits of a squared distance, as they are summed
//   Oszt        divides a squared distance by ten
//   Panasz      reports why a read failed
//   Rendszerok  the system's reason for an errno, in a nyelv
//   semleges    the C locale, whose reasons are English
//   semmi       no byte: input has ended or failed
//   Sorir       writes one line of text and the line end
//   Sorok       writes each line of a text
//   sorban      how many bytes the line being built holds
//   sorhossz    how many bytes a line holds at most
//   sorveg      the line end of this system
//   sugo        the text of --help but its last line
//   sugoval     a line that points to --help follows the diagnostic
//   Szam        appends a number in decimal to a line
//   szamjegyek  the digit bytes
//   szoveg      a text handed on
//   talalt      the bytes that a message quotes: what a read found, or an
//               argument
//   Tavsor      writes the trace line of one anchor
//   tele        how many bytes of the block a read filled
//   tengely     the axis of a prompt, 'x' or 'y'; NUL for a diagnostic
//               that follows no prompt
//   tobbi       how many bytes from utana a message may quote
//   Tesz        appends text to a line
//   tolt        what fills a message: a toltelek
//   toltelek    what fills a message: bytes to quote, or the reason for an
//               errno
//   utana       the block from the byte that stopped a number on
//   Uzen        appends a message, translated and filled, or in English
//   valtozat    the text of --version
//   VALTOZAT    the version, which the build defines
//   Vegez       closes standard output, reports a failed write and gives
//               the exit status
//   Vegjel      tells whether a byte ends the input where it stands
//   Visszaad    gives what was read ahead back to a seekable input
//   Visszaleptet  moves standard input's offset back

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string_view>

// ---- What differs between systems
//
// The reader and the writer reach the descriptors through these alone, the
// messages reach their translations through Fordit, the system's reasons
// through Rendszerok, and a quote its characters through Betu. Windows' C
// runtime has the calls under names of its own, with an int count, and
// translates line ends unless told not to. The program writes CR LF there
// itself, so that every count is exact, and reads binary bytes, so that
// every offset is: CR is white space anyway. Ctrl-Z ends the input there, as
// it ends a text stream's. There is no gettext there, and no man: the
// Windows build speaks English, and its manual is a text file beside it. Nor
// does it quote in a locale: every byte outside printable ASCII stays \xHH
// there.

namespace {

const char* Fordit(const char* szoveg);  // below, in this section

// The language that Rendszerok gives a reason in: the user's, or English.
enum class nyelv { helyi, angol };

}  // namespace

#ifdef _WIN32

#include <fcntl.h>
#include <io.h>

namespace {

constexpr int befd = 0;
constexpr int kifd = 1;
constexpr int hibafd = 2;
constexpr std::string_view sorveg = "\r\n";

bool Vegjel(int c)
{
    return c == 0x1A;
}

std::ptrdiff_t Kap(char* hova, std::size_t meret)
{
    return _read(befd, hova, static_cast<unsigned int>(std::min<std::size_t>(meret, INT_MAX)));
}

std::ptrdiff_t Ad(int fd, const char* szoveg, std::size_t meret)
{
    return _write(fd, szoveg, static_cast<unsigned int>(std::min<std::size_t>(meret, INT_MAX)));
}

void Visszaleptet(std::size_t meret)
{
    static_cast<void>(_lseeki64(befd, -static_cast<long long>(meret), SEEK_CUR));
}

int Csuk()
{
    return _close(kifd);
}

void Indit()
{
    for (const int fd : {befd, kifd, hibafd}) {
        static_cast<void>(_setmode(fd, _O_BINARY));
    }
}

const char* Kezikonyv()
{
    return "The manual tells the rest: farthest-pair.txt, beside farthest-pair.exe\n";
}

const char* Fordit(const char* szoveg)
{
    return szoveg;
}

const char* Rendszerok(int hibakod, nyelv /*ny*/)
{
    return std::strerror(hibakod);
}

// The console's code page is not the C runtime's locale, so a quote shows
// printable ASCII alone as it is, byte by byte.
std::size_t Betu(std::string_view szoveg, bool& nyomtathato)
{
    const auto bajt = static_cast<unsigned char>(szoveg.front());
    nyomtathato = bajt >= 0x20 && bajt <= 0x7E;
    return 1;
}

}  // namespace

#else

#include <unistd.h>

#include <clocale>
#include <cwchar>
#include <cwctype>

#ifdef FORDITVA
#include <libintl.h>
#endif

namespace {

constexpr int befd = STDIN_FILENO;
constexpr int kifd = STDOUT_FILENO;
constexpr int hibafd = STDERR_FILENO;
constexpr std::string_view sorveg = "\n";

// Only the end of the input ends it.
bool Vegjel(int /*c*/)
{
    return false;
}

std::ptrdiff_t Kap(char* hova, std::size_t meret)
{
    return read(befd, hova, meret);
}

std::ptrdiff_t Ad(int fd, const char* szoveg, std::size_t meret)
{
    return write(fd, szoveg, meret);
}

void Visszaleptet(std::size_t meret)
{
    static_cast<void>(lseek(befd, -static_cast<off_t>(meret), SEEK_CUR));
}

int Csuk()
{
    return close(kifd);
}

void Indit()
{
}

const char* Kezikonyv()
{
    // TRANSLATORS: the last line of --help; keep it within 79 columns.
    return Fordit("The manual page tells the rest: man farthest-pair\n");
}

// Taking the locale from the environment costs more than a whole dialogue,
// so it is done only once a message is due, and never in a dialogue that
// completes. The messages and the system's reasons then speak the user's
// language, and what a message quotes is read in the user's character set;
// a build without catalogues speaks English, but quotes alike.
bool nyelvkesz = false;

const char* Fordit(const char* szoveg)
{
    if (!nyelvkesz) {
        static_cast<void>(std::setlocale(LC_CTYPE, ""));
#ifdef FORDITVA
        static_cast<void>(std::setlocale(LC_MESSAGES, ""));
        static_cast<void>(bindtextdomain("farthest-pair", KATALOGUSOK));
#endif
        nyelvkesz = true;
    }
#ifdef FORDITVA
    return dgettext("farthest-pair", szoveg);
#else
    return szoveg;
#endif
}

// The character that begins szoveg, in the character set of the locale that
// Fordit took: its length, and whether the locale calls it printable. A byte
// that begins no whole character, cut or invalid, is one byte, and not
// printable, and so is NUL.
std::size_t Betu(std::string_view szoveg, bool& nyomtathato)
{
    std::mbstate_t allapot{};
    wchar_t kodpont = 0;
    const std::size_t hossz = std::mbrtowc(&kodpont, szoveg.data(), szoveg.size(), &allapot);
    const bool egesz = hossz >= 1 && hossz <= szoveg.size();
    nyomtathato = egesz && std::iswprint(static_cast<std::wint_t>(kodpont)) != 0;
    return egesz ? hossz : 1;
}

#ifdef FORDITVA

// The reason in the user's language once Fordit has taken the locale, or
// the C library's English one for a message in English, so that a line is
// in one language. The C locale's object is never freed: the run ends soon
// after.
const char* Rendszerok(int hibakod, nyelv ny)
{
    const locale_t semleges =
        ny == nyelv::angol ? newlocale(LC_ALL_MASK, "C", locale_t{}) : locale_t{};
    return semleges == locale_t{} ? std::strerror(hibakod) : strerror_l(hibakod, semleges);
}

#else

const char* Rendszerok(int hibakod, nyelv /*ny*/)
{
    return std::strerror(hibakod);
}

#endif

}  // namespace

#endif

namespace {

// ---- The points and the search

struct pont {
    std::int32_t x;
    std::int32_t y;
};

constexpr std::int32_t db = 5;
using lista = std::array<pont, db>;

// A squared distance of two 32-bit points can reach 2 * (2^32 - 1)^2, which
// needs 65 bits: each square fits in 64, and only their sum carries into a
// 65th. Members compare in order, so `felso` decides first.
struct ntav {
    std::uint32_t felso;
    std::uint64_t also;
    // clang-tidy 14 takes the 0 that a defaulted <=> compares with for a
    // null pointer.
    friend auto operator<=>(const ntav&, const ntav&) = default;  // NOLINT(modernize-use-nullptr)
};

// a - b needs 33 bits as a signed number; its absolute value fits in 32.
std::uint64_t Kul(std::int32_t a, std::int32_t b)
{
    const std::int64_t d = std::int64_t{a} - std::int64_t{b};
    return static_cast<std::uint64_t>(d < 0 ? -d : d);
}

void Tavsor(const ntav& h);  // with the writer, below

void Tav(std::int32_t i, std::int32_t n, const lista& t, ntav& h, std::int32_t& pz)
{
    h = {};
    pz = i + 1;
    const pont& horgony = t[static_cast<std::size_t>(i)];
    for (std::int32_t j = i + 1; j < n; ++j) {
        const pont& tars = t[static_cast<std::size_t>(j)];
        const std::uint64_t dx = Kul(horgony.x, tars.x);
        const std::uint64_t dy = Kul(horgony.y, tars.y);
        const std::uint64_t osszeg = dx * dx + dy * dy;  // wraps past 2^64
        const ntav tv{osszeg < dx * dx ? 1U : 0U, osszeg};
        if (h < tv) {
            h = tv;
            pz = j;
        }
    }
    Tavsor(h);
}

void Feladat(std::int32_t n, std::int32_t& p1, std::int32_t& p2, const lista& t)
{
    ntav max{};
    p1 = 0;
    p2 = 1;
    for (std::int32_t i = 0; i < n - 1; ++i) {
        ntav h{};
        std::int32_t pz = 0;
        Tav(i, n, t, h, pz);
        if (h > max) {
            max = h;
            p1 = i;
            p2 = pz;
        }
    }
}

// ---- The reader of standard input

constexpr std::size_t blokkmeret = std::size_t{1} << 16U;

// Bytes of the block before `kov` are consumed; those from `kov` to `tele`
// were read ahead. A NUL always stands at `tele`, so that the scans stop at
// the block's end without a bound of their own.
struct olvaso {
    std::array<char, blokkmeret + 1> blokk;
    std::size_t kov;
    std::size_t tele;
    bool kifogyott;
    int hibakod;
};

olvaso be{};

constexpr int semmi = -1;  // below every byte value

// A NUL is neither, so the sentinel ends both scans.
constexpr const char* feher = " \t\n\v\f\r";
constexpr const char* szamjegyek = "0123456789";

bool Hoz()
{
    if (be.kifogyott || be.hibakod != 0) {
        return false;
    }
    std::ptrdiff_t kapott = 0;
    do {
        kapott = Kap(be.blokk.data(), blokkmeret);
    } while (kapott < 0 && errno == EINTR);
    if (kapott <= 0) {
        if (kapott == 0) {
            be.kifogyott = true;
        } else {
            be.hibakod = errno;
        }
        return false;
    }
    be.kov = 0;
    be.tele = static_cast<std::size_t>(kapott);
    be.blokk[be.tele] = '\0';
    return true;
}

// The byte that ends the input is never consumed, so every later look finds
// it again and the input stays ended.
int Nez()
{
    if (be.kov == be.tele && !Hoz()) {
        return semmi;
    }
    const int c = static_cast<unsigned char>(be.blokk[be.kov]);
    return Vegjel(c) ? semmi : c;
}

void Lep()
{
    ++be.kov;
}

bool Jegy(int c)
{
    return c >= '0' && c <= '9';
}

// The C library's strspn scans a long run far faster than a loop over bytes.
void Atugor()
{
    do {
        be.kov += std::strspn(be.blokk.data() + be.kov, feher);
    } while (be.kov == be.tele && Hoz());
}

// Past 2^31 a number is out of range whatever digits follow.
constexpr std::uint64_t hatar = std::uint64_t{1} << 31U;

// Consumes digits and adds them to m until m passes the limit; the rest are
// consumed unseen. Leading zeros add nothing, so they are only skipped.
void Jegyek(std::uint64_t& m)
{
    do {
        const char* eleje = be.blokk.data() + be.kov;
        std::size_t k = m == 0 ? std::strspn(eleje, "0") : 0;
        const std::size_t jegyvege = k + std::strspn(eleje + k, szamjegyek);
        for (; k < jegyvege && m <= hatar; ++k) {
            m = m * 10 + static_cast<std::uint64_t>(eleje[k] - '0');
        }
        be.kov += jegyvege;
    } while (be.kov == be.tele && Hoz());
}

enum class hiba { nincs, vege, nemszam, tartomany, rendszer };

// How a read went: its kind, and for rendszer the errno of the failed call.
struct kudarc {
    hiba fajta;
    int hibakod;
};

// What stood where a number should begin, so that a message can show it: the
// sign consumed, or semmi where there was none, and, where a byte that is no
// digit stopped the read, the block from that byte on, which holds the
// character it begins as far as the block goes. A message quotes no more
// than that: reading on for the rest of a character cut at the block's end
// could wait at a pipe on a writer that waits for this program.
struct lelet {
    int elojel;
    std::string_view utana;
};

// Reads one decimal integer, consuming no byte past its last digit.
void Olvas(std::int32_t& v, kudarc& baj, lelet& l)
{
    Atugor();
    l = {semmi, {}};
    int c = Nez();
    if (c == semmi) {
        baj = {be.hibakod != 0 ? hiba::rendszer : hiba::vege, be.hibakod};
        return;
    }
    if (c == '+' || c == '-') {
        l.elojel = c;
        Lep();
        c = Nez();
    }
    if (!Jegy(c)) {
        if (c != semmi) {
            l.utana = std::string_view(be.blokk.data() + be.kov, be.tele - be.kov);
        }
        baj = {be.hibakod != 0 ? hiba::rendszer : hiba::nemszam, be.hibakod};
        return;
    }
    const bool neg = l.elojel == '-';
    std::uint64_t m = 0;
    Jegyek(m);
    // A failed read may have cut the number short: its value is unknown.
    if (be.hibakod != 0) {
        baj = {hiba::rendszer, be.hibakod};
        return;
    }
    if (m > (neg ? hatar : hatar - 1)) {
        baj = {hiba::tartomany, 0};
        return;
    }
    const auto m64 = static_cast<std::int64_t>(m);
    v = static_cast<std::int32_t>(neg ? -m64 : m64);
    baj = {hiba::nincs, 0};
}

// Leaves a seekable input just past the last byte consumed, so that whoever
// reads the file next starts there. On a pipe or terminal the seek fails, and
// what was read ahead is gone, as with any buffered reader.
void Visszaad()
{
    if (be.tele > be.kov) {
        Visszaleptet(be.tele - be.kov);
        be.kov = be.tele;
    }
}

// ---- The writers of standard output and standard error

// A descriptor written to, the errno of its first failed write, and the
// line being built for it. A line is built whole so that it goes out in one
// write. Its 4096 bytes, Linux's PIPE_BUF, the most that a write to a pipe
// delivers whole, hold many times the longest line that the program's own
// texts make; a longer one, which only a catalogue can give, goes out in
// pieces. The two kimenets are static, so their lines cost nothing to set
// up.
constexpr std::size_t sorhossz = 4096;

struct kimenet {
    int fd;
    int hibakod;
    std::size_t sorban;
    std::array<char, sorhossz> jel;
};

kimenet ki{kifd, 0, 0, {}};
kimenet hibaki{hibafd, 0, 0, {}};

// Hands the text to the system at once, past the line: nothing is
// buffered, so a prompt is visible before the read that follows it. A short
// write is finished and an interrupted one retried. Once a write has
// failed, nothing more is written.
void Ir(kimenet& cel, std::string_view szoveg)
{
    std::size_t k = 0;
    while (cel.hibakod == 0 && k < szoveg.size()) {
        const std::ptrdiff_t irt = Ad(cel.fd, szoveg.data() + k, szoveg.size() - k);
        if (irt > 0) {
            k += static_cast<std::size_t>(irt);
        } else if (irt == 0) {
            // Nothing taken and no reason given: trying again could loop
            // forever, so it counts as a full device, as gnulib's full-write
            // has it.
            cel.hibakod = ENOSPC;
        } else if (errno != EINTR) {
            cel.hibakod = errno;
        }
    }
}

void Kuld(kimenet& cel)
{
    Ir(cel, std::string_view(cel.jel.data(), cel.sorban));
    cel.sorban = 0;
}

void Tesz(kimenet& cel, std::string_view szoveg)
{
    for (;;) {
        const std::size_t fer = std::min(szoveg.size(), cel.jel.size() - cel.sorban);
        std::copy_n(szoveg.data(), fer, cel.jel.data() + cel.sorban);
        cel.sorban += fer;
        szoveg.remove_prefix(fer);
        if (szoveg.empty()) {
            return;
        }
        Kuld(cel);
    }
}

void Befejez(kimenet& cel)
{
    Tesz(cel, sorveg);
    Kuld(cel);
}

// What fills a message's one value: the first betuk characters of the bytes
// found, which Idez quotes, or, where hibakod is not 0, the system's reason
// for that errno.
struct toltelek {
    std::string_view talalt;
    std::size_t betuk;
    int hibakod;
};

// Quotes the first betuk characters of talalt, in the character set of the
// locale that Fordit took. A character that it calls printable stands as it
// is; every other byte, and the quote and the backslash, which would make
// the quoting ambiguous, stand as \xHH. A control byte, such as the escape
// that a terminal acts on, is never part of a character that stands.
void Idez(kimenet& cel, std::string_view talalt, std::size_t betuk)
{
    constexpr std::string_view hexa = "0123456789abcdef";
    for (; betuk > 0 && !talalt.empty(); --betuk) {
        bool nyomtathato = false;
        // Betu gives no more than talalt holds: substr would check it again,
        // and could throw, unoptimised.
        const std::string_view betu(talalt.data(), Betu(talalt, nyomtathato));
        talalt.remove_prefix(betu.size());
        const bool ketes = betu == "'" || betu == "\\" || std::ranges::any_of(betu, [](char kar) {
                               const auto bajt = static_cast<unsigned char>(kar);
                               return bajt < 0x20 || bajt == 0x7F;
                           });
        if (nyomtathato && !ketes) {
            Tesz(cel, betu);
            continue;
        }
        for (const char kar : betu) {
            const auto bajt = static_cast<unsigned char>(kar);
            const std::array<char, 4> kod{'\\', 'x', hexa[bajt >> 4U], hexa[bajt & 0xFU]};
            Tesz(cel, std::string_view(kod.data(), kod.size()));
        }
    }
}

// Tells whether a translation takes the value as its message does: one
// "%s", or "%1$s", and no other "%" but "%%". A catalogue's text is data,
// never handed to printf, so nothing else could be filled.
bool Kitoltheto(std::string_view minta)
{
    int helyek = 0;
    for (std::size_t k = minta.find('%'); k != std::string_view::npos; k = minta.find('%')) {
        minta.remove_prefix(k + 1);
        if (minta.starts_with('%')) {
            minta.remove_prefix(1);
        } else if (minta.starts_with('s')) {
            ++helyek;
            minta.remove_prefix(1);
        } else if (minta.rfind("1$s", 0) == 0) {  // starts_with, but throws nothing unoptimised
            ++helyek;
            minta.remove_prefix(3);
        } else {
            return false;
        }
    }
    return helyek == 1;
}

// Appends minta, which Kitoltheto accepts, with its value in place of its
// "%s" and "%" for each "%%". A text longer than the line goes out in
// pieces, as any other.
void Kitolt(kimenet& cel, std::string_view minta, const toltelek& tolt, nyelv ny)
{
    for (;;) {
        const std::size_t k = std::min(minta.find('%'), minta.size());
        Tesz(cel, std::string_view(minta.data(), k));
        if (k == minta.size()) {
            return;
        }
        minta.remove_prefix(k + 1);
        if (minta.starts_with('%')) {
            Tesz(cel, "%");
            minta.remove_prefix(1);
            continue;
        }
        minta.remove_prefix(minta.starts_with('s') ? 1 : 3);  // "s" or "1$s"
        if (tolt.hibakod != 0) {
            Tesz(cel, Rendszerok(tolt.hibakod, ny));
        } else {
            Idez(cel, tolt.talalt, tolt.betuk);
        }
    }
}

// Appends the message msgid, translated, and filled with tolt where it has
// a value. It is translated first: only once Fordit has taken the locale
// does the C library give the reason in the user's language, and read what
// is quoted in the user's character set. A translation that does not take
// the value as msgid does gives way to the English message, filled in
// English, as where there is no translation.
void Uzen(kimenet& cel, const char* msgid, const toltelek* tolt)
{
    const char* forditas = Fordit(msgid);
    if (tolt == nullptr) {
        Tesz(cel, forditas);
    } else if (forditas != msgid && Kitoltheto(forditas)) {
        Kitolt(cel, forditas, *tolt, nyelv::helyi);
    } else {
        Kitolt(cel, msgid, *tolt, nyelv::angol);
    }
}

// Divides ertek by ten and returns the remainder: long division on 32-bit
// halves, so that each step's dividend fits in 64 bits.
std::uint32_t Oszt(ntav& ertek)
{
    std::uint64_t r = ertek.felso % 10U;
    ertek.felso /= 10U;
    const std::uint64_t fent = (r << 32U) | (ertek.also >> 32U);
    r = fent % 10U;
    const std::uint64_t lent = (r << 32U) | (ertek.also & 0xFFFFFFFFU);
    ertek.also = ((fent / 10U) << 32U) | (lent / 10U);
    return static_cast<std::uint32_t>(lent % 10U);
}

void Szam(kimenet& cel, ntav ertek)
{
    std::array<char, 20> tar{};  // the digits, last first
    std::size_t k = tar.size();
    do {
        tar[--k] = static_cast<char>('0' + Oszt(ertek));
    } while (ertek != ntav{});
    Tesz(cel, std::string_view(tar.data() + k, tar.size() - k));
}

void Szam(kimenet& cel, std::int32_t i)
{
    Szam(cel, ntav{0, static_cast<std::uint64_t>(i)});
}

void Sorir(std::string_view szoveg)
{
    Tesz(ki, szoveg);
    Befejez(ki);
}

void Tavsor(const ntav& h)
{
    Tesz(ki, "tav:");
    Szam(ki, h);
    Befejez(ki);
}

void Kerdes(kimenet& cel, std::int32_t i, char tengely)
{
    Szam(cel, i);
    Tesz(cel, ".pont ");
    Tesz(cel, std::string_view(&tengely, 1));
    Tesz(cel, ":");
}

// Writes a diagnostic on standard error: the program's name, the prompt
// whose read failed, as in "3.pont y: end of input", unless tengely is NUL,
// then the message msgid with what fills it, or nullptr where it has no
// value, and the line end; then, where sugoval, the line that points to
// --help. Should standard error fail too, there is nowhere left to say so.
void Jelez(std::int32_t i, char tengely, const char* msgid, const toltelek* tolt, bool sugoval)
{
    Tesz(hibaki, "farthest-pair: ");
    if (tengely != '\0') {
        Kerdes(hibaki, i, tengely);
        Tesz(hibaki, " ");
    }
    Uzen(hibaki, msgid, tolt);
    Befejez(hibaki);
    if (sugoval) {
        Uzen(hibaki, "Try 'farthest-pair --help' for more information.", nullptr);
        Befejez(hibaki);
    }
}

// Closes standard output, since some file systems, NFS among them, report a
// failed write only then. A close interrupted by a signal has closed the
// descriptor all the same, on Linux, so it is no failure, and it is not tried
// again: the number may already name another file.
void Lezar()
{
    if (Csuk() != 0 && errno != EINTR && ki.hibakod == 0) {
        ki.hibakod = errno;
    }
}

// The exit status once all is written: a failed write or close is reported
// now.
int Vegez()
{
    Lezar();
    if (ki.hibakod == 0) {
        return 0;
    }
    const toltelek tolt{.talalt = {}, .betuk = 0, .hibakod = ki.hibakod};
    // TRANSLATORS: %s is the system's reason, such as "No space left on
    // device"; as %s or %1$s, once, with no other % but %%.
    Jelez(0, '\0', "write error: %s", &tolt, false);
    return 1;
}

// ---- The dialogue

// Reports why the read for the prompt of point i and axis tengely failed.
void Panasz(std::int32_t i, char tengely, const kudarc& baj, const lelet& l)
{
    switch (baj.fajta) {
    case hiba::vege:
        Jelez(i, tengely, "end of input", nullptr, false);
        break;
    case hiba::nemszam: {
        // The sign, then the block's bytes from the one that stopped the
        // number, as many as a character can take; Idez quotes the sign and
        // one character of them.
        std::array<char, 1 + MB_LEN_MAX> talalt{};
        std::size_t hany = 0;
        if (l.elojel != semmi) {
            talalt[hany++] = static_cast<char>(l.elojel);
        }
        const std::size_t tobbi = std::min(l.utana.size(), talalt.size() - hany);
        std::copy_n(l.utana.data(), tobbi, talalt.data() + hany);
        const toltelek tolt{.talalt = std::string_view(talalt.data(), hany + tobbi),
                            .betuk = hany + 1,
                            .hibakod = 0};
        // TRANSLATORS: %s is what stood where the number should begin: the
        // sign, if there was one, and the character after it, such as "-a"
        // or ".", or a letter with an accent. A character that the user's
        // character set holds and calls printable stands as it is; every
        // other byte, and the quote and the backslash, stand as \xHH. The
        // quotes are yours to choose. The program fills %s itself: the
        // translation must have it once, as %s or %1$s, and no other % but
        // %%, or the message stays English.
        Jelez(i, tengely, "not an integer: '%s'", &tolt, false);
        break;
    }
    case hiba::tartomany:
        Jelez(i, tengely, "out of range (-2147483648 to 2147483647)", nullptr, false);
        break;
    case hiba::rendszer: {
        const toltelek tolt{.talalt = {}, .betuk = 0, .hibakod = baj.hibakod};
        // TRANSLATORS: %s is the system's reason, such as "Is a directory";
        // as %s or %1$s, once, with no other % but %%.
        Jelez(i, tengely, "read error: %s", &tolt, false);
        break;
    }
    case hiba::nincs:
        break;
    }
}

// A failed read ends the dialogue: the prompt's line is closed and the
// reason goes to standard error.
bool Beker(std::int32_t i, char tengely, std::int32_t& v)
{
    Kerdes(ki, i, tengely);
    Kuld(ki);
    kudarc baj{};
    lelet l{};
    Olvas(v, baj, l);
    if (baj.fajta == hiba::nincs) {
        return true;
    }
    // Before anything more is written, so that a signal on a write cannot
    // keep the read-ahead from the input.
    Visszaad();
    Befejez(ki);
    Panasz(i, tengely, baj, l);
    return false;
}

// Writes each line of the text, which its line feeds divide, with this
// system's line end.
void Sorok(std::string_view szoveg)
{
    while (!szoveg.empty()) {
        const std::size_t veg = std::min(szoveg.find('\n'), szoveg.size());
        Sorir(std::string_view(szoveg.data(), veg));
        szoveg.remove_prefix(std::min(veg + 1, szoveg.size()));
    }
}

// Refuses an argument, before anything is read or written: an option is
// one that begins with "-", but for "-" alone, and any other an operand.
int Elutasit(std::string_view arg, bool kapcsolo)
{
    // Each character takes a byte at least, so this is all of them.
    const toltelek tolt{.talalt = arg, .betuk = arg.size(), .hibakod = 0};
    if (kapcsolo) {
        // TRANSLATORS: %s is the argument, quoted as in "not an integer",
        // character by character; as %s or %1$s, once, with no other % but
        // %%.
        Jelez(0, '\0', "unrecognized option '%s'", &tolt, true);
    } else {
        // TRANSLATORS: %s is the argument, quoted as in "not an integer",
        // character by character; as %s or %1$s, once, with no other % but
        // %%.
        Jelez(0, '\0', "extra operand '%s'", &tolt, true);
    }
    return 1;
}

#ifndef VALTOZAT
#error "VALTOZAT, the version, comes from the build, as in -DVALTOZAT='\"X.Y.Z\"'"
#endif
constexpr std::string_view valtozat = "farthest-pair " VALTOZAT;

}  // namespace

int main(int argc, char* argv[])
{
    Indit();

    // As coreutils reads them: the first argument decides, and "--" ends
    // the options.
    if (argc > 1) {
        const std::string_view elso = argv[1];
        if (elso == "--help") {
            const char* sugo = Fordit(
                // TRANSLATORS: keep each line within 79 columns.
                "Usage: farthest-pair [--help | --version]\n"
                "Asks on standard input for the coordinates of five points, one integer at\n"
                "a time, and prints the indices of the two points that lie farthest apart.\n"
                "Any other argument is refused; -- ends the options.\n");
            Sorok(sugo);
            Sorok(Kezikonyv());
            return Vegez();
        }
        if (elso == "--version") {
            Sorir(valtozat);
            return Vegez();
        }
        if (elso != "--") {
            return Elutasit(elso, elso.size() > 1 && elso.front() == '-');
        }
        if (argc > 2) {
            return Elutasit(argv[2], false);
        }
    }

    lista t{};
    for (std::int32_t i = 0; i < db; ++i) {
        pont& p = t[static_cast<std::size_t>(i)];
        if (!Beker(i, 'x', p.x) || !Beker(i, 'y', p.y)) {
            // Only the read failure is reported, whatever the close says.
            Lezar();
            return 1;
        }
    }
    // Before the first trace line, as after a failed read.
    Visszaad();

    std::int32_t pont1 = 0;
    std::int32_t pont2 = 0;
    Feladat(db, pont1, pont2, t);
    Szam(ki, pont1);
    Tesz(ki, ",");
    Szam(ki, pont2);
    Befejez(ki);
    return Vegez();
}
