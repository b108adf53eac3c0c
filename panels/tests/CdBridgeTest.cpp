// The bridge's audio CD rows: the CD batch's output settings, the drive, the track and its
// length reach the converter, the full output path is the batch's folder followed directly by the
// track's output name, and a track set up for playback hands over its number.
#include <gtest/gtest.h>

#include <string>

#include "graph/admin/CAudioCdAdministrators.h"
#include "media/CAudioCdBatch.h"
#include "media/CAudioCdReader.h"
#include "panels/UDirectShowBridge.h"

namespace {

class CVisibleCdConverter : public CAudioCdConverterAdministrator {
public:
    using CAudioCdConverterAdministrator::mAdapterId;
    using CAudioCdConverterAdministrator::mInputDuration;
    using CAudioCdConverterAdministrator::mScsiId;
    using CAudioCdConverterAdministrator::mTrackNumber;
    using CAudioWriterAdministrator::mAudioCodec;
    using CAudioWriterAdministrator::mFilePath;
    using CAudioWriterAdministrator::mSplitterType;
};

class CVisibleCdPlayback : public CAudioCdPlaybackAdministrator {
public:
    using CAudioCdPlaybackAdministrator::mTrackNumber;
};

TEST(CdBridge, TheConverterTakesOutputDriveTrackAndFullPath)
{
    CAudioCdBatch batch;
    batch.GetVideoType().SetSplitterType(kSplitterWav);
    batch.GetVideoType().GetAudioCodec().SetDisplayName("PCM");
    batch.GetOutputFile().SetFilePath("/music/");
    CAudioCdReader reader;
    reader.GetAudioCdTrack().SetTrackNumber(4);
    reader.GetAudioCdTrack().SetBlockCount(750);
    reader.GetOutputFile().SetFilePath("Track05.wav");

    CVisibleCdConverter converter;
    UDirectShowBridge::Apply(2, 5, converter);
    UDirectShowBridge::Apply(batch, reader, converter);
    EXPECT_EQ(converter.mAdapterId, 2);
    EXPECT_EQ(converter.mScsiId, 5);
    EXPECT_EQ(converter.mTrackNumber, 4);
    EXPECT_DOUBLE_EQ(converter.mInputDuration, 10.0);
    EXPECT_EQ(converter.mSplitterType, kSplitterWav);
    EXPECT_EQ(std::string(converter.mAudioCodec), "PCM");
    EXPECT_EQ(std::string(converter.mFilePath), "/music/Track05.wav")
        << "the full path replaces the folder the output row set";

    CVisibleCdPlayback playback;
    UDirectShowBridge::Apply(playback, reader);
    EXPECT_EQ(playback.mTrackNumber, 4);
}

} // namespace
