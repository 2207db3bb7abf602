/*
 * Draws, loads and plays through SDL. Pictures and text become surfaces, then textures that
 * remember their source; drawing converts bottom-left coordinates to SDL's top-left pixels and
 * swaps in a pre-stretched copy when one exists. Platform and textures share a RenderContext,
 * whose renderer pointer and generation number decide whether a handle may still be used. A frame
 * runs beginFrame, draws, endFrame, and beginFrame must come first because it stores the height
 * used to flip y. Audio, game controllers and fonts are opened on first use and kept until the
 * platform is destroyed or, for a controller, until it is unplugged.
 */
#include "engine/sdl/sdl_platform.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "engine/scaled_copy_cache.h"

namespace eng {

namespace sdl_detail {

// What the platform and its textures share: the renderer and the copies made
// on it. Textures may outlive the platform (a node still holds one), so they
// keep this alive rather than pointing at the platform.
struct RenderContext {
  // The release callback captures this, so the context must stay at one address; it is built in
  // place by make_shared.
  RenderContext(SDL_Renderer* r, bool own, std::size_t copyBytes)
      : renderer(r), owned(own), copies(copyBytes, [this](SDL_Texture* t) {
          // Once the renderer is null, releasing a copy only drops the cache entry, because
          // destroying a renderer also frees its textures.
          if (renderer) SDL_DestroyTexture(t);
        }) {}
  // The copies must go before the renderer they were made on. The cache's own destructor clears
  // again afterwards and finds nothing.
  ~RenderContext() {
    copies.clear();
    if (owned && renderer) SDL_DestroyRenderer(renderer);
  }
  // Clears while the renderer pointer is still set, since the release callback destroys nothing
  // once it is null. Afterwards the destructor skips the renderer too, even an owned one.
  void detach() {
    copies.clear();
    renderer = nullptr;
  }

