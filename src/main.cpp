// farthest-pair: reads five points from the console and names the two that
// lie farthest apart.
//
// The console goes straight through read(2) and write(2), so that every error
// comes with the system's reason, end of input is final, what was read ahead
// can be handed back to a seekable input, and start-up costs no more than the
// C library's.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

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
    friend auto operator<=>(const ntav&, const ntav&) = default;
};

enum class hiba { nincs, vege, nemszam, tartomany, olvas };

// Standard input, read a block at a time. Bytes before `bp` are consumed; the
// ones from `bp` to `bv` were read ahead.
std::array<char, std::size_t{1} << 16U> bbuf;
std::size_t bp = 0;
std::size_t bv = 0;
bool bvege = false;  // once input has ended it is never asked again
int bhiba = 0;       // errno of the read that failed

constexpr int semmi = -1;  // no byte: input has ended or failed

bool Tolt()
{
    if (bvege || bhiba != 0) {
        return false;
    }
    ssize_t n = 0;
    do {
        n = read(STDIN_FILENO, bbuf.data(), bbuf.size());
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
        if (n == 0) {
            bvege = true;
        } else {
            bhiba = errno;
        }
        return false;
    }
    bp = 0;
    bv = static_cast<std::size_t>(n);
    return true;
}

// The next byte of input, left unconsumed.
int Nez()
{
    if (bp == bv && !Tolt()) {
        return semmi;
    }
    return static_cast<unsigned char>(bbuf[bp]);
}

void Lep()
{
    ++bp;
}

// Leaves a seekable input just past the last byte consumed, so that whoever
// reads the file next starts there. On a pipe or terminal lseek fails, and
// what was read ahead is gone, as with any buffered reader.
void Visszaad()
{
    if (bv > bp) {
        static_cast<void>(lseek(STDIN_FILENO, -static_cast<off_t>(bv - bp), SEEK_CUR));
        bp = bv;
    }
}

// One line of output, built whole so that it goes out in one write.
using sor = std::array<char, 256>;

void Tesz(sor& s, std::size_t& n, std::string_view t)
{
    const std::size_t k = std::min(t.size(), s.size() - n);
    std::copy_n(t.data(), k, s.data() + n);
    n += k;
}

// Divides v by 10 and returns the remainder: long division on 32-bit
// halves, so that each step's dividend fits in 64 bits.
std::uint32_t Oszt(ntav& v)
{
    std::uint64_t r = v.felso % 10U;
    v.felso /= 10U;
    const std::uint64_t fent = (r << 32U) | (v.also >> 32U);
    r = fent % 10U;
    const std::uint64_t lent = (r << 32U) | (v.also & 0xFFFFFFFFU);
    v.also = ((fent / 10U) << 32U) | (lent / 10U);
    return static_cast<std::uint32_t>(lent % 10U);
}

// Integers in plain decimal; the widest is a squared distance.
void Szam(sor& s, std::size_t& n, ntav v)
{
    std::array<char, 20> jegy{};
    std::size_t k = jegy.size();
    do {
        jegy[--k] = static_cast<char>('0' + Oszt(v));
    } while (v != ntav{});
    Tesz(s, n, std::string_view(jegy.data() + k, jegy.size() - k));
}

int khiba = 0;  // errno of the first write to standard output that failed

// Writes at once, unbuffered: a prompt must be visible before the read that
// follows it, and every line ends with a flush. Once a write has failed,
// nothing more is written.
void Ir(const sor& s, std::size_t n)
{
    std::size_t k = 0;
    while (khiba == 0 && k < n) {
        const ssize_t w = write(STDOUT_FILENO, s.data() + k, n - k);
        if (w >= 0) {
            k += static_cast<std::size_t>(w);
        } else if (errno != EINTR) {
            khiba = errno;
        }
    }
}

// A diagnostic line. Should standard error fail too, there is nowhere left to
// say so.
void Jelez(const sor& s, std::size_t n)
{
    static_cast<void>(write(STDERR_FILENO, s.data(), n));
}

// |a - b| needs 33 bits.
std::uint64_t Kul(std::int32_t a, std::int32_t b)
{
    const std::int64_t d = std::int64_t{a} - std::int64_t{b};
    return static_cast<std::uint64_t>(d < 0 ? -d : d);
}

