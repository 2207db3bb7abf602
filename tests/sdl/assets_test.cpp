// Checks the committed pictures and sounds against assets/manifest.txt: every
// file the game loads by name is listed, exists, decodes with the same SDL
// libraries the game uses, and has the size the screen layout was made for.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One line of the manifest. readManifest builds the entries, manifest() keeps them for the whole
// run, and pictures() and sounds() hand copies to GoogleTest as the parameters of the per-file
// tests. An empty name marks a line that could not be parsed, so code that uses the name as a file
// name has to filter such entries out first.
struct ManifestEntry {
  std::string name;
  int width = 0;  // 0 for sounds
  int height = 0;
  std::string group;  // the files fetched together by the page (app/screen_assets.h)
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const ManifestEntry& e, std::ostream* os) {
  *os << e.name;
}

// The folder comes from CROSSRACE_ASSET_DIR, a macro that must expand to a path string when this
// file is compiled. The path object is built on the first call and the same reference is returned
// afterwards.
const fs::path& assetDir() {
  static const fs::path dir{CROSSRACE_ASSET_DIR};
  return dir;
}

// The comparison is exact and case-sensitive, so a name ending in ".MP3" would count as a picture
// and would need a positive size. An empty name has no extension and is therefore not a sound,
// which is why pictures() must test for empty names itself.
bool isSound(const ManifestEntry& e) {
  return fs::path(e.name).extension() == ".mp3";
}

// Reads "name width height group" lines; a malformed line yields an entry with an
// empty name so that the format test reports it.
std::vector<ManifestEntry> readManifest() {
  std::vector<ManifestEntry> entries;
  // A file that cannot be opened raises nothing here: the first getline fails and the result is an
  // empty list, which the format test turns into a failure.
  std::ifstream in(assetDir() / "manifest.txt");
  std::string line;
  while (std::getline(in, line)) {
    // Blank lines are skipped without a trace, so they may be used as separators.
    if (line.empty()) continue;
    std::istringstream fields(line);
    ManifestEntry e;
    std::string rest;
    // The line must hold exactly four fields. "dice.mp3 0 0" fails because the group is absent,
    // and a fifth word makes the second extraction succeed, which is also an error. Clearing the
    // name is needed because it may have been read correctly before a later field failed.
    if (!(fields >> e.name >> e.width >> e.height >> e.group) || (fields >> rest)) e.name.clear();
    entries.push_back(e);
  }
  return entries;
}

// The file is read once, on the first call, which comes from pictures() or sounds() while
// GoogleTest sets up the parameterised tests. Later calls see the same entries, and references
// into the list stay valid until the program ends.
const std::vector<ManifestEntry>& manifest() {
  static const std::vector<ManifestEntry> entries = readManifest();
  return entries;
}

// Returns copies in manifest order. Malformed lines are left out, since they have no file to load
// and would give a test case an empty name.
std::vector<ManifestEntry> pictures() {
  std::vector<ManifestEntry> out;
  std::copy_if(manifest().begin(), manifest().end(), std::back_inserter(out),
               [](const ManifestEntry& e) { return !e.name.empty() && !isSound(e); });
  return out;
}

