// The batch loops: texts, weighted progress and the position in the batch when items are taken
// out under a run, the refusal of an output that is its own input, and a whole batch converted
// through the real filters with one overwrite question answered for all and one message
// naming exactly the files that failed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "appkit/AppkitResource.h"
#include "graph/admin/CFilePlaybackAdministrator.h"
#include "graph/base/CDirectShowWindow.h"
#include "graph/system/CWindowsMediaSystem.h"
#include "media/CVideoBatch.h"
#include "panels/CMediaBatchLoop.h"
#include "panels/UDirectShowBridge.h"
#include "platform/av/TestClips.h"
#include "platform/user/Controls.h"
#include "platform/user/DialogFunctions.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/ModalHook.h"
#include "platform/user/WindowFunctions.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/RegisterModules.h"
#include "testsupport/TempHome.h"
#include "testsupport/graph/GraphTestSupport.h"

namespace {

// Sets the duration directly instead of probing, so the paths don't need to exist. The item is
// allocated with new and handed to a batch by the caller.
CAudioReader* NewItem(const char* input, const char* output, double seconds)
{
    auto* item = new CAudioReader();
    item->GetInputFile().SetFilePath(input);
    item->GetOutputFile().SetFilePath(output);
    item->GetVideoInput().SetDuration(seconds);
    return item;
}

// A video loop that never gets an administrator: Start makes its sums and runs nothing, so the
// test walks the items itself.
class CIdleLoop : public CVideoBatchLoop {
public:
    // With no administrator Start returns false, but by then it has summed the durations and put
    // the position back before the first item. NextItem then walks the batch one step per call.
    CDirectShowAdministrator* CreateAdministrator() override { return nullptr; }
};

long long FileSize(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

TEST(BatchLoopTest, TheTextCountsTheItemsAndTheProgressWeighsThemByDuration)
{
    CVideoBatch batch;
    CIdleLoop loop;
    loop.SetBatch(&batch);
    // Before the first NextItem there is no current item, so there is nothing to count.
    EXPECT_STREQ("", loop.GetText());
    batch.AddFile(NewItem("/in/a.avi", "a.avi", 10));
    ASSERT_TRUE(loop.NextItem());
    EXPECT_STREQ("Converting 1 out of 1 file...", loop.GetText());
    EXPECT_TRUE(loop.IsLastItem());

    batch.AddFile(NewItem("/in/b.avi", "b.avi", 30));
    batch.AddFile(NewItem("/in/c.avi", "c.avi", 60));
    // The position was on the first item. Start resets it, which is why two more steps lead to
    // item 2 and not to item 3.
    EXPECT_FALSE(loop.Start());
    EXPECT_DOUBLE_EQ(100, loop.GetTotalDuration());
    ASSERT_TRUE(loop.NextItem());
    ASSERT_TRUE(loop.NextItem());
    EXPECT_STREQ("Converting 2 out of 3 files...", loop.GetText());
    // Progress is the duration of the items already passed over the total, here 10 / 100. At the
    // third item it is (10 + 30) / 100 = 0.4.
    EXPECT_DOUBLE_EQ(0.1, loop.GetProgress()) << "the first item is left behind";
    ASSERT_TRUE(loop.NextItem());
    EXPECT_DOUBLE_EQ(0.4, loop.GetProgress());
    EXPECT_FALSE(loop.NextItem());

    CVideoBatch silent;
    silent.AddFile(NewItem("/in/z.avi", "z.avi", 0));
    loop.SetBatch(&silent);
    loop.Start();
    loop.NextItem();
    loop.NextItem();
    // Dividing zero by zero would give NaN, which compares unequal to 0.0 and would fail here.
    EXPECT_EQ(0.0, loop.GetProgress()) << "a total of zero gives no progress";
}

TEST(BatchLoopTest, ItemsTakenOutDuringARunAreNeverReachedAgain)
{
    // Allocated with new because the test later deletes the batch while the loop still refers to
    // it.
    auto* batch = new CVideoBatch();
    // Durations of 1, 2, 4 and 8 give each combination of items its own sum, out of a total of 15.
    // The progress therefore shows exactly which items were counted as done.
    CAudioReader* a = NewItem("/in/a.avi", "a.avi", 1);
    CAudioReader* b = NewItem("/in/b.avi", "b.avi", 2);
    CAudioReader* c = NewItem("/in/c.avi", "c.avi", 4);
    CAudioReader* d = NewItem("/in/d.avi", "d.avi", 8);
    for (CAudioReader* item : {a, b, c, d})
        batch->AddFile(item);
    CIdleLoop loop;
    loop.SetBatch(batch);
    loop.Start();
    ASSERT_TRUE(loop.NextItem());
    // Puts the first item among the failed ones, so that taking it out has to clear that entry
    // too.
    loop.FailItem();
    ASSERT_TRUE(loop.NextItem());
    ASSERT_EQ(b, loop.GetCurrentItem());

    // The failed item and the running one go: neither is held any longer.
    batch->RemoveFile(a);
    delete a;
    // The count falls from 1 to 0 with the removal. A pointer kept here would dangle after the
    // delete and be used when the failed files are named.
    EXPECT_EQ(0, loop.GetFailedCount());
    batch->RemoveFile(b);
    delete b;
    EXPECT_EQ(nullptr, loop.GetCurrentItem());
    // Two items are left, and the loop stands at the place the removed one had, now the first.
    EXPECT_STREQ("Converting 1 out of 2 files...", loop.GetText());
    loop.FailItem(); // the run of a removed item ends: nothing to name
    EXPECT_EQ(0, loop.GetFailedCount());
    // The total stays as Start summed it, and the removed first item still counts as done, so
    // progress doesn't jump when items go. The second item isn't done yet.
    EXPECT_DOUBLE_EQ(1.0 / 15, loop.GetProgress());
    // The item that took its place is next, even after another one before it was added.
    batch->GetFiles()->AddAt(NewItem("/in/e.avi", "e.avi", 0), 0);
    // The insertion moves c from index 0 to index 1. The loop has to move its own position along,
    // or it would convert the new item e instead.
    ASSERT_TRUE(loop.NextItem());
    EXPECT_EQ(c, loop.GetCurrentItem());
    // Leaving the removed second item adds its 2 seconds to the 1 already done. The item inserted
    // at the front counts neither as done nor in the total.
    EXPECT_DOUBLE_EQ(3.0 / 15, loop.GetProgress());

    // Cleared, then the batch itself deleted under the loop.
    batch->GetFiles()->Clean();
    EXPECT_EQ(nullptr, loop.GetCurrentItem());
    EXPECT_FALSE(loop.NextItem());
    delete batch;
    // The loop has to learn of the batch's deletion and drop its pointer, so that later calls find
    // no batch instead of freed memory.
    EXPECT_EQ(nullptr, loop.GetBatch());
    EXPECT_FALSE(loop.NextItem());
    EXPECT_STREQ("", loop.GetText());
}

TEST(BatchLoopTest, AnOutputThatIsItsOwnInputFailsWithoutAQuestion)
{
    kttest::EnsureQtApp();
    const std::string folder = kttest::MakeTempDir("loop-self");
    const std::string input = folder + "/Clip.avi";
    // Any content will do, as the cases only call ValidateFileItem and convert nothing.
    std::ofstream(input) << "clip";
    const std::string linked = folder + "/linked.avi";
    ASSERT_EQ(0, ::symlink(input.c_str(), linked.c_str()));
    const std::string accented = folder + "/\xC3\x89t\xC3\xA9.avi"; // "Été.avi"
    std::ofstream(accented) << "clip";
    int questions = 0;
    CScopedModalAnswerer answerer([&](CModalRequest& request, INT_PTR* result) {
        // Counts requests of every kind and answers No, so an existing output that is asked about
        // ends up refused.
        ++questions;
        *result = IDNO;
        return true;
    });
    struct SCase {
        std::string input;
        const char* output;
        bool valid;
        int questions;
    };
    // The case with sub/.. in its path can be resolved only when that folder exists, so it is
    // created before the cases run.
    const SCase cases[] = {
        {input, "Clip.avi", false, 0},  // the very file
        {input, "CLIP.AVI", false, 0},  // the same name but for letter case
        {linked, "Clip.avi", false, 0}, // the file under another name
        {folder + "/sub/../Clip.avi", "Clip.avi", false, 0},
        {accented, "\xC3\xA9t\xC3\xA9.avi", true, 0},  // another UTF-8 name: not lowered
        {folder + "/other.avi", "Clip.avi", false, 1}, // an existing output, overwrite refused
        {folder + "/other.avi", "new.avi", true, 0},
    };
    ::mkdir((folder + "/sub").c_str(), 0755);
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.input + " -> " + test.output);
        CVideoBatch batch;
        // The closing slash makes this a folder, to which the item's relative output name is
        // added.
        batch.GetOutputFile().SetFilePath((folder + "/").c_str());
        batch.AddFile(NewItem(test.input.c_str(), test.output, 1));
        CVideoBatchLoop loop;
        loop.SetBatch(&batch);
        // ValidateFileItem judges the current item, so the loop has to be moved onto the first
        // one.
        ASSERT_TRUE(loop.NextItem());
        // The counter is shared by the cases, while each case gets a loop of its own, so no answer
        // carries over from one to the next.
        questions = 0;
        EXPECT_EQ(test.valid, loop.ValidateFileItem());
        EXPECT_EQ(test.questions, questions);
    }
}

