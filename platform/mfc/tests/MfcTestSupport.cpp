#include "platform/mfc/tests/MfcTestSupport.h"

#include <QApplication>
#include <chrono>

#include "platform/user/MessageFunctions.h"
#include "platform/user/Styles.h"

namespace kttest {

void EnsureMfcQtApp()
{
    static QApplication* app = [] {
        static int argc = 1;
        static char name[] = "ktmfc_tests";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    (void)app;
}

bool PumpMessagesUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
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

}  // namespace kttest
