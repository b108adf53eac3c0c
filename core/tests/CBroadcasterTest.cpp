/*
 * Checks the delivery of messages from broadcasters to listeners: the order of calls, the switches
 * on both sides, teardown, and changes to the listener list in the middle of a broadcast.
 * RecordingListener writes its name and the message number to a log shared by the listeners of a
 * test, so a whole pass is compared as one sequence. Message 7 also runs the listener's action,
 * through which a test adds, removes or destroys listeners while the pass is running.
 */
#include "core/CBroadcaster.h"
#include "core/CListener.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records every call in a shared log and runs an optional action during its call.
class RecordingListener : public CListener {
public:
    RecordingListener(std::string name, std::vector<std::string>& log)
        : mName(std::move(name)), mLog(log)
    {}
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override
    {
        mLog.push_back(mName + ":" + std::to_string(message));
        const bool handled = CListener::ListenToMessage(message, data1, data2);
        if (message == 7 && mAction) {
            // The local copy keeps the callable alive while it runs, even if the listener and its
            // mAction are destroyed by it. handled is a local for the same reason.
            auto action = mAction; // the action may destroy this listener: touch nothing after it
            action();
        }
        return handled;
    }
    // Reached through the base ListenToMessage when a notification arrives. The last... fields
    // keep the latest call only; responds counts them all.
    bool Respond(LONG what, CBroadcaster* sender, LONG_PTR v1, LONG_PTR v2) override
    {
        ++responds;
        lastWhat = what;
        lastSender = sender;
        lastValue1 = v1;
        lastValue2 = v2;
        return CListener::Respond(what, sender, v1, v2);
    }
    std::function<void()> mAction;
    int responds = 0;
    LONG lastWhat = 0;
    CBroadcaster* lastSender = nullptr;
    LONG_PTR lastValue1 = 0, lastValue2 = 0;

private:
    std::string mName;
    // The log must outlive the listener and its broadcasters, since a dying broadcaster still
    // sends message 0 that is logged here.
    std::vector<std::string>& mLog;
};

TEST(CBroadcasterTest, NewestFirstAndDuplicates)
{
    std::vector<std::string> log;
    CBroadcaster b;
    RecordingListener a("A", log), c("B", log);
    b.AddListener(&a);
    b.AddListener(&c);
    // A second registration of the same listener counts on its own: the newest is called first, so
    // A is heard before and after B.
    b.AddListener(&a);
    EXPECT_TRUE(b.Broadcast(7, nullptr, nullptr));
    EXPECT_EQ(log, (std::vector<std::string>{"A:7", "B:7", "A:7"}));
    b.RemoveListener(&a); // one registration on both sides
    EXPECT_EQ(a.GetBroadcasterCount(), 1);
    EXPECT_EQ(b.GetListenerCount(), 2);
    log.clear();
    b.Broadcast(7, nullptr, nullptr);
    EXPECT_EQ(log.size(), 2u);
}

TEST(CBroadcasterTest, NotifyCarriesTheRecordAndSwitchesWork)
{
    std::vector<std::string> log;
    CBroadcaster b;
    EXPECT_TRUE(b.Notify(5, 1, 2)); // nobody listens
    RecordingListener a("A", log);
    b.AddListener(&a);
    int object = 0;
    EXPECT_TRUE(b.Notify(static_cast<LONG>(BigEndianCode("lisu")),
                         reinterpret_cast<LONG_PTR>(&object), -1));
    EXPECT_EQ(a.responds, 1);
    // The letters l, i, s, u are the bytes 6C 69 73 75 with the first one highest, which is
    // 1818850165.
    EXPECT_EQ(a.lastWhat, 1818850165);
    EXPECT_EQ(a.lastSender, &b);
    EXPECT_EQ(reinterpret_cast<int*>(a.lastValue1), &object); // pointers survive the record
    EXPECT_EQ(a.lastValue2, -1);

    // Switched off at the sender, both calls still return true although no listener is reached;
    // below, the listener's own switch is tested.
    b.StopBroadcasting();
    EXPECT_TRUE(b.Notify(2, 0, 0));
    EXPECT_TRUE(b.Broadcast(7, nullptr, nullptr));
    EXPECT_EQ(a.responds, 1);
    b.StartBroadcasting();
    a.StopListening();
    b.Notify(2, 0, 0);
    EXPECT_EQ(a.responds, 1);
    a.StartListening();
    b.Notify(2, 0, 0);
    EXPECT_EQ(a.responds, 2);
}

TEST(CBroadcasterTest, BaseListenerAnswers)
{
    CListener l;
    CBroadcaster b;
    EXPECT_FALSE(l.ListenToMessage(2, nullptr, nullptr));
    SNotification n{9, &b, 0, 0};
    EXPECT_FALSE(l.ListenToMessage(msgNotification, &n, nullptr));
    std::vector<std::string> log;
    RecordingListener r("R", log);
    b.AddListener(&r);
    // The message is sent by hand while b lives, so the listener drops its reference but b still
    // lists it.
    EXPECT_TRUE(r.ListenToMessage(msgBroadcasterDestroyed, &b, nullptr));
    EXPECT_EQ(r.responds, 0); // message 0 never reaches Respond
    EXPECT_FALSE(r.HasBroadcaster(&b));
    b.RemoveListener(&r); // b is alive: unhook its side too before r goes
}

