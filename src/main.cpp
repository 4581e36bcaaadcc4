// farthest-pair: reads five points from the console and names the two that
// lie farthest apart.

#include <array>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <streambuf>
#include <string>

namespace {

struct pont {
    std::int32_t x;
    std::int32_t y;
};

constexpr std::int32_t db = 5;
using lista = std::array<pont, db>;

// A squared distance of two 32-bit points can reach 2 * (2^32 - 1)^2, which
// needs 65 bits.
__extension__ using ntav = unsigned __int128;

enum class hiba { nincs, vege, nemszam, tartomany };

// |a - b| needs 33 bits.
std::uint64_t Kul(std::int32_t a, std::int32_t b)
{
    const std::int64_t d = std::int64_t{a} - std::int64_t{b};
    return static_cast<std::uint64_t>(d < 0 ? -d : d);
}

// The streams have no output operator for a 128-bit integer.
void Kiir(std::ostream& ki, ntav v)
{
    std::array<char, 39> jegy{};
    std::size_t k = jegy.size();
    do {
        jegy[--k] = static_cast<char>('0' + static_cast<int>(v % 10));
        v /= 10;
    } while (v != 0);
    ki.write(jegy.data() + k, static_cast<std::streamsize>(jegy.size() - k));
}

void Tav(std::int32_t i, std::int32_t n, const lista& t, ntav& h, std::int32_t& pz)
{
    h = 0;
    pz = i + 1;
    const pont& a = t[static_cast<std::size_t>(i)];
    for (std::int32_t j = i + 1; j < n; ++j) {
        const pont& b = t[static_cast<std::size_t>(j)];
        const ntav dx = Kul(a.x, b.x);
        const ntav dy = Kul(a.y, b.y);
        const ntav tv = dx * dx + dy * dy;
        if (h < tv) {
            h = tv;
            pz = j;
        }
    }
    std::cout << "tav:";
    Kiir(std::cout, h);
    std::cout << '\n' << std::flush;
}

void Feladat(std::int32_t n, std::int32_t& p1, std::int32_t& p2, const lista& t)
{
    ntav max = 0;
    p1 = 0;
    p2 = 1;
    for (std::int32_t i = 0; i < n - 1; ++i) {
        ntav h = 0;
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

// Reads one decimal integer, taking no character past its last digit, so that
// input after the tenth value stays unread. Works on the buffer directly: it
// must scan long runs of white space or zeros fast and in constant memory.
void Olvas(std::streambuf& be, std::int32_t& v, hiba& h)
{
    int c = be.sgetc();
    while (Ures(c)) {
        c = be.snextc();
    }
    if (c == std::char_traits<char>::eof()) {
        h = hiba::vege;
        return;
    }
    const bool neg = c == '-';
    if (c == '+' || c == '-') {
        c = be.snextc();
    }
    if (!Jegy(c)) {
        h = hiba::nemszam;
        return;
    }
    // Past 2^31 the value is out of range whatever follows; stopping there
    // keeps the sum small, while the rest of the digits are still consumed.
    constexpr std::uint64_t hatar = std::uint64_t{1} << 31U;
    std::uint64_t m = 0;
    do {
        if (m <= hatar) {
            m = m * 10 + static_cast<std::uint64_t>(c - '0');
        }
        c = be.snextc();
    } while (Jegy(c));
    if (m > (neg ? hatar : hatar - 1)) {
        h = hiba::tartomany;
        return;
    }
    const auto s = static_cast<std::int64_t>(m);
    v = static_cast<std::int32_t>(neg ? -s : s);
    h = hiba::nincs;
}

const char* Ok(hiba h)
{
    switch (h) {
    case hiba::vege:
        return "end of input";
    case hiba::nemszam:
        return "not an integer";
    case hiba::tartomany:
        return "out of range (-2147483648 to 2147483647)";
    case hiba::nincs:
        break;
    }
    return "";
}

void Kerdes(std::ostream& ki, std::int32_t i, char tengely)
{
    ki << i << ".pont " << tengely << ':';
}

// Prompts for one coordinate and reads it. A failed read ends the dialogue:
// the prompt's line is closed and the reason goes to standard error.
bool Beker(std::int32_t i, char tengely, std::int32_t& v)
{
    Kerdes(std::cout, i, tengely);
    std::cout << std::flush;
    hiba h = hiba::nincs;
    Olvas(*std::cin.rdbuf(), v, h);
    if (h == hiba::nincs) {
        return true;
    }
    std::cout << '\n' << std::flush;
    std::cerr << "farthest-pair: ";
    Kerdes(std::cerr, i, tengely);
    std::cerr << ' ' << Ok(h) << '\n';
    return false;
}

}  // namespace

int main()
{
    // Unsynchronised streams read whole blocks instead of one call per byte.
    std::ios::sync_with_stdio(false);

    lista t{};
    for (std::int32_t i = 0; i < db; ++i) {
        pont& p = t[static_cast<std::size_t>(i)];
        if (!Beker(i, 'x', p.x) || !Beker(i, 'y', p.y)) {
            return 1;
        }
    }

    std::int32_t pont1 = 0;
    std::int32_t pont2 = 0;
    Feladat(db, pont1, pont2, t);
    std::cout << pont1 << ',' << pont2 << '\n' << std::flush;

    // A stream that failed once stays failed, so this catches every write.
    if (!std::cout) {
        std::cerr << "farthest-pair: write error\n";
        return 1;
    }
    return 0;
}
