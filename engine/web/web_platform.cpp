#include "engine/web/web_platform.h"

#include <emscripten.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/image_size.h"
#include "engine/view_fit.h"

// The page's side of the backend, in engine/web/web_platform.js. Handles are
// small positive numbers; 0 means "none".
extern "C" {
int crweb_image(const char* name);
int crweb_label(const char* text, double pixels, int bold, int* width, int* height);
void crweb_release(int handle);
int crweb_copy(int source, int width, int height);
void crweb_begin(double width, double height);
void crweb_begin_area(double x, double y, double w, double h);
void crweb_end_area();
int crweb_frame_whole();
void crweb_fill(double x, double y, double w, double h, int r, int g, int b, int a);
void crweb_draw(int handle, double x, double y, double w, double h, int flipX, int flipY);
void crweb_bars(int handle, double x, double y, double w, double h, double pictureX,
                double pictureY, double pictureW, double pictureH);
void crweb_effect_preload(const char* name);
void crweb_effect(const char* name);
void crweb_music_play(const char* name, int loop);
void crweb_music_stop();
void crweb_music_pause();
void crweb_music_resume();
void crweb_vibrate(double milliseconds);
void crweb_sync_files();
int crweb_assets_present(const char* groups);
void crweb_want_picture(int handle);
void crweb_assets_want(const char* groups);
}