  SDL_Renderer* renderer;
  bool owned;
  // Bumped when the renderer lost its textures; a texture of an older
  // generation is made again before it is drawn.
  unsigned generation = 1;
  ScaledCopyCache<SDL_Texture*> copies;
};

}  // namespace sdl_detail

namespace {

// Ids start at 1 and are not reused, so a new picture cannot match cached copies of a destroyed
// one, as it could if the key were a pointer.
std::uint64_t nextTextureId() {
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

// Expects 32-bit ARGB pixels, with alpha in the top byte: 0xFF102030 passes and 0x80102030 fails.
// Rows advance by pitch in bytes, which may exceed width times 4. An empty surface counts as
// opaque.
bool allOpaque(const SDL_Surface* argb) {
  const auto* row = static_cast<const std::uint8_t*>(argb->pixels);
  for (int y = 0; y < argb->h; ++y, row += argb->pitch) {
    const auto* px = reinterpret_cast<const std::uint32_t*>(row);
    for (int x = 0; x < argb->w; ++x) {
      if ((px[x] >> 24) != 0xFF) return false;
    }
  }
  return true;
}

// A failed query counts as unsupported, which sends the caller to its fallback.
bool supportsFormat(SDL_Renderer* renderer, Uint32 format) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
    if (info.texture_formats[i] == format) return true;
  }
  return false;
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int roundToInt(double v) {
  return static_cast<int>(std::lround(v));
}

}  // namespace

// --- SdlTexture -------------------------------------------------------------

SdlTexture::SdlTexture(std::shared_ptr<sdl_detail::RenderContext> context, SDL_Texture* handle,
                       int width, int height, Source source)
    : Texture(width, height),
      context_(std::move(context)),
      handle_(handle),
      source_(std::move(source)),
      id_(nextTextureId()),
      generation_(context_ ? context_->generation : 0) {}

// Forgets the stretched copies first, then destroys the handle, but only while the renderer is
// there: after a detach the handle belongs to a renderer that may already be gone.
SdlTexture::~SdlTexture() {
  if (!context_) return;
  context_->copies.forget(id_);
  if (handle_ && context_->renderer) SDL_DestroyTexture(handle_);
}

// --- SdlPlatform ------------------------------------------------------------

std::map<std::string, std::vector<std::filesystem::path>> SdlPlatform::defaultFonts() {
  // Liberation Sans has the metrics of the face the game's layouts were made
  // with, so lines keep their widths.
  return {{"Arial", {"/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"}},
          {"Arial Bold", {"/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"}}};
}

std::vector<std::filesystem::path> SdlPlatform::defaultFallbackFonts() {
  return {"/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
}

SdlPlatform::SdlPlatform(SDL_Renderer* renderer, Options options, bool ownsRenderer)
    : options_(std::move(options)),
      context_(std::make_shared<sdl_detail::RenderContext>(renderer, ownsRenderer,
                                                           options_.scaledCopyBytes)) {
  // When this fails, openFont returns null for every request, so labels come out empty while the
  // rest of the platform works.
  ttfReady_ = TTF_Init() == 0;
}

// Each subsystem is torn down only if it was brought up, and what it handed out is freed before it
// closes: chunks and music before Mix_CloseAudio, fonts before TTF_Quit, controller handles before
// their subsystem.
SdlPlatform::~SdlPlatform() {
  if (audioState_ == AudioState::Open) {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [name, chunk] : effects_) {
      if (chunk) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  for (auto& [key, font] : fonts_) {
    if (font) TTF_CloseFont(font);
  }
  if (ttfReady_) TTF_Quit();
  if (controller_) SDL_GameControllerClose(controller_);
  if (joystick_) SDL_JoystickClose(joystick_);
  if (joystickInit_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  // Drawn copies go now; the renderer itself (when owned) goes with the last
  // texture still holding the context.
  context_->copies.clear();
}

SDL_Renderer* SdlPlatform::renderer() const {
  return context_->renderer;
}

std::size_t SdlPlatform::scaledCopies() const {
  return context_->copies.copies();
}

// --- pictures ---------------------------------------------------------------

SDL_Texture* SdlPlatform::textureFromSurface(SDL_Surface* surface) {
  // The caller keeps ownership of the surface; only the converted copy made here is freed here.
  // The returned texture belongs to the caller.
  SDL_Renderer* r = context_->renderer;
  if (!r || !surface) return nullptr;
  // One known layout, so the opacity check is simple; a colour key turns into
  // transparent pixels on the way.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) return nullptr;
  // Opaque pictures (every background, most buttons) are copied without
  // blending, which a software renderer does several times faster.
  bool opaque = allOpaque(argb);
  Uint32 format = opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
  SDL_Texture* texture = nullptr;
  // The direct upload needs the renderer to list the exact format. If it does not, or if creation
  // or upload fails, SDL_CreateTextureFromSurface picks a format itself.
  if (supportsFormat(r, format)) {
    texture = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STATIC, argb->w, argb->h);
    // XRGB and ARGB share one memory layout; the X byte is ignored.
    if (texture && SDL_UpdateTexture(texture, nullptr, argb->pixels, argb->pitch) != 0) {
      SDL_DestroyTexture(texture);
      texture = nullptr;
    }
  }
  if (!texture) texture = SDL_CreateTextureFromSurface(r, argb);
  SDL_FreeSurface(argb);
  if (!texture) return nullptr;
  // Set explicitly so that both creation paths end with the same blending, which scaledCopy later
  // carries over to the copies.
  SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture,
                          options_.linearFiltering ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return texture;
}

std::shared_ptr<Texture> SdlPlatform::loadTexture(const std::string& file) {
  if (!plainAssetName(file)) return nullptr;
  auto path = options_.assetDir / file;
  SDL_Surface* surface = IMG_Load(path.string().c_str());
  if (!surface) return nullptr;
  int w = surface->w, h = surface->h;
  SDL_Texture* handle = textureFromSurface(surface);
  SDL_FreeSurface(surface);
  if (!handle) return nullptr;
  // Storing the full path lets refresh load the same file again after the renderer has lost its
  // textures.
  auto made = std::make_shared<SdlTexture>(context_, handle, w, h, SdlTexture::Source{path});
  if (recorder_) recorder_->textureMade(*made);
  return made;
}

// --- text -------------------------------------------------------------------

TTF_Font* SdlPlatform::openFont(const std::filesystem::path& file, int pointSize) {
  if (!ttfReady_ || file.empty()) return nullptr;
  // An opened font has a fixed size, so each file and size pair has its own entry; the same file
  // at 12 and 24 points is opened twice.
  auto key = std::make_pair(file.string(), pointSize);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  // Failures are remembered too, so a missing file is tried once.
  TTF_Font* font = TTF_OpenFont(key.first.c_str(), pointSize);
  fonts_.emplace(key, font);
  return font;
}

// Tries the files listed for the name, then the fallbacks, and returns the first that opens. A
// name with no entry starts directly at the fallbacks. The cache owns the returned font, so
// callers must not close it.
TTF_Font* SdlPlatform::fontFor(const std::string& font, int pointSize,
                               std::filesystem::path* chosen) {
  std::vector<std::filesystem::path> candidates;
  if (auto it = options_.fonts.find(font); it != options_.fonts.end()) candidates = it->second;
  candidates.insert(candidates.end(), options_.fallbackFonts.begin(), options_.fallbackFonts.end());
  for (const auto& file : candidates) {
    if (TTF_Font* f = openFont(file, pointSize)) {
      if (chosen) *chosen = file;
      return f;
    }
  }
  return nullptr;
}

std::filesystem::path SdlPlatform::fontFileFor(const std::string& font, int pointSize) {
  std::filesystem::path chosen;
  fontFor(font, pointSize, &chosen);
  return chosen;
}

SDL_Texture* SdlPlatform::renderText(const std::string& text, TTF_Font* font, int* w, int* h) {
  // The game's status lines are white on dark backgrounds.
  const SDL_Color white{255, 255, 255, 255};
  // Only text containing a newline takes the wrapping call; its width of 0 means lines break at
  // newlines alone.
  SDL_Surface* surface = text.find('\n') == std::string::npos
                             ? TTF_RenderUTF8_Blended(font, text.c_str(), white)
                             : TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, 0);
  if (!surface) return nullptr;
  *w = surface->w;
  *h = surface->h;
  SDL_Texture* texture = textureFromSurface(surface);
  SDL_FreeSurface(surface);
  return texture;
}

std::shared_ptr<Texture> SdlPlatform::makeLabel(const std::string& text, const std::string& font,
                                                float pointSize) {
  // Rounds to whole points and never goes below 1: 11.5 becomes 12 and 0.3 becomes 1.
  int size = std::max(1, roundToInt(pointSize));
  std::filesystem::path chosen;
  TTF_Font* f = text.empty() ? nullptr : fontFor(font, size, &chosen);
  int w = 0, h = 0;
  SDL_Texture* handle = f ? renderText(text, f, &w, &h) : nullptr;
  // Without a font the label is empty rather than missing: the scene still
  // builds and lays out.
  if (!handle) return std::make_shared<SdlTexture>(context_, nullptr, 0, 0, SdlTexture::Source{});
  // Keeps the font file that actually opened, not the name asked for, so a remake uses the same
  // face and the label keeps its size.
  auto made = std::make_shared<SdlTexture>(context_, handle, w, h,
                                           SdlTexture::Source{{}, text, chosen, size});
  if (recorder_) recorder_->textureMade(*made);
  return made;
}

// --- sound ------------------------------------------------------------------

bool SdlPlatform::ensureAudio() {
  if (audioState_ == AudioState::Untried) {
    // Marked failed before trying, so audio turned off or any failing step is final and later
    // sound calls do not retry the device.
    audioState_ = AudioState::Failed;
    if (options_.audio && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
        Mix_AllocateChannels(16);
        audioState_ = AudioState::Open;
      } else {
        // Undoes the subsystem start, because the destructor does so only in the Open state.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
      }
    }
  }
  return audioState_ == AudioState::Open;
}

// Loads a sound on first use and afterwards returns the cached chunk, which the platform owns.
// Null covers a refused name, no audio and a failed load, and playEffect then stays silent.
Mix_Chunk* SdlPlatform::effect(const std::string& file) {
  if (!plainAssetName(file) || !ensureAudio()) return nullptr;
  auto it = effects_.find(file);
  if (it != effects_.end()) return it->second;
  Mix_Chunk* chunk = Mix_LoadWAV((options_.assetDir / file).string().c_str());
  if (!chunk) return nullptr;  // not remembered: the file may appear later
  if (recorder_) recorder_->soundLoaded(options_.assetDir / file, false);
  effects_.emplace(file, chunk);
  return chunk;
}

void SdlPlatform::preloadEffect(const std::string& file) {
  effect(file);
}

void SdlPlatform::playEffect(const std::string& file) {
  if (Mix_Chunk* chunk = effect(file)) Mix_PlayChannel(-1, chunk, 0);
}

void SdlPlatform::playMusic(const std::string& file, bool loop) {
  if (!plainAssetName(file) || !ensureAudio()) return;
  // The old track is stopped and freed before the new one loads, so a failed load leaves silence
  // and a null music_, not the previous track.
  Mix_HaltMusic();
  if (music_) Mix_FreeMusic(music_);
  music_ = Mix_LoadMUS((options_.assetDir / file).string().c_str());
  if (music_ && recorder_) recorder_->soundLoaded(options_.assetDir / file, true);
  // In SDL_mixer -1 repeats without end and 1 plays the track once.
  if (music_) Mix_PlayMusic(music_, loop ? -1 : 1);
}

void SdlPlatform::stopMusic() {
  if (audioState_ == AudioState::Open) Mix_HaltMusic();
}

void SdlPlatform::pauseMusic() {
  if (audioState_ == AudioState::Open) Mix_PauseMusic();
}

void SdlPlatform::resumeMusic() {
  if (audioState_ == AudioState::Open) Mix_ResumeMusic();
}

// --- other services ---------------------------------------------------------

void SdlPlatform::vibrate(std::int64_t milliseconds) {
  // Rumbles the first device that opens, through the controller interface when SDL knows the
  // device and as a plain joystick otherwise. The subsystem starts on the first call and is tried
  // again on later calls if that fails.
  if (milliseconds <= 0) return;
  if (!joystickInit_) {
    joystickInit_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!joystickInit_) return;
  }
  // An unplugged device is closed and its pointer cleared, so the search below can pick up another
  // one in the same call.
  if (controller_ && !SDL_GameControllerGetAttached(controller_)) {
    SDL_GameControllerClose(controller_);
    controller_ = nullptr;
  }
  if (joystick_ && !SDL_JoystickGetAttached(joystick_)) {
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
  }
  if (!controller_ && !joystick_) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_IsGameController(i)) {
        controller_ = SDL_GameControllerOpen(i);
      } else {
        joystick_ = SDL_JoystickOpen(i);
      }
      // A device that fails to open leaves both pointers null, and the search moves on to the
      // next.
      if (controller_ || joystick_) break;
    }
  }
  // SDL takes a 32-bit duration, so longer requests are capped; a plain cast would wrap them to
  // some shorter time.
  auto duration =
      static_cast<Uint32>(std::min<std::int64_t>(milliseconds, std::numeric_limits<Uint32>::max()));
  if (controller_) {
    SDL_GameControllerRumble(controller_, 0xFFFF, 0xFFFF, duration);
  } else if (joystick_) {
    SDL_JoystickRumble(joystick_, 0xFFFF, 0xFFFF, duration);
  }
}

