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
//   all         the character stands in a quote as it is
//   allapot     the conversion state that Karakter starts each character
//               with
//   angol       English; a nyelv
//   Angolul     the system's reason for an errno, in English
//   Atugor      skips white space
//   baj         how a read went: an olvasat
//   bajtok      how many bytes of talalt a read found
//   be          standard input, as read so far: an olvaso
//   Beallit     takes the user's locale from the environment; the system's
//               setlocale, and gettext's binding of the catalogues
//   befd, kifd, hibafd  the descriptors of standard input, output and error
//   Befejez     ends a line and writes it
//   Beker       asks for one coordinate and reads it
//   betu        one character of what a quote holds, its bytes
//   betuk       how many characters of talalt a message quotes
//   blokk       the block of input last read
//   blokkmeret  how much one read asks for
//   Bont        reads a translation's template: the text before its value
//               and the text after it
//   c           one byte of input, or semmi
//   cel         the kimenet written to
//   Csuk        closes standard output; the system's close call
//   db          how many points there are
//   egesz       the bytes make a whole character, and the C library holds
//               none of them back
//   elotte, mogotte  the text of a template before its value, and after it
//   Elutasit    refuses an argument
//   elso        the first argument
//   ertekjel    a "%" of a template stands for the value
//   fajta       the kind of a read's failure: a hiba
//   feher       the white-space bytes
//   fd          a descriptor
//   felso, also the bits of a squared distance above the low 64, and those
//   Fordit      gives a message, or a mark, in the user's language
//   forditas    a message as Fordit gave it
//   FORDITVA    the build has catalogues: the program speaks languages
//   hany        how many bytes stand before the character that a message
//               quotes: the sign's, 0 or 1
//   hatar       past this, a number is out of range whatever follows
//   helyi       the user's language; a nyelv
//   hiba        the kinds of failed read: nincs (none), vege (end of input),
//               nemszam (not a number), tartomany (out of range),
//               rendszer (the system refused the read)
//   hibaki      standard error, as written so far: a kimenet
//   hibakod     the errno of the call that failed
//   hol         the prompt of a read: a kerdes
//   Honosit     takes the user's locale, the first time that anything asks
//               for it
//   Hoz         reads the next block of input
//   hossz       how many bytes a character takes
//   hova        where a call puts what it gives
//   Idez        appends characters quoted, as a message shows what it
//               found
//   Idezojel    a quote's mark, in the language of a line
//   Indit       readies the descriptors for the dialogue
//   Ir          writes a text to a descriptor, past its line
//   iso10646    the C library's wchar_t holds ISO 10646
//   Iranyito    tells whether a character is a bidirectional control
//   Jegy        tells whether a byte is a digit
//   Jegyek      consumes the digits of a number
//   jel         the bytes of the line being built
//   Jelez       writes a diagnostic on standard error
//   kapcsolo, operandus  what an argument is: an option or an operand; a
//               szerep
//   kapott      what a read gave: a count of bytes, 0 at the end, or -1
//   Kap         reads from standard input; the system's read call
//   kar         one byte of a text
//   Karakter    reads the character that begins a text, in the user's
//               character set
//   Katalogus   a message as the catalogues translate it; gettext's call
//   KATALOGUSOK where the catalogues are installed, which the build defines
//   kerdes      a prompt: its point, i, and its axis, tengely
//   Kerdes      appends a prompt, such as "3.pont y:", to a line
//   Kezikonyv   the last line of --help, which names the manual
//   ki          standard output, as written so far: a kimenet
//   kifogyott   input has ended, or failed, and is never read again
//   kimenet     a descriptor written to, how its writes went, and its line
//   Kitolt      appends what fills a message: a quote, or a reason
//   kl          a kulcs
//   kod         a byte quoted as \xHH
//   kodpont     a character's code point, in ISO 10646
//   kornyezet   the context of a message, as gettext's msgctxt
//   kov         the index of the next byte of the block not yet consumed
//   Kuld        writes what a line holds so far
//   Kul         the absolute difference of two coordinates
//   kulcs       a message with its context, as gettext looks it up
//   Kulcs       builds a kulcs, at compile time
//   lepes       how many bytes a "%" of a template begins
//   Lep         consumes the byte that Nez showed
//   Lezar       closes standard output and keeps what the close reports
//   lista       the type of the list of points
//   manoldal    the system reads its manuals with man
//   maradek     the rest of a template, after a "%"
//   meret       how many bytes a call of the system is to move
//   minta       a translation's template, which Bont reads
//   msgid       a message as the source gives it, in English
//   Nez         shows the next byte without consuming it
//   ntav        a squared distance, 65 bits
//   nyelv       the language of a line: helyi or angol
//   nyelvkesz   the locale has been taken from the environment
//   nyito, zaro the marks that open and close a quote
//   nyitojel, zarojel  the kulcs of each mark
//   nyomtathato the locale calls the character printable
//   Ok          the system's reason for an errno, in the user's language
//   Olvas       reads one integer
//   olvasat     how a read went: its kind, the errno of a failed call, and
//               what it found where a number should begin
//   olvasott    the value that a read found
//   olvaso      the reader's state
//   osszeg      the low 64 bits of a squared distance, as they are summed
//   Oszt        divides a squared distance by ten
//   Panasz      reports why a read failed
//   Rendszerok  the system's reason for an errno, in a nyelv
//   Resz        appends text of a template, with "%" for each "%%"
//   semleges    the C locale, whose reasons are English
//   semmi       no byte: input has ended or failed
//   Sorir       writes one line of text and the line end
//   Sorok       writes each line of a text
//   sorban      how many bytes the line being built holds
//   sorhossz    how many bytes a line holds at most
//   sorveg      the line end of this system
//   sugo        the text of --help but its last line
//   szam        where the digits not yet consumed begin, in the block
//   Szam        appends a number in decimal to a line
//   szamjegyek  the digit bytes
//   szeles      a character as the C library reads it, a wchar_t
//   szerep      what an argument is: kapcsolo or operandus
//   szoveg      a text handed on
//   talalt      the bytes that a message quotes: what a read found, or an
//               argument
//   talalta     Bont has found the template's value
//   Tavsor      writes the trace line of one anchor
//   tele        how many bytes of the block a read filled
//   tengely     the axis of a prompt, 'x' or 'y'
//   Tesz        appends text to a line
//   tobbi       how many bytes after the sign a read found
//   tolt        what fills a message: a toltelek
//   toltelek    what fills a message: bytes to quote, or the reason for an
//               errno
//   Utolso      the last character of a mark
//   Uzen        appends a message, translated and filled, or in English
//   valtozat    the text of --version
//   VALTOZAT    the version, which the build defines
//   Vegez       closes standard output, reports a failed write and gives
//               the exit status
//   Vegjel      tells whether a byte ends the input where it stands
//   Visszaad    gives what was read ahead back to a seekable input
//   Visszaleptet  moves standard input's offset back
//   zarobetu    the last character of the closing mark, which a reader
//               takes for the end of the quote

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
#include <optional>
#include <string_view>

