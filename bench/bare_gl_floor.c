/* The least a picture costs in memory on this machine's OpenGL: a context made the way the game makes its
 * offscreen one (EGL, no surface, OpenGL 3.3 core), a 1280x720 colour and depth target, one shader pair and
 * one triangle, the pixels read back; nothing of the game. Its peak is the floor any screenshot stands on.
 * cc bench/bare_gl_floor.c -o /tmp/bare_gl_floor -lEGL -lGL && /tmp/bare_gl_floor */
#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The kernel's high-water mark of resident memory, which does not fall when memory is freed, so a
   later reading includes all earlier peaks. A line "VmHWM: 51200 kB" gives 50.0, since atof stops
   at the unit. Without the file or the line the result is 0. */
static double peak_mb(void)
{
    FILE* f = fopen("/proc/self/status", "r");
    char line[256];
    double kb = 0;
    while (f && fgets(line, sizeof line, f))
        if (strncmp(line, "VmHWM:", 6) == 0)
            kb = atof(line + 6);
    if (f)
        fclose(f);
    return kb / 1024.0;
}

int main(void)
{
    const int w = 1280, h = 720;
    /* An extension function, looked up at run time; null means there is no such platform call and
       ends in the "no EGL display" message. */
    PFNEGLGETPLATFORMDISPLAYEXTPROC platformDisplay =
        (PFNEGLGETPLATFORMDISPLAYEXTPROC)eglGetProcAddress("eglGetPlatformDisplayEXT");
    EGLDisplay dpy = platformDisplay ? platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, NULL)
                                     : EGL_NO_DISPLAY;
    /* Desktop OpenGL has to be bound before the context is made, because EGL creates contexts for
       the bound API and starts out with OpenGL ES. */
    if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, NULL, NULL) || !eglBindAPI(EGL_OPENGL_API)) {
        puts("no EGL display");
        return 0;
    }
    const EGLint attrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                            EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext ctx = eglCreateContext(dpy, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attrs);
    if (ctx == EGL_NO_CONTEXT || !eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
        puts("no GL context");
        return 0;
    }
    /* Read before any target or shader exists, so the final line can tell the context's share from
       the rest. */
    const double context = peak_mb();
    GLuint fbo, rb[2];
    /* The context has no surface and so no default framebuffer to draw into; this one takes its
       place. */
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(2, rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
    /* 1280 * 720 * 4 bytes is about 3.5 MB, and the depth and stencil buffer below needs as much
       again. */
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
    /* Needs no vertex buffer: ids 0, 1 and 2 give p (0,0), (2,0) and (0,2), so corners (-1,-1),
       (3,-1) and (-1,3), one triangle that covers the whole target. */
    const char* vs = "#version 330 core\nout vec2 uv;\nvoid main() { vec2 p = vec2((gl_VertexID << 1) & 2, "
                     "gl_VertexID & 2); uv = p; gl_Position = vec4(p * 2.0 - 1.0, 0.5, 1.0); }";
    const char* fs = "#version 330 core\nin vec2 uv; out vec4 frag;\nvoid main() { frag = vec4(uv, length(uv), 1.0); }";
    GLuint v = glCreateShader(GL_VERTEX_SHADER), f = glCreateShader(GL_FRAGMENT_SHADER), prog = glCreateProgram();
    glShaderSource(v, 1, &vs, NULL);
    glCompileShader(v);
    glShaderSource(f, 1, &fs, NULL);
    glCompileShader(f);
    glAttachShader(prog, v);
    glAttachShader(prog, f);
    glLinkProgram(prog);
    glUseProgram(prog);
    GLuint vao;
    /* A core profile draws nothing without a bound vertex array, even when the shader reads no
       attributes. */
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glViewport(0, 0, w, h);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    unsigned char* px = malloc((size_t)w * h * 4);
    /* Reading back makes the driver finish the drawing, so the peak printed next includes it. */
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px);
    printf("%s: one triangle at %dx%d read back, peak %.1f MB (%.1f MB once the context was made)\n",
           (const char*)glGetString(GL_RENDERER), w, h, peak_mb(), context);
    free(px);
    return 0;
}
