#pragma once
// The one QApplication of a test process (offscreen: the test main sets QT_QPA_PLATFORM).
// Every windowed test calls EnsureQtApp before it makes a window; the first call makes the
// application on the calling thread, which then is the user-interface thread for the
// process. Later calls only answer, so tests of several files in one process share it.

namespace kttest {

// True once the process has its QApplication.
bool EnsureQtApp();

} // namespace kttest
