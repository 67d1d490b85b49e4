// Where the build put the game and where its sources are. Kept out of the compile lines of the other test
// files, so that a clone in another folder still finds them in the compiler cache.
#pragma once

namespace testing_support {

const char* colossusBinary();
const char* sourceDir();

} // namespace testing_support
