#pragma once

#include <filesystem>
#include <string>

// A throw-away runtime folder (bin/, assets/, config/, logs/) in the system's
// temporary directory. While it exists the working directory is its bin/, so
// the game's "../" paths land inside it; the destructor returns to the
// previous working directory and deletes the whole tree.
class TempRuntimeFolder {
public:
    TempRuntimeFolder();
    ~TempRuntimeFolder();
    TempRuntimeFolder(const TempRuntimeFolder&) = delete;
    TempRuntimeFolder& operator=(const TempRuntimeFolder&) = delete;

    // Absolute paths.
    const std::filesystem::path& root() const { return rootPath; }
    std::filesystem::path bin() const { return rootPath / "bin"; }
    std::filesystem::path assets() const { return rootPath / "assets"; }
    std::filesystem::path config() const { return rootPath / "config"; }
    std::filesystem::path logs() const { return rootPath / "logs"; }
    // `relative` is taken from the root, e.g. "config/settings.txt".
    std::filesystem::path path(const std::filesystem::path& relative) const { return rootPath / relative; }

    // Writes `bytes` exactly as given, creating parent folders as needed.
    void writeFile(const std::filesystem::path& relative, const std::string& bytes) const;
    // The file's bytes; empty when it cannot be read.
    std::string readFile(const std::filesystem::path& relative) const;
    // Copies a file from anywhere (e.g. under KORVATH_SOURCE_DIR) into the folder.
    void copyIn(const std::filesystem::path& source, const std::filesystem::path& relative) const;

private:
    std::filesystem::path rootPath;
    std::filesystem::path previousWorkingDir;
};
