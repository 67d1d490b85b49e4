/*
 * Trims the heap through malloc_trim on glibc, and does nothing elsewhere.
 */
#include "engine/platform/Memory.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace engine {

void returnFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace engine
