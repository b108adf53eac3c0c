#include "core/CBroadcaster.h"

#include "core/CListener.h"

CBroadcaster::CBroadcaster() = default;

CBroadcaster::CBroadcaster(const CBroadcaster& other) : mBroadcasting(other.mBroadcasting) {}

CBroadcaster& CBroadcaster::operator=(const CBroadcaster& other)
{
    mBroadcasting = other.mBroadcasting;
    return *this;
}

CBroadcaster::~CBroadcaster()
{
    mBroadcasting = true;
    Broadcast(msgBroadcasterDestroyed, this, nullptr);
    // Listeners that were not listening did not hear message 0; unhook them all the same.
    // Removing an absent entry does nothing, so listeners that already dropped us are safe.
    for (int i = mListeners.GetItemCount() - 1; i >= 0; --i)
        static_cast<CListener*>(mListeners.GetAt(i))->RemoveBroadcaster(this);
    mListeners.RemoveAll();
}

void CBroadcaster::AddListener(CListener* listener)
{
    if (!listener)
        return;
    mListeners.Add(listener, -1); // appended: above every pending index, so no cursor moves
    listener->AddBroadcaster(this);
}

void CBroadcaster::RemoveListener(CListener* listener)
{
    if (!listener)
        return;
    listener->RemoveBroadcaster(this);
    const int index = mListeners.GetIndex(listener);
    if (index < 0)
        return;
    mListeners.RemoveAt(index);
    // Items at and above the removed slot moved down by one; a cursor whose next listener
    // stood there follows it, so nobody is called twice or skipped.
    for (Cursor* c = mCursors; c; c = c->outer)
        if (index <= c->pending)
            --c->pending;
}

bool CBroadcaster::Broadcast(LONG message, const void* data1, const void* data2)
{
    if (!mBroadcasting)
        return true;
    Cursor cursor{mListeners.GetItemCount() - 1, mCursors};
    mCursors = &cursor;
    while (cursor.pending >= 0) {
        auto* listener = static_cast<CListener*>(mListeners.GetAt(cursor.pending));
        --cursor.pending;
        if (listener && listener->IsListening())
            listener->ListenToMessage(message, data1, data2);
    }
    mCursors = cursor.outer;
    return true;
}

bool CBroadcaster::Notify(LONG what, LONG_PTR value1, LONG_PTR value2)
{
    SNotification record{what, this, value1, value2};
    return Broadcast(msgNotification, &record, nullptr);
}
