// Which GL the renderer runs on, and the shader dialect that goes with it.
#include "engine/render/gl/GlApi.h"

#include <cstring>
#include <string_view>

namespace engine::gl {

namespace {
constexpr std::string_view kDesktopVersion = "#version 330 core\n";
// Highp everywhere: positions and shadow depths lose too much at mediump on phones.
constexpr std::string_view kEsPrelude = "#version 300 es\n"
                                        "precision highp float;\n"
                                        "precision highp int;\n"
                                        "precision highp sampler2D;\n"
                                        "precision highp sampler2DShadow;\n";
} // namespace

#ifdef __EMSCRIPTEN__
bool isEs() { return true; }
int version() { return 30; }
bool hasExtension(const char* name)
{
    GLint n = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &n);
    for (GLint i = 0; i < n; ++i) {
        const char* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        // WebGL names its extensions without the GL_ the desktop puts before them.
        if (e && (std::strcmp(e, name) == 0 || (std::strncmp(name, "GL_", 3) == 0 && std::strcmp(e, name + 3) == 0)))
            return true;
    }
    return false;
}
#else
bool isEs() { return !epoxy_is_desktop_gl(); }
int version() { return epoxy_gl_version(); }
bool hasExtension(const char* name) { return epoxy_has_gl_extension(name); }
#endif

bool usable() { return isEs() ? version() >= 30 : version() >= 33; }

std::string shaderSource(const char* source)
{
    std::string_view s(source);
    if (!isEs() || !s.starts_with(kDesktopVersion))
        return std::string(s);
    std::string out(kEsPrelude);
    out += s.substr(kDesktopVersion.size());
    return out;
}

} // namespace engine::gl
