// The audio batch loop: a batch of generated sound files converted to WAV through the real
// filters, a file that fails is named in the one closing message and the run goes on to the
// next file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "graph/admin/CFilePlaybackAdministrator.h"
#include "graph/base/CDirectShowWindow.h"
#include "graph/system/CWindowsMediaSystem.h"
#include "media/CAudioBatch.h"
#include "panels/CAudioBatchLoop.h"
#include "panels/UDirectShowBridge.h"
#include "platform/av/TestClips.h"
#include "platform/user/ModalHook.h"
#include "platform/user/WindowFunctions.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TempHome.h"
#include "testsupport/graph/GraphTestSupport.h"

namespace {

// Gives -1 when stat fails, so an output that was never written differs from an empty one, which
// gives 0.
long long FileSize(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

// Writes down the item of every start.
class CStartLog : public CListener {
public:
    // The log registers here and the destructor takes it off through the same reference, so it has
    // to be declared after the loop and destroyed before it.
    explicit CStartLog(CAudioBatchLoop& loop) : mLoop(loop) { loop.AddListener(this); }
    ~CStartLog() override { mLoop.RemoveListener(this); }
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override
    {
        // The item is read while the message is being delivered, because the loop's current item
        // changes as the run goes on.
        if (message == msgLoopItemStarted)
            items.push_back(mLoop.GetCurrentItem());
        else if (message == msgLoopFinished)
            ++finished;
        return CListener::ListenToMessage(message, data1, data2);
    }
    std::vector<CAudioReader*> items;
    int finished = 0;

private:
    CAudioBatchLoop& mLoop;
};

TEST(AudioLoopTest, SoundFilesAreConvertedAndTheFailedOneIsNamedOnce)
{
    kttest::EnsureQtApp();
    graphtest::StCom com;
    CDirectShowWindow window;
    ASSERT_TRUE(window.CreateEventWindow());
    CWindowsMediaSystem system;
    const std::string folder = kttest::MakeTempDir("audio-loop");
    ::mkdir((folder + "/in").c_str(), 0755);
    ::mkdir((folder + "/out").c_str(), 0755);
    const std::string out = folder + "/out/";

    CAudioBatch batch;
    batch.GetOutputFile().SetFilePath(out.c_str());
    batch.GetVideoType().GetAudioCodec().SetDisplayName("PCM");
    // Writes a WAV, probes it and copies the findings, the duration among them, into a new item.
    // The output name is relative, so the batch's output folder decides where the result goes.
    const auto addTone = [&](const std::string& name) {
        av::testing::ClipSpec recipe;
        recipe.container = "wav";
        recipe.audioCodec = "pcm_s16le";
        const std::string path = folder + "/in/" + name + ".wav";
        std::string error;
        // EXPECT rather than ASSERT, because the lambda returns a value and ASSERT needs a void
        // function.
        EXPECT_TRUE(av::testing::WriteClip(recipe, path, &error)) << error;
        CFilePlaybackAdministrator probe;
        probe.SetFilePath(path.c_str());
        EXPECT_TRUE(probe.Create());
        auto* item = new CAudioReader();
        UDirectShowBridge::Apply(probe, *item);
        probe.Release();
        item->GetOutputFile().SetFilePath((name + ".wav").c_str());
        batch.AddFile(item);
        return item;
    };
    CAudioReader* first = addTone("first");
    // This file is deleted after its probe, so the item keeps a valid duration but its input can
    // no longer be opened when the run reaches it.
    addTone("gone");
    CAudioReader* last = addTone("last");
    ::unlink((folder + "/in/gone.wav").c_str());

    std::vector<std::string> messages;
    CScopedModalAnswerer answerer([&](CModalRequest& request, INT_PTR* result) {
        if (request.kind == EModalKind::MessageBox) {
            messages.push_back(request.text);
            *result = IDOK;
            return true;
        }
        if (request.kind != EModalKind::DialogBox)
            return false;
        SendMessageA(request.dialog, WM_COMMAND, IDCANCEL, 0); // a failure's error dialog
        return true;
    });

    CAudioBatchLoop loop;
    loop.SetVideoWindow(&window);
    loop.SetBatch(&batch);
    CStartLog log(loop);
    ASSERT_TRUE(loop.Start());
    // The run advances while messages are pumped. On a timeout the count stays 0 and the next
    // assertion ends the test.
    graphtest::PumpUntil([&] { return log.finished > 0; }, 120000, window.GetSafeHwnd());
    ASSERT_EQ(1, log.finished);

    EXPECT_EQ((std::vector<CAudioReader*>{first, last}), log.items) << "the run goes on";
    // 16-bit stereo at 44.1 kHz, as the inputs: their whole duration was written.
    for (CAudioReader* item : {first, last}) {
        const std::string output = out + std::string(item->GetOutputFile().GetFileNameOnly());
        const double seconds = item->GetVideoInput().GetDuration();
        // Without a real duration the size check below would accept an almost empty file.
        ASSERT_GT(seconds, 0.5);
        // Two channels of two bytes make 4 bytes a frame, so one second is 176400 bytes. The
        // tolerance is a twentieth of a second, 8820 bytes, which also has to cover the WAV
        // header.
        EXPECT_NEAR(seconds * 44100 * 4, FileSize(output), 44100 * 4 * 0.05) << output;
    }
    EXPECT_EQ(-1, FileSize(out + "gone.wav"));
    ASSERT_EQ(1u, messages.size());
    // The input is named by its full path, followed by a newline. One message holding one name
    // shows that neither good file was reported.
    EXPECT_EQ(std::string(CMediaBatchLoop::kFailedFiles) + folder + "/in/gone.wav\n", messages[0]);
    EXPECT_NE(nullptr, loop.GetChildAction()) << "the administrator is kept for the next run";
}

} // namespace
