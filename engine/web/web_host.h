#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace eng::web {

struct PageOptions {
  std::filesystem::path dataDir = "/data";  // kept in the browser's storage
  std::filesystem::path assetDir = "/assets";
  std::filesystem::path fontFile;  // the face every label is drawn in
};

// Gets the page ready for the game: loads the saved files from the browser's
// storage into the data folder and the title's group of pictures into the
// asset folder. `ready` runs once both have finished (the storage failing
// does not stop it). The other groups, the font among them, follow once the
// title is drawn; pictures and sounds are decoded each when the game first
// asks for it (a sound not there yet is silence, as on the desktop without
// one).
void preparePage(const PageOptions& options, std::function<void()> ready);

struct PageCallbacks {
  // The page was hidden / shown again. When empty: the application's
  // background and foreground entries.
  std::function<void()> onPause;
  std::function<void()> onResume;
};

// Shows the engine's director on the page's canvas: turns the page's input
// into the director's input and draws on animation frames while anything
// changes. Needs an engine whose platform is a WebPlatform.
void runPage(PageCallbacks callbacks);

// The page's keyboard and screen-reader part: its keys (besides back and
// shake) go to the director, and the live region and the page's own buttons
// over the canvas are made (web_a11y.cpp, web_a11y.js). runPage calls it.
void attachKeysAndReader();

// Opens a web address in a new tab, with no way back to this page; false
// when the browser opened none (a blocked new tab). Only a plain https
// address is opened; the caller decides which.
bool openLink(const std::string& url);

}  // namespace eng::web
