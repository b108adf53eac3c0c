// The capture categories: they hold what the machine has and nothing else.
#include <gtest/gtest.h>

#include "platform/av/CaptureDevices.h"
#include "platform/com/ComRuntime.h"
#include "platform/com/OleAuto.h"
#include "platform/dshow/DShowGuids.h"
#include "platform/dshow/SysCaptureDevices.h"
#include "platform/dshow/SysFilters.h"
#include "platform/dshow/tests/CaptureTestSources.h"
#include "testsupport/TestFilters.h"

using kttest::Ref;

namespace {

using namespace capturetest;

} // namespace

// The expected list is read from av::ListCaptureDevices on the machine running the test, so the
// comparison holds with or without devices. Entries are matched by position, so a category must
// keep the order of that list as well as its contents.
TEST(SysCaptureDevices, CategoriesHoldWhatTheMachineHasAndNothingElse)
{
    SysFiltersInitialize();
    Ref<ICreateDevEnum> devices;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_ICreateDevEnum, devices.outVoid()));
    const struct {
        av::MediaKind kind;
        const GUID* category;
    } kinds[] = {{av::MediaKind::Video, &CLSID_VideoInputDeviceCategory},
                 {av::MediaKind::Audio, &CLSID_AudioInputDeviceCategory}};
    for (const auto& kind : kinds) {
        const std::vector<av::CaptureDevice> expected = av::ListCaptureDevices(kind.kind);
        Ref<IEnumMoniker> monikers;
        const HRESULT hr = devices->CreateClassEnumerator(*kind.category, monikers.out(), 0);
        // An empty category answers S_FALSE, which SUCCEEDED would also accept, and leaves no
        // enumerator. The branch must therefore leave before Next is called on a null pointer.
        if (expected.empty()) {
            EXPECT_EQ(S_FALSE, hr) << "an empty category is no error";
            EXPECT_EQ(nullptr, monikers.get());
            continue;
        }
        ASSERT_EQ(S_OK, hr);
        size_t count = 0;
        IMoniker* moniker = nullptr;
        while (monikers->Next(1, &moniker, nullptr) == S_OK) {
            // held takes over the reference Next handed out, so the moniker is released at the end
            // of each turn, also when an ASSERT returns early.
            Ref<IMoniker> held(moniker);
            Ref<IPropertyBag> bag;
            ASSERT_EQ(S_OK,
                      moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.outVoid()));
            VARIANT name;
            VariantInit(&name);
            ASSERT_EQ(S_OK, bag->Read(u"FriendlyName", &name, nullptr));
            // An extra moniker ends the test here, before expected is indexed past its end. Too
            // few are caught by the count after the loop.
            ASSERT_LT(count, expected.size());
            EXPECT_EQ(expected[count].name, Narrow(name.bstrVal));
            LPOLESTR display = nullptr;
            ASSERT_EQ(S_OK, moniker->GetDisplayName(nullptr, nullptr, &display));
            EXPECT_EQ(SysCaptureDisplayName(*kind.category, name.bstrVal), std::u16string(display));
            CoTaskMemFree(display);
            VariantClear(&name);
            ++count;
        }
        EXPECT_EQ(expected.size(), count);
    }
}
