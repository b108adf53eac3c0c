#pragma once
// Shared helpers of the window-system tests: one QApplication for the process (offscreen),
// window classes whose procedure records what it receives, and loops with deadlines.
#include <functional>
#include <string>
#include <vector>

#include "platform/user/MessageFunctions.h"
#include "platform/user/WindowFunctions.h"

namespace kttest {

// Makes the process's QApplication on first use (the calling thread becomes the
// user-interface thread) and returns true once it exists.
bool EnsureQtApp();

// A window class per test procedure; registered once, named after the procedure's address.
const char* ClassFor(WNDPROC proc);

// Pumps the calling thread's messages until done() is true or the time runs out; true if done.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// One message as a procedure saw it.
struct SeenMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

}  // namespace kttest
