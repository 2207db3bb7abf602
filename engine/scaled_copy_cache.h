#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <unordered_map>

namespace eng {

// Which picture, at which drawn size.
struct CopyKey {
  std::uint64_t texture = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const CopyKey&, const CopyKey&) = default;
};

struct CopyKeyHash {
  std::size_t operator()(const CopyKey& k) const {
    std::uint64_t h = k.texture * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.width)) << 32 |
         static_cast<std::uint32_t>(k.height);
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

// Copies of pictures already stretched to the size they are drawn at. A
// software renderer pays for stretching on every frame, and most pictures are
// drawn at one fixed size for the life of a scene, so stretching once and
// then copying pixels one to one is the cheaper path.
//
// A copy is made only the second time a size is asked for: a size that
// changes from frame to frame (a picture growing smoothly) would otherwise
// make and throw away a copy on every frame, which costs more than simply
// stretching. The copies are bounded by their total bytes and the least
// recently drawn go first.
template <class Handle>
class ScaledCopyCache {
 public:
  using Release = std::function<void(Handle)>;

  ScaledCopyCache(std::size_t byteBudget, Release release)
      : budget_(byteBudget), release_(std::move(release)) {}
  ~ScaledCopyCache() { clear(); }
  ScaledCopyCache(const ScaledCopyCache&) = delete;
  ScaledCopyCache& operator=(const ScaledCopyCache&) = delete;

  struct Lookup {
    Handle copy{};         // the copy to draw, when there is one
    bool makeNow = false;  // no copy yet, but this size has been seen before
  };

  Lookup lookup(const CopyKey& key) {
    auto it = index_.find(key);
    if (it == index_.end()) {
      remember(key);
      return {};
    }
    order_.splice(order_.begin(), order_, it->second);
    const Entry& e = *it->second;
    if (e.hasCopy) return {e.copy, false};
    return {Handle{}, true};
  }

  // Whether a copy of this many bytes may be kept at all.
  bool fits(std::size_t bytes) const { return bytes <= budget_; }

  // Keeps a copy made after lookup() said makeNow; older copies are released
  // until the total fits the budget again.
  void store(const CopyKey& key, Handle copy, std::size_t bytes) {
    auto it = index_.find(key);
    if (it == index_.end()) {
      remember(key);
      it = index_.find(key);
    }
    Entry& e = *it->second;
    if (e.hasCopy) {
      release_(e.copy);
      used_ -= e.bytes;
    } else {
      ++copies_;
    }
    e.copy = copy;
    e.bytes = bytes;
    e.hasCopy = true;
    used_ += bytes;
    order_.splice(order_.begin(), order_, it->second);
    trim();
  }

  // The picture is gone: release every copy of it.
  void forget(std::uint64_t texture) {
    for (auto it = order_.begin(); it != order_.end();) {
      if (it->key.texture == texture) {
        it = erase(it);
      } else {
        ++it;
      }
    }
  }

  void clear() {
    for (auto it = order_.begin(); it != order_.end();) it = erase(it);
  }

  std::size_t copies() const { return copies_; }
  std::size_t bytes() const { return used_; }

 private:
  struct Entry {
    CopyKey key;
    Handle copy{};
    std::size_t bytes = 0;
    bool hasCopy = false;
  };
  using Iter = typename std::list<Entry>::iterator;

  void remember(const CopyKey& key) {
    order_.push_front(Entry{key});
    index_[key] = order_.begin();
    // Sizes seen once cost no pixels, but a scene that keeps changing sizes
    // must not grow the list without end.
    std::size_t sightings = order_.size() - copies_;
    if (sightings > kMaxSightings) {
      for (auto it = std::prev(order_.end());; --it) {
        if (!it->hasCopy) {
          erase(it);
          break;
        }
        if (it == order_.begin()) break;
      }
    }
  }

  void trim() {
    // The newest copy is at the front and is never released here.
    while (used_ > budget_ && order_.size() > 1) {
      auto it = std::prev(order_.end());
      while (it != order_.begin() && !it->hasCopy) --it;
      if (it == order_.begin()) break;
      erase(it);
    }
  }

  Iter erase(Iter it) {
    if (it->hasCopy) {
      release_(it->copy);
      used_ -= it->bytes;
      --copies_;
    }
    index_.erase(it->key);
    return order_.erase(it);
  }

  static constexpr std::size_t kMaxSightings = 256;
  std::size_t budget_;
  Release release_;
  std::list<Entry> order_;  // most recently drawn first
  std::unordered_map<CopyKey, Iter, CopyKeyHash> index_;
  std::size_t used_ = 0;
  std::size_t copies_ = 0;
};

}  // namespace eng
