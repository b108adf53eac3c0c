#pragma once
// CDirectShowLoop: base of the batch loops. It walks work items with one administrator, made
// by CreateAdministrator at the first Start and kept from run to run until Cancel or the loop's
// destruction: for each item the subclass's ProcessItem sets the administrator up and builds
// and runs its graph; the loop goes on when that graph ends. Broadcasts (data1 the loop, data2
// null):
//   msgLoopItemStarted 439922  an item's graph was built and started
//   msgLoopFinished    439923  the items ran out (after FinishLoop), or Cancel ended the run
// A graph that completes (1002) ends its item; one that stops on an error (1004) ends it too,
// as failed (FailItem), and the loop goes on with the next item: it never waits for Cancel.
// The loop answers both inside its administrator's relay of the graph's own broadcast; the
// graph is disposed of once that broadcast has returned, and so is an administrator that Cancel
// ends there. The video window is borrowed. User-interface thread only; never copied.
#include "core/CBroadcaster.h"
#include "core/CListener.h"

class CDirectShowAdministrator;
class CDirectShowWindow;

constexpr LONG msgLoopItemStarted = 439922;
constexpr LONG msgLoopFinished = 439923;

class CDirectShowLoop : public CListener, public CBroadcaster {
public:
    CDirectShowLoop();
    CDirectShowLoop(const CDirectShowLoop&) = delete;
    CDirectShowLoop& operator=(const CDirectShowLoop&) = delete;
    // Deletes the administrator (which releases its graph).
    virtual ~CDirectShowLoop();

    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;
    // A new administrator for the loop, which takes ownership; null in this base.
    virtual CDirectShowAdministrator* CreateAdministrator();
    // Makes the administrator when none is held, hands it the video window and processes the
    // next item. False when there is no administrator or no item could be started.
    virtual bool Start();
    // Stops, releases and deletes the administrator and broadcasts 439923; nothing (no
    // broadcast) without one.
    virtual void Cancel();
    // Whether there is a next item (and makes it the current one); false in this base.
    virtual bool NextItem();
    // Sets the administrator up for the current item and builds and plays its graph; false in
    // this base.
    virtual bool ProcessItem();
    // The current item failed: it could not be started, or its graph stopped on an error.
    virtual void FailItem();
    // The items ran out; called before 439923.
    virtual void FinishLoop();

    // Starts the next item that starts; after the last one FinishLoop and 439923. True while an
    // item runs.
    bool ProcessNext();

    // Borrowed; passed on to the administrator at once when one is held. Null clears it.
    void SetVideoWindow(CDirectShowWindow* window);
    CDirectShowWindow* GetVideoWindow() const { return mVideoWindow; }
    // Borrowed; null before the first Start and after Cancel.
    CDirectShowAdministrator* GetAdministrator() const { return mAdministrator; }

protected:
    // The item's graph ended: releases it, fails the item when it ended on an error, goes on.
    void EndItem(bool failed);

    CDirectShowAdministrator* mAdministrator = nullptr; // owned
    CDirectShowWindow* mVideoWindow = nullptr;          // borrowed
};
