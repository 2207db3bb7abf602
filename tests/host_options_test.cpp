/*
 * Table-driven checks of how the desktop host reads its command line, picks the folder for its
 * data and turns a store link into a web address. Parsing hands back options together with an
 * error text, and an empty error means success, so the loops compare that emptiness with the
 * expected verdict before they look at values. The folder and link checks call plain functions
 * with the inputs passed in, so no real environment is read.
 */
#include <gtest/gtest.h>

#include "host/desktop_options.h"

namespace crossrace::host {
namespace {

// The defaults are what the parser must give for options left out, so a row names only what it
// changes.
struct OptionCase {
  std::vector<std::string> args;
  bool ok;
  int width = 480;
  int height = 800;
  std::string dataDir;
  std::optional<std::uint64_t> seed;
};

TEST(DesktopOptions, ParsesEveryOptionAndRejectsBadOnes) {
  // Values may follow a space or an equals sign, and the x may be a capital. The largest seed,
  // 18446744073709551615, is the top of 64 bits; one more must be refused rather than wrap to 0.
  // An empty value is an error, not a request for the default.
  const OptionCase cases[] = {
      {{}, true},
      {{"--size", "720x1280"}, true, 720, 1280},
      {{"--size=1080X1920"}, true, 1080, 1920},
      {{"--data-dir", "/somewhere/saves"}, true, 480, 800, "/somewhere/saves"},
      {{"--seed", "42"}, true, 480, 800, "", 42},
      {{"--seed=18446744073709551615"}, true, 480, 800, "", 18446744073709551615ull},
      {{"--size"}, false},
      {{"--size", "720"}, false},
      {{"--size", "720x"}, false},
      {{"--size", "-5x800"}, false},
      {{"--size", "10x10"}, false},
      {{"--size", "99999x800"}, false},
      {{"--size", "720x1280junk"}, false},
      {{"--seed", "-1"}, false},
      {{"--seed", "18446744073709551616"}, false},
      {{"--seed", ""}, false},
      {{"--data-dir"}, false},
      {{"--data-dir="}, false},
      {{"--fullscreen"}, false},
      {{"game.sav"}, false},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    ParseResult r = parseDesktopOptions(c.args);
    EXPECT_EQ(r.error.empty(), c.ok) << joined << ": " << r.error;
    if (!c.ok) {
      // The message has to stay on one line, and the values of a refused command line are not
      // compared here.
      EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line: " << joined;
      continue;
    }
    EXPECT_EQ(r.options.width, c.width) << joined;
    EXPECT_EQ(r.options.height, c.height) << joined;
    EXPECT_EQ(r.options.dataDir.string(), c.dataDir) << joined;
    EXPECT_EQ(r.options.seed, c.seed) << joined;
  }
  EXPECT_TRUE(parseDesktopOptions({"--help"}).options.help);
  EXPECT_TRUE(parseDesktopOptions({"--version"}).options.version);
}

// The game is portrait: its layout is never wider than it is tall, so a
// window size is taken only when its width is at most its height.
TEST(DesktopOptions, SizeTakesPortraitAndSquareSizesOnly) {
  // The rows sit on both sides of each limit: 120x200 passes while 119x200 and 120x199 fail,
  // 8192x8192 passes while 8193x8193 fails, and at height 800 the width may be 800 but not 801.
  const struct {
    const char* text;
    bool ok;
  } cases[] = {
      {"480x800", true},   {"120x200", true},    {"200x200", true},    {"8192x8192", true},
      {"1080x1920", true}, {"799x800", true},    {"800x800", true},    {"801x800", false},
      {"800x480", false},  {"1920x1080", false}, {"1500x200", false},  {"7777x333", false},
      {"8192x200", false}, {"1200x200", false},  {"201x200", false},   {"8192x8191", false},
      {"119x200", false},  {"120x199", false},   {"8193x8193", false},
  };
  for (const auto& c : cases) {
    const ParseResult r = parseDesktopOptions({"--size", c.text});
    EXPECT_EQ(r.error.empty(), c.ok) << c.text << ": " << r.error;
    if (c.ok) continue;
    // Each refused size gets the same wording, even 119x200, which is portrait but too narrow.
    EXPECT_NE(r.error.find("portrait"), std::string::npos) << c.text << ": " << r.error;
    EXPECT_NE(r.error.find("width at most the height"), std::string::npos) << r.error;
    // A refused size must leave both defaults alone, with no half-applied width.
    EXPECT_EQ(r.options.width, 480) << c.text;
    EXPECT_EQ(r.options.height, 800) << c.text;
  }
}

// Empty and null both count as not set, and a relative XDG path is passed over for the home
// folder. The option and the environment value are used as they are, while the XDG and home paths
// get the game's own folder added.
TEST(DesktopOptions, DataDirFollowsOptionThenEnvironmentThenXdgThenHome) {
  EXPECT_EQ(resolveDataDir("/opt", "/env", "/xdg", "/home/u"), "/opt");
  EXPECT_EQ(resolveDataDir("", "/env", "/xdg", "/home/u"), "/env");
  EXPECT_EQ(resolveDataDir("", "", "/xdg", "/home/u"), "/xdg/crossrace");
  EXPECT_EQ(resolveDataDir("", nullptr, "relative/xdg", "/home/u"),
            "/home/u/.local/share/crossrace");
  EXPECT_EQ(resolveDataDir("", nullptr, nullptr, "/home/u"), "/home/u/.local/share/crossrace");
}

TEST(DesktopOptions, StoreLinkBecomesTheWebPageOfTheSameIdentifier) {
  EXPECT_EQ(desktopStoreLink("market://details?id=org.crossrace.freezel"),
            "https://play.google.com/store/apps/details?id=org.crossrace.freezel");
  EXPECT_EQ(desktopStoreLink("https://example.org/x"), "https://example.org/x");
  // Nothing but an identifier may reach the address.
  EXPECT_EQ(desktopStoreLink("market://details?id=a&b=c"), "");
  // With no identifier after the equals sign the result is empty, not a page address that lacks
  // its id.
  EXPECT_EQ(desktopStoreLink("market://details?id="), "");
}

}  // namespace
}  // namespace crossrace::host
