// The screen-capture source: its capture geometry and settings checks without a display, and
// frames of an Xvfb screen of the test's own with the cursor drawn in (skipped, saying why, where
// Xvfb is missing).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filters/source/CScreenCapturePropertyPage.h"
#include "filters/source/CScreenCaptureSourceFilter.h"
#include "filters/source/ScreenCaptureResource.h"
#include "platform/user/Controls.h"
#include "platform/user/DialogFunctions.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/Messages.h"
#include "platform/user/WindowFunctions.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/FilterHarness.h"
#include "testsupport/XvfbServer.h"

using namespace kttest;

namespace {

// Tests the capture object, the filter around it and the settings page apart from one another. The
// geometry and settings tests hold an StNoDisplay, so their results do not depend on a real
// screen. The page test puts RecordingSettings in the filter's place, which answers with fixed
// values and logs the setters, so the exact order of calls can be compared. The Xvfb test runs the
// filter in the harness and looks at single pixels. A filter made here carries one reference for
// the caller, and the settings interface queried from it holds another; both are released when a
// test is done.
IBaseFilter* MakeFilter()
{
    HRESULT result = E_FAIL;
    CUnknown* unknown = CScreenCaptureSourceFilter::CreateInstance(nullptr, &result);
    EXPECT_EQ(result, S_OK);
    void* filter = nullptr;
    // The object starts with a count of zero, and this query takes its first reference.
    unknown->NonDelegatingQueryInterface(IID_IBaseFilter, &filter);
    return static_cast<IBaseFilter*>(filter);
}

// The result is treated as the extended interface whichever of the two ids was asked for. That
// holds because the filter answers both with the same pointer, which the settings test checks.
IScreenCaptureSettingsEx* SettingsOf(IBaseFilter* filter, REFIID iid)
{
    void* settings = nullptr;
    filter->QueryInterface(iid, &settings);
    return static_cast<IScreenCaptureSettingsEx*>(settings);
}

TEST(ScreenCaptureGeometryTest, SizesAreAlignedToTheBlockAndRectanglesStayOnTheScreen)
{
    // Declared before the capture object, so the object already finds no display when it is built
    // and is gone before the guard is.
    StNoDisplay noDisplay;
    CScreenCapture capture;
    EXPECT_FALSE(capture.GetUnavailableReason().empty());
    EXPECT_EQ(capture.GetWidth(), 0) << "no screen, nothing to capture";
    EXPECT_FALSE(capture.Capture());

    // Stands in for the display, so the arithmetic can be checked with chosen sizes. 1024 is 64
    // blocks of 16 and stays as it is.
    capture.SetScreenSizeForTest(1024, 768);
    capture.SetBlockSize(16);
    EXPECT_EQ(capture.GetWidth(), 1024);
    capture.SetScreenSizeForTest(1000, 768);
    // A whole screen is rounded down, since there is nothing to capture past its edge: 1000 holds
    // 62 full blocks, 992 pixels.
    EXPECT_EQ(capture.GetWidth(), 992);
    capture.SetCapture(kScreenModeRect);
    capture.SetWidth(100);
    capture.SetHeight(20);
    // A chosen rectangle is rounded up instead, so it covers at least what was asked for: 100
    // becomes 7 blocks or 112, and 20 becomes 2 blocks or 32.
    EXPECT_EQ(capture.GetWidth(), 112);
    EXPECT_EQ(capture.GetHeight(), 32);
    capture.SetX(950);
    capture.SetY(10);
    // 950 + 112 would end at 1062, past the screen's 1000, so x becomes 888. Vertically 10 + 32
    // fits and y is kept.
    EXPECT_EQ(capture.GetX(), 1000 - 112) << "moved left to end at the screen's edge";
    EXPECT_EQ(capture.GetY(), 10);
    capture.SetBlockSize(3);
    // A block size of 3 is not taken, and the earlier 16 stays in force.
    EXPECT_EQ(capture.GetBlockSize(), 16);
    capture.SetBitmapWidth(200);
    // The fixed picture width is given back as set, although 200 is not a multiple of the block
    // size.
    EXPECT_EQ(capture.GetBitmapWidth(), 200);
    capture.SetWidth(100);
    EXPECT_EQ(capture.GetBitmapWidth(), 112) << "a new width clears the fixed picture size";
}

TEST(ScreenCaptureSettingsTest, ImpossibleSizesAndRatesAreRefused)
{
    StNoDisplay noDisplay;
    IBaseFilter* filter = MakeFilter();
    IScreenCaptureSettingsEx* settings = SettingsOf(filter, kIidScreenCaptureSettings);
    ASSERT_NE(settings, nullptr);
    IScreenCaptureSettingsEx* second = SettingsOf(filter, kIidScreenCaptureSettings2);
    EXPECT_EQ(second, settings);
    // The second query added a reference of its own, even though the pointer is the same.
    second->Release();
    EXPECT_EQ(settings->SetFrameRate(0), E_INVALIDARG);
    EXPECT_EQ(settings->SetFrameRate(-5), E_INVALIDARG);
    double rate = 0;
    EXPECT_EQ(settings->GetFrameRate(&rate), S_OK);
    // The two refused rates must leave the starting value of 25 untouched.
    EXPECT_EQ(rate, 25.0);
    EXPECT_EQ(settings->SetFrameRate(12.5), S_OK);
    EXPECT_EQ(settings->GetFrameRate(&rate), S_OK);
    EXPECT_EQ(rate, 12.5);
    // A negative number handed over as 16 bits is 65535 and beyond: refused.
    EXPECT_EQ(settings->SetWidth(static_cast<unsigned short>(-1)), E_INVALIDARG);
    // Conversion to 16 bits wraps modulo 65536, so this is 65534, and the x below is 65533.
    EXPECT_EQ(settings->SetHeight(static_cast<unsigned short>(-2)), E_INVALIDARG);
    EXPECT_EQ(settings->SetX(static_cast<unsigned short>(-3)), E_INVALIDARG);
    EXPECT_EQ(settings->SetWidth(320), S_OK);
    EXPECT_EQ(settings->GetWidth(nullptr), E_POINTER);
    // Without a display the pin offers nothing to connect.
    FilterHarness harness(filter);
    EXPECT_NE(harness.ConnectOutputs(), S_OK);
    settings->Release();
    filter->Release();
}

// Settings that record what the page hands them.
class RecordingSettings : public IScreenCaptureSettingsEx {
public:
    // Answers only to the second settings id and IUnknown, so a page asking for some other
    // interface would fail to connect.
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!IsEqualIID(riid, kIidScreenCaptureSettings2) && !IsEqualIID(riid, IID_IUnknown))
            return E_NOINTERFACE;
        *ppv = static_cast<IScreenCaptureSettingsEx*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++mReferences; }
    // Only counts and does not delete, because the object lives on the test's stack.
    ULONG Release() override { return --mReferences; }
    HRESULT SetCapture(EScreenCapture mode) override { return Record("SetCapture", mode); }
    HRESULT SetWindow(HWND) override { return Record("SetWindow", 0); }
    HRESULT SetX(unsigned short x) override { return Record("SetX", x); }
    HRESULT SetY(unsigned short y) override { return Record("SetY", y); }
    HRESULT SetWidth(unsigned short width) override { return Record("SetWidth", width); }
    HRESULT SetHeight(unsigned short height) override { return Record("SetHeight", height); }
    HRESULT SetWantCursor(bool want) override { return Record("SetWantCursor", want); }
    HRESULT SetBlockSize(unsigned short size) override { return Record("SetBlockSize", size); }
    // Logs 0 in place of the rate, as the log holds whole numbers. An entry would show that the
    // call was made, not with what value.
    HRESULT SetFrameRate(double) override { return Record("SetFrameRate", 0); }
    // The rectangle mode is what the page must show as entry 1 of its type list.
    HRESULT GetCapture(EScreenCapture* mode) override
    {
        *mode = kCaptureRectangle;
        return S_OK;
    }
    HRESULT GetX(unsigned short* x) override
    {
        *x = 10;
        return S_OK;
    }
    HRESULT GetY(unsigned short* y) override
    {
        *y = 20;
        return S_OK;
    }
    HRESULT GetWidth(unsigned short* width) override
    {
        *width = 320;
        return S_OK;
    }
    HRESULT GetHeight(unsigned short* height) override
    {
        *height = 240;
        return S_OK;
    }
    HRESULT GetWantCursor(bool* want) override
    {
        *want = true;
        return S_OK;
    }
    HRESULT GetBlockSize(unsigned short* size) override
    {
        *size = 4;
        return S_OK;
    }
    HRESULT GetFrameRate(double* rate) override
    {
        *rate = 25;
        return S_OK;
    }

    // The setters in the order they were called, each with its value widened to long.
    std::vector<std::pair<std::string, long>> calls;
    // Starts at 1 for the test itself, so a final count of 1 shows that the page gave back what it
    // took.
    ULONG mReferences = 1;

