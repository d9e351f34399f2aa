#include "core/RegularFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

std::string tooLarge(std::size_t maxSize)
{
    return "it is larger than " + std::to_string(maxSize) + " bytes";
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
