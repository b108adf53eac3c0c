#pragma once
// Shared helpers of the windowed MFC tests.
#include <functional>

namespace kttest {
// The process's QApplication (offscreen), made on first use on the calling thread.
void EnsureMfcQtApp();
// Pumps the thread's messages until done() or the time runs out; true if done.
bool PumpMessagesUntil(const std::function<bool()>& done, int timeoutMs = 5000);
} // namespace kttest