bool SdlPlatform::openUrl(const std::string& url) {
  if (options_.openUrl) return options_.openUrl(url);
  return SDL_OpenURL(url.c_str()) == 0;
}

// --- drawing ----------------------------------------------------------------

void SdlPlatform::beginFrame(float, float height) {
  // Stored even without a renderer; fillRect and drawTexture subtract from it to turn upward y
  // into SDL's downward y.
  surfaceHeight_ = height;
  SDL_Renderer* r = context_->renderer;
  if (!r) return;
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  if (recorder_) recorder_->cleared(Colour{0, 0, 0, 255});
}

void SdlPlatform::fillRect(float x, float y, float w, float h, Colour colour) {
  SDL_Renderer* r = context_->renderer;
  if (!r || colour.a == 0) return;
  // Rounds the edges, not the size, so rectangles that touch stay touching: x 0 with width 10.4
  // covers 0 to 10, and its neighbour from 10.4 to 20.8 covers 10 to 21. Taking min and max lets
  // width or height be negative.
  int x0 = roundToInt(std::min(x, x + w)), x1 = roundToInt(std::max(x, x + w));
  // With a surface height of 600, y 100 and h 50 give top 450 and bottom 500.
  int top = roundToInt(surfaceHeight_ - std::max(y, y + h));
  int bottom = roundToInt(surfaceHeight_ - std::min(y, y + h));
  SDL_Rect rect{x0, top, x1 - x0, bottom - top};
  if (rect.w <= 0 || rect.h <= 0) return;
  SDL_SetRenderDrawBlendMode(r, colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, colour.r, colour.g, colour.b, colour.a);
  SDL_RenderFillRect(r, &rect);
  if (recorder_) recorder_->filled({rect.x, rect.y, rect.w, rect.h}, colour);
}

