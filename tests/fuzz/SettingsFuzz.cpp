// Fuzz target "settings": parseLine on every line, and a read-write round
// trip through a real file: what read() gives must survive write() and a
// second read(), and a second write() must change nothing.
//
// Two losses are inherent in the file format and left out of the check: a
// key starting with '#' (from a line with leading blanks) is written back in
// the first column and so becomes a comment; and a value ending in CR loses
// that CR, since the reader drops a CR before each LF.

#include "FuzzHarness.hpp"
#include "core/SettingsFile.hpp"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <locale>
#include <map>
#include <string>

namespace {

using fuzz::check;

namespace fs = std::filesystem;

std::string slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void spill(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string withoutTrailingCr(std::string value)
{
    while (!value.empty() && value.back() == '\r')
        value.pop_back();
    return value;
}

std::map<std::string, std::string> comparable(const std::map<std::string, std::string>& entries)
{
    std::map<std::string, std::string> kept;
    for (const auto& [key, value] : entries) {
        if (key.front() != '#')
            kept.emplace(key, withoutTrailingCr(value));
    }
    return kept;
}

void checkParseLine(const SettingsFile& file, const std::string& line)
{
    const auto& ctype = std::use_facet<std::ctype<char>>(file.locale);
    const auto [key, value] = file.parseLine(line);
    if (line.empty() || line.front() == '#') {
        check(key.empty() && value.empty(), "a comment or blank line gave a key or value");
        return;
    }
    for (const char c : key)
        check(c != '=' && !ctype.is(std::ctype_base::space, c), "a key holds '=' or whitespace");
    if (!value.empty())
        check(value.front() != '=' && !ctype.is(std::ctype_base::space, value.front()),
              "a value starts with '=' or whitespace");
    check(line.size() >= key.size() + value.size(), "key and value longer than the line");
    check(line.compare(line.size() - value.size(), value.size(), value) == 0, "the value is not the line's end");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const fs::path path = fuzz::scratchFolder("settings") / "settings.txt";
    spill(path, bytes);

    SettingsFile first;
    first.path = path.string();
    std::size_t start = 0;
    while (start <= bytes.size()) {
        const std::size_t end = bytes.find('\n', start);
        const std::string line = bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
        checkParseLine(first, line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }

    check(first.read(), "reading the file failed");
    check(first.write(), "writing the file failed");
    const std::string once = slurp(path);

    SettingsFile second;
    second.path = path.string();
    check(second.read(), "reading the rewritten file failed");
    check(comparable(second.entries) == comparable(first.entries), "entries changed in a write and read");
    check(second.write(), "writing the file again failed");

    SettingsFile third;
    third.path = path.string();
    check(third.read(), "reading the twice rewritten file failed");
    check(comparable(third.entries) == comparable(second.entries), "entries changed in a second write and read");
    // Every line now ends in LF; only values and comment lines that still end
    // in CR can shrink once more.
    if (once.find("\r\n") == std::string::npos)
        check(slurp(path) == once, "a second write changed the file");
    return 0;
}
