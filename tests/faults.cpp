// Fault injection for the tests, preloaded into the program under test with
// LD_PRELOAD. FAULTS lists the faults, separated by commas, each as
// CALL:N:WHAT: the Nth read(2) of standard input (CALL "read"), write(2) to
// standard output ("write"), write(2) to standard error ("error") or close(2)
// of standard output ("close"), counted from 1, fails with WHAT, one of
// EINTR, EIO, EPERM, ESRCH and EDQUOT; with WHAT "short" a write takes only
// half of what it was asked to, and with WHAT "zero" it takes nothing and
// returns 0. A close that fails closes the descriptor all the same, as
// Linux's does.
//
// A program must not read or write again after a failure other than EINTR,
// nor write again after a write that took nothing, nor use standard output
// in any way once it has closed it, so any such call is reported on standard
// error, and the process exits with status 99.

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
using close_fn = int (*)(int);

struct counter {
    int calls = 0;
    int failed_with = 0;  // the last errno injected that forbids a retry
};

counter reads;
counter writes;
counter errors;
counter closes;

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

close_fn real_close()
{
    static auto* fn = reinterpret_cast<close_fn>(dlsym(RTLD_NEXT, "close"));
    return fn;
}

[[noreturn]] void refuse(std::string_view call, std::string_view why)
{
    const std::string_view head = "faults: ";
    real_write()(STDERR_FILENO, head.data(), head.size());
    real_write()(STDERR_FILENO, call.data(), call.size());
    real_write()(STDERR_FILENO, why.data(), why.size());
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
        for (const auto& [name, value] : {std::pair{"EINTR", EINTR},
                                          {"EIO", EIO},
                                          {"EPERM", EPERM},
                                          {"ESRCH", ESRCH},
                                          {"EDQUOT", EDQUOT}}) {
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
        refuse(call, " after a failure that forbids a retry\n");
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
    if (fd == STDOUT_FILENO || fd == STDERR_FILENO) {
        if (fd == STDOUT_FILENO && closes.calls > 0) {
            refuse("write", " after standard output was closed\n");
        }
        const int fault =
            fd == STDOUT_FILENO ? next_fault(writes, "write") : next_fault(errors, "error");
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

extern "C" int close(int fd)
{
    if (fd == STDOUT_FILENO) {
        if (closes.calls > 0) {
            refuse("close", " of standard output once more\n");
        }
        const int fault = next_fault(closes, "close");
        const int result = real_close()(fd);
        if (fault > 0) {
            errno = fault;
            return -1;
        }
        return result;
    }
    return real_close()(fd);
}
