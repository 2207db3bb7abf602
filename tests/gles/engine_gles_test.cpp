// The shared engine suite on the GLES backend, drawing into a pbuffer.

#include "tests/engine_suite.h"
#include "tests/gles/gles_fixture.h"

namespace glestest {
inline std::unique_ptr<eng::Platform> makeSuitePlatform() {
  return makePlatform(enginesuite::testPictures());
}
}  // namespace glestest

#define ENGINE_SUITE_BACKENDS \
  ::testing::Values(enginesuite::Backend{"Gles", &glestest::makeSuitePlatform})
#include "tests/engine_suite.inc"
