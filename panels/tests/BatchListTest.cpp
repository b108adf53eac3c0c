// The video batch list over the real list view and file checker: files chosen in the prompter
// and folders dropped are probed on the worker thread and join the batch in order, the files
// without video named in one message; a nested folder with a link loop and unreadable entries;
// a second Add while a check runs is refused; closing the window during a check neither
// deadlocks nor adds anything; the cells and the renamed output's cell.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "appkit/CDropFileList.h"
#include "graph/base/CDirectShowGraph.h"
#include "media/CVideoBatch.h"
#include "panels/CMediaBatchListControl.h"
#include "platform/av/TestClips.h"
#include "platform/shell/Shell.h"
#include "platform/user/ModalHook.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TempHome.h"
#include "testsupport/graph/GraphTestSupport.h"

namespace {

// Upper limit in milliseconds for one check, so a worker that hangs fails the test instead of
// blocking it.
constexpr int kTimeoutMs = 60000;

// The 25 frames make about one second of video, which the duration checks below rely on. An ASSERT
// in this helper leaves only the helper, so the calling test runs on after a failed write.
void WriteVideo(const std::string& path, int width = 176, int height = 144, bool audio = true)
{
    av::testing::ClipSpec recipe;
    recipe.container = "avi";
    recipe.videoCodec = "mjpeg";
    recipe.width = width;
    recipe.height = height;
    // An empty codec name leaves the clip without sound, which the list later shows as "None".
    recipe.audioCodec = audio ? "pcm_s16le" : "";
    recipe.frames = 25;
    std::string error;
    ASSERT_TRUE(av::testing::WriteClip(recipe, path, &error)) << error;
}

// Makes a file that is valid media but has no video, so it must be rejected for its content and
// not because it can't be read.
void WriteTone(const std::string& path)
{
    av::testing::ClipSpec recipe;
    recipe.container = "wav";
    recipe.audioCodec = "pcm_s16le";
    std::string error;
    ASSERT_TRUE(av::testing::WriteClip(recipe, path, &error)) << error;
}

// The list holds pointers to the batch and the playback administrator. Both are declared before
// it, so they are destroyed after it.
class BatchListTest : public testing::Test {
protected:
    void SetUp() override
    {
        kttest::EnsureQtApp();
        folder = kttest::MakeTempDir("batch-list");
        ASSERT_TRUE(
            parent.CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 700, 300, nullptr, nullptr));
        ASSERT_TRUE(list.Create(LVS_REPORT, CRect(0, 0, 680, 280), &parent, 50));
        list.SetObject(&batch);
        list.SetPlaybackAdministrator(&playback);
    }
    void TearDown() override
    {
        // One test closes the list itself, so the window may already be gone here.
        if (list.GetSafeHwnd() != nullptr)
            list.DestroyWindow();
        parent.DestroyWindow();
    }
    // Pumps until the check has handed its results back.
    bool WaitForCheck()
    {
        // The worker's results come back through this thread's message queue, so waiting has to
        // pump messages. Merely sleeping would never let the check finish its handover.
        return graphtest::PumpUntil([&] { return !list.GetChecker().IsRunning(); }, kTimeoutMs);
    }
    // Keeps the batch order, so a comparison checks the order of the items as well as their names.
    std::vector<std::string> InputNames()
    {
        std::vector<std::string> names;
        for (int i = 0; i < batch.GetFileCount(); ++i)
            names.emplace_back(batch.GetFile(i)->GetInputFile().GetFileNameOnly());
        return names;
    }

    std::string folder;
    CWnd parent;
    CVideoBatch batch;
    CFilePlaybackAdministrator playback;
    CVideoBatchListControl list;
};

// Answers choosers with paths and message boxes with OK, keeping the texts.
class CAnswers {
public:
    // The answerer captures this object and writes to its members. The scope is declared last, so
    // those members exist before the first request and are still there when the scope ends.
    CAnswers()
        : mScope([this](CModalRequest& request, INT_PTR* result) {
              if (request.kind == EModalKind::MessageBox) {
                  messages.push_back(request.text);
                  *result = IDOK;
                  return true;
              }
              if (request.kind == EModalKind::FileOpen) {
                  ++prompts;
                  // An empty list of paths stands for a cancelled prompter, which lets a test
                  // switch between cancelling and choosing by filling the vector.
                  request.paths = chosen;
                  *result = chosen.empty() ? IDCANCEL : IDOK;
                  return true;
              }
              return false;
          })
    {}
    std::vector<std::string> chosen;
    std::vector<std::string> messages;
    int prompts = 0;

private:
    CScopedModalAnswerer mScope;
};

