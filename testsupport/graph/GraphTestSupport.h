#pragma once
// What the graph tests share: COM for the test's thread, the test filters, a listener that
// records broadcasts and may act on them, a pump for the thread's messages that counts the
// graph event messages delivered to one window, and a system that probes no compressors.
#include <functional>
#include <memory>
#include <vector>

#include "core/CListener.h"
#include "graph/system/CDirectShowSystem.h"

class CDirectShowAdministrator;
class CDirectShowWindow;
#include "platform/win32/WinTypes.h"

namespace graphtest {

class CRecorder : public CListener {
public:
    struct SMessage {
        LONG code;
        const void* data1;
        const void* data2;
    };
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;
    int Count(LONG code) const;
    // Serves the thread's messages until the graph it hears completes or fails, for at most
    // timeoutMs: msgGraphComplete, msgGraphError (also when both came), or 0 when neither did.
    LONG WaitForEnd(int timeoutMs, HWND window);

    std::vector<SMessage> messages;
    // Called for each message after it is recorded; may be empty.
    std::function<void(LONG code, const void* data1, const void* data2)> onMessage;
};

// Serves the thread's messages until done() answers true or the timeout passes; true when done.
// Counts into notifications the graph event messages that reach window (may be null).
bool PumpUntil(const std::function<bool()>& done, int timeoutMs, HWND window = nullptr,
               int* notifications = nullptr);
// Serves the messages that arrive within the time.
void PumpFor(int milliseconds, HWND window = nullptr, int* notifications = nullptr);

// COM for the calling thread and the test filters, for one test.
class StCom {
public:
    StCom();
    StCom(const StCom&) = delete;
    StCom& operator=(const StCom&) = delete;
    virtual ~StCom();
};

// Creates and plays the administrator's graph on the window, waits for its end as
// CRecorder::WaitForEnd does, and releases it: msgGraphComplete, msgGraphError, or 0 when the
// graph could not start or did not end in time.
LONG RunAdministrator(CDirectShowAdministrator& administrator, CDirectShowWindow& window,
                      int timeoutMs);

// A system (CDirectShowSystem or a kind of it) that probes no installed compressor: the test
// makes the ones it needs. It is the current system while it lives.
template <class TSystem = CDirectShowSystem>
std::unique_ptr<TSystem> MakeUnprobedSystem()
{
    CDirectShowSystem::sNeedsVideo = CDirectShowSystem::sNeedsAudio = false;
    auto system = std::make_unique<TSystem>();
    CDirectShowSystem::sNeedsVideo = CDirectShowSystem::sNeedsAudio = true;
    return system;
}

} // namespace graphtest
