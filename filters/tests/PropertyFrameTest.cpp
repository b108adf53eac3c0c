// A filter's property page shown for real in the window system's property frame: the pulse
// regulator of ktfpace.ax, registered with regsvr32, asked for its pages, and a rate typed into
// its page's field; OK applies it to the filter, Cancel leaves the filter as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <QImage>

#include "filters/pace/PaceFilterInterfaces.h"
#include "filters/pace/PaceResource.h"
#include "graph/wrappers/EngineFilterInterfaces.h"
#include "platform/com/ComRuntime.h"
#include "platform/com/PropertyPages.h"
#include "platform/dshow/DShowRuntime.h"
#include "platform/user/Controls.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/ModalHook.h"
#include "platform/user/WindowFunctions.h"
#include "platform/user/WindowImage.h"
#include "platform/win32/UserFolder.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/RunProgram.h"

namespace {

// The field a page of the frame shows the rate in: a grandchild of the frame's dialog.
HWND RateField(HWND frame)
{
    for (HWND child = GetWindow(frame, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT))
        if (HWND field = GetDlgItem(child, IDC_FRAME_RATE))
            return field;
    return nullptr;
}

class PropertyFrameTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kttest::EnsureQtApp()); // the frame shows on the user-interface thread
        CoInitialize(nullptr);
        DShowRuntimeInitialize();
        ASSERT_EQ(0, kttest::RunProgram(GetProgramFilePath("regsvr32"),
                                        {"/s", GetProgramFilePath("ktfpace.ax")}));
        ASSERT_EQ(S_OK, CoCreateInstance(kClsidPulseRegulator, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IUnknown, reinterpret_cast<void**>(&filter)));
        ISpecifyPropertyPages* specify = nullptr;
        ASSERT_EQ(S_OK, filter->QueryInterface(IID_ISpecifyPropertyPages,
                                               reinterpret_cast<void**>(&specify)));
        ASSERT_EQ(S_OK, specify->GetPages(&pages));
        specify->Release();
        ASSERT_GE(pages.cElems, 1u);
        IPulseRegulatorSettings* settings = nullptr;
        ASSERT_EQ(S_OK, filter->QueryInterface(kIidPulseRegulatorSettings,
                                               reinterpret_cast<void**>(&settings)));
        settings->SetFrameRate(25.0);
        settings->Release();
    }
    void TearDown() override
    {
        CoTaskMemFree(pages.pElems);
        if (filter != nullptr)
            filter->Release();
        CoUninitialize();
    }
    double Rate() const
    {
        IPulseRegulatorSettings2* settings = nullptr;
        double rate = -1;
        if (SUCCEEDED(filter->QueryInterface(kIidPulseRegulatorSettings2,
                                             reinterpret_cast<void**>(&settings)))) {
            settings->GetFrameRate(&rate);
            settings->Release();
        }
        return rate;
    }
    // Shows the frame; the person types text into the rate field and presses button.
    void ShowAndType(const char* text, int button)
    {
        HWND seen = nullptr;
        CScopedModalAnswerer person([&](CModalRequest& request, INT_PTR* result) {
            if (request.kind != EModalKind::DialogBox)
                return false; // the frame itself comes up as a dialog
            seen = request.dialog;
            if (const char* keep = std::getenv("LUMETRA_SCREENSHOT_DIR"))
                RenderWindowToImage(request.dialog)
                    .save(QString::fromStdString(std::string(keep) + "/property-frame.png"), "PNG");
            HWND field = RateField(request.dialog);
            EXPECT_NE(field, nullptr) << "the page is shown inside the frame";
            if (field != nullptr)
                SetWindowTextA(field, text);
            SendMessageA(request.dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
            *result = button;
            return true;
        });
        IUnknown* objects[] = {filter};
        EXPECT_EQ(S_OK, OleCreatePropertyFrame(nullptr, 0, 0, u"Pulse Regulator", 1, objects,
                                               pages.cElems, pages.pElems, 0, 0, nullptr));
        EXPECT_NE(seen, nullptr);
        EXPECT_FALSE(IsWindow(seen)) << "the frame is gone when it answers";
    }

    IUnknown* filter = nullptr;
    CAUUID pages{};
};

TEST_F(PropertyFrameTest, OkAppliesWhatWasTypedIntoThePage)
{
    ShowAndType("29.97", IDOK);
    EXPECT_DOUBLE_EQ(Rate(), 29.97);
}

TEST_F(PropertyFrameTest, CancelLeavesTheFilterAsItWas)
{
    ShowAndType("12", IDCANCEL);
    EXPECT_DOUBLE_EQ(Rate(), 25.0);
}

} // namespace
