// The program end to end, in this process: the application starts as the program does (its
// filter modules registered into the test's user folder, the frame loaded from its resources),
// and the tests drive it through its frame's commands and the platform's modal hook: the title and
// bars, the command prompts and tool tips, the size presets, the Convert messages, a folder of
// clips added, converted to DV PAL and to Windows Media and checked with FFmpeg, the commands held
// back while a conversion or a file check runs, lists and settings through the choosers, and the
// list kept between runs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <fstream>
#include <string>
#include <vector>

#include "app/CLumetraApp.h"
#include "app/CLumetraFrame.h"
#include "app/LumetraResource.h"
#include "app/UFilterModules.h"
#include "panels/PanelsResource.h"
#include "appkit/AppkitResource.h"
#include "appkit/UDirectoryUtils.h"
#include "appkit/UPersistStorage.h"
#include "appkit/UWebAddresses.h"
#include "media/CAudioReader.h"
#include "platform/av/MediaFacts.h"
#include "platform/av/TestClips.h"
#include "platform/shell/Shell.h"
#include "platform/user/ModalHook.h"
#include "platform/user/Resources.h"
#include "platform/user/WindowImage.h"
#include "platform/win32/UserFolder.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TempHome.h"
#include "testsupport/graph/GraphTestSupport.h"