// The counterpart of pictures(): between them the two lists hold every named entry exactly once.
std::vector<ManifestEntry> sounds() {
  std::vector<ManifestEntry> out;
  std::copy_if(manifest().begin(), manifest().end(), std::back_inserter(out),
               [](const ManifestEntry& e) { return !e.name.empty() && isSound(e); });
  return out;
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, and the names must
// be unique within a suite. "Board1s.jpg" becomes "Board1s_jpg"; two files whose names differ only
// in punctuation would clash.
std::string testName(const testing::TestParamInfo<ManifestEntry>& info) {
  std::string s = info.param.name;
  // The cast to unsigned char is required because isalnum is undefined for negative values, which
  // a plain char may hold.
  std::replace_if(
      s.begin(), s.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return s;
}

// Gives an empty vector when the file cannot be opened, and mp3Seconds in turn reports that as no
// length.
std::vector<std::uint8_t> readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Stream buffer iterators copy the raw bytes; formatted extraction would drop those that look
  // like white space.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Walks an MP3 file frame by frame (after an optional ID3v2 tag) and returns
// its length in seconds, or nothing if a frame header is broken. This does not
// need an audio device, so it also runs where none can be opened.
std::optional<double> mp3Seconds(const std::vector<std::uint8_t>& b) {
  std::size_t pos = 0;
  // Ten bytes is the size of the tag's header, so the size test also covers the reads up to b[9]
  // below.
  if (b.size() >= 10 && b[0] == 'I' && b[1] == 'D' && b[2] == '3') {
    // The tag length is stored in four bytes of seven bits each and leaves out the ten header
    // bytes. Length bytes 0, 0, 2, 1 mean 2 * 128 + 1 = 257, so the frames start at 267. A length
    // that points past the end skips the loop, and the function returns nothing because no frame
    // was counted.
    pos = 10 + ((std::size_t{b[6]} & 0x7f) << 21 | (std::size_t{b[7]} & 0x7f) << 14 |
                (std::size_t{b[8]} & 0x7f) << 7 | (std::size_t{b[9]} & 0x7f));
  }
  // Kilobits per second for Layer III, looked up with the four-bit index from the header. Index 0
  // (free format) and index 15 (invalid) are both stored as 0, so one test further down rejects
  // the two.
  static constexpr std::array<int, 16> kBitrateV1{0,   32,  40,  48,  56,  64,  80,  96,
                                                  112, 128, 160, 192, 224, 256, 320, 0};
  static constexpr std::array<int, 16> kBitrateV2{0,  8,  16, 24,  32,  40,  48,  56,
                                                  64, 80, 96, 112, 128, 144, 160, 0};
  // MPEG-2 and MPEG-2.5 use a half and a quarter of these rates, so a single table serves all
  // three versions.
  static constexpr std::array<int, 3> kRateV1{44100, 48000, 32000};
  double seconds = 0.0;
  int frames = 0;
  // A header takes four bytes. One to three leftover bytes end the loop with pos short of the
  // size, which the final check rejects.
  while (pos + 4 <= b.size()) {
    // This has to come before the sync test, which would take the 'T' for a broken header. The tag
    // is accepted only when exactly its 128 bytes remain.
    if (b.size() - pos == 128 && b[pos] == 'T' && b[pos + 1] == 'A' && b[pos + 2] == 'G') {
      pos = b.size();  // an ID3v1 tag closes the file
      break;
    }
    const unsigned h1 = b[pos + 1], h2 = b[pos + 2];
    // Eleven set bits open a frame: the whole first byte and the top three bits of the second.
    // Since pos jumps by computed lengths, a wrong length or stray bytes between frames show up
    // here.
    if (b[pos] != 0xff || (h1 & 0xe0) != 0xe0) return std::nullopt;  // frame sync
    const unsigned version = (h1 >> 3) & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    const unsigned layer = (h1 >> 1) & 3;    // 1 means Layer III
    const unsigned bitrateIndex = h2 >> 4, rateIndex = (h2 >> 2) & 3, padding = (h2 >> 1) & 1;
    // Version 1 and rate index 3 are reserved values. The rate check must precede the lookup
    // below, because kRateV1 has just three elements.
    if (version == 1 || layer != 1 || rateIndex == 3) return std::nullopt;
    const bool v1 = version == 3;
    const int kbps = (v1 ? kBitrateV1 : kBitrateV2)[bitrateIndex];
    // For 44100 this gives 44100, 22050 or 11025 depending on the version.
    const int rate = kRateV1[rateIndex] / (v1 ? 1 : version == 2 ? 2 : 4);
    // With a bitrate of 0 the length would come out as the padding alone, and without padding pos
    // would stay put and the loop would not end.
    if (kbps == 0) return std::nullopt;
    // Samples per channel in one Layer III frame; MPEG-2 and 2.5 frames carry half as many as
    // MPEG-1 frames.
    const int samples = v1 ? 1152 : 576;
    // Samples divided by 8 and multiplied by the bitrate give the bytes, rounded down as the
    // format requires, and the padding bit adds one. At 128 kbps and 44100 Hz this is 144 * 128000
    // / 44100 = 417 bytes, or 418 with padding. The largest product, 144 * 320 * 1000, still fits
    // in an int.
    const std::size_t length = static_cast<std::size_t>(samples / 8 * kbps * 1000 / rate) + padding;
    pos += length;
    seconds += static_cast<double>(samples) / rate;
    ++frames;
  }
  // The last jump must land exactly on the end. A truncated frame carries pos beyond it, and data
  // without a single frame has no length to report.
  if (frames == 0 || pos != b.size()) return std::nullopt;  // a cut-off last frame
  return seconds;
}

// Mean brightness of a picture or of a rectangle of it, each pixel weighted by
// its opacity (opaque pictures convert with full opacity).
double meanLuma(SDL_Surface* surface, std::optional<SDL_Rect> area = std::nullopt) {
  // RGBA32 puts red, green, blue and alpha in that byte order on any machine, so p[0] to p[3]
  // below can be read directly whatever format the file decoded to.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  // Real results lie between 0 and 255, so -1 can only mean that the conversion failed.
  if (rgba == nullptr) return -1.0;
  // The rectangle is not clipped to the picture; a caller that passes one must know that it lies
  // inside.
  const SDL_Rect r = area.value_or(SDL_Rect{0, 0, rgba->w, rgba->h});
  double sum = 0.0, weight = 0.0;
  for (int y = r.y; y < r.y + r.h; ++y) {
    // Rows are stepped by pitch, in bytes, because a surface may have unused bytes after the last
    // pixel of a row.
    const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
    for (int x = r.x; x < r.x + r.w; ++x) {
      const std::uint8_t* p = row + 4 * x;
      const double a = p[3] / 255.0;
      sum += a * (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]);
      weight += a;
    }
  }
  SDL_FreeSurface(rgba);
  // A fully transparent area has no weight; returning 0 avoids dividing by zero.
  return weight > 0.0 ? sum / weight : 0.0;
}

// Converts the whole picture for each call, which is acceptable for the few points the sprite test
// asks about. The coordinates are not checked and must lie inside the picture.
std::uint8_t alphaAt(SDL_Surface* surface, int x, int y) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (rgba == nullptr) return 0;
  const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
  const std::uint8_t a = row[4 * x + 3];
  SDL_FreeSurface(rgba);
  return a;
}

