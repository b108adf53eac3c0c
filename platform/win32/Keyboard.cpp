/*
 * Answers key queries through one replaceable provider; with none set, GetKeyState returns 0, and
 * setting one returns the previous.
 */
#include "platform/win32/Keyboard.h"

#include <atomic>

namespace {
std::atomic<KeyStateProvider> sProvider{nullptr};
}

SHORT GetKeyState(int virtualKey)
{
    const KeyStateProvider provider = sProvider.load();
    return provider ? provider(virtualKey) : 0;
}

KeyStateProvider SetKeyStateProvider(KeyStateProvider provider)
{
    return sProvider.exchange(provider);
}