namespace {
// The upper limit for a file check or a conversion, in milliseconds; the waits end as soon as
// their condition holds.
constexpr int kTimeoutMs = 120000;

// Constructed before the tests run, as the program's own object is; SetUpTestSuite starts it and
// the tests of the suite share it.
CLumetraApp sApp;

// Message boxes are answered OK and kept; choosers answer with the path set for them.
class CAnswers {
public:
    // The hook lasts as long as this object, so a test must keep one alive wherever a box or
    // chooser can open; otherwise a modal window would wait for a user.
    CAnswers()
        : mScope([this](CModalRequest& request, INT_PTR* result) {
              switch (request.kind) {
              case EModalKind::MessageBox:
                  messages.push_back(request.text);
                  *result = IDOK;
                  return true;
              case EModalKind::FileOpen:
              case EModalKind::FileSave:
                  filters.push_back(request.filter);
                  // An empty chosen path stands for the user pressing Cancel.
                  request.paths = {chosen};
                  *result = chosen.empty() ? IDCANCEL : IDOK;
                  return true;
              // The text is read here, while the dialog still exists, so that a failing test can
              // show why a conversion did not start.
              case EModalKind::DialogBox: {
                  char text[1024] = {};
                  ::GetDlgItemTextA(request.dialog, IDC_KT_ERROR_TEXT, text, sizeof(text));
                  dialogs.push_back(text);
                  *result = IDCANCEL;
                  return true;
              }
              default:
                  *result = IDOK;
                  return true;
              }
          })
    {}
    std::string chosen;
    std::vector<std::string> messages;
    std::vector<std::string> filters;
    std::vector<std::string> dialogs; // the texts of error dialogs

private:
    CScopedModalAnswerer mScope;
};

// What a command's update handlers said, as a menu item or button would hear it.
class CRecordedCmdUI : public CCmdUI {
public:
    // Starts out enabled and changes only when a handler calls Enable, so a false value proves
    // that some handler turned the command off.
    void Enable(BOOL on) override { enabled = on != FALSE; }
    bool enabled = true;
};

// Writes a small clip of 25 frames; the conversion tests expect about one second of output from
// it. Without audio it covers the input that has only a picture.
void WriteVideo(const std::string& path, bool audio = true)
{
    av::testing::ClipSpec recipe;
    recipe.container = "avi";
    recipe.videoCodec = "mjpeg";
    recipe.width = 320;
    recipe.height = 240;
    recipe.audioCodec = audio ? "pcm_s16le" : "";
    recipe.frames = 25;
    std::string error;
    // ASSERT leaves only this helper, not the test that called it; the failure is still recorded.
    ASSERT_TRUE(av::testing::WriteClip(recipe, path, &error)) << error;
}

// A valid media file without video, which the list must turn away.
void WriteTone(const std::string& path)
{
    av::testing::ClipSpec recipe;
    recipe.container = "wav";
    recipe.audioCodec = "pcm_s16le";
    std::string error;
    ASSERT_TRUE(av::testing::WriteClip(recipe, path, &error)) << error;
}

// Drives one application and one frame shared by the whole suite, as start-up is done once. What a
// test changes in the view stays for the next one unless SetUp resets it.
class LumetraAppTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Qt must exist before the first window is made.
        ASSERT_TRUE(kttest::EnsureQtApp());
        // Answers any box that start-up shows, such as one about the stored list.
        CAnswers answers;
        ASSERT_TRUE(sApp.InitInstance());
        // A null result here makes each test fail in SetUp rather than crash.
        sFrame = dynamic_cast<CLumetraFrame*>(sApp.m_pMainWnd);
        graphtest::PumpFor(100);
    }
    static void TearDownTestSuite()
    {
        // Destroying the frame saves the batch, which may show a message box.
        CAnswers answers;
        if (sFrame != nullptr && ::IsWindow(sFrame->m_hWnd))
            sFrame->DestroyWindow();
        sApp.m_pMainWnd = nullptr;
        sApp.ExitInstance();
    }
    void SetUp() override
    {
        ASSERT_NE(nullptr, sFrame);
        folder = kttest::MakeTempDir("lumetra-app");
        // Clears the files and the directory only; the output type carries over from the test
        // before.
        View().GetBatch().GetFiles()->Clean();
        View().GetBatch().GetOutputFile().SetFilePath("");
    }

    static CConversionPanel& View() { return sFrame->GetView(); }
    // Sent, not posted, so the handler has returned by the time the next line of a test runs. It
    // goes through the frame and so tests the routing too.
    static BOOL Command(UINT id) { return sFrame->SendMessage(WM_COMMAND, id, 0) == 0; }
    // Asks the update handlers as a menu would. FALSE tells DoUpdate not to disable a command
    // merely because it has no handler.
    static bool Enabled(UINT id)
    {
        CRecordedCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(sFrame, FALSE);
        return ui.enabled;
    }
    static std::vector<std::string> InputNames()
    {
        std::vector<std::string> names;
        for (int i = 0; i < View().GetBatch().GetFileCount(); ++i)
            names.emplace_back(View().GetBatch().GetFile(i)->GetInputFile().GetFileNameOnly());
        // Sorted because the order in which a folder is walked is not fixed.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Three good clips in nested folders, a sound file and a corrupt file.
    void MakeClipFolder()
    {
        ::mkdir((folder + "/in").c_str(), 0755);
        ::mkdir((folder + "/in/deeper").c_str(), 0755);
        ::mkdir((folder + "/out").c_str(), 0755);
        WriteVideo(folder + "/in/one.avi");
        WriteVideo(folder + "/in/deeper/two.avi", false);
        WriteVideo(folder + "/in/deeper/three.avi");
        WriteTone(folder + "/in/tone.wav");
        // Starts like an AVI file and has nothing usable after it, so its name alone would let it
        // through but its content must not.
        std::ofstream(folder + "/in/deeper/broken.avi") << "RIFF and then nothing of a movie";
    }
    // Adds the folder as a drop and waits for the check.
    void AddFolder(CAnswers& answers)
    {
        // The check goes on after AddFiles returns, so the test has to pump messages until it is
        // over.
        View().AddFiles({folder + "/in"});
        ASSERT_TRUE(graphtest::PumpUntil([] { return !View().IsChecking(); }, kTimeoutMs));
        graphtest::PumpFor(50);
    }
    void ConvertAndWait()
    {
        // Suits a conversion that should run to its end. If it does not start, the wait ends at
        // once and the checks on the output files show it.
        Command(ID_VIDEO_CONVERT);
        ASSERT_TRUE(graphtest::PumpUntil([] { return !View().IsConverting(); }, kTimeoutMs));
        graphtest::PumpFor(50);
    }

    // What a second view, as the next run makes it, loads from the user's folder.
    struct SNextRun {
        // Stays -1 when the window could not be made, which differs from an empty list's 0.
        int items = -1;
        CString directory;
        CString firstOutputName;
    };
    static SNextRun LoadInTheNextRun()
    {
        SNextRun loaded;
        CWnd parent;
        // A plain window, never shown, stands in for the frame as the view's parent.
        if (!parent.CreateEx(0, nullptr, "next run", WS_POPUP, 0, 0, 800, 500, nullptr, nullptr))
            return loaded;
        auto next = std::make_unique<CConversionPanel>();
        // Creating the view runs OnInitDialog, which loads the stored batch.
        if (next->CreateInWindow(&parent)) {
            loaded.items = next->GetBatch().GetFileCount();
            loaded.directory = next->GetBatch().GetOutputFile().GetFilePath();
            // The first file is null when the list is empty; the name then stays empty.
            if (CAudioReader* first = next->GetBatch().GetFile(0))
                loaded.firstOutputName = first->GetOutputFile().GetFileNameOnly();
            // The values are copied out first. Destroying this view also saves its batch, so the
            // file is written again with what was just loaded.
            next->DestroyWindow();
        }
        parent.DestroyWindow();
        return loaded;
    }

    static CLumetraFrame* sFrame;
    std::string folder;
};

