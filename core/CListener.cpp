/*
 * Keeps this side of a two-way link: the listener lists the broadcasters it is registered with,
 * and they list it. Incoming messages end in a switch that drops a dying broadcaster or unpacks a
 * notification for Respond, whose base version declines it. Destruction undoes each link through
 * the broadcaster, so that both sides let go.
 */
#include "core/CListener.h"

#include "core/CBroadcaster.h"

CListener::CListener() = default;

CListener::CListener(const CListener& other) : mListening(other.mListening) {}

CListener& CListener::operator=(const CListener& other)
{
    mListening = other.mListening;
    return *this;
}

CListener::~CListener()
{
    for (int count = mBroadcasters.GetItemCount(); count > 0;
         count = mBroadcasters.GetItemCount()) {
        auto* broadcaster = static_cast<CBroadcaster*>(mBroadcasters.GetAt(count - 1));
        // The broadcaster answers by calling RemoveBroadcaster, which shrinks this list; the count
        // test below handles an entry that stays.
        broadcaster->RemoveListener(this);
        if (mBroadcasters.GetItemCount() >= count)
            mBroadcasters.RemoveAt(count - 1); // never loop forever
    }
    mBroadcasters.RemoveAll();
}

void CListener::AddBroadcaster(CBroadcaster* broadcaster) { mBroadcasters.Add(broadcaster, -1); }

void CListener::RemoveBroadcaster(CBroadcaster* broadcaster) { mBroadcasters.Remove(broadcaster); }

bool CListener::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    switch (message) {
    case msgBroadcasterDestroyed:
        RemoveBroadcaster(static_cast<CBroadcaster*>(const_cast<void*>(data1)));
        return true;
    case msgNotification: {
        const auto* n = static_cast<const SNotification*>(data1);
        return n ? Respond(n->what, n->sender, n->value1, n->value2) : false;
    }
    default:
        return false;
    }
}

bool CListener::Respond(LONG, CBroadcaster*, LONG_PTR, LONG_PTR) { return false; }
