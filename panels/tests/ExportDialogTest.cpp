// The export dialogs: their pages and stepping buttons, the refusal of an empty path, Cancel
// leaving the caller's objects alone, and one file taken through the video dialog's pages to
// an output that FFmpeg reads back.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "graph/admin/CConverterAdministrators.h"
#include "graph/admin/CFilePlaybackAdministrator.h"
#include "graph/base/CDirectShowGraph.h"
#include "graph/base/CDirectShowWindow.h"
#include "graph/system/CAudioCompressor.h"
#include "graph/system/CDirectShowSystem.h"
#include "graph/system/CVideoCompressor.h"
#include "graph/system/CWindowsMediaSystem.h"
#include "media/CAudioReader.h"
#include "panels/CExportDialogs.h"
#include "panels/PanelsResource.h"
#include "panels/UDirectShowBridge.h"
#include "platform/av/Demuxer.h"
#include "platform/av/TestClips.h"
#include "platform/user/DialogFunctions.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/ModalHook.h"
#include "platform/user/WindowFunctions.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/RegisterModules.h"
#include "testsupport/TempHome.h"
#include "testsupport/graph/GraphTestSupport.h"

namespace {

// What a page list offers and which page shows, with the stepping buttons' states.
struct SPageState {
    std::vector<std::string> entries;
    // -1 is what a combo box reports when nothing is selected.
    int selected = -1;
    // One flag per page, in the order in which the caller passes the panels to StateOf.
    std::vector<bool> shown;
    bool previous = false, next = false;
};

// Texts come in list order, so comparing the result also checks the order of the pages.
std::vector<std::string> Entries(CComboBox& list)
{
    std::vector<std::string> entries;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString text;
        list.GetLBText(i, text);
        entries.emplace_back(text);
    }
    return entries;
}

// Sends the dialog the notification a button click would cause, with the button's handle as
// lParam. The button itself is bypassed, so the command arrives even when the button is disabled;
// the test that steps past the last page relies on this.
void Click(HWND dialog, int id)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Selects an item by its whole text and then sends CBN_SELCHANGE, because SetCurSel alone tells
// the panel nothing. If the control or the text is missing, the ASSERT records a failure and
// leaves only this helper; the calling test goes on.
void Choose(CWnd& panel, int comboId, const char* text)
{
    CComboBox* combo = static_cast<CComboBox*>(panel.GetDlgItem(comboId));
    ASSERT_NE(nullptr, combo);
    const int index = combo->FindStringExact(-1, text);
    ASSERT_GE(index, 0) << text;
    combo->SetCurSel(index);
    panel.SendMessage(WM_COMMAND, MAKEWPARAM(comboId, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
}

// Opens the dialog modally and runs work inside it; the dialog's result.
template <class Dialog, class Work>
INT_PTR RunDialog(Dialog& dialog, Work work, std::vector<std::string>* messages = nullptr)
{
    // No user closes the dialog: DoModal puts its request to this answerer, which runs the work on
    // the open dialog. The work's own message boxes come through the same answerer, nested inside
    // that call, which is why both kinds are handled here.
    CScopedModalAnswerer answerer([&](CModalRequest& request, INT_PTR* result) {
        if (request.kind == EModalKind::MessageBox) {
            // The texts are kept only if the caller asked for them; the box is answered with OK
            // either way, so the work never waits.
            if (messages)
                messages->push_back(request.text);
            *result = IDOK;
            return true;
        }
        // Requests for dialogs other than the export dialog are left unanswered here.
        if (request.kind != EModalKind::DialogBox || request.templateId != IDD_EXPORT)
            return false;
        // When the work ends the dialog with OK or Cancel, the tests expect DoModal to return that
        // id. The -2 set below is for work that leaves it open, and it differs from IDOK, IDCANCEL
        // and the -1 of a failed DoModal.
        work(request.dialog);
        *result = -2; // the dialog did not end
        return true;
    });
    return dialog.DoModal();
}

// A stand-in system: one AVI video compressor and PCM, no codec probing.
class ExportDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        kttest::EnsureQtApp();
        system = graphtest::MakeUnprobedSystem();
        system->CreateVideoCompressor("Picture Packer", 0)
            ->SetMuxSupport(kMuxSupported, kSplitterAvi);
        CAudioCompressor* pcm = system->CreateAudioCompressor("PCM");
        // PCM is offered for both containers, so the AVI video dialog and the WAV audio dialog
        // each find an audio compressor.
        for (ESplitterType splitter : {kSplitterAvi, kSplitterWav})
            pcm->SetMuxSupport(kMuxSupported, splitter);
        // 44100 samples x 2 channels x 16 bits gives 1411200 bits per second.
        pcm->AddSetting(new CAudioCompressorSetting(44100, 2, 16, 1411200));
    }
    void TearDown() override { system.reset(); }

    // Copies the state out by value while the dialog is open, so that tests can compare the
    // snapshots after DoModal has returned and the windows are gone.
    template <class Dialog>
    static SPageState StateOf(Dialog& dialog, std::vector<CWnd*> pages)
    {
        SPageState state;
        state.entries = Entries(dialog.GetPageList());
        state.selected = dialog.GetPageList().GetCurSel();
        // Reads the page's own style bit, since IsWindowVisible also requires every parent to be
        // visible and would be false for all pages here.
        for (CWnd* page : pages)
            state.shown.push_back((page->GetStyle() & WS_VISIBLE) !=
                                  0); // the dialog itself stays hidden
        state.previous = dialog.GetPreviousButton().IsWindowEnabled() != FALSE;
        state.next = dialog.GetNextButton().IsWindowEnabled() != FALSE;
        return state;
    }

    std::unique_ptr<CDirectShowSystem> system;
};