CLumetraFrame* LumetraAppTest::sFrame = nullptr;

TEST_F(LumetraAppTest, TheFrameHasItsVersionedTitleBarsAndView)
{
    graphtest::PumpFor(300); // idle updates run; the title stays
    CString title;
    sFrame->GetWindowText(title);
    EXPECT_EQ(CString("Halvex Lumetra 3.0.0"), title);
    EXPECT_TRUE(::IsWindow(sFrame->GetToolBar().m_hWnd));
    // Convert is the last of the seven items, hence index 6. The four status panes are the message
    // pane and the three lock keys, and the one band holds the tool bar.
    EXPECT_EQ(7, sFrame->GetToolBar().GetCount());
    EXPECT_EQ(ID_VIDEO_CONVERT, sFrame->GetToolBar().GetItemID(6));
    EXPECT_EQ(4, sFrame->GetStatusBar().GetCount());
    EXPECT_EQ(1, sFrame->GetReBar().GetBandCount());
    EXPECT_EQ(static_cast<int>(AFX_IDW_PANE_FIRST), View().GetDlgCtrlID());
    EXPECT_TRUE(View().IsWindowVisible());
}

TEST_F(LumetraAppTest, PromptsAndToolTipsAreSplitAtTheNewLine)
{
    struct SCase {
        UINT id;
        const char* prompt;
        const char* tip;
    };
    const SCase cases[] = {
        {ID_VIDEO_CONVERT, "Convert video files", "Convert"},
        {ID_DOWNLOAD_DIRECTX, "Download the latest version of DirectX", "Download DirectX"},
        {ID_SIZE_DV_PAL, "Set video size and frame rate for PAL DV", "DV PAL"},
        {ID_SIZE_DVD_NTSC_720, "Set video size and frame rate for high quality (720) NTSC DVD",
         "DVD Full D1 (720) NTSC"},
    };
    // Both texts are stored in one string, split at the line break: "Convert video files", a line
    // break, then "Convert". The frame must return the first part only, and the tip is taken from
    // just after the break.
    for (const SCase& c : cases) {
        CString prompt;
        sFrame->GetMessageString(c.id, prompt);
        EXPECT_EQ(CString(c.prompt), prompt) << c.id;
        char text[512] = {};
        ASSERT_GT(LoadStringA(nullptr, c.id, text, sizeof(text)), 0) << c.id;
        const std::string whole = text;
        ASSERT_NE(std::string::npos, whole.find('\n')) << c.id;
        EXPECT_EQ(c.tip, whole.substr(whole.find('\n') + 1)) << c.id;
    }
    // Walks from the first to the last command id in the resource header. Ids without a string are
    // passed over; in the others a slash typed for the backslash would show up as text.
    for (UINT id = 32771; id <= 32805; ++id) {
        char text[512] = {};
        if (LoadStringA(nullptr, id, text, sizeof(text)) > 0) {
            EXPECT_EQ(nullptr, std::strstr(text, "/n")) << id;
        }
    }
}

