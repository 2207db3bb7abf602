// A suite whose CTest entries set environment variables (drivers, renderer,
// sanitizer options) checks that every one of them reached the process: a
// variable that is silently dropped lets the suite run against a real audio
// device, a hardware renderer or leak checks it was meant to go without.

#ifdef CROSSRACE_TEST_ENVIRONMENT

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Expected {
  std::string name;
  std::string value;
  const char* atStart;  // the value the process started with, or null
};

// Read before any test runs, since the suites set some drivers themselves.
std::vector<Expected> readAtStart() {
  std::vector<Expected> out;
  const std::string list = CROSSRACE_TEST_ENVIRONMENT;
  std::size_t begin = 0;
  while (begin < list.size()) {
    std::size_t end = list.find(',', begin);
    if (end == std::string::npos) end = list.size();
    const std::string entry = list.substr(begin, end - begin);
    const std::size_t eq = entry.find('=');
    if (eq != std::string::npos) {
      std::string name = entry.substr(0, eq);
      out.push_back({name, entry.substr(eq + 1), std::getenv(name.c_str())});
    }
    begin = end + 1;
  }
  return out;
}

const std::vector<Expected> startEnvironment = readAtStart();

TEST(CtestEnvironment, EveryVariableOfTheTestEntryReachesTheProcess) {
  bool anySet = false;
  for (const Expected& e : startEnvironment) anySet = anySet || e.atStart != nullptr;
  if (!anySet) GTEST_SKIP() << "run outside CTest: none of the entry's variables is set";
  ASSERT_FALSE(startEnvironment.empty());
  for (const Expected& e : startEnvironment) {
    ASSERT_NE(e.atStart, nullptr) << e.name << " was not passed to the suite";
    EXPECT_EQ(e.value, e.atStart) << e.name;
  }
}

}  // namespace

#endif
