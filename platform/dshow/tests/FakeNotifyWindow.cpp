/*
 * Catches posted graph notifications and either queues them for Take or hands them at once to a
 * direct handler. Posting goes through a plain function, so Post finds the object through
 * gCurrent, which allows one live instance at a time. The constructor installs the poster and the
 * destructor puts the previous one back. mLock guards both the queue and the handler.
 */
#include "platform/dshow/tests/FakeNotifyWindow.h"

namespace kttest {

namespace {
FakeNotifyWindow* gCurrent = nullptr;
}

FakeNotifyWindow::FakeNotifyWindow() : mPrevious(SetGraphNotifyPoster(&FakeNotifyWindow::Post))
{
    gCurrent = this;
}

FakeNotifyWindow::~FakeNotifyWindow()
{
    SetGraphNotifyPoster(mPrevious);
    gCurrent = nullptr;
}

BOOL FakeNotifyWindow::Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    FakeNotifyWindow* self = gCurrent;
    if (!self)
        return FALSE;
    const PostedMessage posted{window, message, wParam, lParam};
    // The handler is copied under the lock and called after it is released, so it may itself call
    // Take, Pending or SetDirectHandler without a deadlock.
    std::function<void(const PostedMessage&)> direct;
    {
        std::lock_guard<std::mutex> guard(self->mLock);
        direct = self->mDirect;
        if (!direct)
            self->mQueue.push_back(posted);
    }
    if (direct)
        direct(posted);
    else
        self->mPosted.notify_all();
    return TRUE;
}

bool FakeNotifyWindow::Take(PostedMessage* message, std::chrono::milliseconds wait)
{
    std::unique_lock<std::mutex> guard(mLock);
    // The condition also covers a message queued before the wait began. On a timeout *message is
    // left untouched.
    if (!mPosted.wait_for(guard, wait, [this] { return !mQueue.empty(); }))
        return false;
    *message = mQueue.front();
    mQueue.pop_front();
    return true;
}

size_t FakeNotifyWindow::Pending()
{
    std::lock_guard<std::mutex> guard(mLock);
    return mQueue.size();
}

void FakeNotifyWindow::SetDirectHandler(std::function<void(const PostedMessage&)> handler)
{
    std::lock_guard<std::mutex> guard(mLock);
    mDirect = std::move(handler);
}

} // namespace kttest