TEST_F(LumetraAppTest, ASizePresetChangesSizeAndRateAtOnce)
{
    struct SCase {
        UINT id;
        int width;
        int height;
    };
    // DV PAL must give 720 by 576, VCD NTSC 352 by 240 and half-size PAL DVD 352 by 576. Each
    // differs from the one before, so a command that did nothing would fail.
    for (const SCase& c : {SCase{ID_SIZE_DV_PAL, 720, 576}, SCase{ID_SIZE_VCD_NTSC, 352, 240},
                           SCase{ID_SIZE_DVD_PAL_HALF, 352, 576}}) {
        Command(c.id);
        const CVideoOutput& output = View().GetBatch().GetVideoType().GetVideoOutput();
        EXPECT_EQ(c.width, output.GetWidth()) << c.id;
        EXPECT_EQ(c.height, output.GetHeight()) << c.id;
    }
}

TEST_F(LumetraAppTest, ConvertWithAnEmptyListOrNoDirectorySaysSo)
{
    CAnswers answers;
    Command(ID_VIDEO_CONVERT); // the list is tested first, though the directory is empty too
    ASSERT_EQ(1u, answers.messages.size());
    EXPECT_EQ(CConversionPanel::kEmptyList, answers.messages[0]);

    MakeClipFolder();
    AddFolder(answers);
    ASSERT_EQ(3, View().GetBatch().GetFileCount());
    // The check has reported the rejected files by now; clearing leaves only what Convert says.
    answers.messages.clear();
    Command(ID_VIDEO_CONVERT);
    ASSERT_EQ(1u, answers.messages.size());
    EXPECT_EQ(CConversionPanel::kNoDirectory, answers.messages[0]);
    EXPECT_FALSE(View().IsConverting());
}

TEST_F(LumetraAppTest, AFolderOfClipsIsConvertedToDvPal)
{
    CAnswers answers;
    MakeClipFolder();
    AddFolder(answers);
    // Three of the five files are accepted, from both folder levels, including the clip without
    // sound.
    EXPECT_EQ((std::vector<std::string>{"one.avi", "three.avi", "two.avi"}), InputNames());
    // The rejected files are named together in one message, not in a box for each.
    ASSERT_EQ(1u, answers.messages.size());
    const std::string& rejected = answers.messages[0];
    EXPECT_NE(std::string::npos, rejected.find("tone.wav")) << rejected;
    EXPECT_NE(std::string::npos, rejected.find("broken.avi")) << rejected;
    // The name tone.wav contains "one.wav" but not "one.avi", so this search cannot match it by
    // accident.
    EXPECT_EQ(std::string::npos, rejected.find("one.avi")) << rejected;
    EXPECT_EQ(std::string::npos, rejected.find("two.avi")) << rejected;
    answers.messages.clear();

    Command(ID_SIZE_DV_PAL);
    View().GetBatch().GetOutputFile().SetFilePath((folder + "/out/").c_str());
    Command(ID_VIDEO_CONVERT);
    // On failure the text of the first error dialog is printed, if there was one.
    ASSERT_TRUE(View().IsConverting()) << (answers.dialogs.empty() ? "" : answers.dialogs[0]);
    // These commands change or replace the items, or start a second run, and so must be off while
    // the loop works.
    for (UINT id : {ID_VIDEO_REMOVE, ID_VIDEO_CLEAR, ID_LIST_OPEN, ID_VIDEO_CONVERT})
        EXPECT_FALSE(Enabled(id)) << id << " while converting";
    // Add depends on the file check and not on the conversion, so it stays available.
    EXPECT_TRUE(Enabled(ID_VIDEO_ADD));
    Command(ID_VIDEO_CLEAR); // held back: the loop walks the items
    EXPECT_EQ(3, View().GetBatch().GetFileCount());
    ASSERT_TRUE(graphtest::PumpUntil([] { return !View().IsConverting(); }, kTimeoutMs));
    EXPECT_TRUE(answers.messages.empty()) << answers.messages[0];
    for (UINT id : {ID_VIDEO_REMOVE, ID_VIDEO_CLEAR, ID_LIST_OPEN, ID_VIDEO_CONVERT})
        EXPECT_TRUE(Enabled(id)) << id << " after the conversion";

    for (const char* name : {"one.avi", "two.avi", "three.avi"}) {
        // Reads the result with separate code, so the checks do not rest on what the converter
        // reports about itself. The source was 320 by 240, which shows that the picture was really
        // resized.
        const auto facts = av::ReadMediaFacts(folder + "/out/" + name);
        ASSERT_TRUE(facts.has_value()) << name;
        EXPECT_EQ(720, facts->width) << name;
        EXPECT_EQ(576, facts->height) << name;
        EXPECT_NEAR(25.0, facts->frameRate, 0.01) << name;
        EXPECT_NEAR(1.0, facts->durationSeconds, 0.1) << name;
    }
}