private:
    HRESULT Record(const char* name, long value)
    {
        calls.emplace_back(name, value);
        return S_OK;
    }
};

// A dialog procedure is a plain function with no object attached, so it finds the page here. It
// must be set before the dialog is created, because WM_INITDIALOG arrives during that call.
CScreenCapturePropertyPage* sPage = nullptr;
INT_PTR PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return sPage->OnReceiveMessage(window, message, wParam, lParam);
}

// Sets the text and then sends the EN_CHANGE notification itself, so the page handles the new text
// as it would a user's typing.
void Type(HWND dialog, int id, const char* text)
{
    SetDlgItemTextA(dialog, id, text);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

TEST(ScreenCapturePageTest, TypedValuesAreCheckedAndTheTypeIsAppliedLast)
{
    ASSERT_TRUE(EnsureQtApp());
    HRESULT result = E_FAIL;
    auto* page = static_cast<CScreenCapturePropertyPage*>(
        CScreenCapturePropertyPage::CreateInstance(nullptr, &result));
    ASSERT_EQ(result, S_OK);
    // CreateInstance returns the page with a count of zero. This reference is the test's own and
    // is given back at the end.
    page->NonDelegatingAddRef();
    RecordingSettings settings;
    // Disconnecting a page that has no settings object is an error, not a silent success.
    EXPECT_EQ(page->OnDisconnect(), E_UNEXPECTED);
    ASSERT_EQ(page->OnConnect(&settings), S_OK);
    sPage = page;
    // The page's dialog is a child, as inside a property frame.
    HWND frame = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    HWND dialog =
        CreateDialogParamA(nullptr, MAKEINTRESOURCEA(IDD_SCREEN_CAPTURE_PAGE), frame, PageProc, 0);
    ASSERT_NE(dialog, nullptr) << "the page's dialog comes from the module's resources";
    EXPECT_EQ(GetDlgItemInt(dialog, IDC_CAPTURE_X, nullptr, TRUE), 10u);
    EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_CAPTURE_TYPE, CB_GETCURSEL, 0, 0), 1);
    // Filling the controls from the settings changes their text too, but must not mark the page as
    // changed.
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    // Negative, too large and broken numbers are not taken.
    for (const char* wrong : {"-5", "70000", "12x", ""})
        Type(dialog, IDC_CAPTURE_WIDTH, wrong);
    // 70000 is above the 65535 a 16-bit setting can hold. None of the four texts may leave the
    // page marked as changed.
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    Type(dialog, IDC_CAPTURE_WIDTH, "400");
    EXPECT_EQ(page->IsPageDirty(), S_OK);
    SendDlgItemMessageA(dialog, IDC_CAPTURE_TYPE, CB_SETCURSEL, 3, 0);
    // CB_SETCURSEL does not notify the parent, so the selection change is sent by hand.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_CAPTURE_TYPE, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_CAPTURE_TYPE)));
    EXPECT_EQ(page->OnApplyChanges(), S_OK);
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    // Applying writes back the untouched values as well, with 400 in place of the original width
    // of 320. Entry 3 of the list maps to the follow-cursor mode. The whole list is compared, so
    // an extra, missing or misplaced call fails.
    const std::vector<std::pair<std::string, long>> expected = {
        {"SetX", 10},       {"SetY", 20},         {"SetWidth", 400},
        {"SetHeight", 240}, {"SetWantCursor", 1}, {"SetCapture", kCaptureFollowCursor}};
    EXPECT_EQ(settings.calls, expected);
    DestroyWindow(dialog);
    DestroyWindow(frame);
    EXPECT_EQ(page->OnDisconnect(), S_OK);
    EXPECT_EQ(settings.mReferences, 1u);
    page->NonDelegatingRelease();
}

