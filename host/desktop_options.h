#pragma once

// The desktop program's command line and the places it keeps things.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace crossrace::host {

struct DesktopOptions {
  std::filesystem::path dataDir;  // empty: the default folder
  int width = 480;
  int height = 800;
  std::optional<std::uint64_t> seed;
  bool help = false;
  bool version = false;
};

struct ParseResult {
  DesktopOptions options;
  std::string error;  // empty on success; one line otherwise
};

// Parses the arguments after the program name. Accepts "--opt value" and
// "--opt=value".
ParseResult parseDesktopOptions(const std::vector<std::string>& args);
std::string desktopUsage();

// The data folder: the option, else $CROSSRACE_DATA_DIR, else
// $XDG_DATA_HOME/crossrace, else ~/.local/share/crossrace. Relative XDG
// values are ignored, as the XDG rules ask.
std::filesystem::path resolveDataDir(const std::filesystem::path& option, const char* envDataDir,
                                     const char* xdgDataHome, const char* home);

// A phone opens "market://details?id=<id>" in its store app; a desktop has
// none, so the link becomes the store's web page for the same identifier.
// Links of any other form are opened as they are.
std::string desktopStoreLink(const std::string& url);

}  // namespace crossrace::host
