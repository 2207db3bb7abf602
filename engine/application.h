#pragma once

namespace eng {

// The game's one application object. The engine calls these from its run
// loop and from the host's lifecycle entries.
class Application {
 public:
  virtual ~Application() = default;
  // Runs once, when the application has finished launching.
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;
  // The back key, before the running screen hears it: true when the
  // application has acted on it itself, and the screen is not told.
  virtual bool backKeyTaken() { return false; }
};

}  // namespace eng