TEST(ScreenCaptureXvfbTest, FramesOfTheScreenWithTheCursorDrawnIn)
{
    if (!HaveXvfb())
        GTEST_SKIP() << "Xvfb is not installed, so there is no X11 screen to capture";
    StXvfb server(320, 240);
    ASSERT_TRUE(server.Running()) << "Xvfb did not start";
    // The pointer in the middle of the black screen.
    // A rectangle that follows the cursor stays whole on the screen.
    {
        CScreenCapture capture;
        capture.SetCapture(kScreenModeCursor);
        capture.SetBlockSize(16);
        capture.SetWidth(64);
        capture.SetHeight(64);
        ASSERT_TRUE(WarpXPointer(server.Display(), 10, 10));
        // A 64-pixel square centred on 10 would start at 10 - 32 = -22, so it is held at 0.
        EXPECT_EQ(capture.GetX(), 0);
        EXPECT_EQ(capture.GetY(), 0);
        ASSERT_TRUE(WarpXPointer(server.Display(), 300, 100));
        // Centred on 300 it would run from 268 to 332, past the screen's 320, so it starts at 256.
        // Vertically 100 - 32 = 68 fits.
        EXPECT_EQ(capture.GetX(), 320 - 64);
        EXPECT_EQ(capture.GetY(), 100 - 32);
        EXPECT_TRUE(capture.Capture());
    }
    // The checks above left the pointer at 300, 100. The pixel count below looks around 160, 120.
    ASSERT_TRUE(WarpXPointer(server.Display(), 160, 120));

    for (bool wantCursor : {true, false}) {
        SCOPED_TRACE(wantCursor ? "with the cursor" : "without the cursor");
        IBaseFilter* filter = MakeFilter();
        IScreenCaptureSettingsEx* settings = SettingsOf(filter, kIidScreenCaptureSettings);
        ASSERT_NE(settings, nullptr);
        settings->SetCapture(kCaptureFullScreen);
        settings->SetWantCursor(wantCursor);
        // 320 and 240 are 20 and 15 blocks of 16, so alignment leaves the full screen's size
        // unchanged.
        settings->SetBlockSize(16);
        settings->SetFrameRate(25.0);
        unsigned short width = 0, height = 0;
        settings->GetWidth(&width);
        settings->GetHeight(&height);
        EXPECT_EQ(width, 320);
        EXPECT_EQ(height, 240);
        {
            // Scoped so that the harness is gone before the settings and the filter are released.
            FilterHarness harness(filter);
            ASSERT_EQ(harness.ConnectOutputs(), S_OK);
            ASSERT_EQ(harness.Run(), S_OK);
            ASSERT_TRUE(harness.WaitForSamples(0, 3));
            harness.Stop();
            const HarnessOutput output = harness.Output(0);
            ASSERT_GE(output.samples.size(), 3u);
            EXPECT_EQ(output.samples[0].start, 0);
            EXPECT_EQ(output.samples[0].stop, 400000);
            // Frames may be left out when capturing falls behind, so the starts need only grow and
            // lie on the 400000 grid of 25 frames a second. A gap must carry the discontinuity
            // mark: a stop at 400000 followed by a start at 800000 needs it, a start at 400000
            // must not have it.
            for (size_t i = 1; i < output.samples.size(); ++i) {
                EXPECT_EQ(output.samples[i].start % 400000, 0);
                EXPECT_EQ(output.samples[i].start > output.samples[i - 1].start, true);
                EXPECT_EQ(output.samples[i].discontinuity,
                          output.samples[i].start != output.samples[i - 1].stop);
            }
            // The first type is RGB32, bottom-up: count the lit pixels near the pointer.
            const HarnessSample& frame = output.samples[0];
            ASSERT_EQ(frame.bytes.size(), 320u * 240 * 4);
            // Counts inside a 40 by 40 square that begins 10 pixels left of and above the pointer,
            // leaving more room to its right and below.
            int lit = 0;
            for (int y = 110; y < 150; ++y)
                for (int x = 150; x < 190; ++x) {
                    // The bottom row is stored first, so screen row y is row 239 - y in the
                    // buffer: the pixel at 160, 120 begins at byte (119 * 320 + 160) * 4 = 152960.
                    const BYTE* p = frame.bytes.data() + ((239 - y) * 320 + x) * 4;
                    // Only the three colour bytes count. The fourth byte of an RGB32 pixel carries
                    // no colour and is left out.
                    lit += (p[0] | p[1] | p[2]) != 0;
                }
            if (wantCursor)
                EXPECT_GT(lit, 10) << "the cursor is drawn at the pointer";
            else
                EXPECT_EQ(lit, 0) << "the screen is black without the cursor";
        }
        settings->Release();
        filter->Release();
    }
}

} // namespace
