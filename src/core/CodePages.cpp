#include "core/CodePages.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Bits of a /proc/self/pagemap entry.
constexpr std::uint64_t pagePresent = 1ull << 63;
constexpr std::uint64_t pageSwapped = 1ull << 62;
constexpr std::uint64_t fileOrSharedPage = 1ull << 61;

struct Mapping {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
};

// The executable mappings of files, from /proc/self/maps (which, unlike
// smaps, does not walk the page tables to count pages).
std::vector<Mapping> codeMappings()
{
    std::vector<Mapping> found;
    std::FILE* maps = std::fopen("/proc/self/maps", "re");
    if (!maps)
        return found;
    char line[4096];
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long start = 0;
        unsigned long end = 0;
        char perms[5] = {};
        unsigned long inode = 0;
        if (std::sscanf(line, "%lx-%lx %4s %*s %*s %lu", &start, &end, perms, &inode) == 4 && perms[2] == 'x'
            && perms[3] == 'p' && inode != 0)
            found.push_back({start, end});
    }
    std::fclose(maps);
    return found;
}

// Whether each page of `mapping` is either not mapped or the file's own page:
// not a private copy, in memory or swapped out. A page map that cannot be
// read answers no.
bool onlyFilePages(int pageMap, const Mapping& mapping, std::size_t pageSize, std::vector<std::uint64_t>& entries)
{
    const std::size_t pages = (mapping.end - mapping.start) / pageSize;
    entries.resize(pages);
    const off_t at = static_cast<off_t>(mapping.start / pageSize * sizeof(std::uint64_t));
    const std::size_t bytes = pages * sizeof(std::uint64_t);
    if (pread(pageMap, entries.data(), bytes, at) != static_cast<ssize_t>(bytes))
        return false;
    for (const std::uint64_t entry : entries) {
        if ((entry & pageSwapped) || ((entry & pagePresent) && !(entry & fileOrSharedPage)))
            return false;
    }
    return true;
}

}  // namespace

std::size_t CodePages::release()
{
    const int pageMap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (pageMap < 0)
        return 0;
    const std::size_t pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::vector<std::uint64_t> entries;
    std::size_t released = 0;
    for (const Mapping& mapping : codeMappings()) {
        // A private copy would be lost: the next fault maps the file's page.
        if (!onlyFilePages(pageMap, mapping, pageSize, entries))
            continue;
        if (madvise(reinterpret_cast<void*>(mapping.start), mapping.end - mapping.start, MADV_DONTNEED) == 0)
            released += mapping.end - mapping.start;
    }
    close(pageMap);
    return released;
}
