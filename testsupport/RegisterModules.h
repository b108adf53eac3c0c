#pragma once
// Registers filter modules that lie beside the tests (ktfvideo.ax, ktfpace.ax, ...) with the
// tests' regsvr32, silently, into the test's own user folder, as a test that builds real graphs
// needs them.
#include <initializer_list>

namespace kttest {

// True when every module registered; stops at the first that did not.
bool RegisterModules(std::initializer_list<const char*> modules);

} // namespace kttest
