#include "core/CodePages.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

bool mapped(const void* address)
{
    const int pageMap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (pageMap < 0)
        return false;
    const auto page = reinterpret_cast<std::uintptr_t>(address) / static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    std::uint64_t entry = 0;
    const bool read = pread(pageMap, &entry, sizeof entry, static_cast<off_t>(page * sizeof entry)) == sizeof entry;
    close(pageMap);
    return read && (entry >> 63) != 0;
}

// Two executable private mappings of one file: one as the loader leaves a
// library's code, one with a page the process wrote to (as relocations or a
// debugger's breakpoint do) before it was made executable.
class CodePagesTest : public testing::Test {
protected:
    void SetUp() override
    {
        pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        const int pageMap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
        if (pageMap < 0)
            GTEST_SKIP() << "this system does not let a process read its page map";
        close(pageMap);
        // In the build tree: a temporary folder may be mounted without exec.
        path = "code-pages-test-" + std::to_string(getpid());
        const int file = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(file, 0);
        const std::vector<unsigned char> bytes(pageSize, fileByte);
        ASSERT_EQ(write(file, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        clean = static_cast<unsigned char*>(mmap(nullptr, pageSize, PROT_READ | PROT_EXEC, MAP_PRIVATE, file, 0));
        copied = static_cast<unsigned char*>(mmap(nullptr, pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE, file, 0));
        close(file);
        if (clean == MAP_FAILED || copied == MAP_FAILED)
            GTEST_SKIP() << "this file system does not map files for execution";
        copied[0] = copyByte;
        ASSERT_EQ(mprotect(copied, pageSize, PROT_READ | PROT_EXEC), 0);
    }

    void TearDown() override
    {
        if (clean && clean != MAP_FAILED)
            munmap(clean, pageSize);
        if (copied && copied != MAP_FAILED)
            munmap(copied, pageSize);
        unlink(path.c_str());
    }

    static constexpr unsigned char fileByte = 0xAB;
    static constexpr unsigned char copyByte = 0x11;
    std::size_t pageSize = 0;
    std::string path;
    unsigned char* clean = nullptr;
    unsigned char* copied = nullptr;
};

}  // namespace

TEST_F(CodePagesTest, UnmapsTheFilesOwnPagesAndKeepsAPrivateCopy)
{
    ASSERT_EQ(clean[0], fileByte);
    ASSERT_TRUE(mapped(clean));

    EXPECT_GE(CodePages::release(), pageSize);

    EXPECT_FALSE(mapped(clean)) << "the file's own page stayed mapped";
    EXPECT_TRUE(mapped(copied)) << "the mapping with a private copy was released";
    EXPECT_EQ(copied[0], copyByte);
    // The next use maps the file's page again.
    EXPECT_EQ(clean[0], fileByte);
    EXPECT_TRUE(mapped(clean));
}
