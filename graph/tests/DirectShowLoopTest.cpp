// The batch loop base over graphs of test filters: one administrator kept from run to run, an
// item whose graph cannot be built and one whose graph stops on an error both fail and the loop
// goes on, and the owner's failed-files message names them once at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph/admin/CDirectShowLoop.h"
#include "graph/base/CDirectShowGraph.h"
#include "graph/base/CDirectShowWindow.h"
#include "graph/tests/AdminTestSupport.h"
#include "testsupport/graph/GraphTestSupport.h"
#include "platform/user/DialogFunctions.h"
#include "platform/user/ModalHook.h"

namespace graphtest {
namespace {

constexpr int kTimeoutMs = 20000;

enum class EItem { kFine, kCannotStart, kErrorMidway };

struct SItem {
    std::string name;
    EItem kind;
};

// A loop over named items that tells the user the failed ones at the end, as the program's
// batch loops do.
class CTestLoop : public CDirectShowLoop {
public:
    CDirectShowAdministrator* CreateAdministrator() override
    {
        ++administratorsMade;
        return new CTestAdministrator;
    }
    bool Start() override
    {
        index = -1;
        failed.clear();
        return CDirectShowLoop::Start();
    }
    bool NextItem() override { return ++index < static_cast<int>(items.size()); }
    bool ProcessItem() override
    {
        auto* administrator = static_cast<CTestAdministrator*>(mAdministrator);
        const SItem& item = items[index];
        Settings() = SGraphTestSettings{};
        Settings().frameCount = 5;
        if (item.kind == EItem::kErrorMidway) {
            Settings().failAt = 2;
            Settings().failHr = E_FAIL;
        }
        administrator->makeInput = item.kind != EItem::kCannotStart;
        return administrator->Create() && administrator->Play();
    }
    void FailItem() override { failed.push_back(items[index].name); }
    void FinishLoop() override
    {
        ++finished;
        if (failed.empty())
            return;
        std::string text = "These files were not converted:";
        for (const std::string& name : failed)
            text += "\n" + name;
        MessageBoxA(nullptr, text.c_str(), "Lumetra", MB_OK | MB_ICONEXCLAMATION);
    }

    std::vector<SItem> items;
    int index = -1;
    std::vector<std::string> failed;
    int administratorsMade = 0;
    int finished = 0;
};

class DirectShowLoopTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.CreateEventWindow());
        loop.SetVideoWindow(&window);
        loop.AddListener(&recorder);
    }
    bool PumpUntilFinished(int count)
    {
        return PumpUntil([&] { return recorder.Count(msgLoopFinished) >= count; }, kTimeoutMs,
                         window.GetSafeHwnd());
    }

    StCom com;
    CDirectShowWindow window;
    CTestLoop loop;
    CRecorder recorder;
};

TEST_F(DirectShowLoopTest, FailedItemsAreNamedOnceAndTheLoopNeverWaitsAfterAnError)
{
    std::vector<std::string> boxes;
    CScopedModalAnswerer answerer([&](CModalRequest& request, INT_PTR* result) {
        if (request.kind != EModalKind::MessageBox)
            return false;
        boxes.push_back(request.text);
        *result = IDOK;
        return true;
    });
    loop.items = {{"first.avi", EItem::kFine},
                  {"unreadable.avi", EItem::kCannotStart},
                  {"broken.avi", EItem::kErrorMidway},
                  {"last.avi", EItem::kFine}};
    ASSERT_TRUE(loop.Start());
    ASSERT_TRUE(PumpUntilFinished(1));
    PumpFor(100, window.GetSafeHwnd());

    EXPECT_EQ(1, recorder.Count(msgLoopFinished));
    EXPECT_EQ(1, loop.finished);
    // The fine ones and the one that broke midway were started.
    EXPECT_EQ(3, recorder.Count(msgLoopItemStarted));
    EXPECT_EQ((std::vector<std::string>{"unreadable.avi", "broken.avi"}), loop.failed);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].find("unreadable.avi"));
    EXPECT_NE(std::string::npos, boxes[0].find("broken.avi"));
    EXPECT_EQ(std::string::npos, boxes[0].find("first.avi"));
    EXPECT_EQ(std::string::npos, boxes[0].find("last.avi"));
    EXPECT_EQ(5, SinkCounters().samples.load()) << "the last item ran to its end";
    // The administrator is kept, with its last graph released.
    ASSERT_NE(nullptr, loop.GetAdministrator());
    EXPECT_EQ(nullptr, loop.GetAdministrator()->GetGraph());

    // A second run uses the same administrator.
    CDirectShowAdministrator* kept = loop.GetAdministrator();
    loop.items = {{"again.avi", EItem::kFine}};
    ASSERT_TRUE(loop.Start());
    ASSERT_TRUE(PumpUntilFinished(2));
    EXPECT_EQ(kept, loop.GetAdministrator());
    EXPECT_EQ(1, loop.administratorsMade);
    EXPECT_EQ(1u, boxes.size()) << "nothing failed the second time";
}

TEST_F(DirectShowLoopTest, WhenEveryItemFailsTheEndIsHeardBeforeStartReturns)
{
    CScopedModalAnswerer answerer([&](CModalRequest&, INT_PTR* result) {
        *result = IDOK;
        return true;
    });
    loop.items = {{"a.avi", EItem::kCannotStart}, {"b.avi", EItem::kCannotStart}};
    EXPECT_FALSE(loop.Start());
    EXPECT_EQ(1, recorder.Count(msgLoopFinished));
    EXPECT_EQ(0, recorder.Count(msgLoopItemStarted));
    EXPECT_EQ(2u, loop.failed.size());
}

TEST_F(DirectShowLoopTest, CancelEndsTheRunWithoutTheSummaryAndANewRunMakesANewAdministrator)
{
    loop.Cancel(); // never started: nothing heard
    EXPECT_EQ(0, recorder.Count(msgLoopFinished));

    loop.items = {{"long.avi", EItem::kFine}};
    Settings().frameCount = -1;
    ASSERT_TRUE(loop.Start());
    loop.Cancel();
    EXPECT_EQ(1, recorder.Count(msgLoopFinished));
    EXPECT_EQ(0, loop.finished) << "Cancel does not finish the loop";
    EXPECT_EQ(nullptr, loop.GetAdministrator());
    EXPECT_EQ(nullptr, window.GetGraph());
    loop.Cancel();
    EXPECT_EQ(1, recorder.Count(msgLoopFinished));

    loop.items = {{"short.avi", EItem::kFine}};
    ASSERT_TRUE(loop.Start());
    ASSERT_TRUE(PumpUntilFinished(2));
    EXPECT_EQ(2, loop.administratorsMade);
}

TEST_F(DirectShowLoopTest, CancelInsideTheItemsEndIsSafe)
{
    // The owner cancels when it hears an item start again after the first: inside the relay of
    // the first graph's completion. Under the sanitizers nothing is freed under its broadcast.
    loop.items = {{"one.avi", EItem::kFine}, {"two.avi", EItem::kFine}};
    recorder.onMessage = [&](LONG code, const void*, const void*) {
        if (code == msgLoopItemStarted && recorder.Count(msgLoopItemStarted) == 2)
            loop.Cancel();
    };
    ASSERT_TRUE(loop.Start());
    ASSERT_TRUE(PumpUntilFinished(1));
    PumpFor(100, window.GetSafeHwnd());
    EXPECT_EQ(nullptr, loop.GetAdministrator());
    EXPECT_EQ(0, loop.finished);
    EXPECT_EQ(1, recorder.Count(msgLoopFinished));
}

} // namespace
} // namespace graphtest
