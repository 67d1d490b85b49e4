/*
 * Returns two paths from macros, which must expand to C strings here.
 */
#include "tests/support/BuildPaths.h"

namespace testing_support {

const char* colossusBinary() { return COLOSSUS_BINARY; }
const char* sourceDir() { return COLOSSUS_SOURCE_DIR; }

} // namespace testing_support
