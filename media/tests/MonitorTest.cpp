// The file-name and writer monitors: the names they give after additions, type changes by
// hand, loads of a list and loads of a settings file, and how they follow what they observe.
#include <gtest/gtest.h>

#include "media/CAudioBatchFileNameMonitor.h"
#include "media/CAudioCdBatchFileNameMonitor.h"
#include "media/CAudioFileNameMonitor.h"
#include "media/CAudioWriterMonitor2.h"
#include "media/CVideoBatch.h"
#include "media/CVideoBatchFileNameMonitor.h"
#include "media/CVideoFileNameMonitor.h"
#include "media/tests/MediaKeys.h"

using namespace mediatest;

namespace {

// The item is made on the heap and the tests pass it on without deleting it, so they rely on the
// batch to own it. With the default output path, a name found later can only have come from a
// monitor.
CAudioReader* MakeItem(const char* input, const char* output = "")
{
    auto* item = new CAudioReader;
    item->GetInputFile().SetFilePath(input);
    item->GetOutputFile().SetFilePath(output);
    return item;
}

// Gives the output path of one item. The index must name a reader in the list, since the result of
// GetFile is used unchecked.
std::string OutputOf(const CMediaBatch& batch, int index)
{
    return Str(batch.GetFile(index)->GetOutputFile().GetFilePath());
}

// The extensions by container type, as the system's table gives them: video, audio.
struct SExtension {
    ESplitterType type;
    const char* video;
    const char* audio;
};
// "err" is the extension expected where a container has none of that kind: MPEG-2 has one for
// video but not for audio, WAV and Ogg the other way round.
const SExtension kExtensions[] = {
    {kSplitterAvi, "avi", "avi"},        {kSplitterMpeg1, "mpg", "mp3"},
    {kSplitterMpeg2, "mpg", "err"},      {kSplitterWindowsMedia, "wmv", "wma"},
    {kSplitterWav, "err", "wav"},        {kSplitterOgg, "err", "ogg"},
    {kSplitterQuickTime, "err", "err"},  {kSplitterDetect, "err", "err"},
    {kSplitterMpeg2Demux, "err", "err"},
};

// Runs each container through the batch monitors and the single-file monitors, which must agree on
// the extension. The CD monitor is held to the audio column.
TEST(FileNameMonitor, ExtensionTables)
{
    for (const SExtension& e : kExtensions) {
        SCOPED_TRACE(e.type);
        CVideoBatch batch;
        batch.GetVideoType().SetSplitterType(e.type);
        CVideoBatchFileNameMonitor video;
        CAudioBatchFileNameMonitor audio;
        // The type is already set when the monitors are attached, so the extension has to come
        // from the state of the batch and not from a change notice.
        video.SetBatch(&batch);
        audio.SetBatch(&batch);
        EXPECT_EQ(Str(video.GetExtension()), e.video);
        EXPECT_EQ(Str(audio.GetExtension()), e.audio);
        CAudioCdBatch cd;
        cd.GetVideoType().SetSplitterType(e.type);
        CAudioCdBatchFileNameMonitor cdMonitor;
        cdMonitor.SetBatch(&cd);
        EXPECT_EQ(Str(cdMonitor.GetExtension()), e.audio);
        CMediaInfo info;
        info.SetSplitterType(e.type);
        CVideoFileNameMonitor videoFile;
        CAudioFileNameMonitor audioFile;
        videoFile.SetMediaInfo(&info);
        audioFile.SetMediaInfo(&info);
        EXPECT_EQ(Str(videoFile.GetExtension()), e.video);
        EXPECT_EQ(Str(audioFile.GetExtension()), e.audio);
        // The base monitor knows no container: it answers "err" even for a type that has both
        // extensions.
        CBatchFileNameMonitor base;
        base.SetBatch(&batch);
        EXPECT_EQ(Str(base.GetExtension()), "err");
    }
    // A monitor that was never given a batch or media info must still answer, with "err", and not
    // reach through a null pointer.
    EXPECT_EQ(Str(CVideoBatchFileNameMonitor().GetExtension()), "err");
    EXPECT_EQ(Str(CAudioFileNameMonitor().GetExtension()), "err");
    EXPECT_EQ(Str(CAudioCdBatchFileNameMonitor().GetExtension()), "err");
}

// An added item is named from its input file: folder and old extension go, and the extension of
// the current type is put on. A later type change renames the items already in the list as well.
TEST(FileNameMonitor, AddsAndTypeChangesRenameEveryItem)
{
    CVideoBatch batch;
    CVideoBatchFileNameMonitor monitor;
    monitor.SetBatch(&batch);
    batch.AddFile(MakeItem("/a/clip.mpeg"));
    EXPECT_EQ(OutputOf(batch, 0), "clip.avi");
    batch.GetVideoType().SetSplitterType(kSplitterMpeg1);
    batch.AddFile(MakeItem("/a/clip"));
    // The dot in the folder "x.y" must not be taken for the start of the extension, and the item
    // before it has no extension to replace at all.
    batch.AddFile(MakeItem("/b/x.y/holiday.mov"));
    EXPECT_EQ(OutputOf(batch, 1), "clip.mpg");
    EXPECT_EQ(OutputOf(batch, 2), "holiday.mpg");
    batch.GetVideoType().SetSplitterType(kSplitterWindowsMedia);
    EXPECT_EQ(OutputOf(batch, 0), "clip.wmv");
    // Items 0 and 1 now share one name. The monitor does not make names unique, so two inputs with
    // the same base name get the same output name.
    EXPECT_EQ(OutputOf(batch, 1), "clip.wmv");
    EXPECT_EQ(OutputOf(batch, 2), "holiday.wmv");
    batch.GetVideoType().SetSplitterType(kSplitterWav);
    // A container without a video extension still causes a rename, and "err" shows up in the name.
    EXPECT_EQ(OutputOf(batch, 0), "clip.err");
}

// The list accepts objects that are not readers. A rename walks the whole list, so it has to check
// the type of each entry before treating it as an item.
TEST(FileNameMonitor, ForeignObjectInTheListIsLeftAlone)
{
    CVideoBatch batch;
    CVideoBatchFileNameMonitor monitor;
    monitor.SetBatch(&batch);
    auto* foreign = new CPersistFile;
    foreign->SetFilePath("/not/an/item.mov");
    // The foreign object takes index 0, which is why the clip is looked up at index 1 below.
    batch.GetFiles()->Add(foreign);
    batch.AddFile(MakeItem("/a/clip.mov"));
    batch.GetVideoType().SetSplitterType(kSplitterMpeg2);
    EXPECT_EQ(Str(foreign->GetFilePath()), "/not/an/item.mov");
    EXPECT_EQ(OutputOf(batch, 1), "clip.mpg");
}

TEST(FileNameMonitor, WiringRenamesNothingAndSecondBatchTakesOver)
{
    CVideoBatch first, second;
    first.AddFile(MakeItem("/a/one.mov", "kept.name"));
    CVideoBatchFileNameMonitor monitor;
    monitor.SetBatch(&first);
    // Setting the same batch again must not register the monitor twice; the listener counts of 1
    // below would otherwise be 2, and each notice would be handled twice.
    monitor.SetBatch(&first);
    EXPECT_EQ(OutputOf(first, 0), "kept.name");
    EXPECT_EQ(first.GetVideoType().GetListenerCount(), 1);
    EXPECT_EQ(first.GetFiles()->GetListenerCount(), 1);
    // Taking a new batch has to unregister from the old one first. After this, neither a type
    // change nor an added item in the first batch may alter a name there.
    monitor.SetBatch(&second);
    EXPECT_EQ(first.GetVideoType().GetListenerCount(), 0);
    first.GetVideoType().SetSplitterType(kSplitterMpeg1);
    first.AddFile(MakeItem("/a/two.mov", "untouched"));
    EXPECT_EQ(OutputOf(first, 0), "kept.name");
    EXPECT_EQ(OutputOf(first, 1), "untouched");
    second.AddFile(MakeItem("/a/three.mov"));
    EXPECT_EQ(OutputOf(second, 0), "three.avi");
    // Null detaches the monitor, so the next item keeps the output name that it was made with.
    monitor.SetBatch(nullptr);
    second.AddFile(MakeItem("/a/four.mov", "none"));
    EXPECT_EQ(OutputOf(second, 1), "none");
}

// The saved output names are deliberately stale. After the load they must be rebuilt from the
// input paths and the loaded type, so "stale.avi" becomes "one.mpg".
TEST(FileNameMonitor, LoadedListIsNamedItemByItem)
{
    CVideoBatch saved;
    saved.GetVideoType().SetSplitterType(kSplitterMpeg1);
    saved.AddFile(MakeItem("/a/one.mov", "stale.avi"));
    saved.AddFile(MakeItem("/a/two.avi", "stale2.avi"));
    CPersistStorage storage;
    saved.Save(storage);

    CVideoBatch batch;
    batch.AddFile(MakeItem("/z/old.mov"));
    CVideoBatchFileNameMonitor monitor;
    monitor.SetBatch(&batch);
    // The output type is saved ahead of the list, so MPEG-1 is already in place when the items
    // arrive. The load also replaces the old item, which leaves two and not three.
    batch.Load(storage);
    ASSERT_EQ(batch.GetFileCount(), 2);
    EXPECT_EQ(OutputOf(batch, 0), "one.mpg");
    EXPECT_EQ(OutputOf(batch, 1), "two.mpg");
}

TEST(FileNameMonitor, OpeningASettingsFileRenamesEveryItem)
{
    // A settings file is one saved output type.
    CVideoType settings;
    settings.SetSplitterType(kSplitterWindowsMedia);
    CPersistStorage storage;
    settings.Save(storage);

    CVideoBatch batch;
    CVideoBatchFileNameMonitor monitor;
    monitor.SetBatch(&batch);
    batch.AddFile(MakeItem("/a/clip.mov"));
    batch.AddFile(MakeItem("/a/other.mpg"));
    ASSERT_EQ(OutputOf(batch, 0), "clip.avi");
    // A load is announced by the loaded notice and not by the splitter-type code, so the monitor
    // has to act on both. Without that, the names would stay at "clip.avi".
    batch.GetVideoType().Load(storage);
    EXPECT_EQ(batch.GetVideoType().GetSplitterType(), kSplitterWindowsMedia);
    EXPECT_EQ(OutputOf(batch, 0), "clip.wmv");
    EXPECT_EQ(OutputOf(batch, 1), "other.wmv");
    // A later change by hand renames as before.
    batch.GetVideoType().SetSplitterType(kSplitterAvi);
    EXPECT_EQ(OutputOf(batch, 1), "other.avi");
}

TEST(FileNameMonitor, BatchGoingFirstLeavesTheMonitorSafe)
{
    // The monitor is declared outside the block so that it outlives the batch. The dying batch
    // must clear both the monitor's pointer and its broadcaster entries.
    CVideoBatchFileNameMonitor monitor;
    {
        CVideoBatch batch;
        monitor.SetBatch(&batch);
        batch.AddFile(MakeItem("/a/clip.mov"));
    }
    EXPECT_EQ(monitor.GetBatch(), nullptr);
    EXPECT_EQ(monitor.GetBroadcasterCount(), 0);
    // These calls come after the batch is gone and must do nothing, without touching the destroyed
    // object.
    monitor.UpdateAll();
    monitor.SetBatch(nullptr);
    EXPECT_EQ(Str(monitor.GetExtension()), "err");
}

// Copying a monitor has to register the copy as a listener of its own; copying the pointer alone
// would leave it deaf.
TEST(FileNameMonitor, CopyObservesTheSameBatch)
{
    CVideoBatch batch;
    auto* monitor = new CVideoBatchFileNameMonitor;
    monitor->SetBatch(&batch);
    CVideoBatchFileNameMonitor copy(*monitor);
    // With the original deleted, the rename below can only come from the copy.
    delete monitor;
    EXPECT_EQ(copy.GetBatch(), &batch);
    batch.AddFile(MakeItem("/a/clip.mov"));
    EXPECT_EQ(OutputOf(batch, 0), "clip.avi");
    CVideoBatch other;
    CVideoBatchFileNameMonitor assigned;
    assigned.SetBatch(&other);
    // Assignment leaves the batch observed before and joins that of the source. The count of 2
    // that follows is made up of copy and assigned.
    assigned = copy;
    EXPECT_EQ(other.GetVideoType().GetListenerCount(), 0);
    EXPECT_EQ(batch.GetVideoType().GetListenerCount(), 2);
}

// Track numbers are stored from zero and shown from one, padded to at least two digits: 8 gives
// "Track09" and 99 gives "Track100". For 255 the one must be added in a type wider than unsigned
// char, or the sum would wrap to 0 instead of giving 256.
TEST(CdFileNameMonitor, TrackNames)
{
    struct {
        unsigned char number;
        ESplitterType type;
        const char* name;
    } cases[] = {
        {0, kSplitterWav, "Track01.wav"},    {8, kSplitterWav, "Track09.wav"},
        {9, kSplitterWav, "Track10.wav"},    {11, kSplitterWav, "Track12.wav"},
        {98, kSplitterOgg, "Track99.ogg"},   {99, kSplitterMpeg1, "Track100.mp3"},
        {255, kSplitterAvi, "Track256.avi"}, {3, kSplitterMpeg2, "Track04.err"},
    };
    for (const auto& c : cases) {
        CAudioCdBatch batch;
        batch.GetVideoType().SetSplitterType(c.type);
        CAudioCdBatchFileNameMonitor monitor;
        monitor.SetBatch(&batch);
        auto* track = new CAudioCdReader;
        track->GetAudioCdTrack().SetTrackNumber(c.number);
        // The number is set before the track is added because the name is made at the moment of
        // adding.
        batch.AddTrack(track);
        EXPECT_EQ(Str(track->GetOutputFile().GetFilePath()), c.name);
    }
    CAudioCdBatch batch;
    CAudioCdBatchFileNameMonitor monitor;
    monitor.SetBatch(&batch);
    auto* track = new CAudioCdReader;
    batch.AddTrack(track);
    // A type change renames tracks too. A track whose number was never set counts as number 0,
    // hence "Track01".
    batch.GetVideoType().SetSplitterType(kSplitterWindowsMedia);
    EXPECT_EQ(Str(track->GetOutputFile().GetFilePath()), "Track01.wma");
}

// The CD monitor is held to the same lifetime rule as the video one, here with a track in the list
// when the batch dies.
TEST(CdFileNameMonitor, BatchGoingFirstLeavesTheMonitorSafe)
{
    CAudioCdBatchFileNameMonitor monitor;
    {
        CAudioCdBatch batch;
        monitor.SetBatch(&batch);
        batch.AddTrack(new CAudioCdReader);
    }
    EXPECT_EQ(monitor.GetBatch(), nullptr);
    EXPECT_EQ(monitor.GetBroadcasterCount(), 0);
    monitor.UpdateAll();
    monitor.SetBatch(nullptr);
    EXPECT_EQ(Str(monitor.GetExtension()), "err");
}

// Unlike the batch monitors, this one edits the path that the file already has: only the extension
// after the last name part changes, so the folder "dir.v1" stays whole.
TEST(MediaFileNameMonitor, RewritesTheExtensionAndKeepsTheFolder)
{
    CMediaInfo info;
    CPersistFile file;
    file.SetFilePath("/out/dir.v1/song.wav");
    CAudioFileNameMonitor monitor;
    monitor.SetMediaInfo(&info);
    info.SetSplitterType(kSplitterMpeg1); // no file yet: nothing to do
    monitor.SetFile(&file);
    EXPECT_EQ(Str(file.GetFilePath()), "/out/dir.v1/song.wav"); // setting renames nothing
    info.SetSplitterType(kSplitterOgg);
    EXPECT_EQ(Str(file.GetFilePath()), "/out/dir.v1/song.ogg");
    info.SetSplitterType(kSplitterWindowsMedia);
    EXPECT_EQ(Str(file.GetFilePath()), "/out/dir.v1/song.wma");
    // A path without a name part is left alone.
    file.SetFilePath("/out/");
    info.SetSplitterType(kSplitterWav);
    EXPECT_EQ(Str(file.GetFilePath()), "/out/");
    monitor.SetFile(nullptr);
    // An update without a file must return without doing anything.
    monitor.Update();
}

// Some containers force one audio type, others only rule some out: AVI keeps PCM and WMA but turns
// Vorbis into MP3, while WAV makes everything here PCM. MPEG-2 leaves the codec as it is.
TEST(AudioWriterMonitor, AudioTypeFollowsTheFileType)
{
    struct {
        ESplitterType type;
        EAudioType before;
        EAudioType after;
    } cases[] = {
        {kSplitterAvi, kAudioPcm, kAudioPcm},
        {kSplitterAvi, kAudioOggVorbis, kAudioMp3},
        {kSplitterAvi, kAudioWmaV2, kAudioWmaV2},
        {kSplitterMpeg1, kAudioPcm, kAudioMp3},
        {kSplitterWindowsMedia, kAudioPcm, kAudioWmaV2},
        {kSplitterWav, kAudioMp3, kAudioPcm},
        {kSplitterOgg, kAudioPcm, kAudioOggVorbis},
        {kSplitterMpeg2, kAudioMp3, kAudioMp3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.before);
        CVideoType type;
        // Attaching the monitor updates the codec at once. Under the default AVI type, Vorbis
        // would already turn into MP3 there and the check of the starting value would fail.
        type.SetSplitterType(kSplitterQuickTime); // a type the monitor leaves alone
        type.GetAudioCodec().SetAudioType(c.before);
        CAudioWriterMonitor2 monitor;
        monitor.SetVideoType(&type);
        EXPECT_EQ(type.GetAudioCodec().GetAudioType(), c.before);
        // The recorder starts only now, so it counts just what the type change causes: one notice
        // if the audio type differs, none if it stays the same.
        CNoticeRecorder codec;
        codec.Listen(type.GetAudioCodec());
        type.SetSplitterType(c.type);
        EXPECT_EQ(type.GetAudioCodec().GetAudioType(), c.after);
        EXPECT_EQ(codec.Codes().size(), c.before == c.after ? 0u : 1u);
    }
}

TEST(AudioWriterMonitor, SettingTheTypeUpdatesAndOtherSendersAreIgnored)
{
    CVideoType type;
    type.SetSplitterType(kSplitterWav);
    type.GetAudioCodec().SetAudioType(kAudioMp3);
    CAudioWriterMonitor2 monitor;
    monitor.SetVideoType(&type);
    EXPECT_EQ(type.GetAudioCodec().GetAudioType(), kAudioPcm);
    // "mdig" from another object that the monitor happens to hear changes nothing.
    CMediaInfo stranger;
    stranger.AddListener(&monitor);
    // MP3 is put back by hand although the type is WAV. If the monitor acted on the stranger's
    // notice, it would apply its own type again and the value would return to PCM.
    type.GetAudioCodec().SetAudioType(kAudioMp3);
    stranger.SetSplitterType(kSplitterMpeg2);
    EXPECT_EQ(type.GetAudioCodec().GetAudioType(), kAudioMp3);
    monitor.SetVideoType(nullptr);
    type.SetSplitterType(kSplitterOgg);
    EXPECT_EQ(type.GetAudioCodec().GetAudioType(), kAudioMp3);
}

} // namespace