// Surfaces belong to SDL and must be given back with SDL_FreeSurface, not delete. Holding them in
// SurfacePtr also frees them when a failing ASSERT leaves a test early.
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The pointer is null when the file is absent or cannot be decoded, with the reason left in
// IMG_GetError, so each caller asserts on it before use.
SurfacePtr load(const std::string& name) {
  return SurfacePtr(IMG_Load((assetDir() / name).string().c_str()));
}

// Every file the game loads by name.
constexpr std::array<std::string_view, 91> kLoadedByGame{"BlackA.jpg",
                                                         "GreyA.jpg",
                                                         "BrownA.jpg",
                                                         "backgroundA.jpg",
                                                         "backgroundB.jpg",
                                                         "backgroundSettings.jpg",
                                                         "Board1.jpg",
                                                         "Board2.jpg",
                                                         "Board3.jpg",
                                                         "Board4.jpg",
                                                         "Board5.jpg",
                                                         "Board6.jpg",
                                                         "Board1s.jpg",
                                                         "Board2s.jpg",
                                                         "Board3s.jpg",
                                                         "Board4s.jpg",
                                                         "Board5s.jpg",
                                                         "Board6s.jpg",
                                                         "Board1sClicked.jpg",
                                                         "Board2sClicked.jpg",
                                                         "Board3sClicked.jpg",
                                                         "Board4sClicked.jpg",
                                                         "Board5sClicked.jpg",
                                                         "Board6sClicked.jpg",
                                                         "menu.png",
                                                         "menuClicked.png",
                                                         "newGame.png",
                                                         "newGameClicked.png",
                                                         "saveGame.png",
                                                         "saveGameClicked.png",
                                                         "newBoard.png",
                                                         "newBoardClicked.png",
                                                         "blueToken.png",
                                                         "yellowToken.png",
                                                         "greenToken.png",
                                                         "redToken.png",
                                                         "rollDiceBlue.jpg",
                                                         "rollDiceYellow.jpg",
                                                         "rollDiceGreen.jpg",
                                                         "rollDiceRed.jpg",
                                                         "yellowAI.png",
                                                         "greenAI.png",
                                                         "redAI.png",
                                                         "ca.png",
                                                         "cb.png",
                                                         "cc.png",
                                                         "cd.png",
                                                         "ce.png",
                                                         "cf.png",
                                                         "1.jpg",
                                                         "2.jpg",
                                                         "3.jpg",
                                                         "4.jpg",
                                                         "5.jpg",
                                                         "6.jpg",
                                                         "6a.jpg",
                                                         "playAI.jpg",
                                                         "playAIClicked.jpg",
                                                         "multiAuto.jpg",
                                                         "multiAutoClicked.jpg",
                                                         "freeZel.jpg",
                                                         "freeZelClicked.jpg",
                                                         "settings.jpg",
                                                         "settingsClicked.jpg",
                                                         "exitApp.jpg",
                                                         "exitAppClicked.jpg",
                                                         "oneAI.png",
                                                         "oneAIClicked.png",
                                                         "twoAI.png",
                                                         "twoAIClicked.png",
                                                         "threeAI.png",
                                                         "threeAIClicked.png",
                                                         "twoMulti.png",
                                                         "twoMultiClicked.png",
                                                         "threeMulti.png",
                                                         "threeMultiClicked.png",
                                                         "fourMulti.png",
                                                         "fourMultiClicked.png",
                                                         "settingsA.png",
                                                         "settingsB.png",
                                                         "settingsC.png",
                                                         "settingsD.png",
                                                         "settingsE.png",
                                                         "onSwitch.png",
                                                         "onSwitchClicked.png",
                                                         "offSwitch.png",
                                                         "offSwitchClicked.png",
                                                         "dice.mp3",
                                                         "tokenMove.mp3",
                                                         "tokenCut.mp3",
                                                         "piano.mp3"};

