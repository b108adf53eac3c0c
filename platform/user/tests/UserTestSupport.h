#pragma once
// Shared helpers of the window-system tests: the process's QApplication (EnsureQtApp),
// window classes whose procedure records what it receives, and loops with deadlines.
#include <functional>
#include <string>
#include <vector>

#include "platform/user/MessageFunctions.h"
#include "platform/user/WindowFunctions.h"
#include "testsupport/QtTestApp.h"

namespace kttest {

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

} // namespace kttest
