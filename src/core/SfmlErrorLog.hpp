#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <streambuf>
#include <string>

// Sends what SFML writes to its error stream (sf::err()) into the log, one
// WARNING line per line of text, at most `linesPerSecond` lines a second; the
// rest is counted and the count logged once the flood eases. SFML writes
// from its audio threads as well, so every call takes a lock.
class SfmlErrorLog : public std::streambuf {
public:
    static constexpr int linesPerSecond = 10;
    static constexpr std::size_t maxLineLength = 500;

    // Points sf::err() at the one SfmlErrorLog; idempotent. Before that SFML
    // writes to standard error.
    static void install();
    // finish() on the installed one, before the log closes.
    static void finishInstalled();

    // While one lives, what its own thread writes to sf::err() is dropped;
    // the other threads' lines still reach the log. Installs the log stream
    // if it is not yet, since sf::err() itself is never swapped while SFML's
    // audio threads may be writing to it.
    class Mute {
    public:
        Mute();
        ~Mute();
        Mute(const Mute&) = delete;
        Mute& operator=(const Mute&) = delete;
    };

    // Puts sf::err() back on standard error (the log is about to close).
    ~SfmlErrorLog() override;

    // Takes the time from the caller, so tests can drive the rate limit.
    using Clock = std::chrono::steady_clock;
    void take(const char* text, std::size_t count, Clock::time_point now);
    // Writes a pending partial line and the count of dropped lines; the
    // next line starts a new second of the rate limit.
    void finish();

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    static SfmlErrorLog& installed();
    void emit(Clock::time_point now);

    std::mutex mutex;
    std::string line;
    Clock::time_point windowStart{};
    int linesInWindow = 0;
    unsigned long dropped = 0;
    std::streambuf* previous = nullptr;
};
