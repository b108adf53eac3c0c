#pragma once
// A stand-in for the window system's PostMessage: queues each posted message for the test to
// take, or, in direct mode, calls a handler at once inside the post.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/dshow/GraphNotify.h"

namespace kttest {

struct PostedMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class FakeNotifyWindow {
public:
    FakeNotifyWindow();
    ~FakeNotifyWindow();
    // Waits up to the time for the next posted message.
    bool Take(PostedMessage* message, std::chrono::milliseconds wait);
    size_t Pending();
    // In direct mode each post calls the handler inside the post, on the posting thread.
    void SetDirectHandler(std::function<void(const PostedMessage&)> handler);
    HWND Window() const { return reinterpret_cast<HWND>(0x1234); }

private:
    static BOOL Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    std::mutex mLock;
    std::condition_variable mPosted;
    std::deque<PostedMessage> mQueue;
    std::function<void(const PostedMessage&)> mDirect;
    GraphNotifyPoster mPrevious;
};

} // namespace kttest
