// The window's icon: the committed picture is read and handed to the window,
// and anything that is not a readable picture leaves a working window with
// the desktop's default icon.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "engine/sdl/sdl_window.h"

namespace {

namespace fs = std::filesystem;

struct IconCase {
  std::string what;
  fs::path file;
  bool shown;
};

void PrintTo(const IconCase& c, std::ostream* os) {
  *os << c.what;
}

std::string caseName(const testing::TestParamInfo<IconCase>& info) {
  std::string name = info.param.what;
  for (char& ch : name) {
    if (ch == ' ') ch = '_';
  }
  return name;
}

const fs::path kAssets{CROSSRACE_ASSET_DIR};

class WindowIconTest : public testing::TestWithParam<IconCase> {};

TEST_P(WindowIconTest, OpensTheWindowAndShowsOnlyAReadablePicture) {
  const IconCase& c = GetParam();
  eng::SdlHostOptions options;
  options.width = 32;
  options.height = 32;
  options.hidden = true;
  options.softwareRenderer = true;
  options.vsync = false;
  options.iconFile = c.file;
  eng::SdlHost host(options);
  ASSERT_TRUE(host.ok()) << c.what << ": " << host.error();
  EXPECT_EQ(host.hasIcon(), c.shown) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Files, WindowIconTest,
    testing::Values(
        IconCase{"the committed icon", kAssets / "icons/hicolor/64x64/apps/crossrace.png", true},
        IconCase{"no icon asked for", fs::path{}, false},
        IconCase{"a missing file", kAssets / "icons/hicolor/64x64/apps/absent.png", false},
        IconCase{"a text file", kAssets / "manifest.txt", false},
        IconCase{"a folder", kAssets / "icons", false}),
    caseName);

}  // namespace
