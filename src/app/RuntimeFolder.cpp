/*
 * Finds the executable's folder through a /proc link and makes it the working directory, with an
 * empty folder string as the sign that the lookup failed.
 */
#include "app/RuntimeFolder.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

std::string RuntimeFolder::executableFolder()
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return executable.parent_path().string();
}

bool RuntimeFolder::enter(std::string& error)
{
    const std::string folder = executableFolder();
    if (folder.empty()) {
        error = "cannot find the game's own folder (/proc/self/exe is not readable)";
        return false;
    }
    // This moves the whole process, so relative paths resolve differently before and after it.
    if (::chdir(folder.c_str()) != 0) {
        error = "cannot change into the game's folder \"" + folder + "\": " + std::strerror(errno);
        return false;
    }
    return true;
}
