// Fault injection for the tests, preloaded into the program under test with
// LD_PRELOAD. FAULTS lists the faults, separated by commas, each as
// CALL:N:WHAT: the Nth read(2) of standard input (CALL "read") or write(2) to
// standard output (CALL "write"), counted from 1, fails with WHAT, one of
// EINTR, EIO, EPERM and ESRCH; with WHAT "short" a write takes only half of
// what it was asked to, and with WHAT "zero" it takes nothing and returns 0.
//
// A program must not read or write again after a failure other than EINTR,
// nor write again after a write that took nothing, so any such call is
// reported on standard error, and the process exits with status 99.

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace {

using read_fn = ssize_t (*)(int, void*, size_t);
using write_fn = ssize_t (*)(int, const void*, size_t);

struct counter {
    int calls = 0;
    int failed_with = 0;  // the last errno injected that forbids a retry
};

counter reads;
counter writes;

write_fn real_write()
{
    static auto* fn = reinterpret_cast<write_fn>(dlsym(RTLD_NEXT, "write"));
    return fn;
}

read_fn real_read()
{
    static auto* fn = reinterpret_cast<read_fn>(dlsym(RTLD_NEXT, "read"));
    return fn;
}

[[noreturn]] void refuse(std::string_view what)
{
    const std::string_view head = "faults: ";
    const std::string_view tail = " after a failure that forbids a retry\n";
    real_write()(STDERR_FILENO, head.data(), head.size());
    real_write()(STDERR_FILENO, what.data(), what.size());
    real_write()(STDERR_FILENO, tail.data(), tail.size());
    _exit(99);
}

constexpr int short_write = -1;
constexpr int zero_write = -2;

// The fault planned for call number `n` of `call`: an errno, short_write,
// zero_write, or 0 for none.
int planned(std::string_view call, int n)
{
    const char* env = std::getenv("FAULTS");
    std::string_view rest = env != nullptr ? env : "";
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        std::string_view item = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? "" : rest.substr(comma + 1);
        const std::size_t c1 = item.find(':');
        const std::size_t c2 = item.find(':', c1 + 1);
        if (c1 == std::string_view::npos || c2 == std::string_view::npos ||
            item.substr(0, c1) != call) {
            continue;
        }
        int at = 0;
        std::from_chars(item.data() + c1 + 1, item.data() + c2, at);
        if (at != n) {
            continue;
        }
        const std::string_view what = item.substr(c2 + 1);
        if (what == "short") {
            return short_write;
        }
        if (what == "zero") {
            return zero_write;
        }
        for (const auto& [name, value] :
             {std::pair{"EINTR", EINTR}, {"EIO", EIO}, {"EPERM", EPERM}, {"ESRCH", ESRCH}}) {
            if (what == name) {
                return value;
            }
        }
    }
    return 0;
}

// Counts a call and returns its planned fault. A call after a failure that
// forbids a retry stops the process.
int next_fault(counter& c, std::string_view call)
{
    if (c.failed_with != 0) {
        refuse(call);
    }
    const int fault = planned(call, ++c.calls);
    if ((fault > 0 && fault != EINTR) || fault == zero_write) {
        c.failed_with = fault;
    }
    return fault;
}

}  // namespace

extern "C" ssize_t read(int fd, void* buf, size_t count)
{
    if (fd == STDIN_FILENO) {
        if (const int fault = next_fault(reads, "read"); fault > 0) {
            errno = fault;
            return -1;
        }
    }
    return real_read()(fd, buf, count);
}

extern "C" ssize_t write(int fd, const void* buf, size_t count)
{
    if (fd == STDOUT_FILENO) {
        const int fault = next_fault(writes, "write");
        if (fault > 0) {
            errno = fault;
            return -1;
        }
        if (fault == zero_write) {
            return 0;
        }
        if (fault == short_write && count > 1) {
            count /= 2;
        }
    }
    return real_write()(fd, buf, count);
}