TEST_F(BatchListTest, ChosenFilesAreProbedAndThoseWithoutVideoNamed)
{
    WriteVideo(folder + "/wide.avi", 720, 480);
    WriteVideo(folder + "/mute.avi", 176, 144, false);
    WriteTone(folder + "/tone.wav");
    std::ofstream(folder + "/notes.txt") << "not a movie";
    CAnswers answers;
    list.Add(); // cancelled: nothing starts
    EXPECT_EQ(1, answers.prompts);
    EXPECT_FALSE(list.GetChecker().IsRunning());
    EXPECT_EQ(nullptr, list.GetProgressDialog().GetSafeHwnd());

    // Good and bad files alternate, so the checks below show that the batch and the message each
    // keep the chosen order.
    answers.chosen = {folder + "/wide.avi", folder + "/tone.wav", folder + "/mute.avi",
                      folder + "/notes.txt"};
    list.Add();
    EXPECT_NE(nullptr, list.GetProgressDialog().GetSafeHwnd()) << "Adding files...";
    ASSERT_TRUE(WaitForCheck());
    EXPECT_EQ((std::vector<std::string>{"wide.avi", "mute.avi"}), InputNames());
    ASSERT_EQ(1u, answers.messages.size());
    // Both kinds of rejection, sound without video and no media at all, end up in the same
    // message, each name on a line of its own after a tab.
    EXPECT_EQ(std::string(CVideoBatchListControl::kRejectedFiles) + "\ttone.wav\n\tnotes.txt\n",
              answers.messages[0]);
    EXPECT_EQ(nullptr, list.GetProgressDialog().GetSafeHwnd());

    ASSERT_EQ(2, list.GetItemCount());
    EXPECT_STREQ("wide.avi", list.GetItemText(0, 0));
    EXPECT_STREQ("720x480", list.GetItemText(0, 3));
    // The cell shows the rate in thousands with two decimals, so 44100 Hz becomes 44.10.
    EXPECT_STREQ("44.10khz", list.GetItemText(0, 4));
    EXPECT_STREQ("None", list.GetItemText(1, 4));
    // Only hours, minutes and seconds are compared, as whatever follows them depends on the exact
    // length of the clip.
    EXPECT_STREQ("00:00:01", list.GetItemText(0, 2).Left(8));
    // With true as the last argument the text is the full path, while the cell in the same column
    // shows only the file name.
    EXPECT_EQ(folder + "/wide.avi", std::string(list.GetObjectText(batch.GetFile(0), 0, true)));

    // The list isn't told to refresh: the new name has to reach the cell through the change of the
    // item itself.
    batch.GetFile(0)->GetOutputFile().SetFilePath("renamed.avi");
    EXPECT_STREQ("renamed.avi", list.GetItemText(0, 1)) << "the output's cell follows its name";

    // Remove works on the selection, so only the second row goes and the first one stays.
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    list.Remove();
    EXPECT_EQ((std::vector<std::string>{"wide.avi"}), InputNames());
    list.Clear();
    EXPECT_EQ(0, batch.GetFileCount());
    EXPECT_EQ(0, list.GetItemCount());
}

TEST_F(BatchListTest, ADroppedFolderIsExpandedOnceWithItsLoopAndUnreadableEntries)
{
    const std::string top = folder + "/drop";
    ASSERT_EQ(0, ::mkdir(top.c_str(), 0755));
    ASSERT_EQ(0, ::mkdir((top + "/inner").c_str(), 0755));
    WriteVideo(top + "/a.avi");
    WriteVideo(top + "/inner/b.avi");
    // The link leads from inner back to drop. Following it blindly would find a.avi and inner
    // again at each level and never end.
    ASSERT_EQ(0, ::symlink("..", (top + "/inner/loop").c_str()));
    // The name looks like a movie but its target doesn't exist. It must be reported like a broken
    // file, not passed over.
    ASSERT_EQ(0, ::symlink("/nonexistent/target.avi", (top + "/inner/dangling.avi").c_str()));
    std::ofstream(top + "/inner/broken.avi") << "RIFF    AVI garbage";
    CAnswers answers;
    CDropFileList dropped;
    dropped.AddDroppedName(top.c_str());
    list.AddDroppedPaths(dropped);
    ASSERT_TRUE(WaitForCheck());

    std::vector<std::string> names = InputNames();
    // A directory is read in no guaranteed order, so the names are sorted before they are
    // compared. A file reached twice through the loop would still show up as a duplicate.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"a.avi", "b.avi"}), names) << "each file once";
    ASSERT_EQ(1u, answers.messages.size());
    const std::string& message = answers.messages[0];
    EXPECT_EQ(0u, message.find(CVideoBatchListControl::kRejectedFiles));
    EXPECT_NE(std::string::npos, message.find("\tbroken.avi\n"));
    EXPECT_NE(std::string::npos, message.find("\tdangling.avi\n"));
    // No line of the message may end in a.avi, which shows that the good file at the top wasn't
    // rejected on a second visit.
    EXPECT_EQ(std::string::npos, message.find("a.avi\n"));
}

