#include "app/SignalWatch.hpp"

#include <signal.h>

#include <csignal>
#include <initializer_list>

namespace {

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void noteSignal(int signal)
{
    stopSignal = signal;
}

}  // namespace

void SignalWatch::install()
{
    struct sigaction action { };
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    // Restarted calls keep SFML's and the C library's waits unaware of us.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
    // Under a file-size limit (ulimit -f) a write past it would end the
    // process; ignored, the write fails with EFBIG and is reported like a
    // full disk.
    ::signal(SIGXFSZ, SIG_IGN);
}

int SignalWatch::received()
{
    return stopSignal;
}

const char* SignalWatch::name(int signal)
{
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "a signal";
    }
}

void SignalWatch::reset()
{
    stopSignal = 0;
}
