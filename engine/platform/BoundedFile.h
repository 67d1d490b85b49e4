// Files the game reads or keeps in its data folder, or is named on its command line: only regular files of a
// bounded size, and never a wait on a pipe or a device.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// Why `file` cannot be used as a regular file ("... is not a regular file (a pipe)"); empty when it can, or
// when there is nothing there yet.
std::string notARegularFile(const std::filesystem::path& file);

enum class DataFileRead { Read, Absent, Refused };
// The whole of a regular file of at most `maxBytes`; Refused, with why, for anything else or anything larger
// (a file that grows past the bound while it is read too).
DataFileRead readDataFile(const std::filesystem::path& file, size_t maxBytes, std::vector<unsigned char>& out,
                          std::string& why);
DataFileRead readDataFile(const std::filesystem::path& file, size_t maxBytes, std::string& out, std::string& why);

// Moves `file` (of any kind) aside beside itself as "<name>.damaged-<seconds>[-n]"; the new path, or empty
// with why when it cannot.
std::filesystem::path setDataFileAside(const std::filesystem::path& file, std::string& why);

} // namespace engine