// Makes the handle again if it dates from an older generation and tells whether there is one to
// draw. The caller must have checked that the renderer exists.
bool SdlPlatform::refresh(SdlTexture& texture) {
  if (texture.generation_ == context_->generation) return texture.handle_ != nullptr;
  if (texture.handle_) SDL_DestroyTexture(texture.handle_);
  texture.handle_ = nullptr;
  // Updated before the remake is tried, so a file that no longer loads costs one attempt per
  // generation, not one per draw.
  texture.generation_ = context_->generation;
  const auto& source = texture.source_;
  if (!source.file.empty()) {
    if (SDL_Surface* surface = IMG_Load(source.file.string().c_str())) {
      texture.handle_ = textureFromSurface(surface);
      SDL_FreeSurface(surface);
    }
  } else if (!source.text.empty()) {
    if (TTF_Font* font = openFont(source.font, source.pointSize)) {
      int w = 0, h = 0;
      // The new size is dropped: the texture keeps the width and height it was built with, which
      // layouts already rely on.
      texture.handle_ = renderText(source.text, font, &w, &h);
    }
  }
  return texture.handle_ != nullptr;
}

// Stretches the texture once into a render target of the drawn size. The caller owns the result,
// and null means drawing must use the original.
SDL_Texture* SdlPlatform::scaledCopy(const SdlTexture& texture, int w, int h) {
  SDL_Renderer* r = context_->renderer;
  Uint32 format = 0;
  if (SDL_QueryTexture(texture.handle_, &format, nullptr, nullptr, nullptr) != 0) return nullptr;
  SDL_Texture* copy = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!copy) return nullptr;
  // The caller's render target is put back after the copy, since the current frame may itself be
  // going into a texture.
  SDL_Texture* previous = SDL_GetRenderTarget(r);
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  SDL_GetTextureBlendMode(texture.handle_, &mode);
  if (SDL_SetRenderTarget(r, copy) != 0) {
    SDL_DestroyTexture(copy);
    return nullptr;
  }
  // Copy the pixels as they are, alpha included; blending happens when the
  // copy itself is drawn.
  SDL_SetTextureBlendMode(texture.handle_, SDL_BLENDMODE_NONE);
  int rc = SDL_RenderCopy(r, texture.handle_, nullptr, nullptr);
  // Blend mode and target are restored before rc is checked, so a failed copy leaves the source
  // and the renderer as they were.
  SDL_SetTextureBlendMode(texture.handle_, mode);
  SDL_SetRenderTarget(r, previous);
  if (rc != 0) {
    SDL_DestroyTexture(copy);
    return nullptr;
  }
  SDL_SetTextureBlendMode(copy, mode);
  ++copiesMade_;
  return copy;
}