TEST_F(BatchListTest, ASecondAddWhileACheckRunsIsRefusedAndClosingWaitsForIt)
{
    WriteVideo(folder + "/clip.avi");
    // Hard links give the folder twelve more movies without encoding each one, so the check has 13
    // files to probe and is still at work during the calls below.
    for (int i = 0; i < 12; ++i)
        ASSERT_EQ(0, ::link((folder + "/clip.avi").c_str(),
                            (folder + "/copy" + std::to_string(i) + ".avi").c_str()));
    CAnswers answers;
    CDropFileList dropped;
    dropped.AddDroppedName(folder.c_str());
    list.AddDroppedPaths(dropped);
    // The refusals below mean something only while the first check is still running.
    ASSERT_TRUE(list.GetChecker().IsRunning());
    CDropFileList again;
    again.AddDroppedName((folder + "/clip.avi").c_str());
    list.AddDroppedPaths(again);
    answers.chosen = {folder + "/clip.avi"};
    list.Add();
    // The drop and the Add are each refused with a message of their own.
    ASSERT_EQ(2u, answers.messages.size());
    EXPECT_EQ(CMediaBatchListControl::kBusy, answers.messages[0]);
    EXPECT_EQ(CMediaBatchListControl::kBusy, answers.messages[1]);
    EXPECT_EQ(0, answers.prompts) << "no prompter while a check runs";

    // Closed during "Adding files...": the check ends and adds nothing.
    list.DestroyWindow();
    // Nothing is pumped between closing and this check, so DestroyWindow itself must have waited
    // for the worker to end.
    EXPECT_FALSE(list.GetChecker().IsRunning());
    // Gives messages the worker may have posted before it ended a chance to arrive. Even then
    // nothing may enter the batch.
    graphtest::PumpFor(100);
    EXPECT_EQ(0, batch.GetFileCount());
    EXPECT_EQ(0, list.GetChecker().GetPaths().GetItemCount());
}

TEST_F(BatchListTest, PlayNeedsASelectionAndDeselectingThePlayingRowStops)
{
    graphtest::StCom com;
    CAnswers answers;
    list.Play();
    EXPECT_EQ((std::vector<std::string>{CMediaBatchListControl::kSelectToPlay}), answers.messages);

    WriteVideo(folder + "/play.avi");
    answers.chosen = {folder + "/play.avi"};
    list.Add();
    ASSERT_TRUE(WaitForCheck());
    ASSERT_EQ(1, list.GetItemCount());
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list.Play();
    ASSERT_TRUE(playback.IsPlaying());
    EXPECT_STREQ((folder + "/play.avi").c_str(), playback.GetFilePath());
    // This change of state touches the focus bit alone. Stopping on it would cut playback off
    // whenever the focus moves.
    list.SetItemState(0, LVIS_FOCUSED, LVIS_FOCUSED); // still selected: plays on
    EXPECT_TRUE(playback.IsPlaying());
    // A state of 0 under the selection mask clears the selection and leaves the focus as it is.
    list.SetItemState(0, 0, LVIS_SELECTED);
    EXPECT_EQ(nullptr, playback.GetGraph()) << "stopped and released";
}

TEST(FileProbeTest, TheProbeBuildsTheInputChainAloneAndReadsTheDuration)
{
    graphtest::StCom com;
    const std::string path = kttest::MakeTempDir("probe") + "/clip.avi";
    WriteVideo(path);
    CFileProbeAdministrator probe;
    probe.SetFilePath(path.c_str());
    ASSERT_TRUE(probe.Create());
    EXPECT_TRUE(probe.HasVideo());
    EXPECT_TRUE(probe.HasAudio());
    // 25 frames last about one second, the tolerance being roughly one frame.
    EXPECT_NEAR(1.0, probe.GetDuration(), 0.05);
    // No renderer: no video window and no sound device.
    for (const char16_t* name : {u"Video", u"Audio"}) {
        IBaseFilter* renderer = nullptr;
        EXPECT_NE(S_OK, probe.GetGraph()->GetGraph()->FindFilterByName(name, &renderer));
        if (renderer != nullptr)
            renderer->Release();
    }
    probe.Release();
}

TEST_F(BatchListTest, OnlyAnExistingDocumentOrFolderIsOpenedWithTheDesktopsProgram)
{
    std::vector<std::string> opened;
    // The handler refers to a local vector, so the previous handler is put back before the test
    // returns.
    ShellOpenHandler previous = SetShellOpenHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    const std::string document = folder + "/document.avi";
    std::ofstream(document) << "movie";
    // A pipe with a movie's extension exists on disk but is no document. Judging by existence or
    // extension alone would let it through.
    const std::string fifo = folder + "/pipe.avi";
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0644));
    struct SCase {
        std::string input;
        bool opens;
    };
    // The last case is a relative name. It is refused although a document of that name exists in
    // the test's folder.
    const SCase cases[] = {
        {document, true},       {folder, true},       {folder + "/missing.avi", false},
        {fifo, false},          {"/dev/null", false}, {"https://example.com/a.avi", false},
        {"document.avi", false}};
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.input);
        // Empties the list so that the new item is row 0, the row selected below.
        list.Clear();
        auto* item = new CAudioReader();
        item->GetInputFile().SetFilePath(test.input.c_str());
        batch.AddFile(item);
        list.ShellOpen();
        EXPECT_TRUE(opened.empty()) << "nothing without a selection";
        list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        list.ShellOpen();
        EXPECT_EQ(test.opens ? 1u : 0u, opened.size());
        opened.clear();
    }
    SetShellOpenHandler(previous);
}

} // namespace
