// libFuzzer entry: see tests/fuzz/FuzzTargets.h.
#include "tests/fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz::navMeshCache(data, size); }
