#pragma once

#include <string>

// One game per runtime folder: two would overwrite each other's settings
// and log. The lock is an flock on a file in the runtime folder, held for
// the life of the process and released by the kernel however it ends.
class InstanceLock {
public:
    InstanceLock() = default;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

    // Creates `path` if needed and locks it. False when another process holds
    // it (`error` says the game is already running there) or the file cannot
    // be made (`error` says why).
    bool acquire(const std::string& path, std::string& error);

private:
    int fd = -1;
};
