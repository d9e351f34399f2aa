/*
 * Opens the lock file and takes a non-blocking exclusive flock on it; the open descriptor in fd is
 * what holds the lock, so it stays open until the destructor or a later successful acquire closes
 * it.
 */
#include "app/InstanceLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

std::string absolute(const std::string& path)
{
    std::error_code error;
    const auto full = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    return error ? path : full.parent_path().string();
}

}  // namespace

InstanceLock::~InstanceLock()
{
    if (fd >= 0)
        ::close(fd);
}

bool InstanceLock::acquire(const std::string& path, std::string& error)
{
    const int opened = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (opened < 0) {
        error = "cannot create the lock file \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    if (::flock(opened, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since close may change errno before it is examined below.
        const int failure = errno;
        ::close(opened);
        if (failure == EWOULDBLOCK)
            error = "the game is already running in \"" + absolute(path)
                + "\"; close it first, or use another copy of the game folder";
        else
            error = "cannot lock \"" + path + "\": " + std::strerror(failure);
        return false;
    }
    // An earlier lock is let go only once the new one is held, so a failed call leaves it in
    // place.
    if (fd >= 0)
        ::close(fd);
    fd = opened;
    return true;
}