// Compares field by field with EXPECT, so one failing run reports each part that differs and not
// just the first.
void ExpectState(const SPageState& expected, const SPageState& actual)
{
    EXPECT_EQ(expected.entries, actual.entries);
    EXPECT_EQ(expected.selected, actual.selected);
    EXPECT_EQ(expected.shown, actual.shown);
    EXPECT_EQ(expected.previous, actual.previous);
    EXPECT_EQ(expected.next, actual.next);
}

// Steps forward past the end, back once, and then jumps by the list, taking a snapshot after each
// move: pages 0, 1, 2, 2, 1, 0. Each time the list selection, the visible panel and both stepping
// buttons must agree.
TEST_F(ExportDialogTest, TheAviVideoDialogStepsThroughItsThreePages)
{
    CVideoType type;
    type.SetSplitterType(kSplitterAvi);
    CExportVideoDialog dialog(nullptr);
    // The type is set before DoModal because its splitter decides which pages the dialog has.
    dialog.SetVideoType(type);
    const std::vector<std::string> pages{"Output File", "Video Settings", "Audio Settings"};
    std::vector<SPageState> seen;
    RunDialog(dialog, [&](HWND hwnd) {
        // Same order as the page names above, so position i in the shown flags belongs to entry i
        // of the list.
        const std::vector<CWnd*> panels{&dialog.GetFilePathPanel(), &dialog.GetVideoCodecPanel(),
                                        &dialog.GetAudioCodecPanel()};
        seen.push_back(StateOf(dialog, panels));
        Click(hwnd, IDC_EXPORT_NEXT);
        seen.push_back(StateOf(dialog, panels));
        Click(hwnd, IDC_EXPORT_NEXT);
        seen.push_back(StateOf(dialog, panels));
        Click(hwnd, IDC_EXPORT_NEXT); // disabled in the dialog, and nothing beyond the last
        seen.push_back(StateOf(dialog, panels));
        Click(hwnd, IDC_EXPORT_PREVIOUS);
        seen.push_back(StateOf(dialog, panels));
        // Choosing from the list itself.
        dialog.GetPageList().SetCurSel(0);
        // Changing the selection in code sends no message, so the dialog learns of the jump from
        // this one.
        SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDC_EXPORT_PAGE_LIST, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(dialog.GetPageList().GetSafeHwnd()));
        seen.push_back(StateOf(dialog, panels));
    });
    // Must be fatal: if the dialog never opened, the work never ran, and the indexing below would
    // read past the end of an empty vector.
    ASSERT_EQ(6u, seen.size());
    ExpectState({pages, 0, {true, false, false}, false, true}, seen[0]);
    ExpectState({pages, 1, {false, true, false}, true, true}, seen[1]);
    ExpectState({pages, 2, {false, false, true}, true, false}, seen[2]);
    // The third Next changes nothing: same page and same buttons as the snapshot before.
    ExpectState({pages, 2, {false, false, true}, true, false}, seen[3]);
    ExpectState({pages, 1, {false, true, false}, true, true}, seen[4]);
    ExpectState({pages, 0, {true, false, false}, false, true}, seen[5]);
}

