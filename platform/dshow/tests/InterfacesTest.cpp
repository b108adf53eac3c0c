/*
 * Compares interface, class and category identifiers with one another and checks the text form of
 * one class identifier.
 */
#include <gtest/gtest.h>

#include "platform/dshow/CompressionInterfaces.h"

namespace {

// The identifiers that callers compare by value must stay distinct from each other.
TEST(InterfacesTest, IdentifiersAreDistinct)
{
    const GUID ids[] = {
        IID_IAMVfwCompressDialogs, IID_IAMAudioInputMixer, IID_IDVEnc,
        IID_IConfigInterleaving,   IID_IConfigAsfWriter,   IID_IConfigAsfWriter2,
        IID_IDMOWrapperFilter,     CLSID_DMOWrapperFilter, DMOCATEGORY_VIDEO_DECODER,
        DMOCATEGORY_AUDIO_DECODER, IID_IAMStreamControl,   IID_IAMVideoCompression,
        IID_IAMStreamConfig,       IID_IBaseFilter,        IID_IPin,
        IID_IMediaSeeking,         IID_IMediaEventEx,      IID_IFilterGraph2,
        IID_IVideoWindow,          IID_ICreateDevEnum,     IID_IFileSinkFilter};
    // The inner index starts one past the outer one, so each pair is compared once and no
    // identifier with itself: 21 entries make 210 pairs. A newly declared identifier is covered
    // only after it is added to the array.
    for (size_t i = 0; i < std::size(ids); ++i)
        for (size_t j = i + 1; j < std::size(ids); ++j)
            EXPECT_FALSE(IsEqualGUID(ids[i], ids[j])) << i << " and " << j;
    EXPECT_EQ(std::string("{94297043-BD82-4DFD-B0DE-8177739C6D20}"),
              GuidToString(CLSID_DMOWrapperFilter));
}

} // namespace
