#include "core/RegularFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

std::string tooLarge(std::size_t maxSize)
{
    return "it is larger than " + std::to_string(maxSize) + " bytes";
}

bool writeAll(int fd, const std::string& text)
{
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// Flushing the folder makes the rename itself survive a power cut; the new
// file is complete either way, so a failure here is not an error.
void syncFolder(const fs::path& file)
{
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

RegularFile::Result RegularFile::read(const std::string& path, std::size_t maxSize, std::string& text, std::string& why)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0) {
        why = std::strerror(errno);
        return Result::Unopenable;
    }
    if (S_ISDIR(info.st_mode)) {
        why = "it is a folder";
        return Result::Unopenable;
    }
    if (!S_ISREG(info.st_mode)) {
        why = "it is " + kindOf(info.st_mode) + ", not a regular file";
        return Result::Refused;
    }
    if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > maxSize) {
        why = tooLarge(maxSize);
        return Result::Refused;
    }
    // Non-blocking, so a FIFO swapped in since the check cannot hang us.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return Result::Unopenable;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        why = "it is not a regular file";
        return Result::Refused;
    }
    text.clear();
    text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            why = std::strerror(errno);
            ::close(fd);
            return Result::Refused;
        }
        if (got == 0)
            break;
        if (static_cast<std::size_t>(got) > maxSize - text.size()) {
            ::close(fd);
            why = tooLarge(maxSize);
            return Result::Refused;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return Result::Read;
}

std::string RegularFile::kindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISDIR(mode))
        return "a folder";
    return "something else";
}

bool RegularFile::replace(const std::string& path, const std::string& text, std::string& why)
{
    const fs::path target(path);
    const std::string tempPath = target.string() + RegularFile::tempMark + std::to_string(::getpid());

    // A leftover from an earlier run with the same process id is stale.
    ::unlink(tempPath.c_str());
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }

    // Keep the permissions the player gave the old file.
    struct stat old { };
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);

    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    int failure = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    // Only a regular file (or none) is ever replaced: a device or FIFO that
    // took the name since it was read stays what it is.
    struct stat now { };
    if (ok && ::lstat(target.c_str(), &now) == 0 && !S_ISREG(now.st_mode)) {
        ok = false;
        why = "it is " + RegularFile::kindOf(now.st_mode) + ", not a regular file";
    } else if (ok && std::rename(tempPath.c_str(), target.c_str()) != 0) {
        ok = false;
        failure = errno;
    }
    if (!ok) {
        if (failure != 0)
            why = std::strerror(failure);
        ::unlink(tempPath.c_str());
        return false;
    }
    syncFolder(target);
    return true;
}
