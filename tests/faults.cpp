// Fault injection for the tests, preloaded into the program under test with
// LD_PRELOAD. FAULTS lists the faults, separated by commas, each as
// CALL:N:WHAT: the Nth read(2) of standard input (CALL "read"), write(2) to
// standard output ("write"), write(2) to standard error ("error"), close(2)
// of standard output ("close"), counted from 1, fails with WHAT, one of
// EINTR, EIO, EPERM, ESRCH and EDQUOT; with WHAT "short" a write takes only
// half of what it was asked to, and stops the process as below where that
// is one byte, and with WHAT "zero" it takes nothing and returns 0. A close
// that fails closes the descriptor all the same, as Linux's does.
//
// A test passes only if its faults happened, so every planned fault must
// fire: one that has not by the time the process exits, however it exits,
// makes the status 99. A fault that ends in "?" may fire or not, for a test
// that plans one the program must not reach. FAULTS is checked whole when
// the library loads: an item it cannot parse, or a call, count or error it
// does not know, stops the process before main with status 99.
//
// A program must not read or write again after a failure other than EINTR,
// nor write again after a write that took nothing, nor write to or close
// standard output once it has closed it, so any such call is reported on
// standard error, and the process exits with status 99.
//
// Each refusal is one line on standard error, "faults: " and why.

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace {

using read_fn = ssize_t (*)(int, void*, size_t);
using write_fn = ssize_t (*)(int, const void*, size_t);
using close_fn = int (*)(int);
using exit_fn = void (*)(int);

template <typename Fn> Fn real(const char* name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

void say(std::string_view text)
{
    static const auto write_ = real<write_fn>("write");
    while (!text.empty()) {
        const ssize_t n = write_(STDERR_FILENO, text.data(), text.size());
        if (n <= 0) {
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

[[noreturn]] void stop()
{
    static const auto exit_ = real<exit_fn>("_exit");
    exit_(99);
    std::abort();  // not reached: _exit does not return
}

[[noreturn]] void refuse(std::string_view what, std::string_view why)
{
    say("faults: ");
    say(what);
    say(why);
    say("\n");
    stop();
}

constexpr int short_write = -1;
constexpr int zero_write = -2;

// One planned fault.
struct fault {
    std::string_view item;  // as FAULTS gives it, to name it
    std::string_view call;
    int at = 0;
    int what = 0;  // an errno, short_write or zero_write
    bool optional = false;
    bool fired = false;
};

constexpr std::array<std::string_view, 4> calls{"read", "write", "error", "close"};
constexpr std::array<std::pair<std::string_view, int>, 7> whats{{{"EINTR", EINTR},
                                                                 {"EIO", EIO},
                                                                 {"EPERM", EPERM},
                                                                 {"ESRCH", ESRCH},
                                                                 {"EDQUOT", EDQUOT},
                                                                 {"short", short_write},
                                                                 {"zero", zero_write}}};

std::array<fault, 16> plan;
std::size_t planned = 0;
fault parse(std::string_view item)
{
    fault f;
    f.item = item;
    if (item.ends_with('?')) {
        f.optional = true;
        item.remove_suffix(1);
    }
    const std::size_t c1 = item.find(':');
    const std::size_t c2 = c1 == std::string_view::npos ? c1 : item.find(':', c1 + 1);
    if (c2 == std::string_view::npos) {
        refuse(f.item, ": not CALL:N:WHAT");
    }
    f.call = item.substr(0, c1);
    bool known_call = false;
    for (const std::string_view call : calls) {
        known_call = known_call || call == f.call;
    }
    if (!known_call) {
        refuse(f.item, ": no such call; known are read, write, error and close");
    }
    const std::string_view count = item.substr(c1 + 1, c2 - c1 - 1);
    const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), f.at);
    if (ec != std::errc{} || end != count.data() + count.size() || f.at < 1) {
        refuse(f.item, ": the count is no number from 1 up");
    }
    const std::string_view what = item.substr(c2 + 1);
    for (const auto& [name, value] : whats) {
        if (what == name) {
            f.what = value;
        }
    }
    if (f.what == 0) {
        refuse(f.item,
               ": no such error; known are EINTR, EIO, EPERM, ESRCH, EDQUOT, short and zero");
    }
    if (f.what < 0 && f.call != "write" && f.call != "error") {
        refuse(f.item, ": only a write can be short or take nothing");
    }
    return f;
}

// Checks that every fault that had to fire did, as the process exits.
void check_fired()
{
    bool missed = false;
    for (std::size_t k = 0; k < planned; ++k) {
        if (!plan[k].fired && !plan[k].optional) {
            say("faults: ");
            say(plan[k].item);
            say(": planned, but the call never came\n");
            missed = true;
        }
    }
    if (missed) {
        stop();
    }
}

// Reads FAULTS as the library loads, and checks the plan at exit.
struct loader {
    loader()
    {
        const char* env = std::getenv("FAULTS");
        std::string_view rest = env != nullptr ? env : "";
        while (!rest.empty()) {
            const std::size_t comma = rest.find(',');
            if (planned == plan.size()) {
                refuse(rest, ": too many faults");
            }
            plan[planned++] = parse(rest.substr(0, comma));
            rest = comma == std::string_view::npos ? "" : rest.substr(comma + 1);
        }
    }
    loader(const loader&) = delete;
    loader& operator=(const loader&) = delete;
    ~loader()
    {
        check_fired();
    }
};

const loader at_load;

struct counter {
    int calls = 0;
    int failed_with = 0;  // the last fault injected that forbids a retry
};

counter reads;
counter writes;
counter errors;
counter closes;

// Counts a call and returns its planned fault, or 0 for none. A call after
// a failure that forbids a retry stops the process.
int next_fault(counter& c, std::string_view call)
{
    if (c.failed_with != 0) {
        refuse(call, " after a failure that forbids a retry");
    }
    ++c.calls;
    int what = 0;
    for (std::size_t k = 0; k < planned; ++k) {
        if (plan[k].call == call && plan[k].at == c.calls) {
            plan[k].fired = true;
            what = plan[k].what;
        }
    }
    if ((what > 0 && what != EINTR) || what == zero_write) {
        c.failed_with = what;
    }
    return what;
}

}  // namespace

extern "C" ssize_t read(int fd, void* buf, size_t count)
{
    static const auto read_ = real<read_fn>("read");
    if (fd == STDIN_FILENO) {
        if (const int fault = next_fault(reads, "read"); fault > 0) {
            errno = fault;
            return -1;
        }
    }
    return read_(fd, buf, count);
}

extern "C" ssize_t write(int fd, const void* buf, size_t count)
{
    static const auto write_ = real<write_fn>("write");
    if (fd == STDOUT_FILENO || fd == STDERR_FILENO) {
        if (fd == STDOUT_FILENO && closes.calls > 0) {
            refuse("write", " after standard output was closed");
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
        if (fault == short_write) {
            // Half of one byte is none, which would be another fault.
            if (count < 2) {
                refuse(fd == STDOUT_FILENO ? "write" : "error",
                       ": a write of one byte cannot be short");
            }
            count /= 2;
        }
    }
    return write_(fd, buf, count);
}

extern "C" int close(int fd)
{
    static const auto close_ = real<close_fn>("close");
    if (fd == STDOUT_FILENO) {
        if (closes.calls > 0) {
            refuse("close", " of standard output once more");
        }
        const int fault = next_fault(closes, "close");
        const int result = close_(fd);
        if (fault > 0) {
            errno = fault;
            return -1;
        }
        return result;
    }
    return close_(fd);
}

// A process that ends through _exit skips the destructors, so the plan is
// checked here too.
extern "C" void _exit(int status)
{
    check_fired();
    real<exit_fn>("_exit")(status);
    std::abort();  // not reached
}