// Converts whole batches through the real filters and the engine's modules, registered into
// the test's own user folder.
class BatchLoopRunTest : public testing::Test {
protected:
    // Registration is done once for the whole suite. Its result is kept so that a test can skip
    // itself when the modules are unavailable.
    static void SetUpTestSuite()
    {
        sRegistered = kttest::RegisterModules({"ktfvideo.ax", "ktfpace.ax"});
    }
    void SetUp() override
    {
        kttest::EnsureQtApp();
        ASSERT_TRUE(window.CreateEventWindow());
        folder = kttest::MakeTempDir("loop-run");
        ::mkdir((folder + "/in").c_str(), 0755);
        ::mkdir((folder + "/out").c_str(), 0755);
    }

    // A clip, probed and entered into the batch as the list does it.
    CAudioReader* AddClip(const std::string& path, int frames, const char* output)
    {
        av::testing::ClipSpec recipe;
        recipe.container = "avi";
        recipe.videoCodec = "mjpeg";
        recipe.audioCodec = "pcm_s16le";
        recipe.frames = frames;
        std::string error;
        // Failures are noted with EXPECT because this method returns the item, and ASSERT works
        // only in void functions.
        EXPECT_TRUE(av::testing::WriteClip(recipe, path, &error)) << error;
        CFilePlaybackAdministrator probe;
        probe.SetFilePath(path.c_str());
        EXPECT_TRUE(probe.Create());
        auto* item = new CAudioReader();
        // Copies the probe's findings into the item, among them the duration by which the loop
        // weighs its progress. The probe is released afterwards, before any conversion opens the
        // file.
        UDirectShowBridge::Apply(probe, *item);
        probe.Release();
        item->GetOutputFile().SetFilePath(output);
        batch.AddFile(item);
        return item;
    }

