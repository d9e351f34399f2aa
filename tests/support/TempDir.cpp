/*
 * Creates a uniquely named folder tree, makes its bin/ the working directory and undoes both on
 * destruction. The working directory belongs to the whole process, so nested instances must be
 * destroyed in reverse order of creation for the first directory to come back. The file helpers
 * resolve relative paths against the root, not against the working directory.
 */
#include "support/TempDir.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

TempRuntimeFolder::TempRuntimeFolder()
{
    std::string pattern = (fs::temp_directory_path() / "korvath-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs a writable, null-terminated copy of the
    // pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data()))
        throw std::runtime_error("cannot create a temporary folder from " + pattern);
    rootPath = buffer.data();
    for (const char* folder : {"bin", "assets", "config", "logs"})
        fs::create_directories(rootPath / folder);
    previousWorkingDir = fs::current_path();
    fs::current_path(bin());
}

TempRuntimeFolder::~TempRuntimeFolder()
{
    std::error_code error;
    // Leaves the tree before deleting it. The error_code overloads report failures without
    // throwing, which a destructor must not do.
    fs::current_path(previousWorkingDir, error);
    // Tests may have left read-only or odd entries behind; deletion is best effort.
    fs::remove_all(rootPath, error);
}

void TempRuntimeFolder::writeFile(const fs::path& relative, const std::string& bytes) const
{
    const fs::path target = path(relative);
    if (target.has_parent_path())
        fs::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + target.string());
}

std::string TempRuntimeFolder::readFile(const fs::path& relative) const
{
    std::ifstream in(path(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void TempRuntimeFolder::copyIn(const fs::path& source, const fs::path& relative) const
{
    const fs::path target = path(relative);
    if (target.has_parent_path())
        fs::create_directories(target.parent_path());
    fs::copy_file(source, target, fs::copy_options::overwrite_existing);
}
