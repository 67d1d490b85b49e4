// Where the code of this game lies on disk: the executable's folder, or the shared library's when a host's
// own process loaded the game (a phone's, or a JVM), whose executable is not ours.
#pragma once

#include <filesystem>

namespace engine {

// The folder of the file (executable or shared library) that holds this function; empty when unknown.
std::filesystem::path moduleFolder();

} // namespace engine