void SdlPlatform::drawTexture(const Texture& texture, float cx, float cy, float w, float h) {
  SDL_Renderer* r = context_->renderer;
  const auto* sdl = dynamic_cast<const SdlTexture*>(&texture);
  // Textures of another backend or another platform are skipped, as their handles cannot be used
  // on this renderer.
  if (!r || !sdl || sdl->context_ != context_) return;
  // Drawing is const for callers, but refresh may have to replace the handle inside the texture.
  auto& tex = const_cast<SdlTexture&>(*sdl);
  if (!refresh(tex) || tex.width() <= 0 || tex.height() <= 0) return;
  // The drawn size decides the pixel size alone, so a picture that moves
  // keeps one size (and one stretched copy); the corner is then rounded.
  int wi = roundToInt(std::fabs(w)), hi = roundToInt(std::fabs(h));
  // Anything that rounds to zero pixels, such as a width of 0.4, is not drawn.
  if (wi <= 0 || hi <= 0) return;
  // The position given is the centre. With a surface height of 600, centre (100, 100) and size 50
  // by 40, the corner is (75, 480).
  SDL_Rect dst{roundToInt(cx - wi * 0.5), roundToInt(surfaceHeight_ - cy - hi * 0.5), wi, hi};

  SDL_Texture* source = tex.handle_;
  // At its own size the original already copies one to one, so only a stretched draw goes through
  // the cache.
  if ((wi != tex.width() || hi != tex.height()) && options_.scaledCopyBytes > 0 &&
      SDL_RenderTargetSupported(r)) {
    CopyKey key{tex.id(), wi, hi};
    // The first draw at a size only notes it and stretches directly, the second makes the copy,
    // and later ones reuse it while it stays cached.
    auto found = context_->copies.lookup(key);
    // Four bytes per pixel: 200 by 100 counts as 80000 bytes. A copy larger than the whole budget
    // is never made.
    std::size_t bytes = static_cast<std::size_t>(wi) * static_cast<std::size_t>(hi) * 4;
    if (found.copy) {
      source = found.copy;
    } else if (found.makeNow && context_->copies.fits(bytes)) {
      if (SDL_Texture* copy = scaledCopy(tex, wi, hi)) {
        context_->copies.store(key, copy, bytes);
        source = copy;
      }
    }
  }
  // Negative sizes mirror the picture. Copies are stored unmirrored under the absolute size, so
  // both directions share one.
  int flip = (w < 0 ? SDL_FLIP_HORIZONTAL : 0) | (h < 0 ? SDL_FLIP_VERTICAL : 0);
  if (flip) {
    SDL_RenderCopyEx(r, source, nullptr, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
  } else {
    SDL_RenderCopy(r, source, nullptr, &dst);
  }
  // Reports the original texture even when a copy was drawn; the copy has the same blend mode, so
  // the blended flag is right either way.
  if (recorder_) {
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(source, &mode);
    recorder_->copied(tex, {dst.x, dst.y, dst.w, dst.h}, flip, mode != SDL_BLENDMODE_NONE);
  }
}

void SdlPlatform::endFrame() {
  SDL_Renderer* r = context_->renderer;
  if (!r) return;
  // Runs before SDL_RenderPresent, because the back buffer's contents are undefined afterwards.
  if (beforePresent_) beforePresent_(r);
  SDL_RenderPresent(r);
  if (recorder_) recorder_->presented();
}

void SdlPlatform::restoreDrawingState() {
  context_->copies.clear();
  // Textures are not touched here; each one sees the mismatch in refresh on its next draw, so
  // pictures no longer drawn cost nothing.
  ++context_->generation;
}

void SdlPlatform::dropScaledCopies() {
  // The generation stays the same, so ordinary textures keep their handles and only the copies are
  // made again.
  context_->copies.clear();
}

void SdlPlatform::detachRenderer() {
  context_->detach();
}

void SdlPlatform::detach(const std::weak_ptr<sdl_detail::RenderContext>& context) {
  // The lock fails once the platform and all its textures are gone, and then there is nothing left
  // to detach.
  if (auto c = context.lock()) c->detach();
}

}  // namespace eng