// Sprites drawn over the board must let it show through round their edges.
constexpr std::array<std::string_view, 10> kTransparentEdges{
    "blueToken.png", "yellowToken.png", "greenToken.png", "redToken.png", "ca.png",
    "cb.png",        "cc.png",          "cd.png",         "ce.png",       "cf.png"};

// The accepted range for one sound, both ends included. The name must match the manifest exactly,
// because SoundTest looks the range up by it and fails for a sound that has none.
struct SoundLength {
  std::string_view name;
  double minSeconds;
  double maxSeconds;
};
// The step sound plays once per square (one square every 0.6 s), the die
// sound under a throw of 0.7 s, the music loops.
constexpr std::array<SoundLength, 4> kSoundLengths{{{"dice.mp3", 0.2, 1.0},
                                                    {"tokenMove.mp3", 0.05, 0.35},
                                                    {"tokenCut.mp3", 0.2, 1.0},
                                                    {"piano.mp3", 20.0, 60.0}}};

// Opens the image and sound libraries around each suite that uses it. PictureTest and SoundTest
// inherit the two static functions, so the setup runs once for each of the three suites, not once
// per test.
class AssetsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG);
    // SDL picks the audio driver when its audio subsystem starts, so this must come first. The
    // final 1 replaces a value already in the environment, which keeps the tests silent on a
    // desktop too.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    audioOpen_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (audioOpen_) {
      Mix_Init(MIX_INIT_MP3);
      audioOpen_ = Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
      // Undoes the subsystem start at once, since the teardown does nothing when audioOpen_ is
      // false.
      if (!audioOpen_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }
  static void TearDownTestSuite() {
    if (audioOpen_) {
      Mix_CloseAudio();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }

  // Length in seconds of a sound decoded by the mixer, or nothing if it fails.
  static std::optional<double> decodedSeconds(const std::string& name) {
    // The mixer converts the sound to the format of the opened device while loading it, so this
    // needs the mixer open, and the size of the result refers to the device's format and not to
    // the file's.
    Mix_Chunk* chunk = Mix_LoadWAV((assetDir() / name).string().c_str());
    if (chunk == nullptr) return std::nullopt;
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    // For 44100 Hz, two channels and 16 bits this is 176400 bytes per second, so a chunk of 88200
    // bytes lasts 0.5 s.
    const double bytesPerSecond =
        static_cast<double>(rate) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    const double seconds = chunk->alen / bytesPerSecond;
    Mix_FreeChunk(chunk);
    return seconds;
  }

  // One flag shared by the three suites and set afresh by each setup. When it is false, SoundTest
  // relies on the frame walk alone.
  static inline bool audioOpen_ = false;
};

