/*
 * Writes log lines to one file, capped in size, and can copy them to a vector as well. init opens
 * the file and resets the byte count; write then formats each line, takes a lock and decides
 * whether it still fits. Past the limit only warnings and errors go on, within a small extra room.
 */
#include "core/Debug.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

// A folder until init appends the file name to it, so it must end in a slash, and init is meant to
// run once.
std::string Debug::logPath = "../logs/";
std::ofstream Debug::logFile;
std::vector<std::string>* Debug::capture = nullptr;
// 16 MiB for all lines; errorRoom below adds 1 MiB for urgent ones.
std::size_t Debug::maxBytes = 16u << 20;
std::size_t Debug::errorRoom = 1u << 20;
std::size_t Debug::written = 0;
bool Debug::cut = false;

bool Debug::init()
{
    namespace fs = std::filesystem;
    std::error_code error;
    // A file in the way of the folder, or a folder we may not create, fails
    // start-up instead of throwing.
    if (!fs::is_directory(logPath, error)) {
        if (fs::exists(logPath, error))
            return false;
        fs::create_directories(logPath, error);
        if (error)
            return false;
    }
    logPath += "Release.log";
    logFile.open(logPath, std::ios::out | std::ios::trunc);
    if (!logFile.is_open())
        return false;
    written = 0;
    cut = false;
    log<Debug>("Loaded log file", LogLevel::Info);
    return true;
}

namespace {

void appendTwoDigits(std::string& out, int value)
{
    if (value < 10)
        out += '0';
    out += std::to_string(value);
}

const char* levelTag(LogLevel level)
{
    switch (level) {
    case LogLevel::Info:
        return "[INFO]";
    case LogLevel::Warning:
        return "[WARNING]";
    case LogLevel::Error:
        return "[ERROR]";
    }
    return "";
}

}  // namespace

std::string Debug::formatLine(const std::tm& localTime, LogLevel level, const std::string& className,
                              const std::string& message)
{
    std::string line;
    // The fixed parts take at most 21 characters: 10 for the time, 9 for "[WARNING]" and 2
    // brackets.
    line.reserve(24 + className.size() + message.size());
    line += '[';
    appendTwoDigits(line, localTime.tm_hour);
    line += ':';
    appendTwoDigits(line, localTime.tm_min);
    line += ':';
    appendTwoDigits(line, localTime.tm_sec);
    line += ']';
    line += levelTag(level);
    line += '[';
    line += className;
    line += ']';
    line += message;
    return line;
}

std::string Debug::className(const std::type_info& type)
{
    // The demangled text comes from malloc, so free must release it, not delete.
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : type.name();
    // Keeps what follows the last scope: "sf::Music" becomes "Music".
    const auto scope = name.rfind("::");
    if (scope != std::string::npos)
        name.erase(0, scope + 2);
    return name;
}

void Debug::write(const std::string& className, const std::string& message, LogLevel level)
{
    const std::time_t now = std::time(nullptr);
    std::tm localTime{};
    // Fills a tm of its own, where localtime would share one between threads.
    localtime_r(&now, &localTime);
    const std::string line = formatLine(localTime, level, className, message);
    // SFML's error stream reaches the log from the audio library's threads.
    static std::mutex writing;
    const std::lock_guard<std::mutex> lock(writing);
    // Comes before the size checks, so a capture also receives lines the file leaves out.
    if (capture)
        capture->push_back(line);
    const bool urgent = level == LogLevel::Warning || level == LogLevel::Error;
    // The 1 is the newline. This branch runs once per log, as cut stays set until init.
    if (written + line.size() + 1 > maxBytes && !cut) {
        cut = true;
        const std::string note = formatLine(localTime, LogLevel::Warning, "Debug",
                                            "The log reached its limit of " + std::to_string(maxBytes)
                                                + " bytes; later lines are left out, except warnings and errors");
        logFile << note << '\n';
        logFile.flush();
        written += note.size() + 1;
    }
    // Once cut, even a short info line that would fit stays out; with the defaults, urgent lines
    // continue up to 17 MiB in total.
    if (cut && (!urgent || written + line.size() + 1 > maxBytes + errorRoom))
        return;
    logFile << line << '\n';
    written += line.size() + 1;
    // A warning or an error must survive a crash or a kill that follows it.
    if (urgent)
        logFile.flush();
}
