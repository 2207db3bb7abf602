#include "engine/headless/headless_platform.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/image_size.h"

namespace eng {

namespace {
// Only the recording of a frame needs to know which picture a texture is.
class NamedTexture : public Texture {
 public:
  NamedTexture(int width, int height, std::string name)
      : Texture(width, height), name_(std::move(name)) {}
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};
}  // namespace

HeadlessPlatform::HeadlessPlatform(std::filesystem::path assetDir)
    : assetDir_(std::move(assetDir)) {}

std::shared_ptr<Texture> HeadlessPlatform::loadTexture(const std::string& file) {
  // Only plain names from the assets folder: nothing may climb out of it.
  if (file.empty() || file.find('/') != std::string::npos || file.find('\\') != std::string::npos ||
      file == "." || file == "..") {
    keep(missingPictures, file, missingPicturesCount);
    return nullptr;
  }
  auto size = readPixelSize(assetDir_ / file);
  if (!size) {
    keep(missingPictures, file, missingPicturesCount);
    return nullptr;
  }
  return std::make_shared<NamedTexture>(size->width, size->height, file);
}

std::shared_ptr<Texture> HeadlessPlatform::makeLabel(const std::string& text, const std::string&,
                                                     float pointSize) {
  // Roughly the metrics of a sans-serif face: half an em per character.
  int width = static_cast<int>(std::ceil(0.5 * pointSize * static_cast<double>(text.size())));
  int height = static_cast<int>(std::ceil(1.2 * pointSize));
  // A status line shows the same few sizes again and again: each hit moves
  // one place towards the front, so those are found after a step or two.
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    if (labels_[i].width != width || labels_[i].height != height) continue;
    if (i == 0) return labels_[0].texture;
    std::swap(labels_[i], labels_[i - 1]);
    return labels_[i - 1].texture;
  }
  auto texture = std::make_shared<NamedTexture>(width, height, "label");
  // A bounded set: past it, sizes simply get textures of their own.
  constexpr std::size_t kSizesKept = 64;
  if (labels_.size() < kSizesKept) labels_.push_back({width, height, texture});
  return texture;
}

void HeadlessPlatform::playMusic(const std::string& file, bool loop) {
  keep(music, "play " + file + (loop ? " loop" : ""), musicCount);
}

void HeadlessPlatform::beginFrame(float, float) {
  ++frames;
  fillsThisFrame = 0;
  if (recordDraws) lastFrame.clear();
}

void HeadlessPlatform::drawTexture(const Texture& texture, float cx, float cy, float w, float h) {
  ++draws;
  if (!recordDraws) return;
  // Every texture this backend hands out is named; one made elsewhere is not.
  const auto* named = dynamic_cast<const NamedTexture*>(&texture);
  lastFrame.push_back({named ? named->name() : std::string(), cx, cy, w, h});
}

}  // namespace eng