// Every case: four listeners L0..L3 added in order; the one named acts during its call.
struct RemovalCase {
    const char* name;
    // actor and victim are indices into the listeners. Calls run from L3 down to L0, so an
    // "earlier" listener in the case names was added earlier and is called later.
    int actor;
    int victim;
    bool destroy;
    std::vector<std::string> expected;
};

TEST(CBroadcasterTest, ListenersRemovedDuringABroadcastAreCalledExactlyOnceOrNotAtAll)
{
    // When L2 removes L1, the one due next, the pass must go on with L0 and neither skip it nor
    // stop. When L2 removes L3, that one has already been called, so all four names appear.
    const std::vector<RemovalCase> cases = {
        {"removes itself", 2, 2, false, {"L3:7", "L2:7", "L1:7", "L0:7"}},
        {"removes an earlier one", 2, 0, false, {"L3:7", "L2:7", "L1:7"}},
        {"removes the next one", 2, 1, false, {"L3:7", "L2:7", "L0:7"}},
        {"removes a later one", 2, 3, false, {"L3:7", "L2:7", "L1:7", "L0:7"}},
        {"destroys an earlier one", 3, 1, true, {"L3:7", "L2:7", "L0:7"}},
        {"destroys itself", 1, 1, true, {"L3:7", "L2:7", "L1:7", "L0:7"}},
    };
    for (const auto& test : cases) {
        std::vector<std::string> log;
        // Declared before the listeners, so they are destroyed first and unhook from a broadcaster
        // that still exists.
        CBroadcaster b;
        std::vector<std::unique_ptr<RecordingListener>> listeners;
        for (int i = 0; i < 4; ++i) {
            listeners.push_back(std::make_unique<RecordingListener>("L" + std::to_string(i), log));
            b.AddListener(listeners.back().get());
        }
        const int victim = test.victim;
        // With destroy set, the listener's own destructor has to unhook it from b; otherwise it is
        // unhooked but stays alive.
        listeners[test.actor]->mAction = [&, victim] {
            if (test.destroy)
                listeners[victim].reset();
            else
                b.RemoveListener(listeners[victim].get());
        };
        b.Broadcast(7, nullptr, nullptr);
        EXPECT_EQ(log, test.expected) << test.name;
        // Each case takes out one of the four.
        EXPECT_EQ(b.GetListenerCount(), 3) << test.name;
    }
}

TEST(CBroadcasterTest, ListenerAddedDuringABroadcastIsNotCalledByIt)
{
    std::vector<std::string> log;
    CBroadcaster b;
    RecordingListener a("A", log), c("C", log), late("N", log);
    b.AddListener(&a);
    b.AddListener(&c);
    // late becomes the newest entry, which the running pass has already gone past; the next pass
    // calls it first.
    c.mAction = [&] { b.AddListener(&late); };
    b.Broadcast(7, nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"C:7", "A:7"}));
    // Otherwise the second pass would register late again.
    c.mAction = nullptr;
    log.clear();
    b.Broadcast(7, nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"N:7", "C:7", "A:7"}));
}

TEST(CBroadcasterTest, NestedBroadcastWithRemovalKeepsBothPassesRight)
{
    std::vector<std::string> log;
    CBroadcaster b;
    RecordingListener l0("L0", log), l1("L1", log), l2("L2", log);
    b.AddListener(&l0);
    b.AddListener(&l1);
    b.AddListener(&l2);
    // The inner broadcast calls l2 again, and its action with it; the flag ends the recursion
    // after one level.
    bool once = true;
    l2.mAction = [&] {
        if (!once)
            return;
        once = false;
        b.RemoveListener(&l0);
        b.Broadcast(7, nullptr, nullptr); // inner pass: L2, L1
    };
    b.Broadcast(7, nullptr, nullptr);
    // Outer L2, then inner L2 and L1, then the outer pass goes on to L1. L0 was removed before
    // either pass got to it.
    EXPECT_EQ(log, (std::vector<std::string>{"L2:7", "L2:7", "L1:7", "L1:7"}));
}

TEST(CBroadcasterTest, TeardownUnhooksBothSides)
{
    std::vector<std::string> log;
    auto b = std::make_unique<CBroadcaster>();
    RecordingListener heard("H", log), deaf("D", log);
    b->AddListener(&heard);
    b->AddListener(&deaf);
    b->AddListener(&deaf);
    deaf.StopListening();
    b->StopBroadcasting(); // the destructor switches it on again
    // Kept only as a value to ask about: the object is gone after the reset.
    CBroadcaster* raw = b.get();
    b.reset();
    // Message 0 reaches heard once. deaf does not hear it, yet both of its registrations must be
    // gone.
    EXPECT_EQ(log, (std::vector<std::string>{"H:0"}));
    EXPECT_FALSE(heard.HasBroadcaster(raw));
    EXPECT_EQ(deaf.GetBroadcasterCount(), 0); // lost the reference without hearing message 0

    CBroadcaster b2;
    {
        RecordingListener temporary("T", log);
        b2.AddListener(&temporary);
        b2.AddListener(&heard);
        CBroadcaster copy(b2); // a copy has no listeners
        EXPECT_EQ(copy.GetListenerCount(), 0);
    }
    // temporary unhooked itself at the end of its scope, and the copy's end did not touch the
    // listeners of b2.
    EXPECT_EQ(b2.GetListenerCount(), 1);
    EXPECT_TRUE(b2.HasListener(&heard));
    // A copied listener starts with no broadcasters, although heard is still registered with b2.
    CListener copied(heard);
    EXPECT_EQ(copied.GetBroadcasterCount(), 0);
}

} // namespace
