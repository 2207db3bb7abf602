/*
 * Makes an OpenGL ES 2 context that draws into an off-screen pbuffer, so rendering works without a
 * window. The steps of make depend on one another: display, configuration, API, context, surface,
 * then making it current. The first step to fail ends it with a message and a null result, and the
 * half-built object's destructor releases what had been made.
 */
#include "engine/gles/egl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstdio>
#include <cstring>

namespace eng::gles {

namespace {

bool hasExtension(const char* list, const char* name) {
  if (!list) return false;
  const std::size_t n = std::strlen(name);
  for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
    // A name counts only as a whole word: EGL_KHR_image must not be found inside
    // EGL_KHR_image_base. The start of the list is tested first, so p[-1] is never read before it.
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  }
  return false;
}

EGLDisplay openDisplay() {
#ifdef EGL_PLATFORM_SURFACELESS_MESA
  // Headless machines have no window system to ask for a display.
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  // The extension is checked before the function is looked up, since eglGetProcAddress may return
  // a pointer even for something unsupported. A null list counts as having no extensions.
  if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) {
      EGLDisplay d =
          getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
      // If this display won't initialise, control falls through to the default one below.
      if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    }
  }
#endif
  EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
  return EGL_NO_DISPLAY;
}

std::string eglFailure(const char* what) {
  char code[16];
  // eglGetError also resets the stored error, so this has to run right after the failing call,
  // before any other EGL call.
  std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
  return std::string(what) + " failed (EGL error " + code + ")";
}

}  // namespace

bool hasCurrentContext() {
  return eglGetCurrentContext() != EGL_NO_CONTEXT;
}

std::unique_ptr<PbufferContext> PbufferContext::make(int width, int height, std::string* error) {
  auto fail = [&](std::string why) -> std::unique_ptr<PbufferContext> {
    // The error string is optional; callers that pass null just get the null result.
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (width < 1 || height < 1) return fail("a pbuffer needs a size of at least 1x1");
  std::unique_ptr<PbufferContext> c(new PbufferContext);
  c->width_ = width;
  c->height_ = height;
  EGLDisplay display = openDisplay();
  if (display == EGL_NO_DISPLAY) return fail(eglFailure("opening a display"));
  c->display_ = display;
  const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                     EGL_PBUFFER_BIT,
                                     EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_ES2_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_ALPHA_SIZE,
                                     8,
                                     EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  // The call can succeed with no match at all, so the count is tested as well.
  if (!eglChooseConfig(display, configAttributes, &config, 1, &configs) || configs < 1)
    return fail(eglFailure("choosing an RGBA8 pbuffer configuration"));
  // Contexts are made for the API bound to the current thread, so ES has to be bound before
  // eglCreateContext.
  if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail(eglFailure("binding OpenGL ES"));
  const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  c->context_ = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  if (c->context_ == EGL_NO_CONTEXT) return fail(eglFailure("making an ES 2 context"));
  // The pbuffer uses the same configuration as the context, which keeps the two compatible when
  // they are made current together.
  const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  c->surface_ = eglCreatePbufferSurface(display, config, surfaceAttributes);
  if (c->surface_ == EGL_NO_SURFACE) return fail(eglFailure("making a pbuffer"));
  if (!c->makeCurrent()) return fail(eglFailure("making the context current"));
  return c;
}

PbufferContext::~PbufferContext() {
  // make stores a display only once one has opened, so without it there is nothing to release.
  if (!display_) return;
  // EGL puts off destroying a context that is still current, so it is let go first. Another
  // context that is current stays so.
  if (eglGetCurrentContext() == context_)
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
  if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
  // The display stays initialised: EGL shares one per process, and another
  // context (another test's) may still use it.
}

bool PbufferContext::makeCurrent() {
  // The one pbuffer serves for both drawing and reading back.
  return eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE;
}

std::string PbufferContext::renderer() const {
  // Needs a current context; without one GL may give null, which becomes an empty string.
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "";
}

}  // namespace eng::gles
