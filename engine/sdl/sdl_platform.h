#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct _TTF_Font;
struct Mix_Chunk;
struct _Mix_Music;
struct _SDL_GameController;
struct _SDL_Joystick;

namespace eng {

namespace sdl_detail {
struct RenderContext;
}

// A picture or a line of text held by the SDL backend. It remembers where it
// came from, so it can be made again when the renderer loses its textures.
class SdlTexture : public Texture {
 public:
  struct Source {
    std::filesystem::path file;  // a picture file, or
    std::string text;            // a line of text in
    std::filesystem::path font;  // this font file
    int pointSize = 0;
  };
  SdlTexture(std::shared_ptr<sdl_detail::RenderContext> context, SDL_Texture* handle, int width,
             int height, Source source);
  ~SdlTexture() override;

  SDL_Texture* handle() const { return handle_; }
  std::uint64_t id() const { return id_; }
  const Source& source() const { return source_; }

 private:
  friend class SdlPlatform;
  std::shared_ptr<sdl_detail::RenderContext> context_;
  SDL_Texture* handle_;
  Source source_;
  std::uint64_t id_;
  unsigned generation_;
};

// Told of what the SDL backend loads and draws, in order, with the exact
// rectangles and blending it hands to SDL: for measuring tools that replay the
// same work by other means. A platform has none unless one is set, and then
// pays one pointer test per call.
class SdlDrawRecorder {
 public:
  struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
  };
  virtual ~SdlDrawRecorder() = default;
  // A picture file or a line of text was made into a texture.
  virtual void textureMade(const SdlTexture&) {}
  // A sound file was loaded (music: played as music).
  virtual void soundLoaded(const std::filesystem::path&, bool /*music*/) {}
  // The frame was cleared to this colour, without blending.
  virtual void cleared(Colour) {}
  // SDL_RenderFillRect, blended when the colour is not opaque.
  virtual void filled(const Rect&, Colour) {}
  // SDL_RenderCopy(Ex) of the texture (or of its copy stretched to dst's
  // size) to dst; flip holds SDL_RendererFlip bits; blended is the texture's
  // blend mode.
  virtual void copied(const SdlTexture&, const Rect& /*dst*/, int /*flip*/, bool /*blended*/) {}
  // SDL_RenderPresent.
  virtual void presented() {}
};

// The SDL2 backend: draws with an SDL_Renderer, loads pictures with
// SDL_image, text with SDL_ttf and plays sounds with SDL_mixer.
class SdlPlatform : public Platform {
 public:
  struct Options {
    std::filesystem::path assetDir;
    // Font files tried for each of the game's font names, in order; a name
    // not listed, or whose files all fail, goes to the fallbacks.
    std::map<std::string, std::vector<std::filesystem::path>> fonts = defaultFonts();
    std::vector<std::filesystem::path> fallbackFonts = defaultFallbackFonts();
    // Total bytes of pre-stretched picture copies kept; 0 turns them off.
    std::size_t scaledCopyBytes = std::size_t{96} << 20;
    // Smooth stretching (slower once, never per frame with the copies).
    bool linearFiltering = true;
    // false: every sound call is a silent no-op. The audio device is opened
    // when the first sound is asked for.
    bool audio = true;
    // How a link is opened; SDL_OpenURL when empty.
    std::function<bool(const std::string&)> openUrl;
  };
  static std::map<std::string, std::vector<std::filesystem::path>> defaultFonts();
  static std::vector<std::filesystem::path> defaultFallbackFonts();

  // Draws with `renderer`; with ownsRenderer the platform destroys it once
  // the platform and every texture it made are gone. A renderer that is not
  // owned must outlive them, or be handed back first with detachRenderer().
  SdlPlatform(SDL_Renderer* renderer, Options options, bool ownsRenderer = false);
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  std::shared_ptr<Texture> loadTexture(const std::string& file) override;
  std::shared_ptr<Texture> makeLabel(const std::string& text, const std::string& font,
                                     float pointSize) override;

  void preloadEffect(const std::string& file) override;
  void playEffect(const std::string& file) override;
  void playMusic(const std::string& file, bool loop) override;
  void stopMusic() override;
  void pauseMusic() override;
  void resumeMusic() override;
  void vibrate(std::int64_t milliseconds) override;
  bool openUrl(const std::string& url) override;

  void beginFrame(float width, float height) override;
  void fillRect(float x, float y, float w, float h, Colour colour) override;
  void drawTexture(const Texture& texture, float cx, float cy, float w, float h) override;
  void endFrame() override;
  // Everything made on the renderer is made again: pictures and text on
  // their next draw, stretched copies when next asked for.
  void restoreDrawingState() override;

  // The renderer dropped its render targets (the stretched copies) but kept
  // ordinary textures.
  void dropScaledCopies();
  // The renderer is about to be destroyed by its owner: let go of it. Later
  // draws do nothing; textures still alive no longer touch it.
  void detachRenderer();

  // Runs at the end of every frame, before it is shown: the only moment the
  // frame can be read back reliably.
  void setBeforePresent(std::function<void(SDL_Renderer*)> hook) {
    beforePresent_ = std::move(hook);
  }
  const std::function<void(SDL_Renderer*)>& beforePresent() const { return beforePresent_; }

  // Reports every load and draw to `recorder` from now on (nullptr: none,
  // the default). The recorder must outlive the platform or be unset first.
  void setDrawRecorder(SdlDrawRecorder* recorder) { recorder_ = recorder; }

  SDL_Renderer* renderer() const;
  // What textures share with the platform; detach() on it does what
  // detachRenderer() does, even once the platform is gone.
  std::weak_ptr<sdl_detail::RenderContext> renderContext() const { return context_; }
  static void detach(const std::weak_ptr<sdl_detail::RenderContext>& context);
  const std::filesystem::path& assetDir() const { return options_.assetDir; }
  // The font file a game font name resolves to; empty when none opens.
  std::filesystem::path fontFileFor(const std::string& font, int pointSize);
  bool audioOpen() const { return audioState_ == AudioState::Open; }
  std::size_t effectsLoaded() const { return effects_.size(); }
  // Stretched copies held now, and made since the start.
  std::size_t scaledCopies() const;
  std::uint64_t scaledCopiesMade() const { return copiesMade_; }

 private:
  enum class AudioState { Untried, Open, Failed };
  bool ensureAudio();
  Mix_Chunk* effect(const std::string& file);
  _TTF_Font* openFont(const std::filesystem::path& file, int pointSize);
  _TTF_Font* fontFor(const std::string& font, int pointSize, std::filesystem::path* chosen);
  SDL_Texture* textureFromSurface(SDL_Surface* surface);
  SDL_Texture* renderText(const std::string& text, _TTF_Font* font, int* w, int* h);
  bool refresh(SdlTexture& texture);
  SDL_Texture* scaledCopy(const SdlTexture& texture, int w, int h);

  Options options_;
  std::shared_ptr<sdl_detail::RenderContext> context_;
  float surfaceHeight_ = 0;
  std::function<void(SDL_Renderer*)> beforePresent_;
  SdlDrawRecorder* recorder_ = nullptr;
  std::uint64_t copiesMade_ = 0;
  std::map<std::pair<std::string, int>, _TTF_Font*> fonts_;
  bool ttfReady_ = false;
  AudioState audioState_ = AudioState::Untried;
  std::unordered_map<std::string, Mix_Chunk*> effects_;
  _Mix_Music* music_ = nullptr;
  _SDL_GameController* controller_ = nullptr;
  _SDL_Joystick* joystick_ = nullptr;
  bool joystickInit_ = false;
};

}  // namespace eng
