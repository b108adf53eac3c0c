// CAMThread: a worker thread driven by commands with replies.
#include <gtest/gtest.h>

#include "platform/dshow/BaseObjects.h"

namespace {

class EchoThread : public CAMThread {
public:
    virtual ~EchoThread() = default;

protected:
    DWORD ThreadProc() override
    {
        // Replying comes before the test for zero, so the caller waiting in CallWorker(0) gets its
        // answer before the thread ends.
        for (;;) {
            DWORD request = GetRequest();
            Reply(request * 2);
            if (request == 0)
                return 0;
        }
    }
};

TEST(ThreadTest, CommandsGetTheirReplies)
{
    EchoThread thread;
    ASSERT_TRUE(thread.Create());
    EXPECT_FALSE(thread.Create()) << "one thread at a time";
    EXPECT_EQ(42u, thread.CallWorker(21));
    EXPECT_EQ(8u, thread.CallWorker(4));
    EXPECT_EQ(0u, thread.CallWorker(0));
    // The request of 0 has already ended the loop, so Close has only to wait for a thread that is
    // leaving.
    thread.Close();
    EXPECT_FALSE(thread.ThreadExists());
}

} // namespace
