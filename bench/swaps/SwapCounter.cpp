// Preloaded into the real game by scripts/bench (LD_PRELOAD), so frames can be
// counted in any build of the game, old or new, without the game logging
// anything: every shown frame is one glXSwapBuffers call. Writes lines to the
// file named by KORVATH_SWAP_LOG:
//   "first <ns>"                       CLOCK_REALTIME of the first swap
//   "frames <n> cpu <ns> wall <ns>"    on every SIGUSR1: swaps so far, the
//                                      process's CPU time, CLOCK_MONOTONIC
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<unsigned long> swaps{0};
int logFile = -1;

long long nanoseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Formatting by hand: only async-signal-safe calls in the signal handler.
char* appendNumber(char* out, long long value)
{
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (count > 0)
        *out++ = digits[--count];
    return out;
}

char* appendText(char* out, const char* text)
{
    const std::size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    return out + length;
}

void writeLine(const char* start, const char* end)
{
    if (logFile >= 0 && write(logFile, start, static_cast<std::size_t>(end - start)) < 0)
        logFile = -1;
}

void report(int)
{
    char line[128];
    char* out = appendText(line, "frames ");
    out = appendNumber(out, static_cast<long long>(swaps.load()));
    out = appendText(out, " cpu ");
    out = appendNumber(out, nanoseconds(CLOCK_PROCESS_CPUTIME_ID));
    out = appendText(out, " wall ");
    out = appendNumber(out, nanoseconds(CLOCK_MONOTONIC));
    *out++ = '\n';
    writeLine(line, out);
}

__attribute__((constructor)) void start()
{
    const char* path = std::getenv("KORVATH_SWAP_LOG");
    if (!path)
        return;
    logFile = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    struct sigaction action { };
    action.sa_handler = report;
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &action, nullptr);
}

}  // namespace

extern "C" void glXSwapBuffers(void* display, unsigned long drawable)
{
    using Swap = void (*)(void*, unsigned long);
    static const auto next = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    next(display, drawable);
    if (swaps.fetch_add(1) == 0) {
        char line[64];
        char* out = appendText(line, "first ");
        out = appendNumber(out, nanoseconds(CLOCK_REALTIME));
        *out++ = '\n';
        writeLine(line, out);
    }
}
