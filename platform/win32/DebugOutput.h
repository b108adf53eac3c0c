#pragma once
// The debugger trace. Texts go to the listener when one is set (tests, a log window), else to
// standard error when LUMETRA_DEBUG_TRACE is set in the environment, else nowhere: harmless when
// nobody listens. Any thread may call these; the listener is called on the caller's thread.
#include "platform/win32/WinTypes.h"

void OutputDebugStringA(LPCSTR text);

// Receives every traced text (borrowed for the call). Null removes it; returns the previous one.
using DebugOutputListener = void (*)(const char* text);
DebugOutputListener SetDebugOutputListener(DebugOutputListener listener);