    // The recorder listens before Start is called, so a finish announced early isn't lost. Nothing
    // is pumped when Start refuses. The result is that of Start, so it doesn't tell whether the
    // wait timed out.
    bool Run(CVideoBatchLoop& loop)
    {
        graphtest::CRecorder recorder;
        loop.AddListener(&recorder);
        const bool started = loop.Start();
        if (started)
            graphtest::PumpUntil([&] { return recorder.Count(msgLoopFinished) > 0; }, 180000,
                                 window.GetSafeHwnd());
        // The recorder is local to this method, so the loop must let go of it before returning.
        loop.RemoveListener(&recorder);
        return started;
    }

    static bool sRegistered;
    // Declared first, so COM is set up before the window and the batch and shut down after both
    // are destroyed.
    graphtest::StCom com;
    CDirectShowWindow window;
    std::string folder;
    CVideoBatch batch;
};
bool BatchLoopRunTest::sRegistered = false;

// Writes down the loop's progress and done duration whenever an item starts.
class CStartLog : public CListener {
public:
    explicit CStartLog(CVideoBatchLoop& loop) : mLoop(loop) { loop.AddListener(this); }
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override
    {
        if (message == msgLoopItemStarted) {
            // Item and progress are taken together at the moment of the message. Read after the
            // run, both would describe its end.
            items.push_back(mLoop.GetCurrentItem());
            progress.push_back(mLoop.GetProgress());
        }
        return CListener::ListenToMessage(message, data1, data2);
    }
    std::vector<CAudioReader*> items;
    std::vector<double> progress;

private:
    CVideoBatchLoop& mLoop;
};

