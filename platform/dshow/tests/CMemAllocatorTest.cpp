// CMemAllocator: its free list, commit and decommit, and the samples it hands out.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/dshow/CMemAllocator.h"
#include "testsupport/TestFilters.h"

using namespace kttest;

namespace {

// The query takes the reference that the returned Ref owns, so the made pointer needs no release
// of its own.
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
    // Two buffers of 100 bytes, with no alignment asked for and no prefix.
    ALLOCATOR_PROPERTIES request{2, 100, 0, 0};
    ALLOCATOR_PROPERTIES actual{};
    ASSERT_EQ(S_OK, allocator->SetProperties(&request, &actual));
    EXPECT_EQ(1, actual.cbAlign) << "alignment 0 means 1";
    IMediaSample* none = nullptr;
    // The properties are set but nothing is committed yet, so GetBuffer fails at once instead of
    // waiting.
    EXPECT_EQ(VFW_E_NOT_COMMITTED, allocator->GetBuffer(&none, nullptr, nullptr, 0));
    ASSERT_EQ(S_OK, allocator->Commit());

    IMediaSample* first = nullptr;
    IMediaSample* second = nullptr;
    ASSERT_EQ(S_OK, allocator->GetBuffer(&first, nullptr, nullptr, 0));
    ASSERT_EQ(S_OK, allocator->GetBuffer(&second, nullptr, nullptr, 0));
    EXPECT_EQ(100, first->GetSize());
    // Both samples are out. AM_GBF_NOWAIT turns what would be an endless wait into a timeout
    // result.
    EXPECT_EQ(VFW_E_TIMEOUT, allocator->GetBuffer(&none, nullptr, nullptr, AM_GBF_NOWAIT));

    // Runs on its own thread because GetBuffer blocks while the free list is empty. The sample it
    // obtains goes straight back, which leaves one free and one (second) still out for the next
    // step.
    auto waiter = std::async(std::launch::async, [&] {
        IMediaSample* third = nullptr;
        HRESULT hr = allocator->GetBuffer(&third, nullptr, nullptr, 0);
        if (third)
            third->Release();
        return hr;
    });
    EXPECT_EQ(std::future_status::timeout, waiter.wait_for(std::chrono::milliseconds(50)))
        << "no free buffer: it waits";
    // Returning a sample to the free list is what wakes the waiter.
    first->Release();
    ASSERT_EQ(std::future_status::ready, waiter.wait_for(std::chrono::seconds(10)));
    EXPECT_EQ(S_OK, waiter.get());

    // One sample is free here, so the first call succeeds and the second blocks. That puts a
    // thread inside GetBuffer when Decommit is called.
    auto blocked = std::async(std::launch::async, [&] {
        IMediaSample* a = nullptr;
        IMediaSample* b = nullptr;
        HRESULT hr = allocator->GetBuffer(&a, nullptr, nullptr, 0); // the one left
        if (SUCCEEDED(hr))
            hr = allocator->GetBuffer(&b, nullptr, nullptr, 0); // waits for the decommit
        // The first sample is returned even though the second request failed.
        if (a)
            a->Release();
        return hr;
    });
    EXPECT_EQ(std::future_status::timeout, blocked.wait_for(std::chrono::milliseconds(50)));
    // Must end the wait even though no sample has come back; the waiter then gets the same error
    // as a call made before Commit.
    allocator->Decommit();
    ASSERT_EQ(std::future_status::ready, blocked.wait_for(std::chrono::seconds(10)));
    EXPECT_EQ(VFW_E_NOT_COMMITTED, blocked.get());
    second->Release();
}

TEST(AllocatorTest, SampleKeepsItsPropertiesUntilItReturns)
{
    auto allocator = NewAllocator();
    // One buffer of 64 bytes, aligned to 16. With a single buffer the second GetBuffer has to hand
    // out the same sample again, which is how the test sees what was reset.
    ALLOCATOR_PROPERTIES request{1, 64, 16, 0};
    ALLOCATOR_PROPERTIES actual{};
    ASSERT_EQ(S_OK, allocator->SetProperties(&request, &actual));
    ASSERT_EQ(S_OK, allocator->Commit());
    IMediaSample* sample = nullptr;
    ASSERT_EQ(S_OK, allocator->GetBuffer(&sample, nullptr, nullptr, 0));
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(data) % 16) << "buffers start aligned";
    // The buffer holds 64 bytes, so 65 is the first length to be refused.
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
    // The length alone, 3 << 31 or 6,442,450,944, is more than 32 bits can hold, so keeping the
    // end as a 32-bit offset from the start would fail here.
    ASSERT_EQ(S_OK, sample->SetMediaTime(&mediaStart, &mediaEnd));
    LONGLONG readStart = 0, readEnd = 0;
    ASSERT_EQ(S_OK, sample->GetMediaTime(&readStart, &readEnd));
    EXPECT_EQ(mediaStart, readStart);
    EXPECT_EQ(mediaEnd, readEnd);

    Ref<IMediaSample2> sample2;
    ASSERT_EQ(S_OK, sample->QueryInterface(IID_IMediaSample2, sample2.outVoid()));
    AM_SAMPLE2_PROPERTIES props{};
    ASSERT_EQ(S_OK, sample2->GetProperties(sizeof props, reinterpret_cast<BYTE*>(&props)));
    EXPECT_EQ(10, props.lActual);
    EXPECT_EQ(5, props.tStart);
    EXPECT_EQ(9, props.tStop);
    // The flags are set by the earlier calls: SetMediaType gives the type change and
    // SetSyncPoint(TRUE) the splice point.
    EXPECT_TRUE(props.dwSampleFlags & AM_SAMPLE_TYPECHANGED);
    EXPECT_TRUE(props.dwSampleFlags & AM_SAMPLE_SPLICEPOINT);
    ASSERT_NE(nullptr, props.pMediaType);
    EXPECT_TRUE(CMediaType(*props.pMediaType) == type);
    // The sample goes back to the free list only when its last reference is gone; with one still
    // held here, the blocking GetBuffer below would never return. Clearing the pointer keeps the
    // Ref from releasing a second time.
    sample2.p->Release();
    sample2.p = nullptr;
    sample->Release();

    ASSERT_EQ(S_OK, allocator->GetBuffer(&sample, nullptr, nullptr, 0));
    // A non-null marker, so that finding null afterwards proves GetMediaType wrote to it.
    AM_MEDIA_TYPE* attached = reinterpret_cast<AM_MEDIA_TYPE*>(1);
    EXPECT_EQ(S_FALSE, sample->GetMediaType(&attached)) << "a returned sample starts clean";
    EXPECT_EQ(nullptr, attached);
    EXPECT_EQ(VFW_E_SAMPLE_TIME_NOT_SET, sample->GetTime(&start, &stop));
    EXPECT_EQ(VFW_E_MEDIA_TIME_NOT_SET, sample->GetMediaTime(&readStart, &readEnd));
    sample->Release();
    allocator->Decommit();
}

} // namespace
