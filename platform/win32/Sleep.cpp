/*
 * Maps a zero wait to a yield and other values to a timed sleep.
 */
#include "platform/win32/Sleep.h"

#include <chrono>
#include <thread>

void Sleep(DWORD milliseconds)
{
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