TEST_F(AssetsTest, ManifestLinesAreWellFormedAndUnique) {
  ASSERT_FALSE(manifest().empty()) << "cannot read " << (assetDir() / "manifest.txt");
  std::set<std::string> seen;
  for (const ManifestEntry& e : manifest()) {
    ASSERT_FALSE(e.name.empty()) << "a line is not 'name width height'";
    EXPECT_TRUE(seen.insert(e.name).second) << e.name << " is listed twice";
    // Sounds have no size but still need both numbers on their line, as the parser insists on four
    // fields.
    if (isSound(e)) {
      EXPECT_EQ(e.width, 0) << e.name;
      EXPECT_EQ(e.height, 0) << e.name;
    } else {
      EXPECT_GT(e.width, 0) << e.name;
      EXPECT_GT(e.height, 0) << e.name;
    }
  }
}

TEST_F(AssetsTest, ManifestListsEveryFileTheGameLoads) {
  std::set<std::string> listed;
  for (const ManifestEntry& e : manifest()) listed.insert(e.name);
  for (std::string_view name : kLoadedByGame) {
    EXPECT_TRUE(listed.count(std::string(name))) << name << " is missing from the manifest";
  }
}

TEST_F(AssetsTest, EveryAssetFileIsInTheManifest) {
  std::set<std::string> listed{"manifest.txt"};
  for (const ManifestEntry& e : manifest()) listed.insert(e.name);
  for (const fs::directory_entry& f : fs::directory_iterator(assetDir())) {
    // The iterator does not descend into subfolders, so nothing inside them is checked against the
    // manifest.
    if (!f.is_regular_file()) continue;  // the tools folder
    const std::string name = f.path().filename().string();
    EXPECT_TRUE(listed.count(name)) << name << " is in the assets folder but not in the manifest";
  }
}

class PictureTest : public AssetsTest, public testing::WithParamInterface<ManifestEntry> {};

TEST_P(PictureTest, DecodesAtItsListedSize) {
  const ManifestEntry& e = GetParam();
  ASSERT_TRUE(fs::is_regular_file(assetDir() / e.name)) << e.name << " does not exist";
  SurfacePtr surface = load(e.name);
  ASSERT_NE(surface, nullptr) << e.name << ": " << IMG_GetError();
  EXPECT_EQ(surface->w, e.width) << e.name;
  EXPECT_EQ(surface->h, e.height) << e.name;
}

// The parameters are produced before any test runs. An unreadable manifest therefore gives no
// picture cases, and the failure comes from the format test instead.
INSTANTIATE_TEST_SUITE_P(Manifest, PictureTest, testing::ValuesIn(pictures()), testName);

TEST_F(AssetsTest, PressedPicturesAreDarkerThanTheirNormalOnes) {
  int pairs = 0;
  for (const ManifestEntry& e : pictures()) {
    const auto at = e.name.find("Clicked");
    if (at == std::string::npos) continue;
    // Removes the seven letters of "Clicked": "Board1sClicked.jpg" has them at position 7, which
    // leaves "Board1s" and ".jpg". A pressed picture without its normal one fails at the load
    // below.
    const std::string normal = e.name.substr(0, at) + e.name.substr(at + 7);
    SurfacePtr up = load(normal), down = load(e.name);
    ASSERT_NE(up, nullptr) << normal;
    ASSERT_NE(down, nullptr) << e.name;
    // The margin of 5 on the 0 to 255 scale asks for a visible difference: a normal picture with a
    // mean of 120 needs a pressed one below 115.
    EXPECT_LT(meanLuma(down.get()), meanLuma(up.get()) - 5.0) << e.name << " vs " << normal;
    ++pairs;
  }
  // Guards against a loop that matched nothing and so would pass without comparing a pair.
  EXPECT_GT(pairs, 0) << "no pressed pictures listed";
}

TEST_F(AssetsTest, BoardSpritesHaveTransparentCornersAndSolidCentres) {
  for (std::string_view name : kTransparentEdges) {
    SurfacePtr s = load(std::string(name));
    ASSERT_NE(s, nullptr) << name;
    // Here w and h are the last valid column and row, not the size, so that the corner points stay
    // inside the picture.
    const int w = s->w - 1, h = s->h - 1;
    for (auto [x, y] : std::array<std::pair<int, int>, 4>{{{0, 0}, {w, 0}, {0, h}, {w, h}}}) {
      EXPECT_EQ(int{alphaAt(s.get(), x, y)}, 0) << name << " corner " << x << "," << y;
    }
    EXPECT_EQ(int{alphaAt(s.get(), s->w / 2, s->h / 2)}, 255) << name << " centre";
  }
}

