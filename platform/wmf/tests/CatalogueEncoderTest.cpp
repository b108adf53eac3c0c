// Every stream of the system catalogue can be encoded by FFmpeg as described, so that a profile
// the user picks never fails in the ASF writer for its own settings.
#include <gtest/gtest.h>

#include "WmfTestSupport.h"
#include "platform/av/AudioEncoder.h"
#include "platform/av/VideoEncoder.h"

using namespace wmftest;

TEST(WmfCatalogueEncoders, EveryStreamOpensItsEncoder)
{
    const std::vector<CatalogueProfile>& catalogue = ReadCatalogueFile();
    ASSERT_FALSE(catalogue.empty());
    for (const CatalogueProfile& profile : catalogue) {
        for (const CatalogueStream& stream : profile.streams) {
            SCOPED_TRACE(profile.name + ": " + stream.codec);
            std::string error;
            if (stream.video) {
                av::VideoEncoderSettings settings;
                settings.width = stream.width;
                settings.height = stream.height;
                settings.rateNumerator = stream.rateNumerator;
                settings.rateDenominator = stream.rateDenominator;
                settings.bitRate = stream.bitrate;
                settings.globalHeader = true;  // as the ASF muxer asks
                EXPECT_TRUE(av::VideoEncoder::Open(stream.codec, settings, &error)) << error;
            } else {
                av::AudioEncoderSettings settings;
                settings.input.sampleRate = stream.sampleRate;
                settings.input.channels = stream.channels;
                settings.bitRate = stream.bitrate;
                settings.globalHeader = true;
                EXPECT_TRUE(av::AudioEncoder::Open(stream.codec, settings, &error)) << error;
            }
        }
    }
}