// With a Windows Media splitter, one settings page takes the place of the separate video and audio
// ones, so Next is already disabled on page 1.
TEST_F(ExportDialogTest, AWindowsMediaVideoDialogHasTwoPages)
{
    CVideoType type;
    type.SetSplitterType(kSplitterWindowsMedia);
    CExportVideoDialog dialog(nullptr);
    dialog.SetVideoType(type);
    const std::vector<std::string> pages{"Output File", "Windows Media Settings"};
    std::vector<SPageState> seen;
    RunDialog(dialog, [&](HWND hwnd) {
        const std::vector<CWnd*> panels{&dialog.GetFilePathPanel(), &dialog.GetWindowsMediaPanel()};
        seen.push_back(StateOf(dialog, panels));
        Click(hwnd, IDC_EXPORT_NEXT);
        seen.push_back(StateOf(dialog, panels));
    });
    ASSERT_EQ(2u, seen.size());
    ExpectState({pages, 0, {true, false}, false, true}, seen[0]);
    ExpectState({pages, 1, {false, true}, true, false}, seen[1]);
    // A panel that was never created has a null window handle.
    EXPECT_FALSE(dialog.GetVideoCodecPanel().GetSafeHwnd()) << "no AVI pages are made";
}

// Presses OK twice: first with no path, which must move to the file page, ask once and stay open,
// then with a path, which must end the dialog.
TEST_F(ExportDialogTest, OkWithoutAPathShowsTheFilePageAndAsksForOne)
{
    CVideoType type;
    type.SetSplitterType(kSplitterWav);
    CExportAudioDialog dialog(nullptr);
    dialog.SetVideoType(type);
    std::vector<std::string> messages;
    SPageState first, afterOk;
    bool stillOpen = false;
    const INT_PTR result = RunDialog(
        dialog,
        [&](HWND hwnd) {
            // The audio dialog puts its settings before the output file, the reverse of the video
            // dialog, so the refused OK has to move from page 0 to page 1.
            const std::vector<CWnd*> panels{&dialog.GetAudioOutputPanel(),
                                            &dialog.GetFilePathPanel()};
            first = StateOf(dialog, panels);
            Click(hwnd, IDOK);
            afterOk = StateOf(dialog, panels);
            // Recorded before the second OK, which does end the dialog.
            stillOpen = !IsDialogEnded(hwnd, nullptr);
            // Typed without Enter, the path counts.
            dialog.GetFilePathPanel().GetDlgItem(IDC_PATH)->SetWindowText("/tmp/song.wav");
            Click(hwnd, IDOK);
        },
        &messages);
    const std::vector<std::string> pages{"Audio Settings", "Output File"};
    ExpectState({pages, 0, {true, false}, false, true}, first);
    ExpectState({pages, 1, {false, true}, true, false}, afterOk);
    EXPECT_TRUE(stillOpen);
    // Exactly one message: the second OK must not ask again.
    EXPECT_EQ(std::vector<std::string>{"Please enter a file path."}, messages);
    EXPECT_EQ(IDOK, result);
    EXPECT_STREQ("/tmp/song.wav", dialog.GetFile().GetFilePath());
}

