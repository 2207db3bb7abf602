#pragma once

#include <memory>
#include <string>

namespace eng::gles {

// Whether an OpenGL ES context is current on the calling thread.
bool hasCurrentContext();

// An OpenGL ES 2 context with an offscreen (pbuffer) surface of its own,
// current on the thread that made it until it is destroyed. Without a
// window system it uses Mesa's surfaceless platform where there is one, so
// it works headless; otherwise the default display. For tests, benchmarks
// and the phone library's test entries: a phone's surface view makes its
// own context.
class PbufferContext {
 public:
  // nullptr, with the reason in *error, when no context can be made.
  static std::unique_ptr<PbufferContext> make(int width, int height, std::string* error = nullptr);
  ~PbufferContext();
  PbufferContext(const PbufferContext&) = delete;
  PbufferContext& operator=(const PbufferContext&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // Makes it current on the calling thread again (after another was).
  bool makeCurrent();
  // What GL calls itself ("llvmpipe (...)").
  std::string renderer() const;

 private:
  PbufferContext() = default;
  void* display_ = nullptr;
  void* context_ = nullptr;
  void* surface_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace eng::gles
