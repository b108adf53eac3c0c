/*
 * Runs a graph test on one thread: messages are pumped there until a condition holds or time runs
 * out, while a recorder collects the graph's broadcasts. RunAdministrator joins the two for a
 * whole playback, and StCom sets up COM and the test filters around it.
 */
#include "testsupport/graph/GraphTestSupport.h"

#include <chrono>

#include "graph/admin/CDirectShowAdministrator.h"
#include "graph/base/CDirectShowGraph.h"
#include "graph/base/CDirectShowWindow.h"
#include "testsupport/graph/GraphTestFilters.h"
#include "platform/com/ComRuntime.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/Styles.h"
#include "platform/win32/Sleep.h"

namespace graphtest {

bool CRecorder::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    // This message is left to the base class and is not recorded.
    if (message == msgBroadcasterDestroyed)
        return CListener::ListenToMessage(message, data1, data2);
    // Recorded before the callback runs, so Count called from inside onMessage includes the
    // current message.
    messages.push_back(SMessage{message, data1, data2});
    if (onMessage)
        onMessage(message, data1, data2);
    return true;
}

int CRecorder::Count(LONG code) const
{
    int count = 0;
    for (const SMessage& m : messages)
        count += m.code == code ? 1 : 0;
    return count;
}

// An error outranks a completion, whichever came first.
LONG CRecorder::WaitForEnd(int timeoutMs, HWND window)
{
    PumpUntil([&] { return Count(msgGraphComplete) + Count(msgGraphError) > 0; }, timeoutMs,
              window);
    return Count(msgGraphError) > 0      ? msgGraphError
           : Count(msgGraphComplete) > 0 ? msgGraphComplete
                                         : 0;
}

namespace {

void ServeOne(const MSG& msg, HWND window, int* notifications)
{
    if (notifications != nullptr && window != nullptr && msg.hwnd == window &&
        msg.message == kWmGraphNotify)
        ++*notifications;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

} // namespace

// The condition is tested before the clock, so one that already holds succeeds even with a timeout
// of 0. The thread sleeps only when its queue is empty.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs, HWND window, int* notifications)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        MSG msg{};
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            ServeOne(msg, window, notifications);
        else
            Sleep(1);
    }
    return true;
}

LONG RunAdministrator(CDirectShowAdministrator& administrator, CDirectShowWindow& window,
                      int timeoutMs)
{
    CRecorder recorder;
    administrator.AddListener(&recorder);
    administrator.SetVideoWindow(&window);
    LONG end = 0;
    if (administrator.Create() && administrator.Play())
        end = recorder.WaitForEnd(timeoutMs, window.GetSafeHwnd());
    // Released before the recorder is removed, so broadcasts made during the release still find a
    // living listener.
    administrator.Release();
    administrator.RemoveListener(&recorder);
    return end;
}

void PumpFor(int milliseconds, HWND window, int* notifications)
{
    PumpUntil([] { return false; }, milliseconds, window, notifications);
}

StCom::StCom()
{
    CoInitialize(nullptr);
    RegisterTestFilters();
    // Undoes what an earlier test set.
    Settings() = SGraphTestSettings{};
}

StCom::~StCom() { CoUninitialize(); }

} // namespace graphtest
