// The wave-output header and the media types header both define WAVEFORMATEX: together in one
// translation unit, in either order, they must agree on one definition.
#include "platform/audio/WaveOut.h"
#include "platform/dshow/MediaTypes.h"

#include <gtest/gtest.h>

#include <type_traits>

TEST(WaveFormatHeaders, BothHeadersShareOneWaveFormat)
{
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = 44100;
    format.wBitsPerSample = 16;
    // The wave-output type and the media type's format block are the same type.
    LPCWAVEFORMATEX asWaveOut = &format;
    WAVEFORMATEXTENSIBLE extensible{};
    extensible.Format = *asWaveOut;
    EXPECT_EQ(44100u, extensible.Format.nSamplesPerSec);
    EXPECT_EQ(18u, sizeof(WAVEFORMATEX));
    EXPECT_EQ(1, WAVE_FORMAT_PCM);
}
