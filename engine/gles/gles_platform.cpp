#include "engine/gles/gles_platform.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <mutex>
#include <unordered_set>

#include "engine/surround_colour.h"
#include "engine/view_fit.h"

namespace eng::gles {

namespace detail {

// What the platform shares with its textures. A texture may be dropped on
// another thread than the one drawing, or after the platform has gone, so
// it never deletes its GL name itself: it leaves it here for the next frame.
struct GlState {
  mutable std::mutex mutex;
  // Bumped when the context is lost; a name of an older generation belongs
  // to a context that no longer exists.
  unsigned generation = 1;
  std::vector<GLuint> dropped;
  std::unordered_set<GlesTexture*> live;
  std::uint64_t uploads = 0;
  bool platformAlive = true;

  GLuint textureProgram = 0;
  GLint texturePos = -1, textureUv = -1, textureSurface = -1, textureSampler = -1;
  GLuint fillProgram = 0;
  GLint fillPos = -1, fillSurface = -1, fillColour = -1;
};

}  // namespace detail

namespace {

int roundToInt(double v) {
  return static_cast<int>(std::lround(v));
}

bool allOpaque(const Image& image) {
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) {
    if (image.rgba[i] != 0xFF) return false;
  }
  return true;
}

// Texture coordinates need more than the 10 bits mediump may give on a
// phone once a picture is some hundreds of pixels wide.
const char* const kPrecision =
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\n"
    "precision highp float;\n"
    "#else\n"
    "precision mediump float;\n"
    "#endif\n";

// Positions arrive in the layout's units, origin bottom left: the same
// orientation as GL's window coordinates, so only a scale and an offset; the
// viewport then puts the layout where the view fit shows it.
const char* const kTextureVertex =
    "attribute vec2 aPos;\n"
    "attribute vec2 aUv;\n"
    "uniform vec2 uSurface;\n"
    "varying vec2 vUv;\n"
    "void main() {\n"
    "  gl_Position = vec4(aPos / uSurface * 2.0 - 1.0, 0.0, 1.0);\n"
    "  vUv = aUv;\n"
    "}\n";
const char* const kTextureFragment =
    "varying vec2 vUv;\n"
    "uniform sampler2D uTexture;\n"
    "void main() { gl_FragColor = texture2D(uTexture, vUv); }\n";
const char* const kFillVertex =
    "attribute vec2 aPos;\n"
    "uniform vec2 uSurface;\n"
    "void main() { gl_Position = vec4(aPos / uSurface * 2.0 - 1.0, 0.0, 1.0); }\n";
const char* const kFillFragment =
    "uniform vec4 uColour;\n"
    "void main() { gl_FragColor = uColour; }\n";

GLuint compile(GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  if (!shader) return 0;
  const char* parts[] = {kPrecision, source};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint link(const char* vertex, const char* fragment) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertex);
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
  GLuint program = vs && fs ? glCreateProgram() : 0;
  if (program) {
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
      glDeleteProgram(program);
      program = 0;
    }
  }
  // The program keeps what it needs; the shaders go at once.
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  return program;
}

// Straight alpha, as the pictures are stored: the colour is weighed by its
// alpha, and the surface's own alpha builds up as a painter's would.
void blend(bool on) {
  if (on) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
}

}  // namespace