namespace eng {

namespace web_detail {

// The stretched copies, shared by the platform and its textures: a texture
// may outlive the platform (a node still holds one) and must still be able to
// forget its copies.
struct CopyStore {
  explicit CopyStore(std::size_t bytes)
      : copies(bytes, [](int handle) { crweb_release(handle); }) {}
  ScaledCopyCache<int> copies;
};

}  // namespace web_detail

namespace {

std::uint64_t nextTextureId() {
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

int roundToInt(double v) {
  return static_cast<int>(std::lround(v));
}

}  // namespace

// --- WebTexture -------------------------------------------------------------

WebTexture::WebTexture(std::shared_ptr<web_detail::CopyStore> copies, int source, bool label,
                       int width, int height)
    : Texture(width, height),
      copies_(std::move(copies)),
      source_(source),
      label_(label),
      id_(nextTextureId()) {}

WebTexture::~WebTexture() {
  if (copies_) copies_->copies.forget(id_);
  // Pictures stay decoded for the life of the page; a label's text goes.
  if (label_ && source_) crweb_release(source_);
}

// --- WebView ----------------------------------------------------------------

void WebView::fit(float canvasW, float canvasH) {
  canvasWidth = std::max(1.0f, canvasW);
  canvasHeight = std::max(1.0f, canvasH);
  scale = std::min(canvasWidth / surfaceWidth, canvasHeight / surfaceHeight);
  // Whole device pixels for the bars, so the picture starts on a pixel edge.
  offsetX = std::floor((canvasWidth - surfaceWidth * scale) * 0.5f);
  offsetY = std::floor((canvasHeight - surfaceHeight * scale) * 0.5f);
}

double WebView::pictureRight() const {
  return std::round(offsetX + surfaceWidth * scale);
}

double WebView::pictureBottom() const {
  return std::round(offsetY + surfaceHeight * scale);
}

bool WebView::hasBars() const {
  return offsetX > 0 || offsetY > 0 || pictureRight() < canvasWidth ||
         pictureBottom() < canvasHeight;
}

Point WebView::toSurface(float canvasX, float canvasY) const {
  return {(canvasX - offsetX) / scale, (canvasY - offsetY) / scale};
}

// --- WebPlatform ------------------------------------------------------------

WebPlatform::WebPlatform(Options options)
    : options_(std::move(options)),
      copies_(std::make_shared<web_detail::CopyStore>(options_.scaledCopyBytes)) {}

WebPlatform::~WebPlatform() {
  copies_->copies.clear();
}

std::size_t WebPlatform::scaledCopies() const {
  return copies_->copies.copies();
}

std::shared_ptr<Texture> WebPlatform::loadTexture(const std::string& file) {
  if (!plainAssetName(file)) return nullptr;
  // The size comes from the file's header, so the answer is immediate; the
  // page decodes the picture on its first use and draws it once decoded.
  auto size = readPixelSize(options_.assetDir / file);
  if (!size || size->width <= 0 || size->height <= 0) return nullptr;
  int handle = crweb_image(file.c_str());
  if (!handle) return nullptr;
  return std::make_shared<WebTexture>(copies_, handle, false, size->width, size->height);
}

std::shared_ptr<Texture> WebPlatform::makeLabel(const std::string& text, const std::string& font,
                                                float pointSize) {
  // One point is one pixel of the surface, as on the desktop; every game
  // font name maps to the one face the page ships, a bold one's drawn bold
  // by the browser.
  int size = std::max(1, roundToInt(pointSize));
  const bool bold = font.ends_with(" Bold");
  int w = 0, h = 0;
  int handle = text.empty() ? 0 : crweb_label(text.c_str(), size, bold ? 1 : 0, &w, &h);
  if (!handle || w <= 0 || h <= 0) {
    if (handle) crweb_release(handle);
    // Without text the label is empty rather than missing: the scene still
    // builds and lays out.
    return std::make_shared<WebTexture>(copies_, 0, true, 0, 0);
  }
  return std::make_shared<WebTexture>(copies_, handle, true, w, h);
}

void WebPlatform::preloadEffect(const std::string& file) {
  if (plainAssetName(file)) crweb_effect_preload(file.c_str());
}

void WebPlatform::playEffect(const std::string& file) {
  if (plainAssetName(file)) crweb_effect(file.c_str());
}

void WebPlatform::playMusic(const std::string& file, bool loop) {
  if (plainAssetName(file)) crweb_music_play(file.c_str(), loop ? 1 : 0);
}

void WebPlatform::stopMusic() {
  crweb_music_stop();
}

void WebPlatform::pauseMusic() {
  crweb_music_pause();
}

void WebPlatform::resumeMusic() {
  crweb_music_resume();
}

void WebPlatform::vibrate(std::int64_t milliseconds) {
  if (milliseconds <= 0) return;
  // The browser takes whole milliseconds as an unsigned long.
  crweb_vibrate(static_cast<double>(
      std::min<std::int64_t>(milliseconds, std::numeric_limits<std::uint32_t>::max())));
}

bool WebPlatform::openUrl(const std::string& url) {
  return options_.openUrl && options_.openUrl(url);
}

void WebPlatform::filesSaved() {
  crweb_sync_files();
}

void WebPlatform::whenAssetsPresent(const std::vector<std::string>& groups,
                                    std::function<void()> ready) {
  std::string list;
  for (const std::string& g : groups) list += (list.empty() ? "" : ",") + g;
  if (crweb_assets_present(list.c_str())) {
    // The wait this one replaces is over on the page too.
    if (std::exchange(wait_, std::nullopt)) crweb_assets_want("");
    ready();
    return;
  }
  wait_ = Wait{list, std::move(ready)};
  crweb_assets_want(list.c_str());
}

void WebPlatform::assetsArrived() {
  if (!wait_ || !crweb_assets_present(wait_->groups.c_str())) return;
  // The wait that ends may start another (its screen asks for the next).
  std::function<void()> ready = std::move(wait_->ready);
  wait_.reset();
  ready();
}

// --- drawing ----------------------------------------------------------------

void WebPlatform::setCanvasSize(float width, float height) {
  view_.fit(width, height);
  shownWhole_ = false;
}

void WebPlatform::beginFrame(float width, float height) {
  if (width != view_.surfaceWidth || height != view_.surfaceHeight) {
    view_.surfaceWidth = std::max(1.0f, width);
    view_.surfaceHeight = std::max(1.0f, height);
    view_.fit(view_.canvasWidth, view_.canvasHeight);
  }
  backgroundSeen_ = false;
  next_.clear();
}

void WebPlatform::endFrame() {
  const int cw = static_cast<int>(view_.canvasWidth), ch = static_cast<int>(view_.canvasHeight);
  const CanvasRedraw redraw =
      shownWhole_ ? redrawFor(shown_, next_, cw, ch) : CanvasRedraw{CanvasRedraw::What::Whole, {}};
  if (redraw.what == CanvasRedraw::What::Whole) {
    crweb_begin(view_.canvasWidth, view_.canvasHeight);
    for (const CanvasDraw& d : next_) replay(d);
    shownWhole_ = crweb_frame_whole() != 0;
  } else if (redraw.what == CanvasRedraw::What::Area) {
    const CanvasArea& a = redraw.area;
    crweb_begin_area(a.x0, a.y0, a.x1 - a.x0, a.y1 - a.y0);
    for (const CanvasDraw& d : next_) {
      if (touches(d, a, cw, ch)) replay(d);
    }
    crweb_end_area();
    shownWhole_ = crweb_frame_whole() != 0;
  }
  std::swap(shown_, next_);
}

void WebPlatform::replay(const CanvasDraw& d) const {
  switch (d.kind) {
    case CanvasDraw::Kind::Fill:
      crweb_fill(d.x, d.y, d.w, d.h, static_cast<int>(d.what >> 24),
                 static_cast<int>((d.what >> 16) & 0xff), static_cast<int>((d.what >> 8) & 0xff),
                 static_cast<int>(d.what & 0xff));
      break;
    case CanvasDraw::Kind::Picture:
      crweb_draw(d.handle, d.x, d.y, d.w, d.h, d.flips & 1, (d.flips >> 1) & 1);
      break;
    case CanvasDraw::Kind::Bars:
      crweb_bars(d.handle, d.x, d.y, d.w, d.h, d.pictureX, d.pictureY, d.pictureW, d.pictureH);
      break;
  }
}

void WebPlatform::fillRect(float x, float y, float w, float h, Colour colour) {
  if (colour.a == 0 || probing_) return;
  // The same whole surface pixels as the desktop, then scaled to the canvas.
  int x0 = roundToInt(std::min(x, x + w)), x1 = roundToInt(std::max(x, x + w));
  int top = roundToInt(view_.surfaceHeight - std::max(y, y + h));
  int bottom = roundToInt(view_.surfaceHeight - std::min(y, y + h));
  if (x1 <= x0 || bottom <= top) return;
  const double s = view_.scale;
  double left = std::round(view_.offsetX + x0 * s), right = std::round(view_.offsetX + x1 * s);
  double up = std::round(view_.offsetY + top * s), down = std::round(view_.offsetY + bottom * s);
  CanvasDraw d;
  d.kind = CanvasDraw::Kind::Fill;
  d.what = (std::uint64_t{colour.r} << 24) | (std::uint64_t{colour.g} << 16) |
           (std::uint64_t{colour.b} << 8) | std::uint64_t{colour.a};
  d.x = left, d.y = up, d.w = right - left, d.h = down - up;
  next_.push_back(d);
}

void WebPlatform::drawTexture(const Texture& texture, float cx, float cy, float w, float h) {
  const auto* web = dynamic_cast<const WebTexture*>(&texture);
  if (!web || !web->source() || web->width() <= 0 || web->height() <= 0) return;
  if (probing_) {
    if (!web->label()) crweb_want_picture(web->source());
    return;
  }
  // The drawn size decides the pixel size alone, so a picture that moves
  // keeps one size (and one stretched copy); the corner is then rounded.
  int wi = roundToInt(std::fabs(w)), hi = roundToInt(std::fabs(h));
  if (wi <= 0 || hi <= 0) return;
  int left = roundToInt(cx - wi * 0.5);
  int top = roundToInt(view_.surfaceHeight - cy - hi * 0.5);
  const double s = view_.scale;
  double x0 = std::round(view_.offsetX + left * s),
         x1 = std::round(view_.offsetX + (left + wi) * s);
  double y0 = std::round(view_.offsetY + top * s), y1 = std::round(view_.offsetY + (top + hi) * s);
  int dw = static_cast<int>(x1 - x0), dh = static_cast<int>(y1 - y0);
  if (dw <= 0 || dh <= 0) return;

  // The first picture over the whole surface is the frame's background: the
  // bars continue it, so the screen around the picture is the screen's own.
  if (!backgroundSeen_ && !web->label() &&
      coversLayout(cx, cy, w, h, view_.surfaceWidth, view_.surfaceHeight)) {
    backgroundSeen_ = true;
    if (view_.hasBars()) {
      CanvasDraw b;
      b.kind = CanvasDraw::Kind::Bars;
      b.what = web->id();
      b.handle = web->source();
      b.x = view_.offsetX, b.y = view_.offsetY, b.w = view_.pictureRight() - view_.offsetX;
      b.h = view_.pictureBottom() - view_.offsetY;
      b.pictureX = x0, b.pictureY = y0, b.pictureW = dw, b.pictureH = dh;
      next_.push_back(b);
    }
  }

  int handle = web->source();
  const bool stretched = dw != web->width() || dh != web->height();
  // A label has no pixels of its own: it is always drawn at the size shown,
  // which keeps text sharp on a dense screen.
  if ((stretched || web->label()) && options_.scaledCopyBytes > 0) {
    CopyKey key{web->id(), dw, dh};
    auto& cache = copies_->copies;
    auto found = cache.lookup(key);
    std::size_t bytes = static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh) * 4;
    if (found.copy) {
      handle = found.copy;
    } else if ((found.makeNow || web->label()) && cache.fits(bytes)) {
      if (int copy = crweb_copy(web->source(), dw, dh)) {
        cache.store(key, copy, bytes);
        handle = copy;
      }
    }
  }
  // The page's side draws a label's source by rendering its text, so even a
  // label that did not fit the copies still shows.
  CanvasDraw d;
  d.kind = CanvasDraw::Kind::Picture;
  d.what = web->id();
  d.handle = handle;
  d.x = x0, d.y = y0, d.w = dw, d.h = dh;
  d.flips = (w < 0 ? 1 : 0) | (h < 0 ? 2 : 0);
  next_.push_back(d);
}

void WebPlatform::restoreDrawingState() {
  copies_->copies.clear();
  shownWhole_ = false;
}

}  // namespace eng
