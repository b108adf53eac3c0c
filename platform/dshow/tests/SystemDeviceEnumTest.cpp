// The system device enumerator: empty categories and published entries that bind.
#include <gtest/gtest.h>

#include "platform/com/ComRuntime.h"
#include "platform/dshow/FilterRegistration.h"
#include "platform/dshow/SystemDeviceEnum.h"
#include "testsupport/TestFilters.h"

using namespace kttest;

namespace {

// Checks the device enumerator from an empty category through to a filter created from a published
// entry. A provider function is registered, runs at the first enumeration and publishes one entry,
// which the test then walks as moniker, property bag and bound filter. The category that must
// start empty is given a filter record only at the end, so the order of the steps matters. Both
// categories are cleaned up afterwards.
DEFINE_GUID(kEmptyCategory, 0x1C0FFEE0, 0x0000, 0x4000, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x01);
DEFINE_GUID(kToolCategory, 0x1C0FFEE0, 0x0000, 0x4000, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x02);

// Counts the provider's runs, so the test can tell both when it is called and that it is not
// called again.
int gProviderRuns = 0;
void PublishTools()
{
    ++gProviderRuns;
    DeviceEntry entry;
    entry.friendlyName = u"Test Sink Device";
    entry.displayName = u"@device:sw:test\\sink";
    entry.create = [](IUnknown* outer, REFIID riid, void** ppv) -> HRESULT {
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // The local holder drops its own reference on return, which leaves the caller with just
        // the one that QueryInterface added. If the interface is not supported, the filter goes
        // away with the holder.
        Ref<IBaseFilter> filter(Make(new TestSink));
        return filter->QueryInterface(riid, ppv);
    };
    entry.texts[u"FccHandler"] = u"TEST";
    DShowPublishDevice(kToolCategory, entry);
}

TEST(DeviceEnumTest, EmptyCategoryAnswersNoneAndPublishedEntriesBind)
{
    Ref<ICreateDevEnum> devices;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_ICreateDevEnum, devices.outVoid()));
    Ref<IEnumMoniker> none;
    none.p = reinterpret_cast<IEnumMoniker*>(0);
    // S_FALSE is a success code, so SUCCEEDED cannot tell an empty category from a filled one;
    // callers have to compare with S_OK.
    EXPECT_EQ(S_FALSE, devices->CreateClassEnumerator(kEmptyCategory, none.out(), 0));
    EXPECT_EQ(nullptr, none.get());
    Ref<IEnumMoniker> capture;
    EXPECT_EQ(S_FALSE,
              devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, capture.out(), 0))
        << "no capture device here: none, not an error";

    // Runs are counted from here rather than from zero, so earlier runs in the same process do not
    // matter.
    const int runsBefore = gProviderRuns;
    DShowAddDeviceProvider(PublishTools);
    EXPECT_EQ(runsBefore, gProviderRuns) << "a provider waits for the first enumeration";
    Ref<IEnumMoniker> tools;
    ASSERT_EQ(S_OK, devices->CreateClassEnumerator(kToolCategory, tools.out(), 0));
    EXPECT_EQ(runsBefore + 1, gProviderRuns);
    Ref<IEnumMoniker> again;
    ASSERT_EQ(S_OK, devices->CreateClassEnumerator(kToolCategory, again.out(), 0));
    EXPECT_EQ(runsBefore + 1, gProviderRuns) << "and runs once";
    Ref<IMoniker> moniker;
    ULONG fetched = 0;
    ASSERT_EQ(S_OK, tools->Next(1, moniker.out(), &fetched));
    IMoniker* more = nullptr;
    // One entry was published, so a second request fetches nothing and answers S_FALSE.
    EXPECT_EQ(S_FALSE, tools->Next(1, &more, &fetched));

    LPOLESTR display = nullptr;
    ASSERT_EQ(S_OK, moniker->GetDisplayName(nullptr, nullptr, &display));
    EXPECT_EQ(std::u16string(u"@device:sw:test\\sink"), std::u16string(display));
    // The name was allocated for the caller, who frees it.
    CoTaskMemFree(display);
    Ref<IPropertyBag> bag;
    ASSERT_EQ(S_OK, moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.outVoid()));
    VARIANT name;
    VariantInit(&name);
    ASSERT_EQ(S_OK, bag->Read(u"FriendlyName", &name, nullptr));
    ASSERT_EQ(VT_BSTR, name.vt);
    EXPECT_EQ(std::u16string(u"Test Sink Device"), std::u16string(name.bstrVal));
    // Clearing frees the string and leaves the variant empty, ready for the next Read.
    VariantClear(&name);
    ASSERT_EQ(S_OK, bag->Read(u"FccHandler", &name, nullptr));
    EXPECT_EQ(std::u16string(u"TEST"), std::u16string(name.bstrVal));
    VariantClear(&name);
    EXPECT_EQ(E_INVALIDARG, bag->Read(u"Missing", &name, nullptr));
    Ref<IBaseFilter> filter;
    // Binding goes through the entry's create function, so this is a new sink; its "In" pin shows
    // that it is usable.
    ASSERT_EQ(S_OK, moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, filter.outVoid()));
    Ref<IPin> in(PinOf(filter.get(), u"In"));
    EXPECT_NE(nullptr, in.get());

    // Filters that register with a setup record are found under their category too.
    ASSERT_TRUE(RegisterFilterRecord(kTestSinkSetup, kEmptyCategory));
    Ref<IEnumMoniker> registered;
    // The same category answered S_FALSE at the start; the record alone makes it answer S_OK.
    ASSERT_EQ(S_OK, devices->CreateClassEnumerator(kEmptyCategory, registered.out(), 0));
    // Undoes the registration, so the category is empty again for whatever runs next in this
    // process.
    UnregisterFilterRecord(kTestSinkSetup, kEmptyCategory);
    DShowClearCategory(kToolCategory);
}

} // namespace
