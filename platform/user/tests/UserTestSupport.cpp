/*
 * Gives each window procedure a window class of its own on first use, and runs the calling
 * thread's messages until a condition holds or time runs out.
 */
#include "platform/user/tests/UserTestSupport.h"

#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace kttest {

const char* ClassFor(WNDPROC proc)
{
    static std::mutex mutex;
    static std::map<WNDPROC, std::string> names;
    std::lock_guard lock(mutex);
    auto it = names.find(proc);
    if (it != names.end())
        return it->second.c_str();
    std::string name = "KtTest" + std::to_string(reinterpret_cast<uintptr_t>(proc));
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name.c_str();
    wc.cbWndExtra = 16;
    RegisterClassA(&wc);
    // Map entries do not move, so the returned pointer stays valid as more classes are added.
    return names.emplace(proc, name).first->second.c_str();
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // A thread timer keeps GetMessage from sleeping past the deadline.
    const UINT_PTR tick = SetTimer(nullptr, 0, 10, nullptr);
    // A condition that already holds returns without dispatching a message.
    bool ok = done();
    while (!ok && std::chrono::steady_clock::now() < deadline) {
        MSG msg;
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            // GetMessage has taken WM_QUIT off the queue, so it is posted again for an outer loop.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        ok = done();
    }
    KillTimer(nullptr, tick);
    return ok;
}

} // namespace kttest