TEST_F(BatchLoopRunTest, ABatchIsConvertedWithOneQuestionAndTheFailedFilesNamed)
{
    if (!sRegistered)
        GTEST_SKIP() << "the filter modules could not be registered";
    CWindowsMediaSystem system;
    const std::string out = folder + "/out/";
    batch.GetOutputFile().SetFilePath(out.c_str());
    CVideoType& type = batch.GetVideoType();
    type.SetSplitterType(kSplitterAvi);
    type.GetVideoCodec().SetDisplayName("MJPEG Compressor");
    type.GetAudioCodec().SetDisplayName("PCM");
    type.GetVideoOutput().SetKeepSize(true);
    type.GetVideoOutput().SetKeepFrameRate(true);

    CAudioReader* a = AddClip(folder + "/in/a.avi", 25, "a.avi");
    // The input lies in the output folder and its output differs only in letter case, so this item
    // must fail as its own input.
    CAudioReader* self = AddClip(out + "self.avi", 10, "Self.AVI");
    // Probed while the file exists and deleted before the run, so it has a duration to weigh but
    // can't be opened.
    CAudioReader* gone = AddClip(folder + "/in/gone.avi", 10, "gone.avi");
    CAudioReader* b = AddClip(folder + "/in/b.avi", 50, "b.avi");
    ::unlink((folder + "/in/gone.avi").c_str());
    // Both outputs exist beforehand and call for the overwrite question. Their three bytes also
    // let the size checks after the run prove that they were replaced.
    for (const char* existing : {"a.avi", "b.avi"})
        std::ofstream(out + existing) << "old";

    std::vector<std::string> questions;
    std::vector<std::string> messages;
    // The answerer refers to these two flags, so changing them before the second run changes its
    // answers.
    bool applyToAll = true;
    bool overwrite = true;
    CScopedModalAnswerer answerer([&](CModalRequest& request, INT_PTR* result) {
        if (request.kind == EModalKind::MessageBox) {
            messages.push_back(request.text);
            *result = IDOK;
            return true;
        }
        if (request.kind != EModalKind::DialogBox)
            return false;
        if (request.templateId == IDD_KT_REPEAT_PROMPTER) {
            // The text is read while the dialog is open, as its controls are gone once a button
            // has been pressed.
            char text[1024] = {0};
            GetDlgItemTextA(request.dialog, IDC_KT_PROMPT_TEXT, text, sizeof text);
            questions.push_back(text);
            // Ticked before the button is sent, because the button ends the dialog and the box is
            // evaluated with it.
            if (applyToAll)
                CheckDlgButton(request.dialog, IDC_KT_APPLY_TO_ALL, BST_CHECKED);
            const int button = overwrite ? IDYES : IDNO;
            // Sends what a real click on the button would send, the button's id with BN_CLICKED
            // and its window handle, so the dialog's own handler runs.
            SendMessageA(request.dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(request.dialog, button)));
        } else {
            SendMessageA(request.dialog, WM_COMMAND, IDCANCEL, 0); // a failure message
        }
        return true;
    });

    CVideoBatchLoop loop;
    loop.SetVideoWindow(&window);
    loop.SetBatch(&batch);
    CStartLog log(loop);
    ASSERT_TRUE(Run(loop));

    // Only the first existing output is asked about. The ticked box answers for b.avi, and the two
    // failing items raise no question.
    EXPECT_EQ(std::vector<std::string>{"The file " + out +
                                       "a.avi already exists. Do you want to overwrite?"},
              questions);
    EXPECT_EQ((std::vector<CAudioReader*>{a, b}), log.items);
    const auto duration = [](CAudioReader* item) { return item->GetVideoInput().GetDuration(); };
    // The clips have 25, 10, 10 and 50 frames, so b starts near 45 / 95, about 0.47. Leaving the
    // failed items out would give a clearly lower value.
    const double total = duration(a) + duration(self) + duration(gone) + duration(b);
    ASSERT_EQ(2u, log.progress.size());
    EXPECT_NEAR(0.0, log.progress[0], 1e-9);
    EXPECT_NEAR((duration(a) + duration(self) + duration(gone)) / total, log.progress[1], 1e-6)
        << "the failed items count as done when the next one starts";
    EXPECT_GT(FileSize(out + "a.avi"), 1000);
    EXPECT_GT(FileSize(out + "b.avi"), 1000);
    EXPECT_EQ(-1, FileSize(out + "gone.avi"));
    ASSERT_EQ(1u, messages.size());
    // The failed files are named by input path in batch order, not by output name.
    EXPECT_EQ(std::string(CMediaBatchLoop::kFailedFiles) + out + "self.avi\n" + folder +
                  "/in/gone.avi\n",
              messages[0]);

    // The next run asks again; refusing both names them too.
    questions.clear();
    messages.clear();
    applyToAll = false;
    overwrite = false;
    // Taken before the second run, to show that a refused overwrite leaves the earlier result
    // untouched.
    const long long sizeA = FileSize(out + "a.avi");
    EXPECT_FALSE(Run(loop)) << "every item failed";
    // The same loop runs again, so the answer for all from the first run must have been forgotten.
    // The other two items still fail without a question.
    EXPECT_EQ(2u, questions.size());
    EXPECT_EQ(sizeA, FileSize(out + "a.avi"));
    ASSERT_EQ(1u, messages.size());
    // All four are named once. Failures kept from the first run would have made two of them appear
    // twice.
    EXPECT_EQ(std::string(CMediaBatchLoop::kFailedFiles) + folder + "/in/a.avi\n" + out +
                  "self.avi\n" + folder + "/in/gone.avi\n" + folder + "/in/b.avi\n",
              messages[0]);
}

} // namespace
