/*
 * Checks the media type class and its helper functions: who owns the format block and the held
 * interface, how the block is resized, how a full type is matched against a partial one, and how
 * bitmap headers and FourCC subtypes are read. Each test builds its types locally, so none depends
 * on another. Some of the ownership checks show their failure only under a leak checker, not
 * through an expectation.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/com/ComRuntime.h"
#include "platform/dshow/CMediaType.h"
#include "testsupport/TestFilters.h"

using namespace kttest;

namespace {

TEST(MediaTypeTest, CopiesOwnTheirFormatBlock)
{
    CMediaType original = MakeVideoType(MEDIASUBTYPE_YUY2, 16);
    CMediaType copy(original);
    ASSERT_NE(original.Format(), copy.Format()) << "a copy has its own block";
    EXPECT_TRUE(copy == original);
    // The write goes to the copy's block alone, so the original keeps its width and the two types
    // stop being equal.
    reinterpret_cast<VIDEOINFOHEADER*>(copy.Format())->bmiHeader.biWidth = 99;
    EXPECT_FALSE(copy == original) << "format bytes take part in equality";

    AM_MEDIA_TYPE* made = CreateMediaType(&original);
    ASSERT_NE(nullptr, made);
    EXPECT_NE(original.pbFormat, made->pbFormat);
    EXPECT_EQ(0, std::memcmp(original.pbFormat, made->pbFormat, original.cbFormat));
    DeleteMediaType(made); // the leak checker sees a block left behind
    // Deleting a null type has to do nothing, so callers need no check of their own.
    DeleteMediaType(nullptr);
}

// Counts its references, to see a media type let go of the one it holds.
struct CountedUnknown : IUnknown {
    ULONG refs = 1;
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    // Nothing is deleted at zero, because the object lives on the stack of the test; the count
    // just stays readable.
    ULONG Release() override { return --refs; }
};

TEST(MediaTypeTest, ReusingATypeLetsGoOfWhatItHeld)
{
    CountedUnknown held;
    CMediaType type = MakeVideoType(MEDIASUBTYPE_YUY2, 16);
    type.pUnk = &held;
    // The media type gets a reference of its own: the count goes from 1 to 2, and resetting the
    // type must bring it back to 1. The pointer must be cleared as well, or the destructor would
    // release it again.
    held.AddRef();
    type.InitMediaType(); // the leak checker sees the format block if it stays behind
    EXPECT_EQ(held.refs, 1u);
    EXPECT_EQ(type.Format(), nullptr);
    EXPECT_EQ(type.FormatLength(), 0u);
    EXPECT_EQ(type.pUnk, nullptr);
    EXPECT_FALSE(type.IsValid());
    EXPECT_TRUE(type.IsFixedSize());
    // A reset type is of fixed size with samples of 1 byte, not 0, since 0 stands for variable
    // size.
    EXPECT_EQ(type.GetSampleSize(), 1u);
}

TEST(MediaTypeTest, FormatBufferGrowsKeepingItsBytes)
{
    CMediaType type;
    BYTE* block = type.AllocFormatBuffer(4);
    ASSERT_NE(nullptr, block);
    std::memcpy(block, "abcd", 4);
    // Growing from 4 to 8 bytes keeps the old content in front and fills the new tail with zeros;
    // shrinking to 2 keeps the first two bytes.
    block = type.ReallocFormatBuffer(8);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(8u, type.FormatLength());
    EXPECT_EQ(0, std::memcmp(block, "abcd", 4));
    EXPECT_EQ(0, block[7]);
    type.ReallocFormatBuffer(2);
    EXPECT_EQ(0, std::memcmp(type.Format(), "ab", 2));
    EXPECT_TRUE(type.SetFormat(reinterpret_cast<const BYTE*>("xyz"), 3));
    EXPECT_EQ(3u, type.FormatLength());
    type.SetSampleSize(0);
    EXPECT_FALSE(type.IsFixedSize());
    EXPECT_EQ(0u, type.GetSampleSize());
    type.SetSampleSize(640);
    EXPECT_TRUE(type.IsFixedSize());
    EXPECT_EQ(640u, type.GetSampleSize());
}

// Fields left unset in the partial type match anything. It counts as partially specified when its
// major type or format type is unset, so a set format type without a block still counts as fully
// specified, and the missing block is then not compared.
TEST(MediaTypeTest, PartialMatchTable)
{
    const CMediaType full = MakeVideoType(MEDIASUBTYPE_RGB32);
    CMediaType videoOnly(&MEDIATYPE_Video);
    CMediaType audioOnly(&MEDIATYPE_Audio);
    CMediaType rgb32Any;
    rgb32Any.SetSubtype(&MEDIASUBTYPE_RGB32);
    CMediaType videoInfoNoBlock(&MEDIATYPE_Video);
    videoInfoNoBlock.SetFormatType(&FORMAT_VideoInfo);
    CMediaType otherBlock = MakeVideoType(MEDIASUBTYPE_RGB32);
    // Only the sign of the height differs, which is enough for a mismatch because the whole format
    // block is compared.
    reinterpret_cast<VIDEOINFOHEADER*>(otherBlock.Format())->bmiHeader.biHeight = -kHeight;
    CMediaType wrongFormat(&MEDIATYPE_Video);
    wrongFormat.SetFormatType(&FORMAT_VideoInfo2);
    const struct {
        const char* what;
        const CMediaType* partial;
        bool matches;
        bool partiallySpecified;
    } cases[] = {
        {"the same type", &full, true, false},
        {"major type only", &videoOnly, true, true},
        {"another major type", &audioOnly, false, true},
        {"subtype only", &rgb32Any, true, true},
        {"format type without a block", &videoInfoNoBlock, true, false},
        {"another format block", &otherBlock, false, false},
        {"another format type", &wrongFormat, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.matches, full.MatchesPartial(c.partial));
        EXPECT_EQ(c.partiallySpecified, c.partial->IsPartiallySpecified());
    }
}

TEST(MediaTypeTest, HeadersAndSubtypesFollowTheirRules)
{
    // Rows of a bitmap are padded to four bytes: width 3 at 24 bits is 9 bytes, padded to 12.
    BITMAPINFOHEADER header{};
    header.biWidth = 3;
    // A negative height means a top-down bitmap and counts by its magnitude: 5 rows of 12 bytes
    // give 60.
    header.biHeight = -5;
    header.biBitCount = 24;
    EXPECT_EQ(((3u * 24u + 31u) / 32u) * 4u * 5u, GetBitmapSize(&header));
    EXPECT_EQ(60u, GetBitmapSize(&header));

    const CMediaType video = MakeVideoType(MEDIASUBTYPE_RGB32);
    const BITMAPINFOHEADER* found = MediaTypeBitmapHeader(video);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(kWidth, found->biWidth);
    CMediaType truncated = video;
    // 20 bytes are too few for a video header, so the lookup must answer null rather than point
    // into a block that ends early.
    truncated.ReallocFormatBuffer(20);
    EXPECT_EQ(nullptr, MediaTypeBitmapHeader(truncated)) << "a short block has no header";

    // A FourCC subtype carries its four characters in Data1, while the rest of the identifier is
    // common to all such subtypes. RGB24 has a different tail and is therefore not taken for one.
    EXPECT_EQ(FourCC("YUY2"), MEDIASUBTYPE_YUY2.Data1);
    EXPECT_TRUE(IsFourCCMediaSubtype(MEDIASUBTYPE_YUY2));
    EXPECT_TRUE(IsFourCCMediaSubtype(FourCCMediaSubtype(FourCC("XVID"))));
    EXPECT_FALSE(IsFourCCMediaSubtype(MEDIASUBTYPE_RGB24));
    EXPECT_EQ(WAVE_FORMAT_PCM, MEDIASUBTYPE_PCM.Data1);
    EXPECT_EQ(std::string("{E436EBB3-524F-11CE-9F53-0020AF0BA770}"),
              GuidToString(CLSID_FilterGraph));
}

} // namespace
