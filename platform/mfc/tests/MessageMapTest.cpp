// Message maps: window messages, commands, ranges, notifications, reflection, the default
// procedure, handle maps and run-time classes.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/mfc/CControls.h"
#include "platform/mfc/CDialog.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/CWnd.h"
#include "platform/mfc/tests/MfcTestSupport.h"

namespace {

constexpr UINT kWmPing = WM_APP + 5;
constexpr UINT kIdFirst = 4000;
constexpr UINT kIdLast = 4009;
constexpr UINT kIdSingle = 4100;
constexpr UINT kIdChildReflect = 4200;
constexpr UINT kIdChildPlain = 4201;
// As an unsigned value this is 4294966519, which has the same 32 bits as -777.
constexpr UINT kCodeVeto = 0U - 777U; // a notification code, negative as they are

// The base end of a two-level map chain. Its ping adds where the derived one multiplies, so the
// returned number tells which handler ran.
class CBaseTarget : public CWnd {
public:
    // The derived class writes to this same log, so it holds the handlers of both levels in the
    // order they ran.
    std::vector<std::string> log;

protected:
    void OnSingle() { log.push_back("base single"); }
    LRESULT OnPing(WPARAM wParam, LPARAM lParam)
    {
        log.push_back("base ping");
        return static_cast<LRESULT>(wParam + lParam);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseTarget, CWnd)
    ON_COMMAND(kIdSingle, OnSingle)
    ON_MESSAGE(kWmPing, OnPing)
END_MESSAGE_MAP()

class CTarget : public CBaseTarget {
public:
    // Stays 0 if OnCreate never ran, becomes 1 when it received a creation structure and -1 when
    // that pointer was null.
    int created = 0;
    std::vector<UINT> rangeIds;
    std::vector<UINT> notified;
    int childCommands = 0;
    LRESULT vetoAnswer = 1;
    std::thread::id pingThread;

protected:
    int OnCreate(LPCREATESTRUCT cs)
    {
        created = cs != nullptr ? 1 : -1;
        // The base's result has to be passed on, since an OnCreate that returns -1 makes the
        // creation of the window fail.
        return CWnd::OnCreate(cs);
    }
    // Overrides the base's entry: the derived map is searched first.
    LRESULT OnPing(WPARAM wParam, LPARAM lParam)
    {
        pingThread = std::this_thread::get_id();
        log.push_back("derived ping");
        return static_cast<LRESULT>(wParam * lParam);
    }
    void OnRange(UINT id) { rangeIds.push_back(id); }
    void OnChildNotify(NMHDR* header, LRESULT* result)
    {
        // One handler serves both child ids, so the id from the header is recorded to show which
        // control sent the notification.
        notified.push_back(static_cast<UINT>(header->idFrom));
        *result = vetoAnswer;
    }
    void OnChildClicked() { ++childCommands; }
    DECLARE_MESSAGE_MAP()
};

// The parent has entries for the reflecting child's id as well. Without them, a parent handler
// that stays silent would prove nothing about reflection.
BEGIN_MESSAGE_MAP(CTarget, CBaseTarget)
    ON_WM_CREATE()
    ON_MESSAGE(kWmPing, OnPing)
    ON_COMMAND_RANGE(kIdFirst, kIdLast, OnRange)
    ON_NOTIFY(kCodeVeto, kIdChildReflect, OnChildNotify)
    ON_NOTIFY(kCodeVeto, kIdChildPlain, OnChildNotify)
    ON_BN_CLICKED(kIdChildReflect, OnChildClicked)
    ON_BN_CLICKED(kIdChildPlain, OnChildClicked)
END_MESSAGE_MAP()

// A control that handles its own notifications.
class CReflectingChild : public CWnd {
public:
    int reflectedNotifies = 0;
    int reflectedCommands = 0;

protected:
    // The answer 55 differs from the 1 and 0 that the parent gives, so the result of the send
    // identifies who answered.
    void OnOwnNotify(NMHDR*, LRESULT* result)
    {
        ++reflectedNotifies;
        *result = 55;
    }
    void OnOwnClick() { ++reflectedCommands; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectingChild, CWnd)
    ON_NOTIFY_REFLECT(kCodeVeto, OnOwnNotify)
    ON_CONTROL_REFLECT(BN_CLICKED, OnOwnClick)
END_MESSAGE_MAP()

class CTextKeeper : public CWnd {
public:
    std::string seenBeforeDefault;

protected:
    LRESULT OnSetText(WPARAM, LPARAM lParam)
    {
        // The text is copied, because the pointer in a WM_SETTEXT message is only good while the
        // message is being handled.
        seenBeforeDefault = reinterpret_cast<const char*>(lParam);
        return Default(); // the window's own procedure stores the text
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTextKeeper, CWnd)
    ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

class CDestroyWatcher : public CWnd {
public:
    // The counter belongs to the caller and must outlive the watcher, which only keeps a pointer
    // to it.
    explicit CDestroyWatcher(int* posts) : m_posts(posts) {}
    void PostNcDestroy() override
    {
        ++*m_posts;
        stillAttached = m_hWnd != nullptr;
    }
    // Starts as true, so a false value can only come from PostNcDestroy having run with the handle
    // already cleared.
    bool stillAttached = true;

private:
    int* m_posts;
};

// Sends a notification as a control would, with the id both in wParam and in the header. The
// header may live on the stack because SendMessageA returns only after the handler has finished,
// and its return value is the answer the handler stored.
LRESULT SendNotify(HWND parent, HWND from, UINT id, UINT code)
{
    NMHDR header{from, id, code};
    return SendMessageA(parent, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&header));
}

// Every test gets a new target with a window of its own, which also serves as parent for the child
// controls. TearDown destroys the window while the target object still exists.
class MessageMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kttest::EnsureMfcQtApp();
        ASSERT_TRUE(
            target.CreateEx(0, nullptr, "target", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    }
    void TearDown() override { target.DestroyWindow(); }
    CTarget target;
};

TEST_F(MessageMapTest, WindowMessagesReachTheMostDerivedEntryAndBaseEntriesStayReachable)
{
    // OnCreate has already run inside the CreateEx call of SetUp.
    EXPECT_EQ(target.created, 1);
    EXPECT_EQ(CWnd::FromHandlePermanent(target.m_hWnd), &target);
    // The derived ping multiplies; the base one would add.
    EXPECT_EQ(target.SendMessage(kWmPing, 6, 7), 42);
    // A command only the base map has.
    target.SendMessage(WM_COMMAND, MAKEWPARAM(kIdSingle, 0), 0);
    EXPECT_EQ(target.log, (std::vector<std::string>{"derived ping", "base single"}));
}

TEST_F(MessageMapTest, AnotherThreadsSendIsHandledByTheMapOnTheWindowsThread)
{
    std::atomic<LRESULT> answer{0};
    std::atomic<bool> done{false};
    // The worker's send blocks until the window's thread handles it. This thread therefore has to
    // pump messages before it joins; joining first would leave both waiting for each other.
    std::thread worker([&] {
        answer = SendMessageA(target.m_hWnd, kWmPing, 6, 9);
        done = true;
    });
    const bool served = kttest::PumpMessagesUntil([&] { return done.load(); });
    worker.join();
    // Checked only after the join: a failing ASSERT_TRUE returns from the test, and destroying a
    // thread that is still joinable ends the program.
    ASSERT_TRUE(served);
    EXPECT_EQ(answer.load(), 54);
    EXPECT_EQ(target.pingThread, std::this_thread::get_id());
}

TEST_F(MessageMapTest, WindowsMadeOnOtherThreadsGetTheirObjectsThere)
{
    for (int round = 0; round < 3; ++round) {
        LRESULT answer = 0;
        bool created = false;
        bool gone = false;
        // A window may only be destroyed by the thread that made it, so the object's whole life is
        // inside the worker. The plain variables need no atomics because they are read after the
        // join.
        std::thread worker([&] {
            CTarget own;
            created =
                own.CreateEx(0, nullptr, "worker", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr) &&
                own.created == 1;
            answer = own.SendMessage(kWmPing, 5, 5);
            own.DestroyWindow();
            gone = own.m_hWnd == nullptr;
        });
        worker.join();
        EXPECT_TRUE(created) << round;
        // 5 * 5 from the derived handler; the base one would answer 10.
        EXPECT_EQ(answer, 25) << round;
        EXPECT_TRUE(gone) << round;
    }
}

TEST_F(MessageMapTest, CommandRangesPassTheIdAndIdsOutsideFindNoHandler)
{
    // Both ends of the range belong to it: 4000, 4004 and 4009 are handled, while 4010 and 3999,
    // one step outside on either side, are not.
    for (UINT id : {kIdFirst, kIdFirst + 4, kIdLast, kIdLast + 1, kIdFirst - 1})
        target.SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
    EXPECT_EQ(target.rangeIds, (std::vector<UINT>{kIdFirst, kIdFirst + 4, kIdLast}));
    // Passing an info structure turns OnCmdMsg into a question: it reports whether a handler
    // exists and fills in its target, but does not run it.
    AFX_CMDHANDLERINFO info{nullptr};
    EXPECT_TRUE(target.OnCmdMsg(kIdFirst + 2, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(info.pTarget, &target);
    EXPECT_FALSE(target.OnCmdMsg(kIdLast + 1, CN_COMMAND, nullptr, &info));
    EXPECT_TRUE(target.rangeIds.size() == 3) << "asking for a handler must not call it";
}

TEST_F(MessageMapTest, NotificationsAreReflectedToAControlThatHandlesThemElseGoToTheParent)
{
    CReflectingChild reflecting;
    ASSERT_TRUE(
        reflecting.Create(nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), &target, kIdChildReflect));
    // Made directly with the API, so no permanent object belongs to this window and there is no
    // map of its own to reflect to. For a child window the menu argument carries the control id.
    HWND plain = CreateWindowExA(0, kAfxWndClassName, "", WS_CHILD, 0, 20, 10, 10, target.m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<uintptr_t>(kIdChildPlain)),
                                 nullptr, nullptr);
    ASSERT_NE(plain, nullptr);

    // The reflecting control answers and the parent's handler never runs.
    EXPECT_EQ(SendNotify(target.m_hWnd, reflecting.m_hWnd, kIdChildReflect, kCodeVeto), 55);
    EXPECT_EQ(reflecting.reflectedNotifies, 1);
    EXPECT_TRUE(target.notified.empty());
    // A control without an object of its own: the parent's handler answers, its result returned.
    for (LRESULT answer : {LRESULT{1}, LRESULT{0}}) {
        target.vetoAnswer = answer;
        EXPECT_EQ(SendNotify(target.m_hWnd, plain, kIdChildPlain, kCodeVeto), answer);
    }
    EXPECT_EQ(target.notified, (std::vector<UINT>{kIdChildPlain, kIdChildPlain}));

    // BN_CLICKED is 0, the code a menu command also has, so the control's handle in lParam is what
    // marks this as coming from a control.
    target.SendMessage(WM_COMMAND, MAKEWPARAM(kIdChildReflect, BN_CLICKED),
                       reinterpret_cast<LPARAM>(reflecting.m_hWnd));
    target.SendMessage(WM_COMMAND, MAKEWPARAM(kIdChildPlain, BN_CLICKED),
                       reinterpret_cast<LPARAM>(plain));
    EXPECT_EQ(reflecting.reflectedCommands, 1);
    EXPECT_EQ(target.childCommands, 1) << "only the plain control's click reaches the parent";
    // The child object leaves scope before TearDown destroys the parent, so its window is
    // destroyed here while the object still exists.
    reflecting.DestroyWindow();
}

TEST_F(MessageMapTest, DefaultPassesTheCurrentMessageToTheWindowsOwnProcedure)
{
    CTextKeeper keeper;
    ASSERT_TRUE(keeper.CreateEx(0, nullptr, "first", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // This call arrives as WM_SETTEXT in OnSetText, which records the text and then calls Default.
    // Reading the text back below shows that the default step stored it.
    keeper.SetWindowText("second text");
    EXPECT_EQ(keeper.seenBeforeDefault, "second text");
    CString text;
    keeper.GetWindowText(text);
    EXPECT_STREQ(text, "second text");
    keeper.DestroyWindow();
    EXPECT_EQ(keeper.m_hWnd, nullptr);
}

TEST_F(MessageMapTest, SubclassingAWindowRoutesItAndUnsubclassingGivesItBack)
{
    HWND edit =
        CreateWindowExA(0, WC_EDITA, "", WS_CHILD, 0, 0, 50, 20, target.m_hWnd,
                        reinterpret_cast<HMENU>(static_cast<uintptr_t>(77)), nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    // Kept for the comparison after unsubclassing, which must put back exactly this procedure.
    const LONG_PTR ownProc = GetWindowLongPtrA(edit, GWLP_WNDPROC);
    CTextKeeper keeper;
    // The control is looked up by its id, 77, among the children of target.
    ASSERT_TRUE(keeper.SubclassDlgItem(77, &target));
    EXPECT_FALSE(CTextKeeper().SubclassWindow(nullptr));
    SetWindowTextA(edit, "typed");
    EXPECT_EQ(keeper.seenBeforeDefault, "typed");
    char buffer[16] = {0};
    GetWindowTextA(edit, buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "typed") << "the edit's own procedure still keeps its text";
    // Unsubclassing hands back the handle and leaves the window alive, so the test has to destroy
    // it itself.
    EXPECT_EQ(keeper.UnsubclassWindow(), edit);
    EXPECT_EQ(GetWindowLongPtrA(edit, GWLP_WNDPROC), ownProc);
    EXPECT_EQ(CWnd::FromHandlePermanent(edit), nullptr);
    DestroyWindow(edit);
}

TEST_F(MessageMapTest, TemporaryObjectsMatchNoDerivedClassAndAreFreedWhenIdle)
{
    HWND plain = CreateWindowExA(0, kAfxWndClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    CWnd* temp = CWnd::FromHandle(plain);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
    EXPECT_EQ(CWnd::FromHandle(plain), temp) << "one temporary object per window";
    EXPECT_TRUE(temp->IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_FALSE(temp->IsKindOf(RUNTIME_CLASS(CEdit)));
    EXPECT_FALSE(temp->IsKindOf(RUNTIME_CLASS(CDialog)));
    EXPECT_EQ(temp->m_hWnd, plain);
    // Frees the wrapper but not the window: temp must not be used after this, while plain is still
    // valid and gets attached below.
    CWnd::DeleteTempMap();
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
    // A permanent object replaces the temporary one.
    CWnd owner;
    ASSERT_TRUE(owner.Attach(plain));
    EXPECT_EQ(CWnd::FromHandle(plain), &owner);
    // The attempt is made while owner holds the window, and the check above has shown that lookups
    // by handle lead to owner.
    EXPECT_FALSE(CWnd().Attach(plain)) << "a window has one permanent object";
    owner.DestroyWindow();
    EXPECT_EQ(owner.m_hWnd, nullptr) << "an attached window's object lets go when it is destroyed";
    EXPECT_FALSE(IsWindow(plain));
}

TEST_F(MessageMapTest, DestructionEndsInPostNcDestroyAfterTheObjectLetGo)
{
    int posts = 0;
    CDestroyWatcher watcher(&posts);
    ASSERT_TRUE(watcher.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // The handle is copied first because the object's own member is already cleared when the
    // lookup below needs it.
    HWND hwnd = watcher.m_hWnd;
    EXPECT_TRUE(watcher.DestroyWindow());
    EXPECT_EQ(posts, 1);
    EXPECT_FALSE(watcher.stillAttached);
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
    // A window whose creation fails still ends in PostNcDestroy.
    int failedPosts = 0;
    CDestroyWatcher failing(&failedPosts);
    // The window class is not registered, so no window ever exists and the call to PostNcDestroy
    // has to come from the failing creation itself.
    EXPECT_FALSE(
        failing.CreateEx(0, "NoSuchClassAnywhere", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr));
    EXPECT_EQ(failedPosts, 1);
}

TEST(RuntimeClassTest, ClassChainsAndDynamicCreation)
{
    // Derivation is checked through an intermediate class, in the wrong direction and between
    // unrelated controls, so a test that merely answers true or false throughout would fail.
    EXPECT_TRUE(RUNTIME_CLASS(CFrameWnd)->IsDerivedFrom(RUNTIME_CLASS(CWnd)));
    EXPECT_TRUE(RUNTIME_CLASS(CComboBox)->IsDerivedFrom(RUNTIME_CLASS(CCmdTarget)));
    EXPECT_FALSE(RUNTIME_CLASS(CWnd)->IsDerivedFrom(RUNTIME_CLASS(CFrameWnd)));
    EXPECT_FALSE(RUNTIME_CLASS(CEdit)->IsDerivedFrom(RUNTIME_CLASS(CComboBox)));
    EXPECT_STREQ(RUNTIME_CLASS(CFrameWnd)->m_lpszClassName, "CFrameWnd");
    EXPECT_EQ(RUNTIME_CLASS(CEdit)->CreateObject(), nullptr) << "not dynamically creatable";
    // The caller owns the new object. Although it is held as a CObject pointer, its run-time class
    // must be the one it was created from.
    CObject* made = RUNTIME_CLASS(CFrameWnd)->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CFrameWnd)));
    EXPECT_EQ(made->GetRuntimeClass(), RUNTIME_CLASS(CFrameWnd));
    delete made;
}

// Update handlers, and the rule for commands that have none.
class CUpdateTarget : public CCmdTarget {
public:
    // Read by OnUpdateAlpha at each update, so a test can switch the answer for id 1 between two
    // calls.
    BOOL enable = TRUE;

protected:
    void OnAlpha() {}
    void OnUpdateAlpha(CCmdUI* ui) { ui->Enable(enable); }
    void OnBeta() {}
    // Sets only the check mark and leaves the enabled state alone, so handling the update does not
    // by itself enable the item.
    void OnUpdateGamma(CCmdUI* ui) { ui->SetCheck(1); }
    DECLARE_MESSAGE_MAP()
};

// The ids cover the combinations: 1 has a command and an update handler, 2 only a command, 3 only
// an update handler, and 4, which is absent here, has neither.
BEGIN_MESSAGE_MAP(CUpdateTarget, CCmdTarget)
    ON_COMMAND(1, OnAlpha)
    ON_UPDATE_COMMAND_UI(1, OnUpdateAlpha)
    ON_COMMAND(2, OnBeta)
    ON_UPDATE_COMMAND_UI(3, OnUpdateGamma)
END_MESSAGE_MAP()

TEST(CmdUITest, UpdatesComeFromHandlersAndItemsWithoutAnyHandlerAreDisabled)
{
    struct Case {
        UINT id;
        BOOL enableFlag;
        // What DoUpdate returns: whether an update handler was found, not whether the item ends up
        // enabled. Id 2 gives FALSE here and is enabled all the same.
        BOOL expectHandled;
        BOOL expectEnabled;
    };
    const Case cases[] = {
        {1, TRUE, TRUE, TRUE},   // update handler enables
        {1, FALSE, TRUE, FALSE}, // update handler disables
        {2, TRUE, FALSE, TRUE},  // no update handler, a command handler: enabled
        {3, TRUE, TRUE, FALSE},  // an update handler that leaves the state, no command: disabled
        {4, TRUE, FALSE, FALSE}, // nothing at all: disabled
    };
    CUpdateTarget target;
    for (const Case& c : cases) {
        target.enable = c.enableFlag;
        // A new object for each case keeps the enabled state of one row from leaking into the
        // next.
        CCmdUI ui;
        ui.m_nID = c.id;
        EXPECT_EQ(ui.DoUpdate(&target, TRUE), c.expectHandled) << c.id;
        EXPECT_EQ(ui.m_bEnabled, c.expectEnabled) << c.id;
    }
    CCmdUI keep;
    keep.m_nID = 4;
    // The same id 4 ends up disabled in the table above, where the second argument is TRUE; that
    // argument alone switches the rule on.
    keep.DoUpdate(&target, FALSE);
    EXPECT_TRUE(keep.m_bEnabled) << "without the rule nothing is disabled";
}

} // namespace
