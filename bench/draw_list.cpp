/*
 * Writes and reads a binary stream: eight magic bytes, then records made of a tag byte and raw
 * fields. The writer numbers textures by content and writes a picture record on first sight, so a
 * picture comes before any frame that refers to it. Draws gather in memory from beginFrame() and
 * go out as one block in endFrame(). The reader takes the fields in the same order and hands each
 * record to its callback, so a change on one side must be mirrored on the other. Two helpers for
 * summing up measurements follow.
 */
#include "bench/draw_list.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace crossrace::bench {

namespace {

// Record tags.
constexpr char kPicture = 'P';
constexpr char kSound = 'S';
constexpr char kFrame = 'F';
// Eight characters with no closing zero, so sizeof is the exact count to write and compare.
constexpr char kMagic[8] = {'C', 'R', 'D', 'L', '0', '0', '1', '\n'};

// Writes the bytes as they lie in memory: T must be trivially copyable, and its type fixes the
// field's width. Callers cast to fixed-width types for that reason.
template <class T>
void put(std::FILE* f, const T& v) {
  std::fwrite(&v, sizeof v, 1, f);
}

// A 32-bit length, then the bytes without a terminator: "abc" takes 7 bytes, an empty string 4.
void putString(std::FILE* f, const std::string& s) {
  put(f, static_cast<std::uint32_t>(s.size()));
  std::fwrite(s.data(), 1, s.size(), f);
}

template <class T>
bool get(std::FILE* f, T& v) {
  return std::fread(&v, sizeof v, 1, f) == 1;
}

bool getString(std::FILE* f, std::string& s) {
  std::uint32_t n = 0;
  // The limit of 1 MiB keeps a damaged length from causing a huge allocation.
  if (!get(f, n) || n > (1u << 20)) return false;
  s.resize(n);
  return n == 0 || std::fread(s.data(), 1, n, f) == n;
}

}  // namespace

DrawListWriter::DrawListWriter(const std::filesystem::path& file)
    : out_(std::fopen(file.string().c_str(), "wb")) {
  if (out_) std::fwrite(kMagic, 1, sizeof kMagic, out_);
}

DrawListWriter::~DrawListWriter() {
  if (out_) std::fclose(out_);
}

std::uint32_t DrawListWriter::pictureOf(const eng::SdlTexture& texture) {
  // The quick path for a texture already seen. It relies on an id standing for the same content as
  // long as the writer lives.
  if (auto it = byId_.find(texture.id()); it != byId_.end()) return it->second;
  const auto& source = texture.source();
  Picture p;
  p.label = source.file.empty();
  p.file = source.file.string();
  p.text = source.text;
  p.font = source.font.string();
  p.pointSize = source.pointSize;
  p.width = texture.width();
  p.height = texture.height();
  // One texture per content: a line of text made twice is one picture.
  std::ostringstream key;
  // Width and height are not part of the key, so the first texture with this content supplies the
  // recorded size.
  key << p.label << '\n' << p.file << '\n' << p.text << '\n' << p.font << '\n' << p.pointSize;
  // The size is taken before the insertion, so pictures are numbered 0, 1, 2 and so on; entries
  // are not erased, so no number comes back.
  auto [it, added] =
      byContent_.try_emplace(key.str(), static_cast<std::uint32_t>(byContent_.size()));
  if (added && out_) {
    put(out_, kPicture);
    put(out_, it->second);
    put(out_, static_cast<std::uint8_t>(p.label));
    put(out_, static_cast<std::int32_t>(p.width));
    put(out_, static_cast<std::int32_t>(p.height));
    putString(out_, p.file);
    putString(out_, p.text);
    putString(out_, p.font);
    put(out_, static_cast<std::int32_t>(p.pointSize));
  }
  byId_[texture.id()] = it->second;
  return it->second;
}

void DrawListWriter::textureMade(const eng::SdlTexture& texture) {
  pictureOf(texture);
}

void DrawListWriter::soundLoaded(const std::filesystem::path& file, bool music) {
  if (!out_) return;
  put(out_, kSound);
  put(out_, static_cast<std::uint8_t>(music));
  putString(out_, file.string());
}

void DrawListWriter::filled(const Rect& rect, eng::Colour colour) {
  if (!recording_) return;
  Draw d;
  d.x = rect.x;
  d.y = rect.y;
  d.w = rect.w;
  d.h = rect.h;
  d.r = colour.r;
  d.g = colour.g;
  d.b = colour.b;
  d.a = colour.a;
  // Only a fully opaque fill skips blending. The picture field keeps its default kFill, which
  // marks the draw as a fill.
  d.blended = colour.a != 255;
  frame_.push_back(d);
}

