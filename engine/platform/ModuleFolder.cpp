/*
 * Asks the dynamic linker which loaded file contains this very function and returns that file's
 * folder; other platforms get an empty path.
 */
#include "engine/platform/ModuleFolder.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace engine {

std::filesystem::path moduleFolder()
{
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&moduleFolder), &info) && info.dli_fname && *info.dli_fname)
        return std::filesystem::path(info.dli_fname).parent_path();
#endif
    return {};
}

} // namespace engine
