#pragma once
// Focus, capture and the update lock forget a window that is being destroyed.
#include "platform/win32/WinTypes.h"

void ForgetFocusAndCapture(HWND hwnd);
