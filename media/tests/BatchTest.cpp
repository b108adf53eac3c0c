// Files, inputs, items and batches: path operations, the two Duration setters, the list
// operations and their announcements, and the saved form of a conversion list key by key,
// including lists crafted to hold what a list may not.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "media/CAudioBatch.h"
#include "media/CVideoBatch.h"
#include "media/tests/MediaKeys.h"

using namespace mediatest;

namespace {

// Checks file paths, media inputs and the batches that list items for conversion. MakeItem fills
// an item with fixed input data; the caller owns it until AddFile hands it to a batch, which
// deletes what it still holds at its end. Recorders listen to the batch's list, because adding and
// removing are announced there and not by the batch. The saving tests compare keys one by one, and
// the loading tests also feed in streams built or damaged by hand, where a bad item ends the list
// and the items before it stay.
CAudioReader* MakeItem(const char* input, double duration = 12.5)
{
    auto* item = new CAudioReader;
    item->GetInputFile().SetFilePath(input);
    item->GetVideoInput().SetSplitterType(kSplitterMpeg1);
    item->GetVideoInput().SetDuration(duration);
    item->GetVideoInput().GetAudioInfo().SetAudioType(kAudioMpeg);
    item->GetVideoInput().GetAudioInfo().SetSampleRate(44100);
    item->GetVideoInput().GetAudioInfo().SetChannelCount(2);
    item->GetVideoInput().GetAudioInfo().SetBitsPerSample(16);
    item->GetVideoInput().GetVideoInfo().SetWidth(352);
    item->GetVideoInput().GetVideoInfo().SetHeight(288);
    item->GetVideoInput().GetVideoInfo().SetFrameRate(25.0);
    item->GetVideoInput().GetVideoInfo().SetVideoType(kVideoMpeg1);
    item->GetOutputFile().SetFilePath("out.avi");
    return item;
}

// The path is split at its last slash, which belongs to neither part: "/in/" gives an empty name
// and the folder "/in". Without a slash both calls return the whole path, so a caller cannot take
// the folder of "clip.mov" for a real one.
TEST(PersistFile, PathParts)
{
    struct {
        const char* path;
        const char* name;
        const char* folder;
    } cases[] = {
        {"/in/clip.mov", "clip.mov", "/in"},
        {"clip.mov", "clip.mov", "clip.mov"},
        {"/a.b/c", "c", "/a.b"},
        {"/in/", "", "/in"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        CPersistFile file;
        file.SetFilePath(c.path);
        EXPECT_EQ(Str(file.GetFileNameOnly()), c.name) << c.path;
        EXPECT_EQ(Str(file.GetPathOnly()), c.folder) << c.path;
    }
}

// The extension is what follows the last dot of the file name, so "a.b.mov" loses just "mov" and
// the dot in the folder "/in.d" does not count. The new one may come with or without its dot, a
// name without an extension gets one, and an empty one takes the dot away too.
TEST(PersistFile, ReplaceExtension)
{
    struct {
        const char* path;
        const char* extension;
        const char* result;
    } cases[] = {
        {"/in/clip.mov", "avi", "/in/clip.avi"}, {"/in/clip.mov", ".avi", "/in/clip.avi"},
        {"/in/clip.mov", "", "/in/clip"},        {"/in/a.b.mov", "avi", "/in/a.b.avi"},
        {"/in/clip", "avi", "/in/clip.avi"},     {"/in.d/clip", "mpg", "/in.d/clip.mpg"},
    };
    for (const auto& c : cases) {
        CPersistFile file;
        file.SetFilePath(c.path);
        CNoticeRecorder recorder;
        recorder.Listen(file);
        const bool changed = file.ReplaceExtension(c.extension);
        EXPECT_EQ(Str(file.GetFilePath()), c.result) << c.path << " " << c.extension;
        // The returned value, the text and the notice must agree: a path that differs from the old
        // one means true and one notice, an equal one false and none.
        EXPECT_EQ(changed, std::string(c.path) != c.result);
        EXPECT_EQ(recorder.Codes().size(), changed ? 1u : 0u);
    }
    CPersistFile empty;
    CNoticeRecorder recorder;
    recorder.Listen(empty);
    // An empty path stays empty and does not become ".avi".
    EXPECT_FALSE(empty.ReplaceExtension("avi"));
    EXPECT_TRUE(empty.GetFilePath().IsEmpty());
    EXPECT_TRUE(recorder.Codes().empty());
}

TEST(PersistFile, SetterAndCopy)
{
    CPersistFile file;
    CNoticeRecorder recorder;
    recorder.Listen(file);
    EXPECT_TRUE(file.SetFilePath("/v/a.avi"));
    EXPECT_FALSE(file.SetFilePath("/v/a.avi"));
    EXPECT_EQ(recorder.Codes(), (std::vector<LONG>{Code("pssg")}));
    CPersistFile other;
    other.SetFilePath("/w/b.avi");
    recorder.Clear();
    // Assignment takes the path over without announcing it, unlike the setter, so a listener does
    // not hear of a copy.
    file = other;
    EXPECT_EQ(Str(file.GetFilePath()), "/w/b.avi");
    EXPECT_TRUE(recorder.Codes().empty());
}

// Both setters write the same duration but announce different codes, and the type through which
// the call is made picks the setter. The cast to CAudioInput therefore yields "aipv" on a video
// input. Setting 7.5 again through the other setter is no change, which shows that there is one
// value behind both.
TEST(Inputs, TwoDurationSettersOneDuration)
{
    CVideoInput input;
    CNoticeRecorder recorder;
    recorder.Listen(input);
    EXPECT_TRUE(input.SetDuration(5.0));
    EXPECT_TRUE(static_cast<CAudioInput&>(input).SetDuration(7.5));
    EXPECT_EQ(recorder.Codes(), (std::vector<LONG>{Code("vipv"), Code("aipv")}));
    EXPECT_EQ(input.GetDuration(), 7.5);
    EXPECT_FALSE(input.SetDuration(7.5));
    EXPECT_TRUE(input.IsInstanceOf(Code("aipt")));
    EXPECT_TRUE(input.IsInstanceOf(Code("mdif")));
    EXPECT_EQ(CAudioInput().GetSplitterType(), kSplitterAvi);
}

TEST(Inputs, VideoInputSecondDurationStands)
{
    CPersistStorage storage;
    CVideoInput input;
    input.SetDuration(3.0);
    input.Save(storage);
    // Change the second stored Duration (the value after the audio part) by building the
    // stream by hand: header, splitter, duration, audio object, duration, video object.
    CPersistStorage crafted;
    // The first three values are the header: serial, object id and version.
    crafted.Save(ULONG{0});
    crafted.Save(ULONG{1});
    crafted.Save(ULONG{2000});
    crafted.Save(LONG{kSplitterAvi});
    crafted.Save(1.0);
    CAudioInfo audio;
    audio.Save(crafted);
    crafted.Save(2.0);
    CVideoInfo video;
    video.Save(crafted);
    CVideoInput loaded;
    loaded.Load(crafted);
    // The load reads 1.0 first and 2.0 after the audio part, and the later value replaces the
    // earlier one.
    EXPECT_EQ(loaded.GetDuration(), 2.0);
    EXPECT_FALSE(crafted.HasReadPastEnd());
    // A second load into the same object replaces what the first one left.
    loaded.Load(storage);
    EXPECT_EQ(loaded.GetDuration(), 3.0);
}

TEST(Batch, FreshBatches)
{
    CVideoBatch video;
    EXPECT_EQ(video.GetVideoType().GetSplitterType(), kSplitterAvi);
    EXPECT_EQ(video.GetVideoType().GetVideoOutput().GetScaling(), kScaleToFit);
    EXPECT_EQ(video.GetVideoType().GetAudioCodec().GetAudioType(), kAudioPcm);
    EXPECT_TRUE(video.GetOutputFile().GetFilePath().IsEmpty());
    EXPECT_EQ(video.GetFileCount(), 0);
    CAudioBatch audio;
    EXPECT_EQ(audio.GetVideoType().GetSplitterType(), kSplitterWav);
    EXPECT_EQ(audio.GetVideoType().GetAudioCodec().GetAudioType(), kAudioPcm);
    // There is one output type object in a batch; GetAudioType gives its audio base, so a change
    // through either getter shows in both.
    EXPECT_EQ(&audio.GetAudioType(), static_cast<CAudioType*>(&audio.GetVideoType()));
    for (LONG type : {Code("vibc"), Code("mebc"), Code("auwr")})
        EXPECT_TRUE(video.IsInstanceOf(type));
    EXPECT_FALSE(video.IsInstanceOf(Code("aubc")));
}

TEST(Batch, ListOperations)
{
    CVideoBatch batch;
    CNoticeRecorder recorder;
    recorder.Listen(*batch.GetFiles());
    CNoticeRecorder batchRecorder;
    batchRecorder.Listen(batch);
    CAudioReader* a = MakeItem("/v/a.mpg");
    CAudioReader* b = MakeItem("/v/b.mpg");
    batch.AddFile(a);
    batch.AddFile(b);
    // The checks below index the notices, so a wrong count has to end the test here.
    ASSERT_EQ(recorder.Notices().size(), 2u);
    EXPECT_EQ(recorder.Notices()[0].what, msgListItemAdded);
    EXPECT_EQ(recorder.Notices()[0].value1, reinterpret_cast<LONG_PTR>(a));
    EXPECT_EQ(recorder.Notices()[0].value2, -1);
    EXPECT_EQ(recorder.Notices()[0].sender, batch.GetFiles());
    EXPECT_TRUE(batchRecorder.Codes().empty()); // the list announces, not the batch
    EXPECT_EQ(batch.GetFileCount(), 2);
    EXPECT_EQ(batch.GetFile(0), a);
    EXPECT_EQ(batch.GetFile(1), b);
    // An index outside the list, below or above, gives null and not an error.
    EXPECT_EQ(batch.GetFile(-1), nullptr);
    EXPECT_EQ(batch.GetFile(2), nullptr);
    EXPECT_EQ(batch.GetFileIndex(b), 1);

    // Removing and adding again moves the item to the end.
    recorder.Clear();
    batch.RemoveFile(a);
    EXPECT_EQ(batch.GetFileIndex(a), -1);
    batch.AddFile(a);
    EXPECT_EQ(batch.GetFile(0), b);
    EXPECT_EQ(batch.GetFile(1), a);
    EXPECT_EQ(recorder.Codes(), (std::vector<LONG>{msgListItemRemoved, msgListItemAdded}));

    // Removing an item that is not in the list announces all the same and changes nothing.
    CAudioReader stranger;
    recorder.Clear();
    // The stranger lives on the stack, so the removal must not delete it. A listener cannot
    // conclude from the notice that the list got shorter.
    batch.RemoveFile(&stranger);
    EXPECT_EQ(recorder.Codes(), (std::vector<LONG>{msgListItemRemoved}));
    EXPECT_EQ(batch.GetFileCount(), 2);

    // A removed item belongs to the caller again.
    batch.RemoveFile(b);
    delete b;
    EXPECT_EQ(batch.GetFileCount(), 1);
}

// An item added twice stands twice but the batch deletes it once (the sanitizer checks the
// deletion).
TEST(Batch, ItemAddedTwiceIsDeletedOnce)
{
    // The batch is made on the heap so that it can be deleted while the recorder still listens.
    // The notices follow the entries, not the objects: one item standing twice is announced as
    // removed twice.
    auto* batch = new CVideoBatch;
    CAudioReader* item = MakeItem("/v/twice.mpg");
    batch->AddFile(item);
    batch->AddFile(item);
    EXPECT_EQ(batch->GetFileCount(), 2);
    CNoticeRecorder recorder;
    recorder.Listen(*batch->GetFiles());
    delete batch;
    EXPECT_EQ(recorder.Codes(), (std::vector<LONG>{msgListItemRemoved, msgListItemRemoved}));
}

// Whatever is put into the list behind the batch's back, the batch never hands out a foreign
// object as an item.
TEST(Batch, ForeignObjectAddedToTheListIsNeverAnItem)
{
    CVideoBatch batch;
    batch.AddFile(MakeItem("/v/a.mpg"));
    batch.GetFiles()->Add(new CPersistFile); // the list owns it
    EXPECT_EQ(batch.GetFileCount(), 2);
    EXPECT_NE(batch.GetFile(0), nullptr);
    // The count includes the foreign object, so even an index below GetFileCount can give null and
    // callers have to check for it.
    EXPECT_EQ(batch.GetFile(1), nullptr);
}

TEST(Batch, SavedFormOfAFreshBatchEndsAtKeyFiftySeven)
{
    CVideoBatch batch;
    CRecordingStorage storage;
    batch.Save(storage);
    CKeys expected;
    AppendBatch(expected, batch);
    // The last four of the 58 keys belong to the list: three for its header and, at index 57, the
    // item count. The empty output path still takes its two keys, length and text.
    ASSERT_EQ(storage.Keys().size(), 58u);
    EXPECT_EQ(storage.Keys(), expected.Keys());
    EXPECT_EQ(storage.Keys()[57], (SKey{'L', "0"}));
}

TEST(Batch, SavedFormOfTwoItemsEndsAtKey129)
{
    CVideoBatch batch;
    batch.GetOutputFile().SetFilePath("/out/");
    batch.GetVideoType().SetSplitterType(kSplitterMpeg1);
    batch.AddFile(MakeItem("/v/a.mpg", 10.0));
    // The letters outside ASCII are written as their UTF-8 bytes. Each escape ends at the next
    // character, "t" or a space, because neither is a hexadecimal digit.
    batch.AddFile(MakeItem("/v/\xC3\xA9t\xC3\xA9 b.mpg", 20.0));
    CRecordingStorage storage;
    batch.Save(storage);
    CKeys expected;
    AppendBatch(expected, batch);
    // The items begin at key 58, right after the count, and take 36 keys each: the first starts at
    // 58, the second at 58 + 36 = 94, and 94 + 36 = 130 is the total.
    ASSERT_EQ(storage.Keys().size(), 130u); // keys "0" to "129"
    EXPECT_EQ(storage.Keys(), expected.Keys());
    // Each item starts with its type id at 58 + 36i.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(storage.Keys()[58 + 36 * i], (SKey{'L', "1635086948"}));
    // The output path stands just before the list's header, as its length in bytes and then its
    // text.
    EXPECT_EQ(storage.Keys()[52], (SKey{'N', "5"}));
    EXPECT_EQ(storage.Keys()[53], (SKey{'T', "/out/"}));
    EXPECT_EQ(storage.Keys()[129], (SKey{'T', "out.avi"}));
}

TEST(Batch, LoadReplacesTheItemsAndAnnouncesInOrder)
{
    CVideoBatch saved;
    saved.GetOutputFile().SetFilePath("/out/");
    saved.GetVideoType().GetVideoOutput().SetWidth(640);
    saved.AddFile(MakeItem("/v/new1.mpg", 1.0));
    saved.AddFile(MakeItem("/v/new2.mpg", 2.0));
    CPersistStorage storage;
    saved.Save(storage);

    CVideoBatch batch;
    // Three old items against two saved ones: a load that added to the list or overwrote it entry
    // by entry would end with another count or other notices.
    CAudioReader* old[3] = {MakeItem("/v/o1.mpg"), MakeItem("/v/o2.mpg"), MakeItem("/v/o3.mpg")};
    for (CAudioReader* item : old)
        batch.AddFile(item);
    CNoticeRecorder list, top;
    list.Listen(*batch.GetFiles());
    top.Listen(batch);
    batch.Load(storage);
    EXPECT_FALSE(storage.HasReadPastEnd());

    // The list empties itself from the end, old[2] first and old[0] last, then adds the two new
    // items, and announces its own load after them: 3 + 2 + 1 = 6 notices.
    ASSERT_EQ(list.Notices().size(), 6u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.Notices()[i].what, msgListItemRemoved);
        // The old items are used as addresses here and not followed, since the load has taken them
        // out of the list.
        EXPECT_EQ(list.Notices()[i].value1, reinterpret_cast<LONG_PTR>(old[2 - i])); // last first
    }
    EXPECT_EQ(list.Notices()[3].what, msgListItemAdded);
    EXPECT_EQ(list.Notices()[4].what, msgListItemAdded);
    EXPECT_EQ(list.Notices()[5].what, msgObjectLoaded);
    // The batch itself announces one thing, its finished load.
    EXPECT_EQ(top.Codes(), (std::vector<LONG>{msgObjectLoaded}));

    ASSERT_EQ(batch.GetFileCount(), 2);
    EXPECT_EQ(Str(batch.GetFile(0)->GetInputFile().GetFilePath()), "/v/new1.mpg");
    EXPECT_EQ(batch.GetFile(1)->GetVideoInput().GetDuration(), 2.0);
    EXPECT_EQ(Str(batch.GetOutputFile().GetFilePath()), "/out/");
    EXPECT_EQ(batch.GetVideoType().GetVideoOutput().GetWidth(), 640);
    // Equal keys mean that the loaded batch took over the saved serials and object ids too, not
    // just the settings.
    CRecordingStorage a, b;
    saved.Save(a);
    batch.Save(b);
    EXPECT_EQ(a.Keys(), b.Keys());
}

TEST(Batch, ForeignClassInTheListEndsTheLoadThere)
{
    // The stream: the batch's writer part and list header as a real save makes them, then
    // three items of which the second is of another registered class.
    for (LONG foreignType : {Code("pssf"), Code("vibc"), Code("list"), Code("ainf")}) {
        SCOPED_TRACE(foreignType);
        CPersistStorage storage;
        CVideoBatch source;
        // A saved batch has to be rebuilt part by part in the order of a real save: header, output
        // type, output file, then the list's header and count. A part out of place would make the
        // load fail for another reason than the foreign item.
        storage.Save(source.GetSerial());
        storage.Save(source.GetObjectId());
        storage.Save(kPersistVersion);
        source.GetVideoType().Save(storage);
        source.GetOutputFile().Save(storage);
        storage.Save(ULONG{0});
        storage.Save(ULONG{99});
        storage.Save(kPersistVersion);
        storage.Save(LONG{3});
        CAudioReader* first = MakeItem("/v/first.mpg");
        // The items go in through SaveComplete and not Save, because an item in the list stands
        // behind its type id, from which the load knows what to create.
        first->SaveComplete(storage);
        CPersistObject* foreign = CMetaClassController::CreateOne(foreignType);
        // The type has to be a registered one. Otherwise this would repeat the case of the unknown
        // type id and say nothing about an object that can be made but is no item.
        ASSERT_NE(foreign, nullptr);
        foreign->SaveComplete(storage);
        CAudioReader* third = MakeItem("/v/third.mpg");
        third->SaveComplete(storage);

        CVideoBatch batch;
        batch.Load(storage);
        // The count in the stream says 3, but the load stops at the second object. The third is a
        // proper item and is lost all the same; the first stays.
        ASSERT_EQ(batch.GetFileCount(), 1);
        ASSERT_NE(batch.GetFile(0), nullptr);
        EXPECT_TRUE(batch.GetFile(0)->IsInstanceOf(kTypeIdAudioReader));
        EXPECT_EQ(Str(batch.GetFile(0)->GetInputFile().GetFilePath()), "/v/first.mpg");
        // Every object in the list really is an item.
        for (int i = 0; i < batch.GetFiles()->GetItemCount(); ++i)
            EXPECT_TRUE(batch.GetFiles()->GetAt(i)->IsInstanceOf(kTypeIdAudioReader));
        // These three were saved but not added to a batch, so the test still owns them.
        delete first;
        delete foreign;
        delete third;
    }
}

TEST(Batch, UnknownTypeIdEndsTheLoadThere)
{
    CVideoBatch source;
    source.AddFile(MakeItem("/v/first.mpg"));
    source.AddFile(MakeItem("/v/second.mpg"));
    CPersistStorage storage;
    source.Save(storage);
    // The same stream with the second item's type id made unknown.
    ULONG size = 0;
    const unsigned char* bytes = storage.GetData(size);
    // The bytes are copied because the storage gives them out as const and one of them is to be
    // changed.
    std::vector<unsigned char> data(bytes, bytes + size);
    // Find the second type id: the stored bytes of "aurd" in the stream's substitution.
    const unsigned char* save = CPersistStorage::SaveLookup();
    // The storage keeps each byte replaced through a table, so the letters have to go through the
    // same table before they can be searched for.
    const unsigned char id[4] = {save['a'], save['u'], save['r'], save['d']};
    std::vector<size_t> at;
    // Adding 4 to the index, instead of taking 4 from the size, keeps the unsigned comparison
    // right for data shorter than four bytes.
    for (size_t i = 0; i + 4 <= data.size(); ++i)
        if (std::equal(id, id + 4, data.begin() + static_cast<long>(i)))
            at.push_back(i);
    // Two hits, one for each item, show that the pattern does not turn up by chance elsewhere;
    // otherwise the change below could hit a wrong place.
    ASSERT_EQ(at.size(), 2u);
    // The second id now reads "zurd", which no class has registered, while the length of the
    // stream stays the same.
    data[at[1]] = save['z'];
    CPersistStorage damaged;
    damaged.SetData(data.data(), static_cast<ULONG>(data.size()));
    CVideoBatch batch;
    batch.Load(damaged);
    ASSERT_EQ(batch.GetFileCount(), 1);
    EXPECT_EQ(Str(batch.GetFile(0)->GetInputFile().GetFilePath()), "/v/first.mpg");
}

TEST(Batch, CopiesCloneTheItems)
{
    CVideoBatch batch;
    batch.AddFile(MakeItem("/v/a.mpg"));
    batch.GetOutputFile().SetFilePath("/out/");
    CVideoBatch copy(batch);
    ASSERT_EQ(copy.GetFileCount(), 1);
    // The copy has to hold its own items: with shared ones, both batches would delete the same
    // object.
    EXPECT_NE(copy.GetFile(0), batch.GetFile(0));
    EXPECT_EQ(Str(copy.GetFile(0)->GetInputFile().GetFilePath()), "/v/a.mpg");
    EXPECT_EQ(Str(copy.GetOutputFile().GetFilePath()), "/out/");
    CPersistObject* clone = batch.Clone();
    ASSERT_TRUE(clone->IsInstanceOf(kTypeIdVideoBatch));
    auto* cloned = static_cast<CVideoBatch*>(clone);
    ASSERT_EQ(cloned->GetFileCount(), 1);
    EXPECT_NE(cloned->GetFile(0), batch.GetFile(0));
    // Clone returns a new object with its own items, which the caller deletes.
    delete clone;
    // An assignment that emptied the target before copying would lose the items here.
    copy = copy; // self-assignment keeps the items
    EXPECT_EQ(copy.GetFileCount(), 1);
}

} // namespace
