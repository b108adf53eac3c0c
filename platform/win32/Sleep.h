#pragma once
#include "platform/win32/WinTypes.h"

constexpr DWORD INFINITE = 0xFFFFFFFF;

// Suspends the calling thread for at least the given milliseconds; Sleep(0) yields.
void Sleep(DWORD milliseconds);