std::optional<std::vector<std::uint8_t>> FolderAssetReader::read(const std::string& name) {
  if (!plainAssetName(name)) return std::nullopt;
  const auto path = folder_ / name;
  std::error_code ec;
  // A FIFO or a device in the folder must never be waited on.
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// --- GlesTexture ------------------------------------------------------------

GlesTexture::GlesTexture(std::shared_ptr<detail::GlState> state, Image pixels)
    : Texture(pixels.width, pixels.height), state_(std::move(state)), pixels_(std::move(pixels)) {
  opaque_ = allOpaque(pixels_);
  surround_ = surroundColour(pixels_.rgba, pixels_.width, pixels_.height);
  const std::lock_guard<std::mutex> lock(state_->mutex);
  state_->live.insert(this);
}

GlesTexture::~GlesTexture() {
  const std::lock_guard<std::mutex> lock(state_->mutex);
  state_->live.erase(this);
  if (name_ && generation_ == state_->generation && state_->platformAlive) {
    state_->dropped.push_back(name_);
  }
}

// --- GlesPlatform -----------------------------------------------------------

GlesPlatform::GlesPlatform(Options options)
    : options_(std::move(options)), state_(std::make_shared<detail::GlState>()) {
  if (current()) buildPrograms();
}

GlesPlatform::~GlesPlatform() {
  // The programs and names of the current context go with it; textures still
  // alive (a node may hold one) only forget theirs.
  std::vector<GLuint> names;
  {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    state_->platformAlive = false;
    names.swap(state_->dropped);
    for (GlesTexture* t : state_->live) {
      if (t->name_ && t->generation_ == state_->generation) names.push_back(t->name_);
      t->name_ = 0;
    }
  }
  if (!current()) return;
  if (!names.empty()) glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
  if (state_->textureProgram) glDeleteProgram(state_->textureProgram);
  if (state_->fillProgram) glDeleteProgram(state_->fillProgram);
}

bool GlesPlatform::current() const {
  return !options_.contextCurrent || options_.contextCurrent();
}

bool GlesPlatform::ready() const {
  return state_->textureProgram != 0 && state_->fillProgram != 0;
}

std::uint64_t GlesPlatform::uploads() const {
  const std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->uploads;
}

std::size_t GlesPlatform::liveTextures() const {
  const std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->live.size();
}

void GlesPlatform::buildPrograms() {
  auto& s = *state_;
  s.textureProgram = link(kTextureVertex, kTextureFragment);
  if (s.textureProgram) {
    s.texturePos = glGetAttribLocation(s.textureProgram, "aPos");
    s.textureUv = glGetAttribLocation(s.textureProgram, "aUv");
    s.textureSurface = glGetUniformLocation(s.textureProgram, "uSurface");
    s.textureSampler = glGetUniformLocation(s.textureProgram, "uTexture");
  }
  s.fillProgram = link(kFillVertex, kFillFragment);
  if (s.fillProgram) {
    s.fillPos = glGetAttribLocation(s.fillProgram, "aPos");
    s.fillSurface = glGetUniformLocation(s.fillProgram, "uSurface");
    s.fillColour = glGetUniformLocation(s.fillProgram, "uColour");
  }
}

// --- pictures and text ------------------------------------------------------

std::shared_ptr<Texture> GlesPlatform::loadTexture(const std::string& file) {
  if (!plainAssetName(file)) return nullptr;
  std::optional<std::vector<std::uint8_t>> bytes;
  if (options_.assets) bytes = options_.assets->read(file);
  std::optional<Image> image;
  if (bytes && options_.decoder) image = options_.decoder->decode(*bytes);
  if (!image || image->width <= 0 || image->height <= 0 ||
      image->rgba.size() != static_cast<std::size_t>(image->width) * image->height * 4) {
    missing_.push_back(file);
    return nullptr;
  }
  return std::make_shared<GlesTexture>(state_, std::move(*image));
}

std::shared_ptr<Texture> GlesPlatform::makeLabel(const std::string& text, const std::string& font,
                                                 float pointSize) {
  const int size = std::max(1, roundToInt(pointSize));
  std::optional<Image> image;
  if (!text.empty() && options_.text) image = options_.text->render(text, font, size);
  // Without a face the label is empty rather than missing: the scene still
  // builds and lays out.
  if (!image || image->rgba.size() != static_cast<std::size_t>(image->width) * image->height * 4) {
    return std::make_shared<GlesTexture>(state_, Image{});
  }
  return std::make_shared<GlesTexture>(state_, std::move(*image));
}

bool GlesPlatform::upload(GlesTexture& texture) {
  if (texture.width() <= 0 || texture.height() <= 0) return false;
  {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    if (texture.name_ && texture.generation_ == state_->generation) return true;
    texture.generation_ = state_->generation;
    ++state_->uploads;
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  if (!name) return false;
  glBindTexture(GL_TEXTURE_2D, name);
  // Pictures of any size: no mipmaps, and clamped edges, as ES 2 requires
  // for sides that are not powers of two.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture.width(), texture.height(), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, texture.pixels_.rgba.data());
  const std::lock_guard<std::mutex> lock(state_->mutex);
  texture.name_ = name;
  return true;
}

// --- sound and the rest go to the host --------------------------------------

void GlesPlatform::preloadEffect(const std::string& file) {
  if (options_.services) options_.services->preloadEffect(file);
}
void GlesPlatform::playEffect(const std::string& file) {
  if (options_.services) options_.services->playEffect(file);
}
void GlesPlatform::playMusic(const std::string& file, bool loop) {
  if (options_.services) options_.services->playMusic(file, loop);
}
void GlesPlatform::stopMusic() {
  if (options_.services) options_.services->stopMusic();
}
void GlesPlatform::pauseMusic() {
  if (options_.services) options_.services->pauseMusic();
}
void GlesPlatform::resumeMusic() {
  if (options_.services) options_.services->resumeMusic();
}
void GlesPlatform::vibrate(std::int64_t milliseconds) {
  if (options_.services) options_.services->vibrate(milliseconds);
}
bool GlesPlatform::openUrl(const std::string& url) {
  // The phone's host opens it (its store, or a browser): handed over is all
  // this side can know.
  if (!options_.services) return false;
  options_.services->openUrl(url);
  return true;
}

// --- drawing ----------------------------------------------------------------

void GlesPlatform::beginFrame(float width, float height) {
  frameWidth_ = roundToInt(width);
  frameHeight_ = roundToInt(height);
  layoutWidth_ = width;
  layoutHeight_ = height;
  barColour_.reset();
  // A fit of another layout is stale (or was never given): the layout 1:1.
  const ViewFit fit = fit_.layoutWidth == width && fit_.layoutHeight == height
                          ? fit_
                          : fitLayout(width, height, frameWidth_, frameHeight_);
  frameFit_ = fit;
  surfaceWidth_ = fit.surfaceWidth;
  surfaceHeight_ = fit.surfaceHeight;
  if (!current()) return;
  std::vector<GLuint> dropped;
  {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    dropped.swap(state_->dropped);
  }
  if (!dropped.empty()) glDeleteTextures(static_cast<GLsizei>(dropped.size()), dropped.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // GL counts the viewport's rows from the bottom.
  glViewport(fit.x, surfaceHeight_ - fit.y - fit.height, fit.width, fit.height);
  glDisable(GL_DEPTH_TEST);
  // No scissor: the clear below covers the bars as well as the picture; the
  // bars take their colour at the end of the frame, once the background is
  // known.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glActiveTexture(GL_TEXTURE0);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

void GlesPlatform::quad(const float* vertices, bool textured) {
  const auto& s = *state_;
  const GLuint program = textured ? s.textureProgram : s.fillProgram;
  const GLint pos = textured ? s.texturePos : s.fillPos;
  glUseProgram(program);
  glUniform2f(textured ? s.textureSurface : s.fillSurface, static_cast<float>(frameWidth_),
              static_cast<float>(frameHeight_));
  const GLsizei stride = static_cast<GLsizei>((textured ? 4 : 2) * sizeof(float));
  glEnableVertexAttribArray(static_cast<GLuint>(pos));
  glVertexAttribPointer(static_cast<GLuint>(pos), 2, GL_FLOAT, GL_FALSE, stride, vertices);
  if (textured) {
    glEnableVertexAttribArray(static_cast<GLuint>(s.textureUv));
    glVertexAttribPointer(static_cast<GLuint>(s.textureUv), 2, GL_FLOAT, GL_FALSE, stride,
                          vertices + 2);
    glUniform1i(s.textureSampler, 0);
  }
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glDisableVertexAttribArray(static_cast<GLuint>(pos));
  if (textured) glDisableVertexAttribArray(static_cast<GLuint>(s.textureUv));
}

void GlesPlatform::fillRect(float x, float y, float w, float h, Colour colour) {
  if (colour.a == 0 || !ready() || !current()) return;
  // Whole pixels, rounded exactly as the other backends round them, so the
  // same rectangle covers the same pixels everywhere.
  const int x0 = roundToInt(std::min(x, x + w)), x1 = roundToInt(std::max(x, x + w));
  const auto surfaceHeight = static_cast<float>(frameHeight_);
  const int top = roundToInt(surfaceHeight - std::max(y, y + h));
  const int bottom = roundToInt(surfaceHeight - std::min(y, y + h));
  if (x1 <= x0 || bottom <= top) return;
  const auto fx0 = static_cast<float>(x0), fx1 = static_cast<float>(x1);
  const auto fy0 = static_cast<float>(frameHeight_ - bottom);
  const auto fy1 = static_cast<float>(frameHeight_ - top);
  const float vertices[] = {fx0, fy0, fx1, fy0, fx0, fy1, fx1, fy1};
  blend(colour.a != 255);
  glUseProgram(state_->fillProgram);
  glUniform4f(state_->fillColour, colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f,
              colour.a / 255.0f);
  quad(vertices, false);
}

void GlesPlatform::drawTexture(const Texture& texture, float cx, float cy, float w, float h) {
  const auto* gl = dynamic_cast<const GlesTexture*>(&texture);
  if (!gl || gl->state_ != state_ || !ready() || !current()) return;
  auto& tex = const_cast<GlesTexture&>(*gl);
  // The first picture over the whole layout is the screen's background.
  if (!barColour_ && tex.width() > 0 && tex.height() > 0 &&
      coversLayout(cx, cy, w, h, layoutWidth_, layoutHeight_)) {
    barColour_ = tex.surround_;
  }
  // The drawn size alone decides the pixel size, so a moving picture keeps
  // one size; the corner is then rounded, as the other backends do.
  const int wi = roundToInt(std::fabs(w)), hi = roundToInt(std::fabs(h));
  if (wi <= 0 || hi <= 0 || !upload(tex)) return;
  const int left = roundToInt(cx - wi * 0.5);
  const int top = roundToInt(static_cast<float>(frameHeight_) - cy - hi * 0.5);
  const auto x0 = static_cast<float>(left), x1 = static_cast<float>(left + wi);
  const auto y0 = static_cast<float>(frameHeight_ - top - hi);
  const auto y1 = static_cast<float>(frameHeight_ - top);
  // The image's first row is its top; a negative size mirrors that axis.
  float u0 = 0, u1 = 1, vTop = 0, vBottom = 1;
  if (w < 0) std::swap(u0, u1);
  if (h < 0) std::swap(vTop, vBottom);
  const float vertices[] = {x0, y0, u0, vBottom, x1, y0, u1, vBottom,
                            x0, y1, u0, vTop,    x1, y1, u1, vTop};
  glBindTexture(GL_TEXTURE_2D, tex.name_);
  // Opaque pictures (backgrounds, most buttons) skip blending, which a
  // software renderer does several times faster.
  blend(!tex.opaque_);
  quad(vertices, true);
}

// Each bar cleared on its own, so the picture between them is untouched.
void GlesPlatform::fillBars(Colour colour) {
  const ViewFit& f = frameFit_;
  const int right = f.x + f.width;
  // GL counts rows from the bottom: the picture's rows there.
  const int pictureBottom = surfaceHeight_ - f.y - f.height;
  const int pictureTop = surfaceHeight_ - f.y;
  const struct {
    int x, y, w, h;
  } bars[] = {
      {0, 0, f.x, surfaceHeight_},                              // left
      {right, 0, surfaceWidth_ - right, surfaceHeight_},        // right
      {f.x, pictureTop, f.width, surfaceHeight_ - pictureTop},  // top
      {f.x, 0, f.width, pictureBottom},                         // bottom
  };
  glEnable(GL_SCISSOR_TEST);
  glClearColor(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 1);
  for (const auto& bar : bars) {
    if (bar.w <= 0 || bar.h <= 0) continue;
    glScissor(bar.x, bar.y, bar.w, bar.h);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glDisable(GL_SCISSOR_TEST);
}

void GlesPlatform::endFrame() {
  if (!current()) return;
  const ViewFit& f = frameFit_;
  const bool bars = f.x > 0 || f.y > 0 || f.width < surfaceWidth_ || f.height < surfaceHeight_;
  // Black bars are already there from the frame's first clear.
  if (bars && barColour_ && !(*barColour_ == Colour{0, 0, 0, 255})) fillBars(*barColour_);
  if (options_.present) options_.present();
}

void GlesPlatform::restoreDrawingState() {
  ++restores_;
  {
    // Every name belongs to the lost context: none may be deleted in the
    // new one, where the same numbers may mean something else.
    const std::lock_guard<std::mutex> lock(state_->mutex);
    ++state_->generation;
    state_->dropped.clear();
    for (GlesTexture* t : state_->live) t->name_ = 0;
  }
  state_->textureProgram = state_->fillProgram = 0;
  if (!current()) return;
  buildPrograms();
  // Uploaded now rather than on their next draw, so the first frame on the
  // new surface costs no more than any other.
  std::vector<GlesTexture*> live;
  {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    live.assign(state_->live.begin(), state_->live.end());
  }
  for (GlesTexture* t : live) upload(*t);
}

Image GlesPlatform::readFrame() const {
  Image frame;
  if (!current() || surfaceWidth_ <= 0 || surfaceHeight_ <= 0) return frame;
  frame.width = surfaceWidth_;
  frame.height = surfaceHeight_;
  const std::size_t row = static_cast<std::size_t>(surfaceWidth_) * 4;
  std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(surfaceHeight_));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, surfaceWidth_, surfaceHeight_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  frame.rgba.resize(bottomUp.size());
  for (int y = 0; y < surfaceHeight_; ++y) {
    std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row * (surfaceHeight_ - 1 - y)), row,
                frame.rgba.begin() + static_cast<std::ptrdiff_t>(row * y));
  }
  return frame;
}

}  // namespace eng::gles