void DrawListWriter::copied(const eng::SdlTexture& texture, const Rect& dst, int flip,
                            bool blended) {
  // Comes before the recording check, so a texture first met outside a frame still gets its number
  // and record.
  const std::uint32_t picture = pictureOf(texture);
  if (!recording_) return;
  Draw d;
  d.picture = picture;
  d.x = dst.x;
  d.y = dst.y;
  d.w = dst.w;
  d.h = dst.h;
  d.flip = static_cast<std::uint8_t>(flip);
  d.blended = blended;
  frame_.push_back(d);
}

void DrawListWriter::endFrame(std::uint64_t number, double engineMs) {
  recording_ = false;
  if (!out_) return;
  put(out_, kFrame);
  put(out_, number);
  put(out_, engineMs);
  put(out_, static_cast<std::uint32_t>(frame_.size()));
  // Whole structs, padding included: Draw has 26 bytes of fields, usually padded to 28. Writer and
  // reader must agree on that layout.
  if (!frame_.empty()) std::fwrite(frame_.data(), sizeof(Draw), frame_.size(), out_);
  ++frames_;
  frame_.clear();
}

bool DrawListReader::read(const std::filesystem::path& file, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = file.string() + ": " + why;
    return false;
  };
  std::FILE* f = std::fopen(file.string().c_str(), "rb");
  if (!f) return fail("cannot open");
  // Closes the file on every way out, the early failures included.
  struct Closer {
    std::FILE* f;
    ~Closer() { std::fclose(f); }
  } closer{f};
  char magic[sizeof kMagic];
  if (std::fread(magic, 1, sizeof magic, f) != sizeof magic ||
      !std::equal(magic, magic + sizeof magic, kMagic))
    return fail("not a draw list");
  // Reused for each frame record to keep the vector's memory, so onFrame must copy whatever it
  // wants to keep.
  Frame frame;
  std::uint64_t frames = 0;
  // Running out of data where a tag would start is the normal end and gives true.
  for (char tag = 0; get(f, tag);) {
    if (tag == kPicture) {
      std::uint32_t index = 0;
      std::uint8_t label = 0;
      std::int32_t w = 0, h = 0, pt = 0;
      Picture p;
      if (!get(f, index) || !get(f, label) || !get(f, w) || !get(f, h) || !getString(f, p.file) ||
          !getString(f, p.text) || !getString(f, p.font) || !get(f, pt))
        return fail("a picture record is cut short");
      p.label = label != 0;
      p.width = w;
      p.height = h;
      p.pointSize = pt;
      if (onPicture) onPicture(index, p);
    } else if (tag == kSound) {
      std::uint8_t music = 0;
      std::string name;
      if (!get(f, music) || !getString(f, name)) return fail("a sound record is cut short");
      if (onSound) onSound(name, music != 0);
    } else if (tag == kFrame) {
      std::uint32_t n = 0;
      // A count above 1,048,576 draws is refused before any memory is set aside for it.
      if (!get(f, frame.number) || !get(f, frame.engineMs) || !get(f, n) || n > (1u << 20))
        return fail("a frame record is cut short");
      frame.draws.resize(n);
      if (n && std::fread(frame.draws.data(), sizeof(Draw), n, f) != n)
        return fail("a frame's draws are cut short");
      if (onFrame) onFrame(frame);
      // With maxFrames at 0 the count is not even kept. Otherwise reading stops right after the
      // last wanted callback, and the rest of the file goes unchecked.
      if (maxFrames && ++frames >= maxFrames) return true;
    } else {
      // Records carry no overall length, so an unknown one cannot be skipped.
      return fail("unknown record");
    }
  }
  return true;
}

Quantiles quantiles(std::vector<double>& ms) {
  Quantiles q;
  if (ms.empty()) return q;
  std::sort(ms.begin(), ms.end());
  auto at = [&](double p) {
    // Nearest rank, counted from 1: with 10 values 0.5 gives rank 5, index 4, and 0.99 gives rank
    // 10, index 9.
    auto i = static_cast<std::size_t>(std::ceil(p * static_cast<double>(ms.size())));
    return ms[std::min(i == 0 ? 0 : i - 1, ms.size() - 1)];
  };
  q.median = at(0.5);
  q.p99 = at(0.99);
  q.max = ms.back();
  return q;
}

long peakResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // Skips the six characters of the tag; atol passes over the blanks and stops at the unit.
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

}  // namespace crossrace::bench
