/*
 * Gives parameterised tests a fresh driver with a running, empty scene, and a layer that turns the
 * input it gets into text. The test parameter picks the platform; the driver takes it together
 * with the pictures folder and a temporary data folder, and the scene is started last. The layer
 * appends one string per event, so both the order and the content of what arrived can be compared.
 */
#pragma once

// Engine behaviour that does not depend on drawing. The suite is compiled
// once per backend: each suite file defines the backend factory and
// instantiates the tests with it.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/headless/test_driver.h"

namespace enginesuite {

using PlatformFactory = std::function<std::unique_ptr<eng::Platform>()>;

struct Backend {
  std::string name;
  PlatformFactory make;  // empty: the headless backend
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Backend;
// otherwise a failing parameter is not shown by its name.
inline void PrintTo(const Backend& backend, std::ostream* out) {
  *out << backend.name;
}

inline std::filesystem::path testPictures() {
  return std::filesystem::path(CROSSRACE_TEST_DATA) / "pictures";
}

class EngineSuite : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    eng::testing::DriverOptions options;
    options.assetDir = testPictures();
    options.dataDir = dir_.path();
    // An empty factory converts to false and leaves options.platform at its default.
    if (GetParam().make) options.platform = GetParam().make();
    driver_ = std::make_unique<eng::testing::Driver>(std::move(options));
    scene_ = std::make_shared<eng::Scene>();
    driver_->director().runWithScene(scene_);
  }
  // The fixture lets go of its scene while the engine still exists, then takes the driver down.
  void TearDown() override {
    scene_.reset();
    driver_.reset();
  }
  eng::testing::Driver& driver() { return *driver_; }

  // Declared before the driver, so it is destroyed after it.
  eng::testing::TempDir dir_;
  std::unique_ptr<eng::testing::Driver> driver_;
  std::shared_ptr<eng::Scene> scene_;
};

// A layer that records what reaches it.
class RecordingLayer : public eng::Layer {
 public:
  std::vector<std::string> events;
  void onTouchBegan(eng::Point p) override { events.push_back("began " + str(p)); }
  void onTouchMoved(eng::Point p) override { events.push_back("moved " + str(p)); }
  void onTouchEnded(eng::Point p) override { events.push_back("ended " + str(p)); }
  // std::to_string writes six decimals: 0.5 is recorded as 0.500000.
  void onAcceleration(double x, double y, double z) override {
    events.push_back("accel " + std::to_string(x) + " " + std::to_string(y) + " " +
                     std::to_string(z));
  }
  void onBackKey() override { events.push_back("back"); }
  bool onKey(const eng::KeyEvent& key) override {
    events.push_back("key " + std::to_string(static_cast<int>(key.key)) +
                     (key.shift ? " shift" : ""));
    return true;
  }
  // The casts cut towards zero: 12.9,3.2 becomes "12,3".
  static std::string str(eng::Point p) {
    return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
  }
};

}  // namespace enginesuite