TEST_F(AssetsTest, MatchBackgroundsAreDarkBelowTheBoardForTheWhiteStatusLine) {
  // The status line is white text centred 146 px above the bottom of the 800 px design.
  for (std::string_view name : {"BlackA.jpg", "GreyA.jpg", "BrownA.jpg"}) {
    SurfacePtr s = load(std::string(name));
    ASSERT_NE(s, nullptr) << name;
    // The two size checks also keep the rectangle below within the picture, as meanLuma does not
    // clip it.
    ASSERT_EQ(s->w, 480) << name;
    ASSERT_EQ(s->h, 800) << name;
    // The band starts at row 638 and is 32 rows high, so its middle is row 654, which is 146 above
    // the bottom.
    EXPECT_LT(meanLuma(s.get(), SDL_Rect{0, 800 - 146 - 16, 480, 32}), 110.0) << name;
  }
}

class SoundTest : public AssetsTest, public testing::WithParamInterface<ManifestEntry> {};

TEST_P(SoundTest, IsAValidMp3WithinItsLength) {
  const ManifestEntry& e = GetParam();
  const fs::path path = assetDir() / e.name;
  ASSERT_TRUE(fs::is_regular_file(path)) << e.name << " does not exist";
  // The walk comes first because it needs no device and notices a cut-off file, which a decoder
  // might play as far as it goes.
  const std::optional<double> framed = mp3Seconds(readBytes(path));
  ASSERT_TRUE(framed.has_value()) << e.name << " is not a clean sequence of MP3 frames";

  std::optional<double> seconds = framed;
  if (audioOpen_) {
    // With the mixer open, the decoded length replaces the computed one, so the limits apply to
    // what would really be heard.
    seconds = decodedSeconds(e.name);
    ASSERT_TRUE(seconds.has_value()) << e.name << ": " << Mix_GetError();
  }
  const auto limits = std::find_if(kSoundLengths.begin(), kSoundLengths.end(),
                                   [&](const SoundLength& l) { return l.name == e.name; });
  ASSERT_NE(limits, kSoundLengths.end()) << e.name << " has no expected length";
  EXPECT_GE(*seconds, limits->minSeconds) << e.name;
  EXPECT_LE(*seconds, limits->maxSeconds) << e.name;
}

INSTANTIATE_TEST_SUITE_P(Manifest, SoundTest, testing::ValuesIn(sounds()), testName);

TEST(Mp3FrameWalker, RejectsDataThatIsNotMp3) {
  const std::vector<std::uint8_t> wav{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  // The first byte is not 0xff, so the walk stops at the first header. The empty input below never
  // enters the loop and is rejected for having no frames.
  EXPECT_FALSE(mp3Seconds(wav).has_value());
  EXPECT_FALSE(mp3Seconds({}).has_value());
}

TEST(Mp3FrameWalker, CountsWholeFramesAndRejectsACutOffOne) {
  // MPEG-1 Layer III, 64 kbps, 44.1 kHz, no padding: 144 * 64000 / 44100 = 208 bytes.
  std::vector<std::uint8_t> frame(208, 0);
  // The header decodes as follows: 0xfb holds version 3 and layer 1, and 0x50 holds bitrate index
  // 5 (64 kbps), rate index 0 (44100 Hz) and no padding. The walker does not look at the fourth
  // byte or at the zeros after it.
  frame[0] = 0xff;
  frame[1] = 0xfb;
  frame[2] = 0x50;
  frame[3] = 0xc4;
  std::vector<std::uint8_t> two = frame;
  two.insert(two.end(), frame.begin(), frame.end());
  const std::optional<double> seconds = mp3Seconds(two);
  ASSERT_TRUE(seconds.has_value());
  EXPECT_NEAR(*seconds, 2 * 1152 / 44100.0, 1e-9);
  // The second frame now claims bytes 208 to 415 of a buffer that ends after 414, so pos reaches
  // 416 against a size of 415.
  two.pop_back();
  EXPECT_FALSE(mp3Seconds(two).has_value());
}

}  // namespace
