#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform.h"

namespace eng {

// A backend without a screen, for tests and simulations. Pictures get their
// real pixel sizes from the files, so menus hit-test as they would on a
// screen; everything heard, felt or opened is recorded for inspection.
class HeadlessPlatform : public Platform {
 public:
  explicit HeadlessPlatform(std::filesystem::path assetDir);

  std::shared_ptr<Texture> loadTexture(const std::string& file) override;
  std::shared_ptr<Texture> makeLabel(const std::string& text, const std::string& font,
                                     float pointSize) override;
  void preloadEffect(const std::string& file) override { preloaded.push_back(file); }
  void playEffect(const std::string& file) override { effects.push_back(file); }
  void playMusic(const std::string& file, bool loop) override;
  void stopMusic() override { music.push_back("stop"); }
  void pauseMusic() override { music.push_back("pause"); }
  void resumeMusic() override { music.push_back("resume"); }
  void vibrate(std::int64_t milliseconds) override { vibrations.push_back(milliseconds); }
  void openUrl(const std::string& url) override { urls.push_back(url); }

  void beginFrame(float, float) override { ++frames; }
  void fillRect(float, float, float, float, Colour) override { ++draws; }
  void drawTexture(const Texture&, float, float, float, float) override { ++draws; }
  void endFrame() override {}
  void restoreDrawingState() override { ++restores; }

  const std::filesystem::path& assetDir() const { return assetDir_; }

  // What the game did, in order.
  std::vector<std::string> effects;
  std::vector<std::string> preloaded;
  std::vector<std::string> music;  // "play <file> loop", "play <file>", "stop", "pause", "resume"
  std::vector<std::int64_t> vibrations;
  std::vector<std::string> urls;
  std::vector<std::string> missingPictures;
  std::uint64_t frames = 0;
  std::uint64_t draws = 0;
  int restores = 0;

 private:
  std::filesystem::path assetDir_;
};

}  // namespace eng
