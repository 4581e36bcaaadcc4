/* The floor for a whole run: the same dialogue on well-formed input, built
 * static, with raw read(2) and write(2) and nothing else. It checks nothing
 * and handles no errors, and its distances hold 64 bits, which the sample
 * needs far less than; it only shows what start-up, ten prompts, ten reads
 * and five lines cost at the least. */
#include <unistd.h>

static char in[4096];
static unsigned long len, pos;

static int next(void)
{
    if (pos == len) {
        ssize_t n = read(0, in, sizeof in);
        if (n <= 0)
            return -1;
        len = (unsigned long)n;
        pos = 0;
    }
    return (unsigned char)in[pos];
}

static long number(void)
{
    int c = next();
    while (c == ' ' || (c >= '\t' && c <= '\r')) {
        ++pos;
        c = next();
    }
    int neg = c == '-';
    if (c == '+' || c == '-') {
        ++pos;
        c = next();
    }
    long v = 0;
    while (c >= '0' && c <= '9') {
        v = v * 10 + (c - '0');
        ++pos;
        c = next();
    }
    return neg ? -v : v;
}

static void put(const char *s, unsigned long n)
{
    (void)!write(1, s, n);
}

static unsigned long decimal(char *s, unsigned long long v)
{
    char d[40];
    unsigned long k = 0, n = 0;
    do {
        d[k++] = (char)('0' + (int)(v % 10));
        v /= 10;
    } while (v);
    while (k)
        s[n++] = d[--k];
    return n;
}

int main(void)
{
    long x[5], y[5];
    char prompt[] = "0.pont x:";
    for (int i = 0; i < 5; ++i) {
        prompt[0] = (char)('0' + i);
        prompt[7] = 'x';
        put(prompt, 9);
        x[i] = number();
        prompt[7] = 'y';
        put(prompt, 9);
        y[i] = number();
    }
    unsigned long long max = 0;
    int p1 = 0, p2 = 1;
    for (int i = 0; i < 4; ++i) {
        unsigned long long h = 0;
        int pz = i + 1;
        for (int j = i + 1; j < 5; ++j) {
            unsigned long long dx = (unsigned long long)(x[i] > x[j] ? x[i] - x[j] : x[j] - x[i]);
            unsigned long long dy = (unsigned long long)(y[i] > y[j] ? y[i] - y[j] : y[j] - y[i]);
            if (h < dx * dx + dy * dy) {
                h = dx * dx + dy * dy;
                pz = j;
            }
        }
        char line[64] = "tav:";
        unsigned long n = 4 + decimal(line + 4, h);
        line[n++] = '\n';
        put(line, n);
        if (h > max) {
            max = h;
            p1 = i;
            p2 = pz;
        }
    }
    char line[8] = {(char)('0' + p1), ',', (char)('0' + p2), '\n'};
    put(line, 4);
    return 0;
}
