// The writer administrators: the failure messages by container, a container without a video
// writer failing silently, and the output folder made before the chain is built.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "appkit/AppkitResource.h"
#include "graph/admin/CWriterAdministrators.h"
#include "graph/tests/AdminTestSupport.h"
#include "platform/user/DialogFunctions.h"
#include "platform/user/Messages.h"
#include "platform/user/ModalHook.h"
#include "platform/user/Styles.h"
#include "platform/user/WindowFunctions.h"
#include "testsupport/TempHome.h"
#include "testsupport/graph/GraphTestSupport.h"

namespace graphtest {
namespace {

// A video writer fed by the test source.
class CTestVideoWriter : public CVideoWriterAdministrator {
public:
    // Names the base's Release explicitly, so the call is bound at compile time and does not
    // depend on virtual dispatch during destruction.
    virtual ~CTestVideoWriter() { CDirectShowAdministrator::Release(); }
    bool CreateInputFilters() override
    {
        // Stored in the member before its Create runs, so the administrator already holds the
        // object when Create fails.
        mInputFilters = new CTestInputFilters(mGraph);
        return mInputFilters->Create();
    }
};

// Collects the error dialogs' texts and the buttons they offered.
struct SErrorDialogs {
    // One entry per dialog in the order shown, which lets a test check the number and sequence of
    // prompts as well as their wording.
    std::vector<std::string> texts;
    // Stays true once any dialog has shown an OK button, so one check at the end covers all
    // dialogs of a test.
    bool okOffered = false;
    // Declared last, so the two members it writes exist before the first dialog can arrive and
    // outlive it on destruction. The lambda holds this object's address, so the object must stay
    // where it was built.
    CScopedModalAnswerer answerer{[this](CModalRequest& request, INT_PTR* result) {
        // Zeroed, so a dialog without the text control adds an empty string. Texts of 1024
        // characters or more would be cut.
        char buffer[1024] = {0};
        GetDlgItemTextA(request.dialog, IDC_KT_ERROR_TEXT, buffer, sizeof buffer);
        texts.push_back(buffer);
        // A button counts as offered only when it exists and has the visible style; a hidden OK
        // button is still found by GetDlgItem.
        HWND ok = GetDlgItem(request.dialog, IDOK);
        okOffered =
            okOffered || (ok != nullptr && (GetWindowLongA(ok, GWL_STYLE) & WS_VISIBLE) != 0);
        *result = IDCANCEL;
        return true;
    }};
};

// Audio and video administrators share the connect message in each case. Their start messages
// differ for Windows Media, where the video text adds the non-standard size, and are the same for
// AVI.
TEST(WriterAdministratorTest, FailuresNameTheWindowsMediaRuntimeOrDirectX)
{
    SErrorDialogs dialogs;
    struct SCase {
        ESplitterType type;
        std::string connect;
        std::string audioPlay;
        std::string videoPlay;
    };
    const SCase cases[] = {
        {kSplitterWindowsMedia,
         "Failed to connect Windows Media Format components. This is usually caused by bad file "
         "path, or absent or outdated Windows Media Format installation. ",
         "Failed to start the DirectShow task to create Windows Media file. This is usually "
         "caused by absent or outdated Windows Media Format installation. ",
         "Failed to start the DirectShow task to create Windows Media file. This is usually "
         "caused by non-standard video size or absent or outdated Windows Media Format "
         "installation. "},
        {kSplitterAvi,
         "Failed to connect DirectShow components. This is usually caused by bad file path, or "
         "absent or outdated DirectX installation. ",
         "Failed to start the DirectShow task. This can be caused by bad file path, or "
         "installation problem with the application or DirectX.",
         "Failed to start the DirectShow task. This can be caused by bad file path, or "
         "installation problem with the application or DirectX."},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.type);
        // One collector serves both cases, so the texts of the previous case have to go before the
        // next four prompts.
        dialogs.texts.clear();
        CAudioWriterAdministrator audio;
        audio.SetSplitterType(c.type);
        audio.PromptConnectFailure();
        audio.PromptPlayFailure();
        CVideoWriterAdministrator video;
        video.SetSplitterType(c.type);
        video.PromptConnectFailure();
        video.PromptPlayFailure();
        // Comparing whole vectors also fixes the count: four prompts give exactly four dialogs,
        // audio connect and play first, then video connect and play.
        EXPECT_EQ((std::vector<std::string>{c.connect, c.audioPlay, c.connect, c.videoPlay}),
                  dialogs.texts);
    }
    EXPECT_FALSE(dialogs.okOffered) << "only Cancel is offered";
}

// Covers two failures that must show no dialog. They differ in how far Create gets: the first
// leaves the new folders behind, the second stops at the path.
TEST(WriterAdministratorTest, AContainerWithoutAVideoWriterFailsSilentlyAfterMakingTheFolders)
{
    StCom com;
    SErrorDialogs dialogs;
    // Two levels, "made" and "here", are missing below the temporary folder, so a call that makes
    // only the last level would not be enough.
    const std::string folder = kttest::MakeTempDir("writer") + "/made/here";
    CTestVideoWriter writer;
    writer.SetSplitterType(kSplitterMpeg2);
    writer.SetFilePath((folder + "/out.mpg").c_str());
    EXPECT_FALSE(writer.Create());
    // A failed Create must not leave a graph behind, which also lets the same writer be tried
    // again below.
    EXPECT_EQ(nullptr, writer.GetGraph());
    EXPECT_TRUE(dialogs.texts.empty());
    struct stat info {};
    // Create has already returned false, so the existing folder shows that it is made first and is
    // not removed again on failure.
    EXPECT_EQ(0, ::stat(folder.c_str(), &info)) << "the folders are made before the chain";

    // A path whose folder cannot be made fails before any chain is built.
    writer.SetSplitterType(kSplitterAvi);
    // The path is a bare file name with no folder part, which is what makes the folder step fail.
    writer.SetFilePath("out.avi");
    EXPECT_FALSE(writer.Create());
    EXPECT_TRUE(dialogs.texts.empty());
}

} // namespace
} // namespace graphtest
