#pragma once

// Small-file input and output for the saved game files.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace crossrace {

// Creates dir and any missing parents, each new one with mode 0700 (the data
// is private to the game). True when dir exists as a directory afterwards.
bool ensurePrivateDirectory(const std::filesystem::path& dir);

// Replaces target with exactly contents, or leaves the old file untouched.
// The text goes to a uniquely named temporary file in the same directory
// (".<name>.tmp.<pid>.<n>"), locked with flock while it is written, which is
// flushed to disk and then renamed over target; the directory is synced so
// the rename itself survives a power loss. The directory is created first if
// it is missing. On any failure the temporary file is removed and the result
// is false. False is also returned
// when the directory cannot be synced after the rename; the new text is then
// in place but might not survive a power loss. After a successful save the
// temporary files of the same target that no writer holds locked (left by a
// crashed or killed save) are removed.
bool writeFileAtomically(const std::filesystem::path& target, std::string_view contents);

// The first maxBytes bytes of the file (all of it when it is shorter), or
// nullopt when it cannot be opened or read or is not a regular file. A FIFO,
// a device, a socket or a directory in its place is refused without waiting
// on it.
std::optional<std::string> readFilePrefix(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace crossrace
