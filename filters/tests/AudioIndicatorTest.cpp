// The audio indicator alone in the filter harness: one level bar per PCM buffer with the
// buffer's times, silence lighting only the bottom row, the end of the input ending the output,
// a stop while no audio comes, and the types it refuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "filters/base/VideoTypeFields.h"
#include "filters/video/CAudioIndicatorFilter.h"
#include "testsupport/FilterHarness.h"

using namespace kttest;

namespace {

IBaseFilter* MakeIndicator()
{
    HRESULT hr = S_OK;
    CUnknown* object = CAudioIndicatorFilter::CreateInstance(nullptr, &hr);
    IBaseFilter* filter = nullptr;
    // The SDK's objects start with a count of 0, so the reference from this query is the sole one,
    // and the caller's Release deletes the filter.
    object->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&filter));
    return filter;
}

// 16-bit stereo samples: silence, or a full-scale square wave.
std::vector<BYTE> Pcm(bool loud)
{
    // 4410 frames of two 2-byte samples are 17640 bytes, a tenth of a second at 44100 Hz, which
    // matches the 1000000 units of 100 ns each buffer is delivered with.
    std::vector<BYTE> bytes(4410 * 4, 0);
    if (loud)
        for (size_t i = 0; i < bytes.size(); i += 2) {
            // i / 4 is the frame number, so both channels share a value and the sign flips from
            // frame to frame: bytes 0 to 3 hold -32767, bytes 4 to 7 hold 32767. The low byte goes
            // first.
            const short value = (i / 4) % 2 ? 32767 : -32767;
            bytes[i] = static_cast<BYTE>(value & 0xFF);
            bytes[i + 1] = static_cast<BYTE>((value >> 8) & 0xFF);
        }
    return bytes;
}

// Rows of the picture with any lit byte.
int LitRows(const std::vector<BYTE>& picture, size_t rowBytes)
{
    // rowBytes must not be 0 and must divide the picture's size, or the last row would be read
    // past its end.
    int lit = 0;
    for (size_t row = 0; row * rowBytes < picture.size(); ++row)
        for (size_t i = 0; i < rowBytes; ++i)
            if (picture[row * rowBytes + i] != 0) {
                ++lit;
                break;
            }
    return lit;
}

TEST(AudioIndicatorTest, EachBufferBecomesABarWithItsTimes)
{
    IBaseFilter* filter = MakeIndicator();
    {
        // The inner block ends the harness before the filter it works on is released.
        FilterHarness harness(filter);
        ASSERT_EQ(S_OK, harness.ConnectInput(HarnessAudioType(44100, 2, 16), 0, 65536));
        ASSERT_EQ(S_OK, harness.ConnectOutputs());
        ASSERT_EQ(S_OK, harness.Run());
        ASSERT_EQ(S_OK, harness.Deliver(Pcm(false), 0, 1000000));
        ASSERT_EQ(S_OK, harness.Deliver(Pcm(true), 1000000, 2000000));
        ASSERT_EQ(S_OK, harness.EndOfStream());
        ASSERT_TRUE(harness.WaitForEndOfStream(10));
        ASSERT_EQ(S_OK, harness.Stop());
        const HarnessOutput out = harness.Output(0);
        ASSERT_EQ(2u, out.samples.size());
        SVideoTypeFields fields;
        ASSERT_TRUE(UVideoTypeFields::Read(&out.types[0], fields));
        EXPECT_EQ(256, std::abs(fields.header->biHeight));
        // Half a second is what the type describes; the samples carry the times of their audio, a
        // tenth of a second each.
        EXPECT_EQ(5000000, *fields.avgTimePerFrame);
        const size_t rowBytes = static_cast<size_t>(fields.header->biWidth) * 4;
        EXPECT_EQ(0, out.samples[0].start);
        EXPECT_EQ(1000000, out.samples[0].stop);
        EXPECT_EQ(1000000, out.samples[1].start);
        EXPECT_EQ(1, LitRows(out.samples[0].bytes, rowBytes)) << "silence lights one row";
        EXPECT_GT(LitRows(out.samples[1].bytes, rowBytes), 200);
        EXPECT_EQ(1, out.endOfStream);
    }
    filter->Release();
}

TEST(AudioIndicatorTest, StopsWhileNoAudioComes)
{
    IBaseFilter* filter = MakeIndicator();
    {
        FilterHarness harness(filter);
        ASSERT_EQ(S_OK, harness.ConnectInput(HarnessAudioType(22050, 1, 16)));
        ASSERT_EQ(S_OK, harness.ConnectOutputs());
        ASSERT_EQ(S_OK, harness.Run());
        // Nothing was delivered, so this shows that Stop returns without waiting for a first
        // buffer.
        EXPECT_EQ(S_OK, harness.Stop());
    }
    filter->Release();
}

TEST(AudioIndicatorTest, RefusesFloatAudioAndAnotherColourThanItsOwn)
{
    IBaseFilter* filter = MakeIndicator();
    IEnumPins* pins = nullptr;
    ASSERT_EQ(S_OK, filter->EnumPins(&pins));
    IPin* found[2] = {};
    ULONG fetched = 0;
    // The input pin comes first, then the output; each arrives with a reference that is released
    // at the end.
    ASSERT_EQ(S_OK, pins->Next(2, found, &fetched));
    pins->Release();
    CMediaType floatAudio = HarnessAudioType();
    floatAudio.SetSubtype(&MEDIASUBTYPE_IEEE_FLOAT);
    EXPECT_NE(S_OK, found[0]->QueryAccept(&floatAudio));
    // The two types differ in colour alone, so the size cannot be the reason for the refusal.
    const CMediaType rgb24 = HarnessVideoType(MEDIASUBTYPE_RGB24, 4, -256);
    const CMediaType rgb32 = HarnessVideoType(MEDIASUBTYPE_RGB32, 4, -256);
    EXPECT_NE(S_OK, found[1]->QueryAccept(&rgb24));
    EXPECT_EQ(S_OK, found[1]->QueryAccept(&rgb32));
    found[0]->Release();
    found[1]->Release();
    filter->Release();
}

} // namespace