TEST_F(LumetraAppTest, AFolderOfClipsIsConvertedToWindowsMedia)
{
    CAnswers answers;
    MakeClipFolder();
    AddFolder(answers);
    answers.messages.clear();
    // The file type chosen in the settings pane's list, as a user picks it.
    CComboBox& fileType = View().GetSettingsPane().GetFileTypeCombo();
    // Looked up by its text so that the test does not depend on the order of the list.
    const int index = fileType.FindStringExact(-1, "WMV - Windows Media Video");
    ASSERT_GE(index, 0);
    fileType.SetCurSel(index);
    // SetCurSel does not notify the parent, so the message a user's choice would cause is sent by
    // hand.
    View().GetSettingsPane().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FILE_TYPE, CBN_SELCHANGE),
                                         reinterpret_cast<LPARAM>(fileType.m_hWnd));
    // Makes sure the choice reached the batch before any time is spent converting.
    ASSERT_EQ(kSplitterWindowsMedia, View().GetBatch().GetVideoType().GetSplitterType());
    View().GetBatch().GetOutputFile().SetFilePath((folder + "/out/").c_str());
    ConvertAndWait();
    EXPECT_TRUE(answers.messages.empty()) << answers.messages[0];

    // The inputs end in .avi; the new extension shows that the output names followed the change of
    // type.
    for (const char* name : {"one.wmv", "two.wmv", "three.wmv"}) {
        const auto facts = av::ReadMediaFacts(folder + "/out/" + name);
        ASSERT_TRUE(facts.has_value()) << name;
        EXPECT_EQ("asf", facts->container) << name;
        EXPECT_EQ(1, facts->videoStreams) << name;
        EXPECT_GT(facts->width, 0) << name;
        // Allows more deviation in length than the DV test does.
        EXPECT_NEAR(1.0, facts->durationSeconds, 0.2) << name;
    }
}

TEST_F(LumetraAppTest, AProgramKilledWhileRunningKeepsItsList)
{
    CAnswers answers;
    MakeClipFolder();
    AddFolder(answers);
    View().GetBatch().GetOutputFile().SetFilePath((folder + "/out/").c_str());
    // The child process reads this file, so it has to be complete before the fork.
    ASSERT_TRUE(View().SaveBatch());

    // The real program on the same user folder, killed once it has started and loaded the list.
    const std::string program = GetProgramFilePath("lumetra");
    // Without the built program there is nothing to start, so the test is skipped and not failed.
    if (::access(program.c_str(), X_OK) != 0)
        GTEST_SKIP() << "the program is not built beside the tests";
    // The child does nothing but replace itself with the program, or leave with 127 if that fails;
    // it must not go on using the copied Qt and window state.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execl(program.c_str(), program.c_str(), (folder + "/in/one.avi").c_str(), nullptr);
        ::_exit(127);
    }
    // Gives the program four seconds to start and load the list, while this process keeps handling
    // its own messages.
    graphtest::PumpFor(4000);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // True only if the signal ended the child. A program that crashed by itself would also pass
    // this, but one that exited, or could not be started and left with 127, would not.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the program was still running when it was killed";

    // The kill allowed no orderly shutdown, so the three items must come from the file as saved
    // before.
    const SNextRun next = LoadInTheNextRun();
    EXPECT_EQ(3, next.items);
}

