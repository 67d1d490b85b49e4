// One desktop OpenGL context for the pixel tests of a test process, made on first use; null where none can be.
#pragma once

#include <memory>

#include "engine/render/gl/GlBackend.h"

namespace testing_support {

inline engine::OffscreenGl* offscreenContext()
{
    static std::unique_ptr<engine::OffscreenGl> gl = engine::OffscreenGl::create();
    return gl.get();
}

} // namespace testing_support
