#pragma once

#include <cstddef>
#include <ctime>
#include <fstream>
#include <string>
#include <typeinfo>
#include <vector>

// Level of one log line; any other value writes no tag.
enum class LogLevel : int { Info = 0, Warning = 1, Error = 2 };

// The program's log: "../logs/Release.log", truncated at every start.
// Every line reads [hh:mm:ss][LEVEL][Class]message. Warning and error lines
// reach the file at once; info lines when the buffer fills or the file
// closes. Any thread may write. The file grows to maxBytes at most (held keys
// log a line a frame); then one line says it was cut, and only warnings and
// errors are still written, within errorRoom bytes more.
class Debug {
public:
    static std::string logPath;
    static std::ofstream logFile;

    // When set, every formatted line (without "\n") is also appended here;
    // tests use it to observe what the game reports.
    static std::vector<std::string>* capture;

    // The size limits, in bytes; tests lower them.
    static std::size_t maxBytes;
    static std::size_t errorRoom;

    // Creates the log folder if needed and opens the log file.
    static bool init();

    template <class T> static void log(const std::string& message, LogLevel level = LogLevel::Info)
    {
        write(className(typeid(T)), message, level);
    }

    // Formats one line for the given local time; no trailing newline.
    static std::string formatLine(const std::tm& localTime, LogLevel level, const std::string& className,
                                  const std::string& message);

    // The plain, unqualified name of a class ("Game", not "4Game").
    static std::string className(const std::type_info& type);

private:
    static void write(const std::string& className, const std::string& message, LogLevel level);
    // Bytes written since init, and whether the cut line was written.
    static std::size_t written;
    static bool cut;
};
