#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

// Reads files that the user names (settings, maps, tilesets, templates,
// images) without trusting what the name points to.
namespace RegularFile {

enum class Result {
    Read,        // `text` holds the whole file
    Unopenable,  // missing, a folder, or open/stat failed
    Refused,     // not a regular file (also behind a link), or larger than the cap
};

// Reads the regular file at `path` (links followed) into `text`, at most
// `maxSize` bytes. A device, FIFO or socket is never opened, so nothing
// blocks or streams for ever; a file that grows past the cap while being read
// is refused too. On any result but Read, `why` says what is wrong ("it is a
// FIFO, not a regular file", "it is larger than 16777216 bytes", or the
// system's reason) and `text` is unspecified.
Result read(const std::string& path, std::size_t maxSize, std::string& text, std::string& why);

// A temporary file of replace() is the target's path + tempMark + the process id.
inline constexpr const char* tempMark = ".tmp-";

// Replaces the file at `path` with `text` through a temporary file beside it
// that then takes its name, so an interrupted write never leaves a half file
// and the old one stays whole until the new one is complete. Keeps the old
// file's permissions; only a regular file (or none) is ever replaced. On
// failure (full disk, read-only folder...) `why` says what went wrong, the
// old file is as it was and no temporary file is left.
bool replace(const std::string& path, const std::string& text, std::string& why);

// What a file of this st_mode is, for messages: "a FIFO", "a socket", "a
// device", "a folder" or "something else".
std::string kindOf(mode_t mode);

}  // namespace RegularFile
