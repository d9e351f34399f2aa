/*
 * Gathers the characters written to sf::err() into lines and logs them under a rate limit.
 * overflow and xsputn both lead to take, which splits the text at newlines and hands each line to
 * emit. The pending line and the counters are shared between threads, so emit must be called with
 * the mutex held, as take and finish do.
 */
#include "core/SfmlErrorLog.hpp"

#include "core/Debug.hpp"

#include <SFML/System/Err.hpp>

namespace {
thread_local bool mutedHere = false;
}

SfmlErrorLog::Mute::Mute()
{
    install();
    mutedHere = true;
}

SfmlErrorLog::Mute::~Mute()
{
    mutedHere = false;
}

SfmlErrorLog& SfmlErrorLog::installed()
{
    // Made after sf::err() exists, so it is destroyed before SFML's stream.
    sf::err();
    static SfmlErrorLog errorLog;
    return errorLog;
}

void SfmlErrorLog::install()
{
    SfmlErrorLog& errorLog = installed();
    // A second swap would store this object as its own previous, and the destructor would lose
    // SFML's buffer.
    if (sf::err().rdbuf() != &errorLog)
        errorLog.previous = sf::err().rdbuf(&errorLog);
}

void SfmlErrorLog::finishInstalled()
{
    installed().finish();
}

SfmlErrorLog::~SfmlErrorLog()
{
    if (previous && sf::err().rdbuf() == this)
        sf::err().rdbuf(previous);
}

void SfmlErrorLog::take(const char* text, std::size_t count, Clock::time_point now)
{
    if (mutedHere)
        return;
    const std::lock_guard<std::mutex> lock(mutex);
    for (std::size_t i = 0; i < count; ++i) {
        if (text[i] == '\n') {
            emit(now);
        } else if (line.size() < maxLineLength) {
            line += text[i];
        }
    }
}

void SfmlErrorLog::finish()
{
    const std::lock_guard<std::mutex> lock(mutex);
    if (!line.empty())
        emit(Clock::now());
    if (dropped > 0) {
        Debug::log<SfmlErrorLog>(std::to_string(dropped) + " more lines from SFML were not logged", LogLevel::Warning);
        dropped = 0;
    }
    // Everything owed is written: what comes after is not part of the flood
    // before, so it gets a fresh second of its own.
    windowStart = {};
    linesInWindow = 0;
}

void SfmlErrorLog::emit(Clock::time_point now)
{
    // Fifteen lines within one second log ten and leave dropped at 5; the next newline a second or
    // more after windowStart first reports those 5, then logs its own line.
    if (now - windowStart >= std::chrono::seconds(1)) {
        if (dropped > 0)
            Debug::log<SfmlErrorLog>(std::to_string(dropped) + " more lines from SFML were not logged",
                                     LogLevel::Warning);
        windowStart = now;
        linesInWindow = 0;
        dropped = 0;
    }
    if (line.empty())
        return;
    if (linesInWindow < linesPerSecond) {
        ++linesInWindow;
        Debug::log<SfmlErrorLog>(line, LogLevel::Warning);
    } else {
        ++dropped;
    }
    line.clear();
}

SfmlErrorLog::int_type SfmlErrorLog::overflow(int_type c)
{
    // An eof argument carries no character; not_eof turns it into a value that means success.
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char one = traits_type::to_char_type(c);
    take(&one, 1, Clock::now());
    return c;
}

std::streamsize SfmlErrorLog::xsputn(const char* text, std::streamsize count)
{
    if (count > 0)
        take(text, static_cast<std::size_t>(count), Clock::now());
    return count;
}

int SfmlErrorLog::sync()
{
    return 0;
}
