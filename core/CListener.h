#pragma once
// CListener: receives the broadcasts of the broadcasters it was added to, in ListenToMessage.
// Message 1 turns into Respond; message 0 drops the dying broadcaster. On destruction it leaves
// every broadcaster, so no later broadcast reaches it. Owns no broadcaster; one thread at a time.
#include "core/CPointerList.h"
#include "platform/win32/WinTypes.h"

class CBroadcaster;

class CListener {
public:
    CListener();
    // A copy is registered with no broadcaster: they do not know of it.
    CListener(const CListener& other);
    // Assignment keeps this listener's own broadcasters.
    CListener& operator=(const CListener& other);
    virtual ~CListener();

    // Called by CBroadcaster::AddListener / RemoveListener only: this side's list.
    void AddBroadcaster(CBroadcaster* broadcaster);
    void RemoveBroadcaster(CBroadcaster* broadcaster);

    void StartListening() { mListening = true; }
    void StopListening() { mListening = false; }
    bool IsListening() const { return mListening; }
    int GetBroadcasterCount() const { return mBroadcasters.GetItemCount(); }
    bool HasBroadcaster(const CBroadcaster* broadcaster) const
    {
        return mBroadcasters.GetIndex(broadcaster) >= 0;
    }

    // Overrides handle their own message numbers and pass every other one, 0 and 1 included,
    // to their base class. Message 0 removes data1 and answers true; message 1 answers Respond;
    // any other message answers false.
    virtual bool ListenToMessage(LONG message, const void* data1, const void* data2);
    // Overrides handle their own codes and senders and pass the rest on; base answers false.
    virtual bool Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2);

private:
    CPointerList mBroadcasters; // CBroadcaster*, in order of addition
    bool mListening = true;
};
