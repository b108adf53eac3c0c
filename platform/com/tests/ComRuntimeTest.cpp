/*
 * Checks the COM runtime from a client's side: the class table and its late registrars, the
 * initialisation count of each thread, the text form of GUIDs and the task allocator. A small
 * Counter class and its creation function stand behind the class tests, with a global count of
 * live objects to show that references balance. The class table outlives a single test, so a test
 * that registers a class also revokes it.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/com/ComRuntime.h"

namespace {

DEFINE_GUID(kClsidCounter, 0x6B1F0E21, 0x2D43, 0x4C7A, 0x9A, 0x11, 0x3E, 0x55, 0x70, 0x01, 0x22,
            0x01);
DEFINE_GUID(kClsidLate, 0x6B1F0E21, 0x2D43, 0x4C7A, 0x9A, 0x11, 0x3E, 0x55, 0x70, 0x01, 0x22, 0x02);
// No test registers this one, so a look-up of it has to fail.
DEFINE_GUID(kClsidUnknownClass, 0x6B1F0E21, 0x2D43, 0x4C7A, 0x9A, 0x11, 0x3E, 0x55, 0x70, 0x01,
            0x22, 0x03);
DEFINE_GUID(IID_ICounter, 0x6B1F0E21, 0x2D43, 0x4C7A, 0x9A, 0x11, 0x3E, 0x55, 0x70, 0x01, 0x22,
            0x10);

struct ICounter : IUnknown {
    virtual int Next() = 0;
};

// Raised by the Counter constructor and lowered by its destructor. A value of zero after the last
// Release proves that nobody else still holds the object.
int gLiveCounters = 0;

class Counter final : public ICounter {
public:
    Counter() { ++gLiveCounters; }
    virtual ~Counter() { --gLiveCounters; }
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_ICounter) {
            *ppv = static_cast<ICounter*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override
    {
        ULONG refs = --mRefs;
        if (!refs)
            delete this;
        return refs;
    }
    int Next() override { return ++mValue; }

private:
    // Starts at zero, so whoever makes a Counter must take a reference before anything can release
    // it.
    ULONG mRefs = 0;
    int mValue = 0;
};

HRESULT CreateCounter(IUnknown* outer, REFIID riid, void** ppv)
{
    if (outer)
        return CLASS_E_NOAGGREGATION;
    auto* counter = new Counter;
    // Holds the object across QueryInterface. For a supported riid the count goes 0, 1, 2, 1 and
    // the caller owns the last reference; for any other it goes 0, 1, 0, and the Release below
    // deletes the object.
    counter->AddRef();
    HRESULT hr = counter->QueryInterface(riid, ppv);
    counter->Release();
    return hr;
}

int gLateRegistrarRuns = 0;
void RegisterLate()
{
    ++gLateRegistrarRuns;
    ComRegisterClass(kClsidLate, CreateCounter);
}

TEST(ComRuntimeTest, CreatesThroughTheClassTable)
{
    ASSERT_TRUE(ComRegisterClass(kClsidCounter, CreateCounter));
    EXPECT_FALSE(ComRegisterClass(kClsidCounter, CreateCounter)) << "a CLSID is registered once";

    ICounter* counter = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(kClsidCounter, nullptr, CLSCTX_INPROC_SERVER, IID_ICounter,
                                     reinterpret_cast<void**>(&counter)));
    ASSERT_NE(nullptr, counter);
    EXPECT_EQ(1, counter->Next());
    EXPECT_EQ(2, counter->Next());
    EXPECT_EQ(1, gLiveCounters);
    counter->Release();
    EXPECT_EQ(0, gLiveCounters) << "the factory keeps no reference of its own";

    // Starts non-null so that the check after the failed call proves the runtime or the factory
    // cleared it.
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, CoCreateInstance(kClsidCounter, nullptr, CLSCTX_INPROC_SERVER,
                                              IID_IClassFactory, &other));
    EXPECT_EQ(nullptr, other);
    // The Counter made for the refused interface has to be gone again, since the caller got no
    // pointer to release.
    EXPECT_EQ(0, gLiveCounters);

    EXPECT_TRUE(ComRevokeClass(kClsidCounter));
    EXPECT_EQ(REGDB_E_CLASSNOTREG,
              CoCreateInstance(kClsidCounter, nullptr, CLSCTX_INPROC_SERVER, IID_ICounter, &other));
    EXPECT_EQ(E_POINTER, CoCreateInstance(kClsidCounter, nullptr, CLSCTX_INPROC_SERVER,
                                          IID_ICounter, nullptr));
}

TEST(ComRuntimeTest, BuiltinRegistrarRunsOnceOnFirstLookUp)
{
    ComAddBuiltinRegistrar(RegisterLate);
    EXPECT_EQ(0, gLateRegistrarRuns) << "registration waits for the first look-up";
    void* object = nullptr;
    // Even a look-up that finds nothing runs the registrar. That single run also enters
    // kClsidLate, so the creation below succeeds while the count stays at 1.
    EXPECT_EQ(REGDB_E_CLASSNOTREG, CoCreateInstance(kClsidUnknownClass, nullptr,
                                                    CLSCTX_INPROC_SERVER, IID_IUnknown, &object));
    EXPECT_EQ(1, gLateRegistrarRuns);
    ASSERT_EQ(S_OK,
              CoCreateInstance(kClsidLate, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object));
    static_cast<IUnknown*>(object)->Release();
    EXPECT_EQ(1, gLateRegistrarRuns);
    ComRevokeClass(kClsidLate);
}

TEST(ComRuntimeTest, InitialisationIsCountedPerThread)
{
    // The thread may already be initialised when the test starts, so every check is relative to
    // this count. From 0, the two calls answer S_OK and S_FALSE and the count becomes 2.
    const ULONG before = CoInitializeCount();
    EXPECT_EQ(before == 0 ? S_OK : S_FALSE, CoInitialize(nullptr));
    EXPECT_EQ(S_FALSE, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    EXPECT_EQ(before + 2, CoInitializeCount());
    HRESULT other = E_FAIL;
    // Neither 99 nor the E_FAIL above is an expected result, so the checks pass only if the thread
    // really stored its own values. The join makes them readable here without a lock.
    ULONG otherCount = 99;
    std::thread([&] {
        other = CoInitialize(nullptr);
        otherCount = CoInitializeCount();
        CoUninitialize();
    }).join();
    EXPECT_EQ(S_OK, other) << "another thread starts its own count";
    EXPECT_EQ(1u, otherCount);
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(before, CoInitializeCount());
    CoUninitialize(); // one too many is harmless
    // From 0 the count stays at 0. From 3 the surplus call takes it to 2, and the CoInitialize
    // below brings it back to 3 for whatever runs next on this thread.
    EXPECT_EQ(before > 0 ? before - 1 : 0u, CoInitializeCount());
    if (before > 0)
        CoInitialize(nullptr);
}

TEST(ComRuntimeTest, GuidTextRoundTrips)
{
    const GUID guid = {
        0x0123ABCD, 0x4567, 0x89EF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
    // Two braces, 32 hex digits and four hyphens make 38 characters; the terminating zero makes
    // 39. A buffer of 38 therefore has no room for the zero and gets the answer 0.
    OLECHAR text[39];
    ASSERT_EQ(39, StringFromGUID2(guid, text, 39));
    std::u16string wide(text);
    EXPECT_EQ(u"{0123ABCD-4567-89EF-0123-456789ABCDEF}", wide);
    EXPECT_EQ(0, StringFromGUID2(guid, text, 38)) << "too short a buffer is refused";

    CLSID parsed{};
    // The text is in lower case while the formatter writes upper case, so this also shows that
    // parsing ignores case.
    ASSERT_EQ(S_OK, CLSIDFromString(u"{0123abcd-4567-89ef-0123-456789abcdef}", &parsed));
    EXPECT_TRUE(IsEqualGUID(guid, parsed));
    // Among the refused texts are one without braces, one with G in place of a hex digit and one
    // with a character after the closing brace.
    for (const char16_t* bad :
         {u"0123ABCD-4567-89EF-0123-456789ABCDEF", u"{0123ABCD-4567-89EF-0123-456789ABCDEG}",
          u"{0123ABCD-4567-89EF-0123-456789ABCDEF}x", u""}) {
        // Preset to a valid value, so that a parser that writes fields before it finds the error
        // would be caught.
        CLSID untouched = guid;
        EXPECT_EQ(CO_E_CLASSSTRING, CLSIDFromString(bad, &untouched));
        EXPECT_TRUE(IsEqualGUID(guid, untouched));
    }
    LPOLESTR allocated = nullptr;
    ASSERT_EQ(S_OK, StringFromCLSID(guid, &allocated));
    EXPECT_EQ(wide, std::u16string(allocated));
    CoTaskMemFree(allocated);
}

TEST(ComRuntimeTest, TaskMemoryGrowsAndKeepsItsBytes)
{
    auto* block = static_cast<unsigned char*>(CoTaskMemAlloc(4));
    ASSERT_NE(nullptr, block);
    for (int i = 0; i < 4; ++i)
        block[i] = static_cast<unsigned char>(i + 1);
    // Growing may move the block, so the old pointer is given up for the returned one. The first
    // and last of the four original bytes show that the contents came along.
    block = static_cast<unsigned char*>(CoTaskMemRealloc(block, 4096));
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(1, block[0]);
    EXPECT_EQ(4, block[3]);
    CoTaskMemFree(block);
    CoTaskMemFree(nullptr);
    IMalloc* malloc = nullptr;
    ASSERT_EQ(S_OK, CoGetMalloc(1, &malloc));
    void* p = malloc->Alloc(16);
    EXPECT_NE(nullptr, p);
    CoTaskMemFree(p); // the same allocator behind both
}

} // namespace
