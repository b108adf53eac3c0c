/*
 * Runs the about dialog modally with a scripted answerer in place of a user, then checks its
 * texts, its library list and its More button. The answerer works inside DoModal while the
 * controls exist and copies what it reads into locals; the expectations look at those after the
 * dialog has closed. A replacement shell handler records the addresses to be opened.
 */
#include "appkit/CAboutDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "appkit/AppkitResource.h"
#include "platform/shell/Shell.h"
#include "platform/user/Controls.h"
#include "platform/user/DialogFunctions.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/ModalHook.h"
#include "sysutil/CVersion.h"
#include "testsupport/TempHome.h"
#include "testsupport/QtTestApp.h"

namespace {

TEST(AboutDialogTest, ShowsProductVersionAndOnlyTheFoldersLibraries)
{
    kttest::EnsureQtApp();
    const std::string dir = kttest::MakeTempDir();
    std::ofstream(dir + "/libone.so") << "x";
    std::ofstream(dir + "/libtwo.so") << "x";
    std::ofstream(dir + "/notes.txt") << "x";
    // A directory with a library's extension and a file with another extension must both stay out
    // of the list.
    std::filesystem::create_directory(dir + "/folder.so");
    std::set<std::string> rows;
    std::string product, version, caption, oneVersion;
    std::vector<std::string> opened;
    ShellOpenHandler previous = SetShellOpenHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    CAboutDialog dialog;
    dialog.SetTitle("About Halvex Lumetra");
    dialog.SetProduct("Halvex Lumetra");
    dialog.ReadSelfVersion();
    CScopedModalAnswerer answerer([&](CModalRequest& request, INT_PTR*) {
        // Returning false leaves any other kind of modal request unanswered by this test.
        if (request.kind != EModalKind::DialogBox)
            return false;
        HWND d = request.dialog;
        char text[256] = {0};
        GetDlgItemTextA(d, IDC_KT_ABOUT_PRODUCT, text, sizeof text);
        product = text;
        GetDlgItemTextA(d, IDC_KT_ABOUT_VERSION, text, sizeof text);
        version = text;
        GetWindowTextA(d, text, sizeof text);
        caption = text;
        // The list is emptied first so that the rows read below come only from the temporary
        // folder.
        dialog.GetComponents().DeleteAllItems();
        dialog.ListComponents(dir.c_str());
        for (int i = 0; i < dialog.GetComponents().GetItemCount(); ++i) {
            rows.insert(dialog.GetComponents().GetItemText(i, 0).GetString());
            if (dialog.GetComponents().GetItemText(i, 0) == CString("libone.so"))
                oneVersion = dialog.GetComponents().GetItemText(i, 1).GetString();
        }
        // More is clicked before IDOK, which ends the dialog.
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_KT_ABOUT_MORE, BN_CLICKED), 0);
        SendMessageA(d, WM_COMMAND, IDOK, 0);
        return true;
    });
    dialog.DoModal();
    // The recording handler refers to locals of this test, so the previous one has to be back
    // before the test returns.
    SetShellOpenHandler(std::move(previous));
    EXPECT_EQ(product, "Halvex Lumetra");
    EXPECT_EQ(caption, "About Halvex Lumetra");
    EXPECT_FALSE(version.empty());
    // Comparing sets leaves the order of the rows open, and a row listed twice would not show.
    EXPECT_EQ(rows, (std::set<std::string>{"libone.so", "libtwo.so"}));
    // The expected text comes from CVersion on the same file, so the test does not fix what a
    // one-byte file reports as its version.
    EXPECT_EQ(oneVersion, CVersion((dir + "/libone.so").c_str()).GetVersionText());
    EXPECT_EQ(opened.size(), 1u); // More... opened the maker's page
    std::filesystem::remove_all(dir);
}

} // namespace
