/*
 * Turns the desktop program's argument strings into settings, and works out its data folder and
 * store link. parseDesktopOptions walks the arguments from left to right and hands size and seed
 * texts to two strict parsers, which accept a text when it is used up to its last character. The
 * first bad argument ends the walk with a message in the result. Environment values arrive as
 * parameters, so the functions share no state and can be called in any order.
 */
#include "host/desktop_options.h"

#include <charconv>

namespace crossrace::host {

namespace {
// Splits at the first x, so "480x" fails on its empty second half and "480x800x2" fails because
// the number parser stops at the second x. A false result may leave w or h already written, so
// callers pass temporaries.
bool parseSize(const std::string& text, int& w, int& h) {
  auto x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  auto number = [](std::string_view s, int& out) {
    if (s.empty()) return false;
    // from_chars skips no spaces and takes no plus sign, and it reports a number too big for int
    // as an error instead of wrapping. A negative side does parse here and is turned down by the
    // range test below.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
  };
  std::string_view all(text);
  if (!number(all.substr(0, x), w) || !number(all.substr(x + 1), h)) return false;
  // A phone-sized surface at least, and nothing a display could not show.
  // The game is portrait: its layout is never wider than it is tall (a wide
  // layout stretches the board's touch radius over several squares).
  return w >= 120 && h >= 200 && w <= 8192 && h <= 8192 && w <= h;
}

// A minus sign is rejected because the target is unsigned, and 18446744073709551616, one above the
// largest value, fails as out of range.
bool parseSeed(const std::string& text, std::uint64_t& seed) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
  return ec == std::errc() && end == text.data() + text.size();
}
}  // namespace

// On an error the options still hold what was read before the bad argument, so check the error
// first. When an option is repeated, the last value wins.
ParseResult parseDesktopOptions(const std::vector<std::string>& args) {
  ParseResult result;
  DesktopOptions& o = result.options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::string value;
    bool inlineValue = false;
    // Cutting at the first equals sign lets a value contain more of them: "--data-dir=/a=b" gives
    // the folder "/a=b".
    if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      inlineValue = true;
    }
    // Moving i here consumes the value, so the loop's own increment lands on the next option. An
    // inline value counts as given even when empty, which is why --data-dir tests for that itself.
    auto takeValue = [&](std::string& out) {
      if (inlineValue) {
        out = value;
        return true;
      }
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--version") {
      o.version = true;
    } else if (arg == "--data-dir") {
      std::string dir;
      if (!takeValue(dir) || dir.empty()) {
        result.error = "--data-dir needs a folder";
        return result;
      }
      o.dataDir = dir;
    } else if (arg == "--size") {
      std::string size;
      int width = 0, height = 0;
      if (!takeValue(size) || !parseSize(size, width, height)) {
        result.error =
            "--size needs a portrait WIDTHxHEIGHT, the width at most the height, from 120x200 to "
            "8192x8192 (for example 480x800)";
        return result;
      }
      o.width = width;
      o.height = height;
    } else if (arg == "--seed") {
      std::string text;
      std::uint64_t seed = 0;
      if (!takeValue(text) || !parseSeed(text, seed)) {
        result.error = "--seed needs a whole number from 0 to 18446744073709551615";
        return result;
      }
      o.seed = seed;
    } else {
      // Quotes args[i] rather than arg, which has lost any "=value" part by now.
      result.error = "unknown option '" + args[i] + "'";
      return result;
    }
  }
  return result;
}

std::string desktopUsage() {
  return "usage: crossrace [--data-dir DIR] [--size WxH] [--seed N] [--help] [--version]\n"
         "  --data-dir DIR  keep the saved files in DIR\n"
         "                  (default $CROSSRACE_DATA_DIR, else $XDG_DATA_HOME/crossrace,\n"
         "                  else ~/.local/share/crossrace)\n"
         "  --size WxH      size of the game's surface in pixels, portrait (width at\n"
         "                  most height; default 480x800)\n"
         "  --seed N        fixed random seed, for reproducible play\n"
         "  --help          show this help\n"
         "  --version       show the version\n"
         "keys: Esc or Backspace = back, S = shake to roll\n";
}

// Null and empty strings both count as unset, with null tested before the pointer is read. The
// option and the first variable are used as they stand, while the two later bases get a crossrace
// folder of their own.
std::filesystem::path resolveDataDir(const std::filesystem::path& option, const char* envDataDir,
                                     const char* xdgDataHome, const char* home) {
  if (!option.empty()) return option;
  if (envDataDir && *envDataDir) return envDataDir;
  if (xdgDataHome && *xdgDataHome && std::filesystem::path(xdgDataHome).is_absolute()) {
    return std::filesystem::path(xdgDataHome) / "crossrace";
  }
  if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "crossrace";
  // No home at all: the current folder is the only place left.
  return std::filesystem::path(".crossrace");
}

std::string desktopStoreLink(const std::string& url) {
  static constexpr std::string_view kScheme = "market://details?id=";
  static constexpr std::string_view kWebPage = "https://play.google.com/store/apps/details?id=";
  if (url.rfind(kScheme, 0) != 0) return url;
  std::string id = url.substr(kScheme.size());
  // Only a plain package identifier goes into the address.
  for (char c : id) {
    // A character such as & or / would change the meaning of the address, so one of them empties
    // the whole result: "a.b_1" is appended, "a&b" gives an empty string.
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '_';
    if (!ok) return {};
  }
  if (id.empty()) return {};
  return std::string(kWebPage) + id;
}

}  // namespace crossrace::host
