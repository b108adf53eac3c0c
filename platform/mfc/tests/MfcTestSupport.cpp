/*
 * Lets a windowed test start Qt and wait for a condition while both the message queue and Qt's own
 * events are served.
 */
#include "platform/mfc/tests/MfcTestSupport.h"

#include <QApplication>
#include <chrono>

#include "platform/user/MessageFunctions.h"
#include "platform/user/Styles.h"
#include "testsupport/QtTestApp.h"

namespace kttest {

void EnsureMfcQtApp() { EnsureQtApp(); }

bool PumpMessagesUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        // The clock is read only between rounds, after done() has failed, so a long-running
        // handler can overrun the limit.
        if (std::chrono::steady_clock::now() > end)
            return false;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        QApplication::processEvents();
    }
    return true;
}

} // namespace kttest
