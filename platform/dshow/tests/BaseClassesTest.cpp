/*
 * Tests the sample allocator, the class factory tables, aggregation, the worker thread's request
 * and reply exchange, and the device enumerator. Where a call should block, it runs in std::async:
 * a 50 ms wait that times out shows it is still blocked, and a 10 second limit keeps a failure to
 * wake from passing unnoticed. The factory and device tests change process-wide tables, so they
 * withdraw at their end what they added, and counters are compared with a value read beforehand
 * instead of with zero.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include "platform/com/ComRuntime.h"
#include "platform/dshow/CMemAllocator.h"
#include "platform/dshow/FilterRegistration.h"
#include "platform/dshow/SystemDeviceEnum.h"
#include "testsupport/TestFilters.h"

using namespace kttest;

namespace {

// The query takes the reference that the returned holder owns, so nothing is released here.
Ref<IMemAllocator> NewAllocator()
{
    Ref<IMemAllocator> allocator;
    HRESULT hr = S_OK;
    CUnknown* made = CMemAllocator::CreateInstance(nullptr, &hr);
    made->NonDelegatingQueryInterface(IID_IMemAllocator, allocator.outVoid());
    return allocator;
}

TEST(AllocatorTest, FreeListBlocksUntilASampleReturnsAndDecommitReleasesWaiters)
{
    auto allocator = NewAllocator();
    // Two buffers of 100 bytes, with no alignment asked for and no prefix. Two is the smallest
    // pool that lets one sample stay out while another comes and goes.
    ALLOCATOR_PROPERTIES request{2, 100, 0, 0};
    ALLOCATOR_PROPERTIES actual{};
    ASSERT_EQ(S_OK, allocator->SetProperties(&request, &actual));
    EXPECT_EQ(1, actual.cbAlign) << "alignment 0 means 1";
    IMediaSample* none = nullptr;
    // Before Commit the call must fail at once; waiting would hang the test, since it runs on the
    // test's own thread.
    EXPECT_EQ(VFW_E_NOT_COMMITTED, allocator->GetBuffer(&none, nullptr, nullptr, 0));
    ASSERT_EQ(S_OK, allocator->Commit());

    IMediaSample* first = nullptr;
    IMediaSample* second = nullptr;
    ASSERT_EQ(S_OK, allocator->GetBuffer(&first, nullptr, nullptr, 0));
    ASSERT_EQ(S_OK, allocator->GetBuffer(&second, nullptr, nullptr, 0));
    EXPECT_EQ(100, first->GetSize());
    // Both buffers are out now, and AM_GBF_NOWAIT turns the wait into an immediate error.
    EXPECT_EQ(VFW_E_TIMEOUT, allocator->GetBuffer(&none, nullptr, nullptr, AM_GBF_NOWAIT));

    // Gives its sample back before it ends, so afterwards one buffer is free and the other is
    // still held through second.
    auto waiter = std::async(std::launch::async, [&] {
        IMediaSample* third = nullptr;
        HRESULT hr = allocator->GetBuffer(&third, nullptr, nullptr, 0);
        if (third)
            third->Release();
        return hr;
    });
    EXPECT_EQ(std::future_status::timeout, waiter.wait_for(std::chrono::milliseconds(50)))
        << "no free buffer: it waits";
    first->Release();
    ASSERT_EQ(std::future_status::ready, waiter.wait_for(std::chrono::seconds(10)));
    EXPECT_EQ(S_OK, waiter.get());

    // With second still out, the first call takes the last free buffer and the next one has to
    // wait. No sample will come back to end that wait, so only the decommit can.
    auto blocked = std::async(std::launch::async, [&] {
        IMediaSample* a = nullptr;
        IMediaSample* b = nullptr;
        HRESULT hr = allocator->GetBuffer(&a, nullptr, nullptr, 0); // the one left
        if (SUCCEEDED(hr))
            hr = allocator->GetBuffer(&b, nullptr, nullptr, 0); // waits for the decommit
        if (a)
            a->Release();
        return hr;
    });
    EXPECT_EQ(std::future_status::timeout, blocked.wait_for(std::chrono::milliseconds(50)));
    allocator->Decommit();
    ASSERT_EQ(std::future_status::ready, blocked.wait_for(std::chrono::seconds(10)));
    EXPECT_EQ(VFW_E_NOT_COMMITTED, blocked.get());
    // This sample comes back after the decommit, so the allocator has to accept returns in that
    // state.
    second->Release();
}

TEST(AllocatorTest, SampleKeepsItsPropertiesUntilItReturns)
{
    auto allocator = NewAllocator();
    // A single buffer forces the later GetBuffer to reuse the storage of this sample, which is
    // what makes the check for leftover properties meaningful.
    ALLOCATOR_PROPERTIES request{1, 64, 16, 0};
    ALLOCATOR_PROPERTIES actual{};
    ASSERT_EQ(S_OK, allocator->SetProperties(&request, &actual));
    ASSERT_EQ(S_OK, allocator->Commit());
    IMediaSample* sample = nullptr;
    ASSERT_EQ(S_OK, allocator->GetBuffer(&sample, nullptr, nullptr, 0));
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(data) % 16) << "buffers start aligned";
    // One byte more than the 64 requested.
    EXPECT_EQ(VFW_E_BUFFER_OVERFLOW, sample->SetActualDataLength(65))
        << "no length beyond the buffer";
    EXPECT_EQ(S_OK, sample->SetActualDataLength(10));
    REFERENCE_TIME start = 5, stop = 9;
    sample->SetTime(&start, &stop);
    sample->SetSyncPoint(TRUE);
    CMediaType type = MakeVideoType(MEDIASUBTYPE_RGB32);
    sample->SetMediaType(&type);
    // Media times of a byte stream past 4 GB stay whole.
    LONGLONG mediaStart = 5LL << 32, mediaEnd = (5LL << 32) + (3LL << 31);
    // The start is 21,474,836,480 and the length 6,442,450,944. Both are above 4,294,967,296, so
    // keeping either the start or the length in 32 bits would break the comparison below.
    ASSERT_EQ(S_OK, sample->SetMediaTime(&mediaStart, &mediaEnd));
    LONGLONG readStart = 0, readEnd = 0;
    ASSERT_EQ(S_OK, sample->GetMediaTime(&readStart, &readEnd));
    EXPECT_EQ(mediaStart, readStart);
    EXPECT_EQ(mediaEnd, readEnd);

    Ref<IMediaSample2> sample2;
    ASSERT_EQ(S_OK, sample->QueryInterface(IID_IMediaSample2, sample2.outVoid()));
    AM_SAMPLE2_PROPERTIES props{};
    // One call returns everything set above through the separate setters, so this checks that both
    // interfaces see the same state.
    ASSERT_EQ(S_OK, sample2->GetProperties(sizeof props, reinterpret_cast<BYTE*>(&props)));
    EXPECT_EQ(10, props.lActual);
    EXPECT_EQ(5, props.tStart);
    EXPECT_EQ(9, props.tStop);
    EXPECT_TRUE(props.dwSampleFlags & AM_SAMPLE_TYPECHANGED);
    EXPECT_TRUE(props.dwSampleFlags & AM_SAMPLE_SPLICEPOINT);
    ASSERT_NE(nullptr, props.pMediaType);
    EXPECT_TRUE(CMediaType(*props.pMediaType) == type);
    // Released by hand, and the pointer cleared so that the holder does not release it again. A
    // reference left here would keep the only buffer out, and the next GetBuffer would wait for
    // good.
    sample2.p->Release();
    sample2.p = nullptr;
    sample->Release();

    ASSERT_EQ(S_OK, allocator->GetBuffer(&sample, nullptr, nullptr, 0));
    // A non-null marker, so the null check below proves that the call wrote to the pointer.
    AM_MEDIA_TYPE* attached = reinterpret_cast<AM_MEDIA_TYPE*>(1);
    EXPECT_EQ(S_FALSE, sample->GetMediaType(&attached)) << "a returned sample starts clean";
    EXPECT_EQ(nullptr, attached);
    EXPECT_EQ(VFW_E_SAMPLE_TIME_NOT_SET, sample->GetTime(&start, &stop));
    EXPECT_EQ(VFW_E_MEDIA_TIME_NOT_SET, sample->GetMediaTime(&readStart, &readEnd));
    sample->Release();
    allocator->Decommit();
}

// A controlling object that aggregates a sink and counts its own references.
class Outer final : public IUnknown {
public:
    // Answers IUnknown itself and forwards every other interface to inner, which therefore must be
    // set before such a query. It takes no reference for those, because the aggregated object
    // counts them on this one.
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown) {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        return inner->QueryInterface(riid, ppv);
    }
    ULONG AddRef() override { return ++refs; }
    // Reaching zero deletes nothing, as the object lives on the test's stack. The plain counter is
    // enough for a single thread.
    ULONG Release() override { return --refs; }
    IUnknown* inner = nullptr;
    ULONG refs = 1;
};

// A null subtype stands for video of any subtype.
const AMOVIESETUP_MEDIATYPE kSinkTypes[] = {{&MEDIATYPE_Video, &GUID_NULL}};
const AMOVIESETUP_PIN kSinkPins[] = {
    {u"Input", TRUE, FALSE, FALSE, FALSE, nullptr, nullptr, 1, kSinkTypes}};
// This merit keeps the filter out of automatic graph building. The factory table and the device
// test both use this record.
const AMOVIESETUP_FILTER kSinkSetup = {&kClsidTestSink, u"Test Sink", MERIT_DO_NOT_USE, 1,
                                       kSinkPins};

// The order matters: the factory test passes kTemplates + 1 with a count of 1 to register the
// source alone.
const CFactoryTemplate kTemplates[] = {
    {u"Test Sink", &kClsidTestSink, TestSink::CreateInstance, nullptr, &kSinkSetup},
    {u"Test Source", &kClsidTestSource, TestSource::CreateInstance, nullptr, nullptr},
};

TEST(FactoryTest, TemplatesMakeObjectsAndCountThem)
{
    // Other objects may be alive already, so the later check asks for more than this number and
    // not for an exact count.
    const LONG before = CBaseObject::ObjectsActive();
    Ref<IClassFactory> factory;
    ASSERT_EQ(S_OK, TemplatesGetClassObject(kTemplates, 2, kClsidTestSink, IID_IClassFactory,
                                            factory.outVoid()));
    void* none = nullptr;
    // This class is deliberately not in the table.
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE,
              TemplatesGetClassObject(kTemplates, 2, kClsidTestInPlace, IID_IClassFactory, &none));
    Ref<IBaseFilter> sink;
    ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IBaseFilter, sink.outVoid()));
    CLSID clsid{};
    Ref<IPersist> persist;
    ASSERT_EQ(S_OK, sink->QueryInterface(IID_IPersist, persist.outVoid()));
    ASSERT_EQ(S_OK, persist->GetClassID(&clsid));
    EXPECT_EQ(kClsidTestSink, clsid);
    EXPECT_GT(CBaseObject::ObjectsActive(), before);
    EXPECT_EQ(S_FALSE, TemplatesCanUnloadNow()) << "objects live";
    // COM lets an aggregating caller ask only for IID_IUnknown, so an outer object together with
    // IID_IBaseFilter has to be refused. The cast address serves merely as a non-null outer.
    EXPECT_EQ(CLASS_E_NOAGGREGATION, factory->CreateInstance(reinterpret_cast<IUnknown*>(&factory),
                                                             IID_IBaseFilter, &none));

    // The table also serves the process class table.
    ASSERT_TRUE(TemplatesRegisterInProcess(kTemplates + 1, 1));
    Ref<IBaseFilter> source;
    // Goes through the process class table, so it works only after the registration above.
    ASSERT_EQ(S_OK, CoCreateInstance(kClsidTestSource, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_IBaseFilter, source.outVoid()));
    Ref<IEnumPins> pins;
    ASSERT_EQ(S_OK, source->EnumPins(pins.out()));
    IPin* pin = nullptr;
    ULONG fetched = 0;
    ASSERT_EQ(S_OK, pins->Next(1, &pin, &fetched));
    LPWSTR id = nullptr;
    // The identifier is allocated for the caller, hence the CoTaskMemFree after the comparison.
    ASSERT_EQ(S_OK, pin->QueryId(&id));
    EXPECT_EQ(std::u16string(u"Out"), std::u16string(id));
    CoTaskMemFree(id);
    pin->Release();
    // The source has a single pin, so the enumerator is now exhausted and pin receives nothing to
    // release.
    EXPECT_EQ(S_FALSE, pins->Next(1, &pin, &fetched));
    ComRevokeClass(kClsidTestSource);
}

TEST(FactoryTest, AggregatedObjectDelegatesToItsOuter)
{
    Outer outer;
    Ref<IClassFactory> graphFactory;
    ASSERT_EQ(S_OK, CoGetClassObject(CLSID_FilterGraph, CLSCTX_INPROC_SERVER, nullptr,
                                     IID_IClassFactory, graphFactory.outVoid()));
    IUnknown* inner = nullptr;
    // Aggregation requires asking for IID_IUnknown. The pointer returned is the object's own
    // unknown, which does not delegate to outer and is what controls its lifetime.
    ASSERT_EQ(S_OK,
              graphFactory->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&inner)));
    outer.inner = inner;
    IMediaControl* control = nullptr;
    ASSERT_EQ(S_OK, inner->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)));
    EXPECT_EQ(2u, outer.refs) << "an aggregated object's interfaces count on the outer object";
    IUnknown* back = nullptr;
    // Querying the aggregated interface leads back to outer and adds a reference there: the count
    // goes from 2 to 3, and the two releases below bring it to 1 again.
    ASSERT_EQ(S_OK, control->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&back)));
    EXPECT_EQ(static_cast<IUnknown*>(&outer), back) << "its IUnknown is the outer one";
    back->Release();
    control->Release();
    EXPECT_EQ(1u, outer.refs);
    inner->Release(); // the inner unknown's own reference ends the object
}

class EchoThread : public CAMThread {
public:
    virtual ~EchoThread() = default;

protected:
    DWORD ThreadProc() override
    {
        for (;;) {
            DWORD request = GetRequest();
            // The reply comes before the test for zero. Returning first would leave the caller of
            // CallWorker(0) waiting for an answer.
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
    // Zero makes the worker leave its loop. It has to be sent before Close, which waits for the
    // thread to end.
    EXPECT_EQ(0u, thread.CallWorker(0));
    thread.Close();
    EXPECT_FALSE(thread.ThreadExists());
}

DEFINE_GUID(kEmptyCategory, 0x1C0FFEE0, 0x0000, 0x4000, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x01);
DEFINE_GUID(kToolCategory, 0x1C0FFEE0, 0x0000, 0x4000, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x02);

// Compared before and after an enumeration to show when, and how often, the provider ran.
int gProviderRuns = 0;
void PublishTools()
{
    ++gProviderRuns;
    DeviceEntry entry;
    entry.friendlyName = u"Test Sink Device";
    entry.displayName = u"@device:sw:test\\sink";
    // A lambda without captures, so it converts to the plain function pointer the entry stores.
    // The moniker calls it in place of CoCreateInstance.
    entry.create = [](IUnknown* outer, REFIID riid, void** ppv) -> HRESULT {
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // The holder keeps the new filter alive during the query and drops its reference on
        // return, which leaves the caller with the one the query added.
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
    // Nothing is published or registered under this category yet; the end of the test registers a
    // filter there and asks again.
    EXPECT_EQ(S_FALSE, devices->CreateClassEnumerator(kEmptyCategory, none.out(), 0));
    EXPECT_EQ(nullptr, none.get());
    Ref<IEnumMoniker> capture;
    EXPECT_EQ(S_FALSE,
              devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, capture.out(), 0))
        << "no capture device here: none, not an error";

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
    // The provider published one entry, so the second request makes no moniker and there is
    // nothing to release.
    EXPECT_EQ(S_FALSE, tools->Next(1, &more, &fetched));

    LPOLESTR display = nullptr;
    ASSERT_EQ(S_OK, moniker->GetDisplayName(nullptr, nullptr, &display));
    EXPECT_EQ(std::u16string(u"@device:sw:test\\sink"), std::u16string(display));
    CoTaskMemFree(display);
    Ref<IPropertyBag> bag;
    ASSERT_EQ(S_OK, moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.outVoid()));
    VARIANT name;
    VariantInit(&name);
    ASSERT_EQ(S_OK, bag->Read(u"FriendlyName", &name, nullptr));
    ASSERT_EQ(VT_BSTR, name.vt);
    EXPECT_EQ(std::u16string(u"Test Sink Device"), std::u16string(name.bstrVal));
    VariantClear(&name);
    // A text the entry brought itself, read through the same bag as the built-in names.
    ASSERT_EQ(S_OK, bag->Read(u"FccHandler", &name, nullptr));
    EXPECT_EQ(std::u16string(u"TEST"), std::u16string(name.bstrVal));
    VariantClear(&name);
    EXPECT_EQ(E_INVALIDARG, bag->Read(u"Missing", &name, nullptr));
    Ref<IBaseFilter> filter;
    // Runs the entry's create routine. Finding the pin "In" on the result shows that a working
    // test sink came back.
    ASSERT_EQ(S_OK, moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, filter.outVoid()));
    Ref<IPin> in(PinOf(filter.get(), u"In"));
    EXPECT_NE(nullptr, in.get());

    // Filters that register with a setup record are found under their category too.
    ASSERT_TRUE(RegisterFilterRecord(kSinkSetup, kEmptyCategory));
    Ref<IEnumMoniker> registered;
    // The category that answered S_FALSE before now has an enumerator, and its entry comes from
    // the filter record alone.
    ASSERT_EQ(S_OK, devices->CreateClassEnumerator(kEmptyCategory, registered.out(), 0));
    UnregisterFilterRecord(kSinkSetup, kEmptyCategory);
    // Without this a repeated run in the same process would publish a second entry, and the check
    // that one moniker exhausts the list would fail.
    DShowClearCategory(kToolCategory);
}

} // namespace