// ---- What differs between systems
//
// The system's calls, and their Windows forms: the reader and the writer
// reach the descriptors through these alone, and the messages the locale,
// the catalogues, the system's reasons and the characters of what they
// quote. Windows' C runtime has the calls under names of its own, with an
// unsigned count and an int result, and translates line ends unless told
// not to. The program writes CR LF there itself, so that every count is
// exact, and reads binary bytes, so that every offset is: CR is white space
// anyway. Ctrl-Z ends the input there, as it ends a text stream's. There is
// no gettext there, and no man: the Windows build speaks English, and its
// manual is a text file beside it. Nor does it read a quote in a locale: the
// console's code page is not the C runtime's locale, so each byte is a
// character there, and only printable ASCII stands as it is.

#ifdef _WIN32

#include <fcntl.h>
#include <io.h>

namespace {

constexpr int befd = 0;
constexpr int kifd = 1;
constexpr int hibafd = 2;
constexpr std::string_view sorveg = "\r\n";
constexpr bool manoldal = false;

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

void Beallit()
{
}

const char* Katalogus(const char* msgid)
{
    return msgid;
}

const char* Ok(int hibakod)
{
    return std::strerror(hibakod);
}

const char* Angolul(int hibakod)
{
    return std::strerror(hibakod);
}

std::size_t Karakter(std::string_view szoveg, char32_t& kodpont, bool& nyomtathato)
{
    const auto bajt = static_cast<unsigned char>(szoveg.front());
    kodpont = bajt;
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

// A quote compares the code points that the C library reads with those of
// ISO 10646, which its wchar_t then holds, as glibc's does.
#ifdef __STDC_ISO_10646__
constexpr bool iso10646 = true;
#else
constexpr bool iso10646 = false;
#endif
static_assert(iso10646, "a wchar_t that holds ISO 10646, as __STDC_ISO_10646__ tells");

constexpr int befd = STDIN_FILENO;
constexpr int kifd = STDOUT_FILENO;
constexpr int hibafd = STDERR_FILENO;
constexpr std::string_view sorveg = "\n";
constexpr bool manoldal = true;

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

void Beallit()
{
    static_cast<void>(std::setlocale(LC_CTYPE, ""));
#ifdef FORDITVA
    static_cast<void>(std::setlocale(LC_MESSAGES, ""));
    static_cast<void>(bindtextdomain("farthest-pair", KATALOGUSOK));
#endif
}

#ifdef FORDITVA

const char* Katalogus(const char* msgid)
{
    return dgettext("farthest-pair", msgid);
}

// The C locale's object is never freed: the run ends soon after.
const char* Angolul(int hibakod)
{
    const locale_t semleges = newlocale(LC_ALL_MASK, "C", locale_t{});
    return semleges == locale_t{} ? std::strerror(hibakod) : strerror_l(hibakod, semleges);
}

#else

const char* Katalogus(const char* msgid)
{
    return msgid;
}

const char* Angolul(int hibakod)
{
    return std::strerror(hibakod);
}

#endif

const char* Ok(int hibakod)
{
    return std::strerror(hibakod);
}

// The character that begins szoveg, in the locale's character set: its
// length, its code point, and whether the locale calls it printable; 0 where
// the bytes begin no whole character. So NUL, a byte that is cut or invalid,
// and one that the C library takes without giving a character, as glibc's
// TCVN5712-1 does with a letter that an accent could follow, give 0.
std::size_t Karakter(std::string_view szoveg, char32_t& kodpont, bool& nyomtathato)
{
    std::mbstate_t allapot{};
    wchar_t szeles = 0;
    const std::size_t hossz = std::mbrtowc(&szeles, szoveg.data(), szoveg.size(), &allapot);
    const bool egesz = hossz >= 1 && hossz <= szoveg.size() && std::mbsinit(&allapot) != 0;
    kodpont = static_cast<char32_t>(szeles);
    nyomtathato = egesz && std::iswprint(static_cast<std::wint_t>(szeles)) != 0;
    return egesz ? hossz : 0;
}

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
// the block's end without a bound of their own. Once a read has given the
// end of the input, or failed, with its errno in `hibakod`, nothing more is
// read.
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
    if (be.kifogyott) {
        return false;
    }
    std::ptrdiff_t kapott = 0;
    int hibakod = 0;
    do {
        kapott = Kap(be.blokk.data(), blokkmeret);
        hibakod = kapott < 0 ? errno : 0;
    } while (hibakod == EINTR);
    if (kapott <= 0) {
        be.kifogyott = true;
        be.hibakod = hibakod;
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
        const char* szam = be.blokk.data() + be.kov;
        std::size_t k = m == 0 ? std::strspn(szam, "0") : 0;
        const std::size_t jegyvege = k + std::strspn(szam + k, szamjegyek);
        for (; k < jegyvege && m <= hatar; ++k) {
            m = m * 10 + static_cast<std::uint64_t>(szam[k] - '0');
        }
        be.kov += jegyvege;
    } while (be.kov == be.tele && Hoz());
}

enum class hiba { nincs, vege, nemszam, tartomany, rendszer };

// How a read went: its kind; for rendszer, the errno of the failed call;
// and what stood where a number should begin, so that a message can show
// it: the sign consumed, if there was one, and, where a byte that is no
// digit stopped the read, that byte and those after it in the block, as
// many as a character can take. They are copied, so they stay whatever is
// read after. A message quotes no more than that: reading on
// for the rest of a character cut at the block's end could wait at a pipe
// on a writer that waits for this program.
struct olvasat {
    hiba fajta;
    int hibakod;
    std::size_t hany;
    std::size_t bajtok;
    std::array<char, 1 + MB_LEN_MAX> talalt;
};

// Reads one decimal integer, consuming no byte past its last digit. v is set
// only where the read succeeds.
void Olvas(std::int32_t& v, olvasat& baj)
{
    baj = {.fajta = hiba::nincs, .hibakod = 0, .hany = 0, .bajtok = 0, .talalt = {}};
    std::int32_t olvasott = 0;
    Atugor();
    int c = Nez();
    const bool neg = c == '-';
    if (c == '+' || c == '-') {
        baj.talalt[0] = static_cast<char>(c);
        baj.hany = 1;
        Lep();
        c = Nez();
    }
    baj.bajtok = baj.hany;
    if (Jegy(c)) {
        std::uint64_t m = 0;
        Jegyek(m);
        if (m > (neg ? hatar : hatar - 1)) {
            baj.fajta = hiba::tartomany;
        } else {
            const auto m64 = static_cast<std::int64_t>(m);
            olvasott = static_cast<std::int32_t>(neg ? -m64 : m64);
        }
    } else if (c != semmi) {
        baj.fajta = hiba::nemszam;
        const std::size_t tobbi = std::min(be.tele - be.kov, baj.talalt.size() - baj.hany);
        std::copy_n(be.blokk.data() + be.kov, tobbi, baj.talalt.data() + baj.hany);
        baj.bajtok += tobbi;
    } else {
        baj.fajta = baj.hany == 0 ? hiba::vege : hiba::nemszam;
    }
    // A failed read ends the input as its end does, and may have cut a
    // number short, whose value is then unknown: the failure is the
    // outcome, whatever stood before it.
    if (be.hibakod != 0) {
        baj.fajta = hiba::rendszer;
        baj.hibakod = be.hibakod;
    }
    if (baj.fajta == hiba::nincs) {
        v = olvasott;
    }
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
// texts make; a longer one, which a catalogue or a long argument gives, goes
// out in pieces. The two kimenets are static, so their lines cost nothing to
// set up.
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
        const int hibakod = irt < 0 ? errno : 0;
        if (irt > 0) {
            k += static_cast<std::size_t>(irt);
        } else if (irt == 0) {
            // Nothing taken and no reason given: trying again could loop
            // forever, so it counts as a full device, as gnulib's full-write
            // has it.
            cel.hibakod = ENOSPC;
        } else if (hibakod != EINTR) {
            cel.hibakod = hibakod;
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

// ---- The messages

// Taking the locale from the environment, with its catalogues, would add
// more than half to what a run costs, some ten times what the dialogue's own
// reads and writes take, so it is taken only when a message is due, and
// never in a dialogue that completes. Whatever speaks the user's language
// or reads the user's character set asks for it first.
bool nyelvkesz = false;

void Honosit()
{
    if (!nyelvkesz) {
        Beallit();
        nyelvkesz = true;
    }
}

// The message msgid in the user's language, or msgid itself where no
// catalogue of it has one.
const char* Fordit(const char* msgid)
{
    Honosit();
    return Katalogus(msgid);
}

// A message with its context, as gettext looks it up: the context, EOT and
// the message; and the message alone, as it stands in English.
struct kulcs {
    std::array<char, 32> szoveg;
    std::string_view msgid;
};

// Built at compile time: a key longer than its array does not compile.
consteval kulcs Kulcs(std::string_view kornyezet, std::string_view msgid)
{
    kulcs kl{.szoveg = {}, .msgid = msgid};
    std::size_t n = 0;
    for (const char kar : kornyezet) {
        kl.szoveg[n++] = kar;
    }
    kl.szoveg[n++] = '\x04';
    for (const char kar : msgid) {
        kl.szoveg[n++] = kar;
    }
    kl.szoveg[n] = '\0';
    return kl;
}

std::string_view Fordit(const kulcs& kl)
{
    const char* forditas = Fordit(kl.szoveg.data());
    return forditas == kl.szoveg.data() ? kl.msgid : forditas;
}

// The language of a line: the user's, or English where the translation is
// missing or cannot take the value. Its value, the reason or the marks of a
// quote, is in the same language.
enum class nyelv { helyi, angol };

// TRANSLATORS: the mark that opens a value that a message quotes, such as
// the argument in "unrecognized option %s": your language's own, such as “
// or „. The program writes it, and the closing mark, around the value.
constexpr kulcs nyitojel = Kulcs("opening quote", "'");
// TRANSLATORS: the mark that closes a quoted value, such as ” or ». Inside
// the value, the program writes the last character of this mark as \xHH,
// as it does a backslash, so that the value's end is plain.
constexpr kulcs zarojel = Kulcs("closing quote", "'");

std::string_view Idezojel(const kulcs& kl, nyelv ny)
{
    return ny == nyelv::helyi ? Fordit(kl) : kl.msgid;
}

// The system's reason for an errno, in the language of the line.
const char* Rendszerok(int hibakod, nyelv ny)
{
    Honosit();
    return ny == nyelv::helyi ? Ok(hibakod) : Angolul(hibakod);
}

// The last line of --help, which names the manual as this system reads it.
const char* Kezikonyv()
{
    if constexpr (!manoldal) {
        return "The manual tells the rest: farthest-pair.txt, beside farthest-pair.exe\n";
    }
    // TRANSLATORS: the last line of --help; keep it within 79 columns.
    return Fordit("The manual page tells the rest: man farthest-pair\n");
}

// The bidirectional formatting characters, as GCC's -Wbidi-chars names
// them: standing as they are, they would reorder or hide the rest of the
// line on a terminal.
bool Iranyito(char32_t kodpont)
{
    return kodpont == 0x061C || kodpont == 0x200E || kodpont == 0x200F ||
           (kodpont >= 0x202A && kodpont <= 0x202E) || (kodpont >= 0x2066 && kodpont <= 0x2069);
}

// The last character of a mark, which a reader takes for the end of what
// it closes.
std::string_view Utolso(std::string_view szoveg)
{
    Honosit();
    std::string_view betu = szoveg;
    while (!szoveg.empty()) {
        char32_t kodpont = 0;
        bool nyomtathato = false;
        betu = std::string_view(szoveg.data(),
                                std::max<std::size_t>(Karakter(szoveg, kodpont, nyomtathato), 1));
        szoveg.remove_prefix(betu.size());
    }
    return betu;
}

// Quotes the first betuk characters of talalt, as the user's character set
// reads them. A character that it calls printable stands as it is, but for
// zarobetu, which would seem to end the quote, the backslash, which begins
// an escape, a bidirectional control, and one whose bytes hold a control
// byte, such as the escape that a terminal acts on; those, and every byte
// that is no such character, stand as \xHH.
void Idez(kimenet& cel, std::string_view talalt, std::size_t betuk, std::string_view zarobetu)
{
    constexpr std::string_view hexa = "0123456789abcdef";
    Honosit();
    for (; betuk > 0 && !talalt.empty(); --betuk) {
        char32_t kodpont = 0;
        bool nyomtathato = false;
        // Karakter gives no more than talalt holds: substr would check it
        // again, and could throw, unoptimised.
        const std::string_view betu(
            talalt.data(), std::max<std::size_t>(Karakter(talalt, kodpont, nyomtathato), 1));
        talalt.remove_prefix(betu.size());
        const bool all = nyomtathato && betu != zarobetu && betu != "\\" && !Iranyito(kodpont) &&
                         std::ranges::none_of(betu, [](char kar) {
                             const auto bajt = static_cast<unsigned char>(kar);
                             return bajt < 0x20 || bajt == 0x7F;
                         });
        if (all) {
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

// What fills a message's one value: the first betuk characters of the bytes
// found, which Idez quotes, or, where hibakod is not 0, the system's reason
// for that errno.
struct toltelek {
    std::string_view talalt;
    std::size_t betuk;
    int hibakod;
};

void Kitolt(kimenet& cel, const toltelek& tolt, nyelv ny)
{
    if (tolt.hibakod != 0) {
        Tesz(cel, Rendszerok(tolt.hibakod, ny));
        return;
    }
    const std::string_view zaro = Idezojel(zarojel, ny);
    Tesz(cel, Idezojel(nyitojel, ny));
    Idez(cel, tolt.talalt, tolt.betuk, Utolso(zaro));
    Tesz(cel, zaro);
}

// Reads a translation's template once: where it takes its value as its
// message does, once, as "%s" or "%1$s", with no other "%" but "%%", it
// gives the text before the value and the text after it, and true. A
// catalogue's text is data, never handed to printf, so nothing else could
// be filled.
bool Bont(std::string_view minta, std::string_view& elotte, std::string_view& mogotte)
{
    bool talalta = false;
    std::size_t k = minta.find('%');
    while (k != std::string_view::npos) {
        const std::string_view maradek(minta.data() + k + 1, minta.size() - k - 1);
        const bool ertekjel = !maradek.starts_with('%');
        // How many bytes the "%" begins: "%%", "%s" or "%1$s"; 0 for any
        // other. rfind(x, 0) is starts_with, but throws nothing unoptimised.
        const std::size_t lepes = !ertekjel || maradek.starts_with('s') ? 2
                                  : maradek.rfind("1$s", 0) == 0        ? 4
                                                                        : 0;
        if (lepes == 0 || (ertekjel && talalta)) {
            return false;
        }
        if (ertekjel) {
            talalta = true;
            elotte = std::string_view(minta.data(), k);
            mogotte = std::string_view(minta.data() + k + lepes, minta.size() - k - lepes);
        }
        k = minta.find('%', k + lepes);
    }
    return talalta;
}

// Appends text of a template that Bont accepted, with "%" for each "%%".
void Resz(kimenet& cel, std::string_view szoveg)
{
    for (std::size_t k = szoveg.find("%%"); k != std::string_view::npos; k = szoveg.find("%%")) {
        Tesz(cel, std::string_view(szoveg.data(), k + 1));
        szoveg.remove_prefix(k + 2);
    }
    Tesz(cel, szoveg);
}

// Appends the message msgid, translated, and filled with tolt where it has
// a value. A translation that does not take the value as msgid does gives
// way to the English message, filled in English, as where there is no
// translation.
void Uzen(kimenet& cel, const char* msgid, const std::optional<toltelek>& tolt)
{
    const char* forditas = Fordit(msgid);
    if (!tolt) {
        Tesz(cel, forditas);
        return;
    }
    std::string_view elotte;
    std::string_view mogotte;
    nyelv ny = nyelv::helyi;
    if (forditas == msgid || !Bont(forditas, elotte, mogotte)) {
        ny = nyelv::angol;
        static_cast<void>(Bont(msgid, elotte, mogotte));  // every msgid of the source takes it
    }
    Resz(cel, elotte);
    Kitolt(cel, *tolt, ny);
    Resz(cel, mogotte);
}

// The prompt of a read: its point and its axis.
struct kerdes {
    std::int32_t i;
    char tengely;
};

void Kerdes(kimenet& cel, const kerdes& hol)
{
    Szam(cel, hol.i);
    Tesz(cel, ".pont ");
    Tesz(cel, std::string_view(&hol.tengely, 1));
    Tesz(cel, ":");
}

// Writes a diagnostic on standard error: the program's name, the prompt
// whose read failed, where there is one, as in "3.pont y: end of input",
// then the message msgid with what fills it, where it has a value, and the
// line end. Should standard error fail too, there is nowhere left to say so.
void Jelez(const std::optional<kerdes>& hol, const char* msgid, const std::optional<toltelek>& tolt)
{
    Tesz(hibaki, "farthest-pair: ");
    if (hol) {
        Kerdes(hibaki, *hol);
        Tesz(hibaki, " ");
    }
    Uzen(hibaki, msgid, tolt);
    Befejez(hibaki);
}

// ---- The dialogue

// Reports why the read for the prompt hol failed.
void Panasz(const kerdes& hol, const olvasat& baj)
{
    switch (baj.fajta) {
    case hiba::vege:
        Jelez(hol, "end of input", std::nullopt);
        break;
    case hiba::nemszam: {
        // Idez quotes the sign and the one character after it.
        const toltelek tolt{.talalt = std::string_view(baj.talalt.data(), baj.bajtok),
                            .betuk = baj.hany + 1,
                            .hibakod = 0};
        // TRANSLATORS: %s is what stood where the number should begin,
        // quoted between the marks "opening quote" and "closing quote": the
        // sign, if there was one, and the character after it, such as "-a"
        // or ".". The program fills %s itself, here and in every message
        // that has it: write it once, as %s or %1$s, with no other % but
        // %%, or the message stays in English.
        Jelez(hol, "not an integer: %s", tolt);
        break;
    }
    case hiba::tartomany:
        Jelez(hol, "out of range (-2147483648 to 2147483647)", std::nullopt);
        break;
    case hiba::rendszer:
        // TRANSLATORS: %s is the system's reason, such as "Is a directory".
        Jelez(hol, "read error: %s", toltelek{.talalt = {}, .betuk = 0, .hibakod = baj.hibakod});
        break;
    case hiba::nincs:
        break;
    }
}

// A failed read ends the dialogue: the prompt's line is closed and the
// reason goes to standard error.
bool Beker(const kerdes& hol, std::int32_t& v)
{
    Kerdes(ki, hol);
    Kuld(ki);
    olvasat baj{};
    Olvas(v, baj);
    if (baj.fajta == hiba::nincs) {
        return true;
    }
    // Before anything more is written, so that a signal on a write cannot
    // keep the read-ahead from the input.
    Visszaad();
    Befejez(ki);
    Panasz(hol, baj);
    return false;
}

// Closes standard output, since some file systems, NFS among them, report a
// failed write only then. A close interrupted by a signal has closed the
// descriptor all the same, on Linux, so it is no failure, and it is not tried
// again: the number may already name another file.
void Lezar()
{
    const int hibakod = Csuk() != 0 ? errno : 0;
    if (hibakod != 0 && hibakod != EINTR && ki.hibakod == 0) {
        ki.hibakod = hibakod;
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
    // TRANSLATORS: %s is the system's reason, such as "No space left on
    // device".
    Jelez(std::nullopt, "write error: %s",
          toltelek{.talalt = {}, .betuk = 0, .hibakod = ki.hibakod});
    return 1;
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

// What an argument is: an option, one that begins with "-", but for "-"
// alone, before any "--"; or an operand.
enum class szerep { kapcsolo, operandus };

// Refuses an argument, before anything is read or written, and points to
// --help.
int Elutasit(std::string_view arg, szerep sz)
{
    // Each character takes a byte at least, so this is all of them.
    const toltelek tolt{.talalt = arg, .betuk = arg.size(), .hibakod = 0};
    if (sz == szerep::kapcsolo) {
        // TRANSLATORS: %s is the option, quoted, such as "--hepl".
        Jelez(std::nullopt, "unrecognized option %s", tolt);
    } else {
        // TRANSLATORS: %s is the operand, quoted, such as "points.txt".
        Jelez(std::nullopt, "extra operand %s", tolt);
    }
    Uzen(hibaki, "Try 'farthest-pair --help' for more information.", std::nullopt);
    Befejez(hibaki);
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

    // The first argument alone decides, and "--" there ends the options.
    // Nothing is permuted, as GNU getopt does: "farthest-pair x --help"
    // refuses the x and does not print the help.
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
            return Elutasit(elso, elso.size() > 1 && elso.front() == '-' ? szerep::kapcsolo
                                                                         : szerep::operandus);
        }
        if (argc > 2) {
            return Elutasit(argv[2], szerep::operandus);
        }
    }

    lista t{};
    for (std::int32_t i = 0; i < db; ++i) {
        pont& p = t[static_cast<std::size_t>(i)];
        if (!Beker({i, 'x'}, p.x) || !Beker({i, 'y'}, p.y)) {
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