void Tav(std::int32_t i, std::int32_t n, const lista& t, ntav& h, std::int32_t& pz)
{
    h = {};
    pz = i + 1;
    const pont& a = t[static_cast<std::size_t>(i)];
    for (std::int32_t j = i + 1; j < n; ++j) {
        const pont& b = t[static_cast<std::size_t>(j)];
        const std::uint64_t dx = Kul(a.x, b.x);
        const std::uint64_t dy = Kul(a.y, b.y);
        const std::uint64_t also = dx * dx + dy * dy;  // wraps past 2^64
        const ntav tv{also < dx * dx ? 1U : 0U, also};
        if (h < tv) {
            h = tv;
            pz = j;
        }
    }
    sor s{};
    std::size_t k = 0;
    Tesz(s, k, "tav:");
    Szam(s, k, h);
    Tesz(s, k, "\n");
    Ir(s, k);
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

bool Ures(int c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool Jegy(int c)
{
    return c >= '0' && c <= '9';
}

// Past 2^31 a number is out of range whatever digits follow.
constexpr std::uint64_t hatar = std::uint64_t{1} << 31U;

// Consumes white space. The loop works on the block with the position held
// in a local, so that a long run costs little.
void Atugor()
{
    do {
        std::size_t k = bp;
        while (k < bv && Ures(static_cast<unsigned char>(bbuf[k]))) {
            ++k;
        }
        bp = k;
    } while (bp == bv && Tolt());
}

// Consumes digits and adds them to m. It stops adding once m is past the
// limit, which keeps the sum small, but goes on consuming.
void Jegyek(std::uint64_t& m)
{
    std::uint64_t e = m;
    do {
        std::size_t k = bp;
        while (k < bv && Jegy(static_cast<unsigned char>(bbuf[k]))) {
            if (e <= hatar) {
                e = e * 10 + static_cast<std::uint64_t>(bbuf[k] - '0');
            }
            ++k;
        }
        bp = k;
    } while (bp == bv && Tolt());
    m = e;
}

// Reads one decimal integer, consuming no byte past its last digit, so that
// input after the tenth value stays unread.
void Olvas(std::int32_t& v, hiba& h)
{
    Atugor();
    int c = Nez();
    if (c == semmi) {
        h = bhiba != 0 ? hiba::olvas : hiba::vege;
        return;
    }
    const bool neg = c == '-';
    if (c == '+' || c == '-') {
        Lep();
        c = Nez();
    }
    if (!Jegy(c)) {
        h = bhiba != 0 ? hiba::olvas : hiba::nemszam;
        return;
    }
    std::uint64_t m = 0;
    Jegyek(m);
    // A failed read may have cut the number short: its value is unknown.
    if (bhiba != 0) {
        h = hiba::olvas;
        return;
    }
    if (m > (neg ? hatar : hatar - 1)) {
        h = hiba::tartomany;
        return;
    }
    const auto s = static_cast<std::int64_t>(m);
    v = static_cast<std::int32_t>(neg ? -s : s);
    h = hiba::nincs;
}

// Why a read failed.
void Indok(sor& s, std::size_t& n, hiba h)
{
    switch (h) {
    case hiba::vege:
        Tesz(s, n, "end of input");
        break;
    case hiba::nemszam:
        Tesz(s, n, "not an integer");
        break;
    case hiba::tartomany:
        Tesz(s, n, "out of range (-2147483648 to 2147483647)");
        break;
    case hiba::olvas:
        Tesz(s, n, "read error: ");
        Tesz(s, n, std::strerror(bhiba));
        break;
    case hiba::nincs:
        break;
    }
}

void Kerdes(sor& s, std::size_t& n, std::int32_t i, char tengely)
{
    Szam(s, n, ntav{0, static_cast<std::uint64_t>(i)});
    Tesz(s, n, ".pont ");
    Tesz(s, n, std::string_view(&tengely, 1));
    Tesz(s, n, ":");
}

// Prompts for one coordinate and reads it. A failed read ends the dialogue:
// the prompt's line is closed and the reason goes to standard error.
bool Beker(std::int32_t i, char tengely, std::int32_t& v)
{
    sor s{};
    std::size_t n = 0;
    Kerdes(s, n, i, tengely);
    Ir(s, n);
    hiba h = hiba::nincs;
    Olvas(v, h);
    if (h == hiba::nincs) {
        return true;
    }
    n = 0;
    Tesz(s, n, "\n");
    Ir(s, n);
    n = 0;
    Tesz(s, n, "farthest-pair: ");
    Kerdes(s, n, i, tengely);
    Tesz(s, n, " ");
    Indok(s, n, h);
    Tesz(s, n, "\n");
    Jelez(s, n);
    return false;
}

}  // namespace

int main()
{
    lista t{};
    for (std::int32_t i = 0; i < db; ++i) {
        pont& p = t[static_cast<std::size_t>(i)];
        if (!Beker(i, 'x', p.x) || !Beker(i, 'y', p.y)) {
            Visszaad();
            return 1;
        }
    }
    Visszaad();

    std::int32_t pont1 = 0;
    std::int32_t pont2 = 0;
    Feladat(db, pont1, pont2, t);
    sor s{};
    std::size_t n = 0;
    Szam(s, n, ntav{0, static_cast<std::uint64_t>(pont1)});
    Tesz(s, n, ",");
    Szam(s, n, ntav{0, static_cast<std::uint64_t>(pont2)});
    Tesz(s, n, "\n");
    Ir(s, n);

    if (khiba != 0) {
        n = 0;
        Tesz(s, n, "farthest-pair: write error: ");
        Tesz(s, n, std::strerror(khiba));
        Tesz(s, n, "\n");
        Jelez(s, n);
        return 1;
    }
    return 0;
}