// The dialog works on copies of the file and type it is given. The test edits both copies,
// cancels, and then checks that the copies changed while the caller's objects did not.
TEST_F(ExportDialogTest, CancelLeavesTheCallersObjectsAsTheyWere)
{
    CPersistFile file;
    file.SetFilePath("/music/take.wav");
    CVideoType type;
    type.SetSplitterType(kSplitterWav);
    CExportAudioDialog dialog(nullptr);
    dialog.SetFile(file);
    dialog.SetVideoType(type);
    const INT_PTR result = RunDialog(dialog, [&](HWND hwnd) {
        Choose(dialog.GetAudioOutputPanel(), IDC_FILE_TYPE, "WMA - Windows Media Audio");
        Click(hwnd, IDC_EXPORT_NEXT);
        dialog.GetFilePathPanel().GetDlgItem(IDC_PATH)->SetWindowText("/music/other.wma");
        // Commits the typed path to the dialog's file before Cancel. Without this step the
        // dialog's copy might still hold the old path and the test would prove little about
        // keeping the two apart.
        dialog.GetFilePathPanel().EnterFilePath();
        Click(hwnd, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ(kSplitterWindowsMedia, dialog.GetVideoType().GetSplitterType())
        << "the dialog's copy was edited";
    EXPECT_STREQ("/music/other.wma", dialog.GetFile().GetFilePath());
    EXPECT_EQ(kSplitterWav, type.GetSplitterType());
    EXPECT_STREQ("/music/take.wav", file.GetFilePath());
}

// The real filters and compressors: one clip through the video dialog's pages, converted to
// what the dialog says.
class ExportRunTest : public testing::Test {
protected:
    // Runs once for the whole suite. The outcome is kept in a static member, so the test can skip
    // itself when the filter modules are not available.
    static void SetUpTestSuite()
    {
        sRegistered = kttest::RegisterModules({"ktfvideo.ax", "ktfpace.ax"});
    }
    void SetUp() override
    {
        kttest::EnsureQtApp();
        ASSERT_TRUE(window.CreateEventWindow());
        folder = kttest::MakeTempDir("export");
    }

    static bool sRegistered;
    graphtest::StCom com;
    CDirectShowWindow window;
    std::string folder;
};
bool ExportRunTest::sRegistered = false;

TEST_F(ExportRunTest, OneFileThroughThePagesIsConvertedToWhatTheDialogSays)
{
    if (!sRegistered)
        GTEST_SKIP() << "the filter modules could not be registered";
    CWindowsMediaSystem system;
    // A short 320x240 MJPEG clip. Codec and picture size both differ from the DV output expected
    // at the end, so an unconverted copy could not pass.
    av::testing::ClipSpec recipe;
    recipe.container = "avi";
    recipe.videoCodec = "mjpeg";
    recipe.audioCodec = "pcm_s16le";
    recipe.width = 320;
    recipe.height = 240;
    recipe.frames = 25;
    const std::string input = folder + "/holiday.avi";
    std::string error;
    ASSERT_TRUE(av::testing::WriteClip(recipe, input, &error)) << error;
    CAudioReader item;
    {
        // Opens the clip once just to carry its properties over to the item. The block and the
        // Release make sure this graph is gone before the converter opens the same file.
        CFilePlaybackAdministrator probe;
        probe.SetFilePath(input.c_str());
        ASSERT_TRUE(probe.Create());
        UDirectShowBridge::Apply(probe, item);
        probe.Release();
    }

    CPersistFile file;
    CVideoType type;
    type.SetSplitterType(kSplitterAvi);
    type.GetVideoCodec().SetDisplayName("MJPEG Compressor");
    type.GetAudioCodec().SetDisplayName("PCM");
    // Size and frame rate both start as "keep the input's", so the check after the dialog can show
    // that picking DV switched the frame rate off.
    type.GetVideoOutput().SetKeepSize(true);
    type.GetVideoOutput().SetKeepFrameRate(true);
    CExportVideoDialog dialog(nullptr);
    dialog.SetFile(file);
    dialog.SetVideoType(type);
    // Passed by address, so the item has to outlive the dialog.
    dialog.SetVideoInput(&item.GetVideoInput());
    const std::string output = folder + "/holiday-dv.avi";
    const INT_PTR result = RunDialog(dialog, [&](HWND hwnd) {
        dialog.GetFilePathPanel().GetDlgItem(IDC_PATH)->SetWindowText(output.c_str());
        Click(hwnd, IDC_EXPORT_NEXT);
        Choose(dialog.GetVideoCodecPanel(), IDC_VIDEO_COMPRESSOR, "DV Video Encoder");
        Click(hwnd, IDC_EXPORT_NEXT);
        // Picks by the list's friendly text; the codec was given the plain name "PCM" above.
        Choose(dialog.GetAudioCodecPanel(), IDC_AUDIO_COMPRESSOR, "PCM/Uncompressed");
        Click(hwnd, IDOK);
    });
    ASSERT_EQ(IDOK, result);
    // The dialog changed only its own copies, so after OK the caller has to fetch the file and the
    // type back.
    file = dialog.GetFile();
    EXPECT_EQ(output, std::string(file.GetFilePath()));
    type = dialog.GetVideoType();
    EXPECT_STREQ("DV Video Encoder", type.GetVideoCodec().GetDisplayName());
    EXPECT_FALSE(type.GetVideoOutput().GetKeepFrameRate()) << "DV runs at its own rates";
    std::vector<std::string> prompts;
    // Anything modal that comes up during the conversion is cancelled at once, so the run cannot
    // hang on it. Its text is recorded, and the first one is printed if the graph does not
    // complete.
    CScopedModalAnswerer answerer([&](CModalRequest& request, INT_PTR* result) {
        prompts.push_back(request.kind == EModalKind::MessageBox ? request.text : request.caption);
        *result = IDCANCEL;
        return true;
    });

    CVideoConverterAdministrator converter;
    // The converter takes its setup from three objects: the probed input, the type edited in the
    // dialog and the file holding the output path.
    UDirectShowBridge::Apply(item, converter);
    UDirectShowBridge::Apply(type, converter);
    UDirectShowBridge::Apply(file, converter);
    ASSERT_EQ(msgGraphComplete, graphtest::RunAdministrator(converter, window, 120000))
        << (prompts.empty() ? "no message" : prompts[0]);

    // Checks the result by reading the written file back, independently of the objects that
    // produced it.
    std::unique_ptr<av::Demuxer> written = av::Demuxer::OpenFile(output, std::nullopt, &error);
    ASSERT_NE(nullptr, written) << error;
    const av::StreamInfo* video = written->FirstStream(av::MediaKind::Video);
    const av::StreamInfo* audio = written->FirstStream(av::MediaKind::Audio);
    ASSERT_NE(nullptr, video);
    ASSERT_NE(nullptr, audio);
    // DV's own picture for the rate the dialog settled on.
    const double rate = type.GetVideoOutput().GetFrameRate();
    EXPECT_EQ("dvvideo", video->codecName);
    EXPECT_EQ(720, video->width);
    // DV has 480 lines at 30000/1001, about 29.97 frames per second, and 576 at 25. A rate of 25
    // is 4.97 away from 29.97, well outside the 0.01 tolerance, so 576 is expected.
    EXPECT_EQ(std::fabs(rate - 30000.0 / 1001) < 0.01 ? 480 : 576, video->height);
    ASSERT_GT(video->rateDenominator, 0);
    // The cast comes before the division; in integers 30000 / 1001 would give 29 and miss the
    // tolerance.
    EXPECT_NEAR(rate, double(video->rateNumerator) / video->rateDenominator, 0.01);
    EXPECT_EQ(av::kWaveFormatPcm, audio->formatTag);
}

} // namespace
