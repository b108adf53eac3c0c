/*
 * Passes each trace text to one receiver; the listener pointer is atomic and read once per call,
 * so a concurrent change cannot null it before use.
 */
#include "platform/win32/DebugOutput.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {
std::atomic<DebugOutputListener> gListener{nullptr};
}

void OutputDebugStringA(LPCSTR text)
{
    if (!text)
        return;
    if (DebugOutputListener listener = gListener.load()) {
        listener(text);
        return;
    }
    if (std::getenv("LUMETRA_DEBUG_TRACE"))
        std::fputs(text, stderr);
}

DebugOutputListener SetDebugOutputListener(DebugOutputListener listener)
{
    return gListener.exchange(listener);
}