TEST_F(LumetraAppTest, TheListBeingConvertedIsOnDiskForAProgramEndedDuringTheConversion)
{
    CAnswers answers;
    MakeClipFolder();
    AddFolder(answers); // added in this run: nothing saved it yet
    View().GetBatch().GetOutputFile().SetFilePath((folder + "/out/").c_str());
    Command(ID_VIDEO_CONVERT);
    // The conversion has to be under way, as the point is what the file holds before any normal
    // end.
    ASSERT_TRUE(View().IsConverting());
    // What the next run would find if this one were killed now.
    const SNextRun next = LoadInTheNextRun();
    EXPECT_EQ(3, next.items);
    // The directory was set after the files were added, so finding it too shows that the whole
    // batch was written by Convert.
    EXPECT_EQ(folder + "/out/", std::string(next.directory.GetString()));
    ::SendMessage(View().GetProgressDialog().GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
    // Waits for the cancelled loop to end, so that no conversion runs on into the next test.
    ASSERT_TRUE(graphtest::PumpUntil([] { return !View().IsConverting(); }, kTimeoutMs));
}

TEST_F(LumetraAppTest, CancelInTheProgressDialogEndsTheConversion)
{
    CAnswers answers;
    MakeClipFolder();
    AddFolder(answers);
    View().GetBatch().GetOutputFile().SetFilePath((folder + "/out/").c_str());
    Command(ID_VIDEO_CONVERT);
    ASSERT_TRUE(View().IsConverting());
    HWND dialog = View().GetProgressDialog().GetSafeHwnd();
    // The dialog must exist as soon as the command returns, since Cancel is sent to its window.
    ASSERT_NE(nullptr, dialog);
    ::SendMessage(dialog, WM_COMMAND, IDCANCEL, 0); // the dialog's own handler returns first
    ASSERT_TRUE(graphtest::PumpUntil([] { return !View().IsConverting(); }, kTimeoutMs));
    // The window may be destroyed or just hidden; either counts as closed.
    EXPECT_FALSE(::IsWindow(dialog) && ::IsWindowVisible(dialog));
    // Cancel ends the run but must leave the list as it was.
    EXPECT_EQ(3, View().GetBatch().GetFileCount());
}

TEST_F(LumetraAppTest, ListsAndSettingsGoThroughTheChoosers)
{
    CAnswers answers;
    MakeClipFolder();
    AddFolder(answers);
    Command(ID_SIZE_VCD_PAL);
    View().GetBatch().GetOutputFile().SetFilePath((folder + "/out/").c_str());
    // The chooser hook answers with this path, so it is set anew before each command that opens a
    // chooser.
    answers.chosen = folder + "/list.lmb";
    Command(ID_LIST_SAVE);
    answers.chosen = folder + "/settings.lmp";
    Command(ID_FILE_SAVE_SETTINGS);
    ASSERT_EQ(2u, answers.filters.size());
    // The filter text is built from the description and extension passed to the prompt, here the
    // list's and then the settings'.
    EXPECT_NE(std::string::npos, answers.filters[0].find("Halvex Lumetra List(*.lmb)"));
    EXPECT_NE(std::string::npos, answers.filters[1].find("Halvex Lumetra Settings(*.lmp)"));

    // The list is emptied and another size chosen, so that what is found below can only have come
    // from the files.
    Command(ID_VIDEO_CLEAR);
    Command(ID_SIZE_DV_NTSC);
    ASSERT_EQ(0, View().GetBatch().GetFileCount());
    answers.chosen = folder + "/settings.lmp";
    Command(ID_FILE_OPEN_SETTINGS);
    // VCD PAL is 352 by 288, as saved; the DV NTSC preset chosen in between must be gone.
    EXPECT_EQ(352, View().GetBatch().GetVideoType().GetVideoOutput().GetWidth());
    EXPECT_EQ(288, View().GetBatch().GetVideoType().GetVideoOutput().GetHeight());
    answers.chosen = folder + "/list.lmb";
    Command(ID_LIST_OPEN);
    EXPECT_EQ((std::vector<std::string>{"one.avi", "three.avi", "two.avi"}), InputNames());
    // Output names are made again from the inputs, whatever the file said.
    for (int i = 0; i < View().GetBatch().GetFileCount(); ++i) {
        CAudioReader* item = View().GetBatch().GetFile(i);
        EXPECT_EQ(CString(item->GetInputFile().GetFileNameOnly()),
                  CString(item->GetOutputFile().GetFileNameOnly()));
    }
}

TEST_F(LumetraAppTest, TheListIsKeptInTheUserFolderBetweenRuns)
{
    CAnswers answers;
    MakeClipFolder();
    AddFolder(answers);
    View().GetBatch().GetOutputFile().SetFilePath((folder + "/out/").c_str());
    answers.messages.clear();
    EXPECT_TRUE(View().SaveBatch());
    // A good save is silent: neither the failure message nor the one about a kept file may appear.
    EXPECT_TRUE(answers.messages.empty());
    const CString saved = UPersistStorage::GetDefaultPath(CConversionPanel::kSettingsFile);
    EXPECT_EQ(GetUserFolder() + "/Lumetra.ini", std::string(saved.GetString()));

    // A second view, as the next run makes it, loads the list.
    const SNextRun next = LoadInTheNextRun();
    // The live view still holds its own batch, so this count is read from the disk and not from
    // shared memory.
    EXPECT_EQ(3, next.items);
    EXPECT_EQ(View().GetBatch().GetOutputFile().GetFilePath(), next.directory);
}

TEST_F(LumetraAppTest, OutputNamesAreMadeAgainWhenTheListLoadsAtStart)
{
    CAnswers answers;
    MakeClipFolder();
    AddFolder(answers);
    CAudioReader* first = View().GetBatch().GetFile(0);
    ASSERT_NE(nullptr, first);
    const CString input = first->GetInputFile().GetFileNameOnly();
    // Changes the stored name behind the name monitor's back, without touching the input.
    first->GetOutputFile().SetFilePath("stale name.avi"); // as a file edited by hand would say
    ASSERT_TRUE(View().SaveBatch());
    // The stale name is in the file, so getting the input's name back proves that loading derives
    // it again.
    EXPECT_EQ(input, LoadInTheNextRun().firstOutputName);
}

TEST_F(LumetraAppTest, CommandsTheViewDoesNotHandleReachTheApplication)
{
    std::vector<std::string> opened;
    // Catches the addresses before they reach a browser; the previous handler is put back before
    // the checks.
    const ShellOpenHandler previous = SetShellOpenHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // Web's id lies between the size presets' ids: the view must not take it.
    Command(ID_HELP_WEB);
    Command(ID_DOWNLOAD_DIVX);
    SetShellOpenHandler(previous);
    // Two addresses in the order sent mean that both commands passed the view and the frame. If
    // the view took Web as a size preset, only one would arrive.
    ASSERT_EQ(2u, opened.size());
    EXPECT_NE(std::string::npos, opened[0].find(UWebAddresses::GetHomePageAddress()));
    EXPECT_FALSE(Enabled(ID_EDIT_UNDO)) << "the application base keeps Undo disabled";
}

TEST_F(LumetraAppTest, AFailedSaveIsReported)
{
    CAnswers answers;
    const std::string path =
        UPersistStorage::GetDefaultPath(CConversionPanel::kSettingsFile).GetString();
    ::unlink(path.c_str());
    // A new folder can pass the check for write access and the one for a fresh time, so this also
    // exercises the reading back of the data.
    ASSERT_EQ(0, ::mkdir(path.c_str(), 0755)) << "a folder where the file goes: no file is written";
    // EXPECT lets the test go on after a failure, so the folder is still removed and later saves
    // find the way free.
    EXPECT_FALSE(View().SaveBatch());
    ::rmdir(path.c_str());
    ASSERT_EQ(1u, answers.messages.size());
    EXPECT_NE(std::string::npos, answers.messages[0].find("could not save")) << answers.messages[0];
    EXPECT_NE(std::string::npos, answers.messages[0].find(path)) << answers.messages[0];

    answers.messages.clear();
    // A failed save must leave nothing behind that stops the next one.
    EXPECT_TRUE(View().SaveBatch()) << "written again once the way is free";
    EXPECT_TRUE(answers.messages.empty());
}

TEST_F(LumetraAppTest, TheMainWindowIsLaidOutWholeAndRendersAtOneAndTwoTimesScale)
{
    CAnswers answers;
    MakeClipFolder();
    AddFolder(answers);
    Command(ID_SIZE_DV_PAL);
    View().GetBatch().GetOutputFile().SetFilePath((folder + "/out/").c_str());
    // A fixed size makes the layout repeatable; the pump lets the size messages and repaints take
    // effect.
    sFrame->MoveWindow(0, 0, 960, 600);
    graphtest::PumpFor(200);

    // The list, the settings pane and the directory pane share the view without overlapping.
    CRect view, list, settings, directory, overlap;
    View().GetClientRect(&view);
    // Turns screen positions into the view's own coordinates, so they can be compared with its
    // client area.
    const auto placed = [](CWnd& window) {
        CRect rect;
        window.GetWindowRect(&rect);
        window.GetParent()->ScreenToClient(&rect);
        return rect;
    };
    list = placed(View().GetList());
    settings = placed(View().GetSettingsPane());
    directory = placed(View().GetDirectoryPane());
    for (const CRect* rect : {&list, &settings, &directory}) {
        EXPECT_FALSE(rect->IsRectEmpty());
        // A rectangle lies inside the view exactly when its intersection with the view is the
        // rectangle itself.
        EXPECT_TRUE(overlap.IntersectRect(rect, &view) && overlap == *rect) << "inside the view";
    }
    EXPECT_FALSE(overlap.IntersectRect(&list, &settings));
    EXPECT_FALSE(overlap.IntersectRect(&list, &directory));
    EXPECT_FALSE(overlap.IntersectRect(&settings, &directory));
    EXPECT_EQ(view.right, settings.right) << "the settings pane keeps to the right edge";
    // The pane ends one pixel above the view's bottom edge.
    EXPECT_EQ(view.bottom, directory.bottom + 1) << "the directory pane keeps to the bottom";

    CRect client;
    sFrame->GetClientRect(&client);
    for (qreal ratio : {1.0, 2.0}) {
        const QImage image = RenderWindowToImage(sFrame->m_hWnd, ratio);
        ASSERT_FALSE(image.isNull());
        // The tolerance is one window pixel at the given scale: a client width of 900 at scale 2
        // should give 1800, within 2.
        EXPECT_NEAR(client.Width() * ratio, image.width(), ratio);
        EXPECT_NEAR(client.Height() * ratio, image.height(), ratio);
        // Saves the picture only on request, when the variable names a file, and only at normal
        // scale.
        if (const char* out = std::getenv("LUMETRA_SCREENSHOT"); out != nullptr && ratio == 1.0)
            image.save(out);
    }
}

} // namespace

namespace {
TEST_F(LumetraAppTest, TheFilterModulesBesideTheProgramAreRegisteredAtStart)
{
    // Looks in the same folder as start-up did, so the two lists should agree.
    const std::vector<std::string> modules =
        UFilterModules::FindModules(UDirectoryUtils::GetAppDirectory().GetString());
    // Guards against an empty folder, for which the loop below would pass without checking
    // anything.
    ASSERT_GE(modules.size(), 4u);
    const std::vector<std::string> registered = UFilterModules::RegisteredModulePaths();
    for (const std::string& module : modules)
        EXPECT_NE(registered.end(), std::find(registered.begin(), registered.end(), module))
            << module;
    // A module that failed to register would also leave the count at 0, so this says something
    // only together with the loop above.
    EXPECT_EQ(0, UFilterModules::RegisterMissing()) << "nothing is left to register";
}
} // namespace
