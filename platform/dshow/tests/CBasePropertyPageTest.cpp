// CBasePropertyPage: connection, dirtiness and apply, and the property frame's handler.
#include <gtest/gtest.h>

#include "platform/com/ComRuntime.h"
#include "platform/dshow/CBasePropertyPage.h"
#include "testsupport/TestFilters.h"

using namespace kttest;

namespace {

// Lives on the test's stack, so Release only counts down and never deletes. The count starts at 1
// for the test itself, and any rise shows that the page holds a reference of its own.
struct FakeSite final : IPropertyPageSite {
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT OnStatusChange(DWORD flags) override
    {
        lastFlags = flags;
        return S_OK;
    }
    HRESULT GetLocaleID(DWORD*) override { return E_NOTIMPL; }
    HRESULT GetPageContainer(IUnknown**) override { return E_NOTIMPL; }
    HRESULT TranslateAccelerator(MSG*) override { return E_NOTIMPL; }
    ULONG refs = 1;
    DWORD lastFlags = 0;
};

// Records which hooks the base class calls. The connected pointer and the apply count belong to
// one page; the connect counts are static because the property frame makes and drops its own page,
// which the test never gets to see.
class CountingPage : public CBasePropertyPage {
public:
    CountingPage() : CBasePropertyPage("Counting page", nullptr, 101, 7) {}
    HRESULT OnConnect(IUnknown* object) override
    {
        // Stored without AddRef: the pointer is only compared, never called through.
        connected = object;
        ++sConnects;
        return S_OK;
    }
    HRESULT OnDisconnect() override
    {
        connected = nullptr;
        ++sDisconnects;
        return S_OK;
    }
    static HRESULT Create(IUnknown* outer, REFIID riid, void** ppv)
    {
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto* page = new CountingPage;
        // The temporary reference keeps the page alive across the query. If the query succeeds,
        // the caller's reference remains after the release; if it fails, the release is the last
        // one and destroys the page.
        page->NonDelegatingAddRef();
        HRESULT hr = page->NonDelegatingQueryInterface(riid, ppv);
        page->NonDelegatingRelease();
        return hr;
    }
    static inline int sConnects = 0;
    static inline int sDisconnects = 0;
    HRESULT OnApplyChanges() override
    {
        ++applied;
        return S_OK;
    }
    IUnknown* connected = nullptr;
    int applied = 0;
};

TEST(PropertyPageTest, ConnectsTracksDirtinessAndApplies)
{
    PropertyPageHost host;
    // Only id 7, the title id that CountingPage passes to its base, has a text; other ids give an
    // empty string.
    host.loadString = [](int id) {
        return id == 7 ? std::u16string(u"Frame Rate") : std::u16string();
    };
    SetPropertyPageHost(host);

    // The raw pointer reaches the members the interface lacks. The reference is held by pages, so
    // page stays valid as long as pages does.
    auto* page = new CountingPage;
    Ref<IPropertyPage> pages;
    ASSERT_EQ(S_OK, page->NonDelegatingQueryInterface(IID_IPropertyPage, pages.outVoid()));
    FakeSite site;
    ASSERT_EQ(S_OK, pages->SetPageSite(&site));
    // The test's own 1 plus the one the page took makes 2.
    EXPECT_EQ(2u, site.refs);
    Ref<IBaseFilter> filter(Make(new TestSink));
    IUnknown* objects[] = {filter.get()};
    ASSERT_EQ(S_OK, pages->SetObjects(1, objects));
    EXPECT_EQ(static_cast<IUnknown*>(filter.get()), page->connected);

    // S_FALSE means clean and S_OK means dirty, so neither can be told apart with SUCCEEDED.
    // Connecting an object must leave the page clean.
    EXPECT_EQ(S_FALSE, pages->IsPageDirty());
    page->SetDirty();
    EXPECT_EQ(PROPPAGESTATUS_DIRTY, site.lastFlags);
    EXPECT_EQ(S_OK, pages->IsPageDirty());
    ASSERT_EQ(S_OK, pages->Apply());
    EXPECT_EQ(1, page->applied);
    EXPECT_EQ(S_FALSE, pages->IsPageDirty());
    // Still S_OK, but the page was cleaned by the first Apply, so OnApplyChanges is not called
    // again and the count stays at 1.
    ASSERT_EQ(S_OK, pages->Apply());
    EXPECT_EQ(1, page->applied) << "a clean page applies nothing";

    PROPPAGEINFO info{};
    ASSERT_EQ(S_OK, pages->GetPageInfo(&info));
    EXPECT_EQ(std::u16string(u"Frame Rate"), std::u16string(info.pszTitle));
    // The title was allocated for the caller, who frees it.
    CoTaskMemFree(info.pszTitle);
    RECT rect{0, 0, 100, 100};
    EXPECT_EQ(E_NOTIMPL, pages->Activate(nullptr, &rect, FALSE))
        << "no dialogs without the window system";

    // Zero objects is the way to disconnect: it leads to OnDisconnect, which clears the pointer.
    ASSERT_EQ(S_OK, pages->SetObjects(0, nullptr));
    EXPECT_EQ(nullptr, page->connected);
    // The site is declared after pages and so is destroyed before it; the page has to let go of
    // the site while it still exists.
    pages->SetPageSite(nullptr);
    EXPECT_EQ(1u, site.refs);
    // The host is shared by the whole process, so an empty one is put back for later tests.
    SetPropertyPageHost(PropertyPageHost{});
}

DEFINE_GUID(kClsidCountingPage, 0x77A1B2C3, 0x0D4E, 0x4F50, 0x91, 0x62, 0x73, 0x84, 0x95, 0xA6,
            0xB7, 0xC8);

PropertyFrameRequest gSeen{};
std::u16string gSeenCaption;
// Runs in place of the built-in frame. The caption is kept as a string of its own, so the later
// check compares text.
HRESULT RecordFrame(const PropertyFrameRequest& request)
{
    gSeen = request;
    gSeenCaption = request.caption;
    return S_OK;
}

TEST(PropertyPageTest, PropertyFrameIsAnsweredByItsHandler)
{
    ASSERT_TRUE(ComRegisterClass(kClsidCountingPage, CountingPage::Create));
    Ref<IBaseFilter> filter(Make(new TestSink));
    IUnknown* objects[] = {filter.get()};
    // The static counts carry over from other tests in the process, so the checks compare against
    // these starting values instead of fixed numbers.
    const int connectsBefore = CountingPage::sConnects;
    const int disconnectsBefore = CountingPage::sDisconnects;
    // No handler is set here, so the built-in path makes the page by its class id, connects it to
    // the sink and disconnects it again: each count rises by exactly one.
    EXPECT_EQ(S_OK, OleCreatePropertyFrame(nullptr, 0, 0, u"Sink", 1, objects, 1,
                                           &kClsidCountingPage, 0, 0, nullptr));
    EXPECT_EQ(connectsBefore + 1, CountingPage::sConnects)
        << "with no window the frame is cancelled at once";
    EXPECT_EQ(disconnectsBefore + 1, CountingPage::sDisconnects);

    PropertyFrameHandler previous = SetPropertyFrameHandler(RecordFrame);
    EXPECT_EQ(S_OK, OleCreatePropertyFrame(nullptr, 0, 0, u"Sink settings", 1, objects, 1,
                                           &kClsidCountingPage, 0, 0, nullptr));
    EXPECT_EQ(std::u16string(u"Sink settings"), gSeenCaption);
    EXPECT_EQ(1u, gSeen.pageCount);
    EXPECT_EQ(kClsidCountingPage, gSeen.pages[0]);
    EXPECT_EQ(static_cast<IUnknown*>(filter.get()), gSeen.objects[0]);
    // The connect count has not moved since the first frame, because RecordFrame only notes the
    // request and makes no page.
    EXPECT_EQ(connectsBefore + 1, CountingPage::sConnects) << "the handler decides what is shown";
    // Both the handler and the class registration are process-wide, so each is undone before the
    // test ends.
    SetPropertyFrameHandler(previous);
    ComRevokeClass(kClsidCountingPage);
}

} // namespace
