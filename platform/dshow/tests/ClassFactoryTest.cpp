// The class factory over a module's template table: objects made and counted, and aggregation.
#include <gtest/gtest.h>

#include "platform/com/ComRuntime.h"
#include "platform/dshow/FilterRegistration.h"
#include "testsupport/TestFilters.h"

using namespace kttest;

namespace {

// A controlling object that aggregates a sink and counts its own references.
class Outer final : public IUnknown {
public:
    // Only IUnknown is answered here, which makes this object the identity of the whole aggregate.
    // Everything else goes to the inner object.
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
    // Never deletes, since the object lives on the test's stack.
    ULONG Release() override { return --refs; }
    // Holds no counted reference: the test owns the inner object and releases it itself.
    IUnknown* inner = nullptr;
    ULONG refs = 1;
};

// The order matters to the test below, which registers the second entry alone by passing
// kTemplates + 1.
const CFactoryTemplate kTemplates[] = {
    {u"Test Sink", &kClsidTestSink, TestSink::CreateInstance, nullptr, &kTestSinkSetup},
    {u"Test Source", &kClsidTestSource, TestSource::CreateInstance, nullptr, nullptr},
};

TEST(FactoryTest, TemplatesMakeObjectsAndCountThem)
{
    // Other objects may be alive in the process, so the count is compared with this value and not
    // with zero.
    const LONG before = CBaseObject::ObjectsActive();
    Ref<IClassFactory> factory;
    ASSERT_EQ(S_OK, TemplatesGetClassObject(kTemplates, 2, kClsidTestSink, IID_IClassFactory,
                                            factory.outVoid()));
    void* none = nullptr;
    // kClsidTestInPlace is a class of the test filters but has no row in this table, so no factory
    // is made for it.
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
    // An outer object may ask only for IUnknown, so asking for IBaseFilter is refused. The pointer
    // passed is merely non-null and is no COM object, so the refusal must come before any call
    // through it.
    EXPECT_EQ(CLASS_E_NOAGGREGATION, factory->CreateInstance(reinterpret_cast<IUnknown*>(&factory),
                                                             IID_IBaseFilter, &none));

    // The table also serves the process class table.
    ASSERT_TRUE(TemplatesRegisterInProcess(kTemplates + 1, 1));
    // This time the source is made through CoCreateInstance, which finds it in the process class
    // table and not through the factory above.
    Ref<IBaseFilter> source;
    ASSERT_EQ(S_OK, CoCreateInstance(kClsidTestSource, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_IBaseFilter, source.outVoid()));
    Ref<IEnumPins> pins;
    ASSERT_EQ(S_OK, source->EnumPins(pins.out()));
    IPin* pin = nullptr;
    ULONG fetched = 0;
    ASSERT_EQ(S_OK, pins->Next(1, &pin, &fetched));
    LPWSTR id = nullptr;
    ASSERT_EQ(S_OK, pin->QueryId(&id));
    EXPECT_EQ(std::u16string(u"Out"), std::u16string(id));
    // QueryId allocates the string for the caller.
    CoTaskMemFree(id);
    pin->Release();
    // The source has one pin, so the second Next finds none and pin is not released again.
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
    // With an outer object the only interface that may be asked for is IUnknown. What comes back
    // is the inner object's own unknown, the one interface that does not delegate to Outer.
    ASSERT_EQ(S_OK,
              graphFactory->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&inner)));
    // Set before any other query, because Outer forwards to it whatever it does not answer itself.
    outer.inner = inner;
    IMediaControl* control = nullptr;
    // The query goes to the inner unknown, but the reference it adds lands on Outer and takes its
    // count from 1 to 2.
    ASSERT_EQ(S_OK, inner->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)));
    EXPECT_EQ(2u, outer.refs) << "an aggregated object's interfaces count on the outer object";
    IUnknown* back = nullptr;
    // The call delegates to Outer::QueryInterface, which returns itself and counts to 3; the two
    // releases below bring it back to 1.
    ASSERT_EQ(S_OK, control->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&back)));
    EXPECT_EQ(static_cast<IUnknown*>(&outer), back) << "its IUnknown is the outer one";
    back->Release();
    control->Release();
    EXPECT_EQ(1u, outer.refs);
    inner->Release(); // the inner unknown's own reference ends the object
}

} // namespace
