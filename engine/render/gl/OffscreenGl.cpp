// Displayless GL contexts: EGL on Mesa's surfaceless platform, or an SDL window on the offscreen video driver.
#include <cstdlib>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>

#include "engine/render/gl/GlBackend.h"

namespace engine {

namespace {
// Gets a GL context current without a display. Both factories start from an empty object and let a
// helper fill in its handles: desktop GL tries EGL first and SDL second, while ES has EGL alone. A
// helper hands out its handles on success and otherwise leaves a reason, so a failed EGL try
// leaves the members null for SDL to fill. From then on window_ tells the two kinds apart:
// makeCurrent and the destructor take the SDL path when it is set and the EGL path otherwise.
bool tryEgl(void*& display, void*& context, std::string& why, bool es = false)
{
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        why = "no eglGetPlatformDisplayEXT";
        return false;
    }
    EGLDisplay dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, &major, &minor)) {
        why = "EGL surfaceless display unavailable";
        return false;
    }
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                    es ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT, EGL_RED_SIZE, 8,
                                    EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_DEPTH_SIZE, 24, EGL_NONE};
    EGLConfig config;
    EGLint count = 0;
    // eglChooseConfig also succeeds when nothing matches, hence the separate test of count. The
    // API has to be bound before eglCreateContext, which makes a context of whichever kind is
    // bound.
    if (!eglChooseConfig(dpy, configAttribs, &config, 1, &count) || count == 0 || !eglBindAPI(es ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) {
        eglTerminate(dpy);
        why = es ? "no EGL config for OpenGL ES 3" : "no EGL config for desktop GL";
        return false;
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    // ES has no core or compatibility profile, so this list leaves out the profile mask.
    const EGLint esAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, es ? esAttribs : contextAttribs);
    // With no surface bound there is no default framebuffer to draw into; the renderer has to
    // bring a framebuffer of its own.
    if (ctx == EGL_NO_CONTEXT || !eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
        if (ctx != EGL_NO_CONTEXT)
            eglDestroyContext(dpy, ctx);
        eglTerminate(dpy);
        why = es ? "EGL could not make an OpenGL ES 3.0 context current"
                 : "EGL could not make a GL 3.3 core context current";
        return false;
    }
    display = dpy;
    context = ctx;
    return true;
}

bool trySdl(void*& window, void*& context, std::string& why)
{
    // Only the offscreen driver: this path must never open a visible window or wait for a display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = std::string("SDL offscreen video: ") + SDL_GetError();
        return false;
    }
    // SDL reads these attributes when the window and context are created, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* w = SDL_CreateWindow("colossus-offscreen", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext c = w ? SDL_GL_CreateContext(w) : nullptr;
    if (!c) {
        // The error text is copied before the cleanup, whose SDL calls could replace it.
        why = std::string("SDL offscreen GL: ") + SDL_GetError();
        if (w)
            SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    window = w;
    context = c;
    return true;
}
} // namespace

std::unique_ptr<OffscreenGl> OffscreenGl::create(std::string* error)
{
    std::unique_ptr<OffscreenGl> gl(new OffscreenGl());
    std::string eglWhy, sdlWhy;
    if (tryEgl(gl->display_, gl->context_, eglWhy)) {
        gl->kind_ = "egl-surfaceless";
        return gl;
    }
    if (trySdl(gl->window_, gl->context_, sdlWhy)) {
        gl->kind_ = "sdl-offscreen";
        return gl;
    }
    // Both reasons are given, as in "no eglGetPlatformDisplayEXT; SDL offscreen GL: ...".
    if (error)
        *error = eglWhy + "; " + sdlWhy;
    return nullptr;
}

std::unique_ptr<OffscreenGl> OffscreenGl::createEs(std::string* error)
{
    std::unique_ptr<OffscreenGl> gl(new OffscreenGl());
    std::string why;
    if (tryEgl(gl->display_, gl->context_, why, true)) {
        gl->kind_ = "egl-surfaceless-es";
        // makeCurrent needs this to bind the matching API again.
        gl->es_ = true;
        return gl;
    }
    if (error)
        *error = why;
    return nullptr;
}

OffscreenGl::~OffscreenGl()
{
    // After a failed create both handles are null and neither branch runs.
    if (window_) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
        SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    } else if (display_) {
        // EGL puts off destroying a context while it is current, so it is released first.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
        // The display stays initialised: Mesa shares it between contexts and terminating it under
        // another live context of this process would pull that one down too.
    }
}

bool OffscreenGl::makeCurrent()
{
    if (window_)
        return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_)) == 0;
    eglBindAPI(es_ ? EGL_OPENGL_ES_API : EGL_OPENGL_API); // the bound API picks which kind of context is current
    return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
}

} // namespace engine
