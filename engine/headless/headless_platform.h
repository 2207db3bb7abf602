#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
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
  void preloadEffect(const std::string& file) override { keep(preloaded, file, preloadedCount); }
  void playEffect(const std::string& file) override { keep(effects, file, effectsCount); }
  void playMusic(const std::string& file, bool loop) override;
  void stopMusic() override { keep(music, std::string("stop"), musicCount); }
  void pauseMusic() override { keep(music, std::string("pause"), musicCount); }
  void resumeMusic() override { keep(music, std::string("resume"), musicCount); }
  void vibrate(std::int64_t milliseconds) override {
    keep(vibrations, milliseconds, vibrationsCount);
  }
  bool openUrl(const std::string& url) override {
    keep(urls, url, urlsCount);
    return opensUrls;
  }
  bool askToLeave() override {
    ++leaveAsked;
    return asksToLeave;
  }

  void beginFrame(float, float) override;
  void fillRect(float x, float y, float w, float h, Colour) override {
    ++draws;
    ++fillsThisFrame;
    if (recordDraws) lastFrame.push_back({"fill", x + w / 2, y + h / 2, w, h});
  }
  void announce(const std::string& text) override { keep(announced, text, announcedCount); }
  // Off unless a test turns it on: a simulation has no reader and pays
  // nothing for one.
  bool hasScreenReader() const override { return recordAnnouncements; }
  void showButtons(const std::vector<ScreenButton>& list) override {
    buttons = list;
    ++buttonLists;
  }
  void showScreenName(const std::string& name) override { screenName = name; }
  void showChoices(const ScreenChoices& given) override {
    choices = given;
    ++choiceLists;
  }
  void drawTexture(const Texture& texture, float cx, float cy, float w, float h) override;
  void endFrame() override {}
  void restoreDrawingState() override { ++restores; }

  const std::filesystem::path& assetDir() const { return assetDir_; }

  // What the game did, in order: the latest kKept of each kind (a test sees
  // far fewer; a simulation of thousands of matches must not grow without
  // end), and how many there were in all.
  static constexpr std::size_t kKept = 1024;
  std::vector<std::string> effects;
  std::vector<std::string> preloaded;
  std::vector<std::string> music;  // "play <file> loop", "play <file>", "stop", "pause", "resume"
  std::vector<std::int64_t> vibrations;
  std::vector<std::string> urls;
  std::vector<std::string> missingPictures;
  // Whether the game's close asks instead of ending (a page's), and how
  // often it was asked.
  bool asksToLeave = false;
  // Whether an address handed over opens (a machine without a browser: no).
  bool opensUrls = true;
  int leaveAsked = 0;
  bool recordAnnouncements = false;
  std::vector<std::string> announced;  // what a screen reader was told
  std::uint64_t announcedCount = 0;
  // The screen's buttons as last told, and how many times they were told.
  std::vector<ScreenButton> buttons;
  std::uint64_t buttonLists = 0;
  // The screen's name and the choice it asks for, as last told (only with
  // recordAnnouncements: a platform with a reader).
  std::string screenName;
  ScreenChoices choices;
  std::uint64_t choiceLists = 0;
  // Rectangles filled in the frame drawn last (or being drawn).
  std::uint64_t fillsThisFrame = 0;
  std::uint64_t effectsCount = 0;
  std::uint64_t preloadedCount = 0;
  std::uint64_t musicCount = 0;
  std::uint64_t vibrationsCount = 0;
  std::uint64_t urlsCount = 0;
  std::uint64_t missingPicturesCount = 0;
  std::uint64_t frames = 0;
  std::uint64_t draws = 0;
  int restores = 0;

  // What the last frame drew, in order, when recordDraws is set (a test
  // turns it on; a simulation has no use for it and pays nothing). A
  // picture is named by its file, a label by "label", a filled rectangle
  // by "fill"; each by its centre and size.
  struct Drawn {
    std::string picture;
    float cx, cy, w, h;
  };
  bool recordDraws = false;
  std::vector<Drawn> lastFrame;

 private:
  // Appends, first dropping the older half once the list is full, so the
  // cost stays constant per call and the list never passes kKept.
  template <class T, class V>
  static void keep(std::vector<T>& list, V&& value, std::uint64_t& count) {
    if (list.size() >= kKept)
      list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(kKept / 2));
    list.push_back(std::forward<V>(value));
    ++count;
  }
  std::filesystem::path assetDir_;
  // A label's texture is only its size here, and it never changes: labels of
  // the same size share one (a status line shows message after message).
  struct LabelSize {
    int width;
    int height;
    std::shared_ptr<Texture> texture;
  };
  std::vector<LabelSize> labels_;
};

}  // namespace eng
