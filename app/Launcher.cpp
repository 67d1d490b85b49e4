#include "app/Launcher.h"

#include <cstdio>

namespace app {
int launch(int, char**)
{
    std::puts("colossus");
    return 0;
}
} // namespace app
