#pragma once

// What every fuzz target shares: the invariant check, input split into
// files, and a scratch folder of its own.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fuzz {

// Aborts, so libFuzzer keeps the input, when an invariant does not hold.
inline void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz: broken invariant: %s\n", what);
        std::abort();
    }
}

// The input as files: the parts between NUL bytes, in order.
inline std::vector<std::string> splitAtNul(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            parts.emplace_back();
        else
            parts.back() += static_cast<char>(data[i]);
    }
    return parts;
}

// A file reader (as the map parser takes one) that serves the parts after
// the first, one per request, whatever path is asked for.
class ServedParts {
public:
    explicit ServedParts(const std::vector<std::string>& parts)
        : parts(&parts)
    {
    }
    bool operator()(const std::string&, std::string& text, std::string& why)
    {
        if (next >= parts->size()) {
            why = "no more parts";
            return false;
        }
        text = (*parts)[next++];
        return true;
    }

private:
    const std::vector<std::string>* parts;
    std::size_t next = 1;
};

// A folder for this run's files, on tmpfs where there is one (an fsync there
// costs nothing), removed when the process exits. `target` names it.
inline const std::filesystem::path& scratchFolder(const char* target)
{
    namespace fs = std::filesystem;
    static const fs::path path = [target] {
        const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path made = base / ("korvath-" + std::string(target) + "-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(made);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        });
        return made;
    }();
    return path;
}

}  // namespace fuzz
